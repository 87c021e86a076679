// The ground as scene data gives it: a mesh collider over a model file's buffers, contacts that
// push up whatever the winding, ray tests with the part's surface, and data that cannot be
// used.

#include "PhysicsTestSupport.h"

#include "velmor/physics/GroundColliderComponent.h"
#include "velmor/physics/GroundMaterialsComponent.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RaycastResult.h"
#include "velmor/physics/SteppedDynamicsWorld.h"
#include "velmor/physics/TriangleMeshShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace velmor::physics::test {
namespace {

// Loads the authored ground model anew for each test and puts it into a scene. The model has a
// road part around x = -10 and a verge part around x = 10, both with their surface at y = 0.
class Ground : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ground = Fixtures::Get().Load(u"ground");
        // A skip in SetUp also keeps the test body from running, so the tests may use ground
        // without checking it for null.
        if (!ground)
            GTEST_SKIP() << "the authored fixtures were not built";
        scene.AddRootActor(ground);
    }

    zo::componentsold::Scene scene;
    std::shared_ptr<Actor> ground;
};

// Runs four cases, each part with each add order, because the order in which bodies join the world
// can decide which is the contact's first body, and with it the direction a raw normal would take.
TEST_F(Ground, BoxGetsAnUpNormalAndFullFrictionOnBothWindingsInEitherAddOrder)
{
    for (bool groundFirst : {true, false})
    {
        for (float x : {-10.0f, 10.0f}) // road (anticlockwise), verge (clockwise)
        {
            PhysicsWorld world;
            zo::componentsold::Scene cars;
            // The underside starts at 0.45 - 0.5 = -0.05, 5 cm into the ground, so there is
            // contact from the start. The x picks the part.
            auto car = MakeBox(cars, u"car", 1000.0f, 2, Vector3(1, 0.5f, 2), Vector3(x, 0.45f, 0));
            if (groundFirst)
                world.OnActorAddedToScene(*ground);
            world.OnActorAddedToScene(*car);
            if (!groundFirst)
                world.OnActorAddedToScene(*ground);
            for (int i = 0; i < 10; ++i)
                world.StepSimulation(0.033f);

            btDispatcher* dispatcher = world.GetDynamicsWorld()->getDispatcher();
            int points = 0;
            for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
            {
                const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
                for (int p = 0; p < manifold->getNumContacts(); ++p, ++points)
                {
                    const btManifoldPoint& point = manifold->getContactPoint(p);
                    // The same upward normal is expected for both windings, so a clockwise
                    // triangle must not push the car down through the ground.
                    EXPECT_NEAR(point.m_normalWorldOnB.y(), 1.0f, 1e-5f) << x << (groundFirst ? " ground first" : " car first");
                    EXPECT_FLOAT_EQ(point.m_combinedFriction, 1.0f);
                }
            }
            // Without this, a world with no contacts at all would pass, since the loops above
            // would check nothing.
            EXPECT_GT(points, 0);
            // Resting, not sinking or bouncing off.
            EXPECT_NEAR(Get<RigidBodyComponent>(car)->GetPosition().getY(), 0.5f, 0.05f);
            // The ground actor outlives this world and joins a new one in the next case, so its
            // body has to be taken out first.
            world.RemoveRigidBodies();
        }
    }
}

TEST_F(Ground, RayTestsFindTheNearestTriangleWithItsSurface)
{
    auto collider = Get<GroundColliderComponent>(ground);
    ASSERT_TRUE(collider && collider->GetTriangleMeshShape());
    const Vector3 down(0, -1, 0);

    RaycastResult road;
    // The direction is a unit vector and the length comes separately: from y = 2 the ray reaches
    // down to y = -1.
    ASSERT_TRUE(collider->RayTest(Vector3(-10, 2, 0), down, 3.0f, road));
    // The fraction is of the ray's length: 2 m down a 3 m ray gives 2/3, while distance is in
    // metres.
    EXPECT_NEAR(road.hitFraction, 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(road.distance, 2.0f, 1e-5f);
    EXPECT_NEAR(road.hitPoint.getY(), 0.0f, 1e-5f);
    EXPECT_NEAR(road.hitNormal.getY(), 1.0f, 1e-5f);
    EXPECT_EQ(road.partIndex, 0);
    EXPECT_EQ(road.groundMaterial, GroundMaterialAsphalt);
    EXPECT_EQ(road.groundMaterialType, GroundMaterialTypeOnRoad);

    // Clockwise triangles are hit from above too, with the normal facing the ray.
    RaycastResult verge;
    ASSERT_TRUE(collider->RayTest(Vector3(10, 2, 0), down, 3.0f, verge));
    // The part index ties the triangle that was hit to its surface, here the second part, grass
    // and off-road.
    EXPECT_EQ(verge.partIndex, 1);
    EXPECT_NEAR(verge.hitNormal.getY(), 1.0f, 1e-5f);
    EXPECT_EQ(verge.groundMaterial, GroundMaterialGrass);
    EXPECT_EQ(verge.groundMaterialType, GroundMaterialTypeOffRoad);

    // Too short, starting below, or beside the ground: the record stays as it was.
    for (const auto& [start, length] : {std::pair{Vector3(-10, 2, 0), 1.5f}, std::pair{Vector3(-10, -1, 0), 5.0f},
                                        std::pair{Vector3(30, 2, 0), 5.0f}})
    {
        RaycastResult miss;
        // Real parts count from 0, so -1 shows whether a miss wrote to the record. The three rays
        // end at y = 0.5, start under the surface heading down, and pass beside it at x = 30.
        miss.partIndex = -1;
        EXPECT_FALSE(collider->RayTest(start, down, length, miss));
        EXPECT_EQ(miss.partIndex, -1);
        EXPECT_EQ(miss.groundMaterial, GroundMaterialNone);
    }
}

TEST(GroundMaterials, NameTable)
{
    // Type and material are judged separately. A name with "offroad" keeps that type even when its
    // surface is unknown, as with mud, or followed by more text, as with "_2"; names without it
    // are on-road. A surface word alone is not enough: "asphalt" and "road_asphalt" both give no
    // material.
    const struct
    {
        const char16_t* name;
        GroundMaterialType type;
        GroundMaterial material;
    } cases[] = {
        {u"road_offroad_grass", GroundMaterialTypeOffRoad, GroundMaterialGrass},
        {u"road_onroad_asphalt", GroundMaterialTypeOnRoad, GroundMaterialAsphalt},
        {u"x_kerb_cement", GroundMaterialTypeOnRoad, GroundMaterialCement},
        {u"x_offroad_gravel", GroundMaterialTypeOffRoad, GroundMaterialGravel},
        {u"x_offroad_dirt", GroundMaterialTypeOffRoad, GroundMaterialDirt},
        {u"x_offroad_cobblestone", GroundMaterialTypeOffRoad, GroundMaterialDirt},
        {u"x_offroad_sand", GroundMaterialTypeOffRoad, GroundMaterialSand},
        {u"x_offroad_Grass", GroundMaterialTypeOffRoad, GroundMaterialNone}, // case-sensitive
        {u"asphalt", GroundMaterialTypeOnRoad, GroundMaterialNone},
        {u"road_asphalt", GroundMaterialTypeOnRoad, GroundMaterialNone},
        {u"road_offroad_mud", GroundMaterialTypeOffRoad, GroundMaterialNone},
        {u"road_offroad_grass_2", GroundMaterialTypeOffRoad, GroundMaterialNone},
        {u"", GroundMaterialTypeOnRoad, GroundMaterialNone},
    };
    for (const auto& c : cases)
    {
        // Neither variable is initialised, so the parser has to write both for every name,
        // including those it does not recognise.
        GroundMaterialType type;
        GroundMaterial material;
        ParseGroundMaterialName(c.name, type, material);
        EXPECT_EQ(type, c.type) << zo::StringToStdString(c.name);
        EXPECT_EQ(material, c.material) << zo::StringToStdString(c.name);
    }

    GroundMaterialsComponent table;
    table.AddMaterial(0, GroundMaterialTypeOffRoad, GroundMaterialSand);
    EXPECT_EQ(table.GetMaterialForPart(0).material, GroundMaterialSand);
    // One below the first part and one past the last: both fall back to on-road without a
    // material, not to the entry for part 0.
    for (int part : {-1, 1})
    {
        EXPECT_EQ(table.GetMaterialForPart(part).type, GroundMaterialTypeOnRoad);
        EXPECT_EQ(table.GetMaterialForPart(part).material, GroundMaterialNone);
    }
}

TEST(GroundData, UnusableMeshDataIsReportedNeverRead)
{
    // The capture has to be in place before the models are loaded and added, so that messages from
    // either step are caught.
    PhysicsLogCapture log;
    auto broken = Fixtures::Get().Load(u"broken");
    auto bare = Fixtures::Get().Load(u"bare");
    if (!broken || !bare)
        GTEST_SKIP() << "the authored fixtures were not built";
    zo::componentsold::Scene scene;
    scene.AddRootActor(broken);
    scene.AddRootActor(bare);
    EXPECT_TRUE(log.Has("mesh shape \"nowhere\" not found"));
    EXPECT_TRUE(log.Has("ground mesh without a vertex buffer left out"));
    EXPECT_TRUE(log.Has("has no material name"));
    EXPECT_TRUE(log.Has("mesh collider without mesh shapes has no shape"));

    // The part without a name is on-road without a material; the mesh has the one good part.
    auto ground = Get<GroundColliderComponent>(broken);
    // One bad part does not cost the collider its shape; the sound part is still built and can be
    // hit.
    ASSERT_TRUE(ground->GetTriangleMeshShape());
    // Parts left out get no entry, so the table stays in step with the part indices of the mesh.
    EXPECT_EQ(ground->GetGroundMaterials().GetCount(), 1);
    RaycastResult hit;
    ASSERT_TRUE(ground->RayTest(Vector3(-10, 1, 0), Vector3(0, -1, 0), 2.0f, hit));
    EXPECT_EQ(hit.groundMaterial, GroundMaterialNone);

    // A collider without a shape is not put into its body.
    PhysicsWorld world;
    world.OnActorAddedToScene(*bare);
    EXPECT_TRUE(log.Has("collider without a shape not attached"));
    // The body itself still exists in the world, with an empty compound shape.
    EXPECT_EQ(Get<RigidBodyComponent>(bare)->GetCompoundShape()->getNumChildShapes(), 0);
    // Nothing is checked afterwards; the step has to get through with a body that has no child
    // shapes.
    world.StepSimulation(0.033f);
}

TEST(CollisionMesh, ScaledPositionsPartsOverTheirOwnVerticesAndBadIndices)
{
    TriangleMeshShape mesh;
    // Stored scale 0.01 and bias (0, 1, 0): the entry (100, 0, 0) is the vertex (1, 1, 0).
    auto* array = new m3g::VertexArray(3, 3, m3g::VertexArray::SHORT);
    // Nine shorts are three vertices of x, y, z. Entry 3 is the second vertex's x and entry 8 the
    // third's z, so after scale and bias the corners are (0, 1, 0), (1, 1, 0) and (0, 1, 1). The
    // remaining entries are taken to be zero.
    midp::array<short> stored(9);
    stored[3] = 100;
    stored[8] = 100;
    array->Set(0, 3, stored);
    midp::ReferenceCountedPointer<m3g::VertexBuffer> buffer(new m3g::VertexBuffer());
    const float bias[] = {0, 1, 0};
    buffer->SetPositions(array, 0.01f, bias);
    // In the order 0, 2, 1 the triangle's normal points up, towards the rays below.
    int corners[] = {0, 2, 1};
    midp::ReferenceCountedPointer<m3g::IndexBuffer> indices(
        new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 1, midp::array<int>(corners, 3)));

    // An index buffer belongs to the vertex buffer added just before it, so each pair must be
    // added in this order. Both parts share one buffer and one set of indices; the second lies 5 m
    // higher, at y = 6, through its matrix.
    mesh.AddVertexBuffer(buffer.get(), Matrix4::identity());
    EXPECT_EQ(mesh.AddIndexBuffer(indices.get(), false), 0);
    mesh.AddVertexBuffer(buffer.get(), Matrix4::translation(Vector3(0, 5, 0)));
    EXPECT_EQ(mesh.AddIndexBuffer(indices.get(), true), 1);
    // The shape is asked for only after this call, once all the parts are in.
    mesh.Finalise();
    ASSERT_TRUE(mesh.GetTriangleMeshShape());

    RaycastResult first;
    // The point (0.2, 0.2) lies inside the triangle, as 0.2 + 0.2 is less than 1. This ray starts
    // at y = 3, under the upper part.
    ASSERT_TRUE(mesh.RayTest(first, Vector3(0.2f, 3, 0.2f), Vector3(0, -1, 0), 3.0f));
    EXPECT_EQ(first.partIndex, 0);
    EXPECT_NEAR(first.hitPoint.getY(), 1.0f, 1e-5f);
    RaycastResult second;
    // From y = 8 this ray ends at y = 5, above the lower part. If the second part's indices had
    // picked the first part's vertices, it would hit nothing.
    ASSERT_TRUE(mesh.RayTest(second, Vector3(0.2f, 8, 0.2f), Vector3(0, -1, 0), 3.0f));
    EXPECT_EQ(second.partIndex, 1);
    EXPECT_NEAR(second.hitPoint.getY(), 6.0f, 1e-5f);

    // An index beyond the vertices leaves its part empty; a mesh of nothing has no shape.
    PhysicsLogCapture log;
    TriangleMeshShape broken;
    // The buffer has vertices 0 to 2, so 7 is out of range. That one index discards the whole
    // part, and as it is the mesh's only one, both messages below are logged and no shape is made.
    int beyond[] = {0, 1, 7};
    midp::ReferenceCountedPointer<m3g::IndexBuffer> outside(
        new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 1, midp::array<int>(beyond, 3)));
    broken.AddVertexBuffer(buffer.get(), Matrix4::identity());
    broken.AddIndexBuffer(outside.get(), false);
    broken.Finalise();
    EXPECT_FALSE(broken.GetTriangleMeshShape());
    EXPECT_TRUE(log.Has("refers to vertices it does not have"));
    EXPECT_TRUE(log.Has("without triangles"));
}

} // namespace
} // namespace velmor::physics::test
