// Physics substeps per second on one core: 8 dynamic race-car boxes and 7 kinematic traffic
// boxes on a 20,000-triangle ground mesh inside walls, with the swept-box integration and the
// collision events on, against a plain btDiscreteDynamicsWorld doing the same (same shapes,
// groups and frictions, the library's own integration, no events). The race needs 6,000
// substeps a second: a race must run at 100 times real time, and physics gets half of that.
//
// Like is compared with like only while both worlds keep their cars on the ground: the cost
// is almost all in the cars' contacts with the mesh, so a world whose cars tumble, fly or
// drop through the ground looks cheap. The plain world therefore smooths the mesh's internal
// edges the library's own way, and both put their cars back at rest at the start of a lap.
// The counters show it: contact points a substep and the share of cars on their wheels
// should be close in the two.
//
// Compare the two in one run, rounds interleaved, medians of five:
//   velmor_physics_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                        --benchmark_report_aggregates_only=true

#include "general/components/EventsComponent.h"
#include "velmor/physics/MeshColliderComponent.h"
#include "velmor/physics/MeshShapeComponent.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/physics/SteppedDynamicsWorld.h"
#include "velmor/physics/tests/BoxActor.h"
#include "velmor/physics/TriangleMeshShape.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/IEventListener.h"

#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;
using velmor::physics::MeshColliderComponent;
using velmor::physics::MeshShapeComponent;
using velmor::physics::PhysicsWorld;
using velmor::physics::RigidBodyComponent;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

constexpr int kCells = 100;        // 100 x 100 cells, two triangles each: 20,000 triangles
constexpr float kCellSize = 4.0f;  // a 400 m square
constexpr int kCars = 8;
constexpr int kTraffic = 7;
constexpr float kFrame = 0.0333f;  // one substep of a thirtieth
constexpr int kLap = 240;          // substeps before the cars are put back at the start
// The broadphase groups of the race: cars, traffic, ground, walls.
constexpr int kCarGroup = 2;
constexpr int kTrafficGroup = 4;
constexpr int kGroundGroup = 8;
constexpr int kWallGroup = 16;
const Vector3 kCarHalf(1.0f, 0.5f, 2.0f);

// The ground: a gently rolling grid; the walls: four vertical quads around it.
struct Meshes
{
    midp::ReferenceCountedPointer<m3g::VertexBuffer> groundVertices;
    midp::ReferenceCountedPointer<m3g::IndexBuffer> groundIndices;
    midp::ReferenceCountedPointer<m3g::VertexBuffer> wallVertices;
    midp::ReferenceCountedPointer<m3g::IndexBuffer> wallIndices;

    Meshes()
    {
        const int side = kCells + 1;
        std::vector<float> positions;
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x)
            {
                positions.push_back((static_cast<float>(x) - kCells / 2.0f) * kCellSize);
                positions.push_back(0.3f * std::sin(static_cast<float>(x) * 0.7f) * std::cos(static_cast<float>(z) * 0.5f));
                positions.push_back((static_cast<float>(z) - kCells / 2.0f) * kCellSize);
            }
        groundVertices = Vertices(positions);
        std::vector<int> indices;
        for (int z = 0; z < kCells; ++z)
            for (int x = 0; x < kCells; ++x)
            {
                const int v = z * side + x;
                for (int corner : {v, v + side, v + side + 1, v, v + side + 1, v + 1})
                    indices.push_back(corner);
            }
        groundIndices = Triangles(indices);

        const float e = kCells / 2.0f * kCellSize;
        wallVertices = Vertices({-e, -5, -e, e, -5, -e, e, 5, -e, -e, 5, -e, -e, -5, e, e, -5, e, e, 5, e, -e, 5, e});
        wallIndices = Triangles({0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2});
    }

    static m3g::VertexBuffer* Vertices(const std::vector<float>& positions)
    {
        const int count = static_cast<int>(positions.size() / 3);
        auto* array = new m3g::VertexArray(count, 3, m3g::VertexArray::FLOAT);
        array->Set(0, count, positions.data());
        auto* buffer = new m3g::VertexBuffer();
        buffer->SetPositions(array, 1.0f, static_cast<const float*>(nullptr));
        return buffer;
    }

    static m3g::IndexBuffer* Triangles(std::vector<int> indices)
    {
        const int count = static_cast<int>(indices.size());
        return new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, count / 3, midp::array<int>(indices.data(), count));
    }
};

const Meshes& SharedMeshes()
{
    static const Meshes meshes;
    return meshes;
}

// Where the cars start (driving towards -z) and the traffic lanes (towards +z).
Vector3 CarStart(int i)
{
    return Vector3(-14.0f + 4.0f * static_cast<float>(i), 0.8f, 60.0f);
}

Vector3 TrafficAt(int i, int substep)
{
    return Vector3(-12.0f + 4.0f * static_cast<float>(i), 0.8f,
                   -80.0f + 8.0f * static_cast<float>(i) + 0.4f * static_cast<float>(substep % kLap));
}

// A car on its wheels: its up axis within about 25 degrees of the world's.
bool IsUpright(const btRigidBody& body)
{
    return body.getWorldTransform().getBasis().getColumn(1).y() > 0.9f;
}

class CountingListener : public zo::IEventListener
{
public:
    bool OnEvent(const zo::Event&) override
    {
        ++events;
        return false;
    }
    int64_t events = 0;
};

// The game's world: components, hooks, swept boxes and events.
class GameScene
{
public:
    GameScene()
    {
        const Meshes& meshes = SharedMeshes();
        world.OnActorAddedToScene(*MeshBody(u"ground", kGroundGroup, meshes.groundVertices.get(), meshes.groundIndices.get()));
        world.OnActorAddedToScene(*MeshBody(u"walls", kWallGroup, meshes.wallVertices.get(), meshes.wallIndices.get()));
        for (int i = 0; i < kCars; ++i)
        {
            cars.push_back(Box(u"car", 1000.0f, kCarGroup, CarStart(i)));
            component_ptr<general::components::EventsComponent>(cars.back()->GetComponent(general::components::EventsComponent::Type()))
                ->RegisterEvent(&listener);
            world.OnActorAddedToScene(*cars.back());
        }
        for (int i = 0; i < kTraffic; ++i)
        {
            // Traffic running kinematically along its lane meets cars and traffic only.
            traffic.push_back(Box(u"traffic", 1000.0f, kTrafficGroup, TrafficAt(i, 0)));
            Body(traffic.back())->EnableKinematic();
            Body(traffic.back())->SetCollisionMask(6);
            world.OnActorAddedToScene(*traffic.back());
        }
        world.AddPreTransformUpdateCallback([this](const zo::Timestep&) { MoveTraffic(); }, 0);
        world.AddPostTransformUpdateCallback([this](const zo::Timestep&) { Drive(); }, 10);
    }
    ~GameScene() { world.RemoveRigidBodies(); }

    void Step()
    {
        if (substep % kLap == 0)
            for (int i = 0; i < kCars; ++i)
            {
                Body(cars[static_cast<size_t>(i)])->SetTransform(Matrix4::translation(CarStart(i)));
                Body(cars[static_cast<size_t>(i)])->SetAngularVelocity(Vector3(0));
                Body(cars[static_cast<size_t>(i)])->SetLinearVelocity(Vector3(0));
            }
        world.StepSimulation(kFrame);
        ++substep;
    }

    btDispatcher& Dispatcher() { return *world.GetDynamicsWorld()->getDispatcher(); }
    int UprightCars() const
    {
        int upright = 0;
        for (const auto& car : cars)
            upright += IsUpright(*Body(car)->GetRigidBody());
        return upright;
    }

    CountingListener listener;

private:
    static RigidBodyComponent* Body(const std::shared_ptr<Actor>& actor)
    {
        return component_ptr<RigidBodyComponent>(actor->GetComponent(RigidBodyComponent::Type())).get();
    }

    std::shared_ptr<Actor> Box(const char16_t* name, float mass, int group, const Vector3& position)
    {
        auto [actor, body] = velmor::physics::test::MakeBoxActor(name, mass, kCarHalf);
        body->SetCollisionGroup(static_cast<int16_t>(group));
        body->SetCollisionMask(63);
        body->DisableDeactivation();
        actor->GetTransformComponent()->SetLocalPosition(position);
        scene.AddRootActor(actor);
        return actor;
    }

    std::shared_ptr<Actor> MeshBody(const char16_t* name, int group, m3g::VertexBuffer* vertices,
                                    m3g::IndexBuffer* indices)
    {
        auto actor = std::make_shared<Actor>(name);
        auto* body = new RigidBodyComponent();
        actor->AddComponent(component_ptr<Component>(body));
        auto* shape = new MeshShapeComponent();
        shape->SetVertexBuffer(vertices);
        shape->AddIndexBuffer(indices, u"ground_onroad_asphalt");
        actor->AddComponent(component_ptr<Component>(shape));
        auto* collider = new MeshColliderComponent();
        collider->AddMeshShape(component_ptr<MeshShapeComponent>(shape));
        actor->AddComponent(component_ptr<Component>(collider));
        body->SetMass(0.0f);
        body->SetCollisionGroup(static_cast<int16_t>(group));
        body->SetCollisionMask(63);
        scene.AddRootActor(actor);
        return actor;
    }

    void MoveTraffic()
    {
        for (int i = 0; i < kTraffic; ++i)
            Body(traffic[static_cast<size_t>(i)])->SetTransform(Matrix4::translation(TrafficAt(i, substep)));
    }

    // What the car model would do: keep the cars rolling forwards.
    void Drive()
    {
        for (const auto& car : cars)
        {
            RigidBodyComponent* body = Body(car);
            const Vector3 velocity = body->GetLinearVelocity();
            body->SetLinearVelocity(Vector3(velocity.getX(), velocity.getY(), -20.0f));
        }
    }

    zo::componentsold::Scene scene;
    PhysicsWorld world;
    std::vector<std::shared_ptr<Actor>> cars;
    std::vector<std::shared_ptr<Actor>> traffic;
    int substep = 0;
};

// The same bodies in the library's own world.
class PlainScene
{
public:
    PlainScene()
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration), box(btVector3(1.0f, 0.5f, 2.0f))
    {
        const Meshes& meshes = SharedMeshes();
        groundMesh = std::make_unique<velmor::physics::TriangleMeshShape>();
        groundMesh->AddVertexBuffer(meshes.groundVertices.get(), Matrix4::identity());
        groundMesh->AddIndexBuffer(meshes.groundIndices.get(), false);
        groundMesh->Finalise();
        wallMesh = std::make_unique<velmor::physics::TriangleMeshShape>();
        wallMesh->AddVertexBuffer(meshes.wallVertices.get(), Matrix4::identity());
        wallMesh->AddIndexBuffer(meshes.wallIndices.get(), false);
        wallMesh->Finalise();
        // The ground and the walls as the library takes a mesh: the shape itself, no compound,
        // so that its own internal-edge correction finds the mesh's edge information.
        AddMesh(groundMesh->GetTriangleMeshShape(), kGroundGroup, 1.0f, true);
        AddMesh(wallMesh->GetTriangleMeshShape(), kWallGroup, 0.0f, false);
        for (int i = 0; i < kCars; ++i)
            cars.push_back(Add(&box, 1000.0f, ToBullet(CarStart(i)), false, kCarGroup, 63, 1.0f));
        for (int i = 0; i < kTraffic; ++i)
            traffic.push_back(Add(&box, 0.0f, ToBullet(TrafficAt(i, 0)), true, kTrafficGroup, 6, 0.05f));
        previousCallback = gContactAddedCallback;
        gContactAddedCallback = &SmoothInternalEdges;
    }
    ~PlainScene()
    {
        gContactAddedCallback = previousCallback;
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }

    void Step()
    {
        if (substep % kLap == 0)
            for (int i = 0; i < kCars; ++i)
            {
                cars[static_cast<size_t>(i)]->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), ToBullet(CarStart(i))));
                cars[static_cast<size_t>(i)]->setAngularVelocity(btVector3(0, 0, 0));
                cars[static_cast<size_t>(i)]->setLinearVelocity(btVector3(0, 0, 0));
            }
        for (int i = 0; i < kTraffic; ++i)
            traffic[static_cast<size_t>(i)]->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(TrafficAt(i, substep))));
        for (btRigidBody* car : cars)
            car->setLinearVelocity(btVector3(car->getLinearVelocity().x(), car->getLinearVelocity().y(), -20.0f));
        world.stepSimulation(kFrame, 1, kFrame);
        ++substep;
    }

    btDispatcher& Dispatcher() { return dispatcher; }
    int UprightCars() const
    {
        int upright = 0;
        for (const btRigidBody* car : cars)
            upright += IsUpright(*car);
        return upright;
    }

private:
    static btVector3 ToBullet(const Vector3& v) { return btVector3(v.getX(), v.getY(), v.getZ()); }

    // The library's own answer to boxes catching the edges between a mesh's triangles, where
    // the game's contact callback turns ground contacts to the triangle's face normal.
    static bool SmoothInternalEdges(btManifoldPoint& point, const btCollisionObjectWrapper* first, int partFirst,
                                    int indexFirst, const btCollisionObjectWrapper* second, int partSecond,
                                    int indexSecond)
    {
        if (second->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
            btAdjustInternalEdgeContacts(point, second, first, partSecond, indexSecond);
        else if (first->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
            btAdjustInternalEdgeContacts(point, first, second, partFirst, indexFirst);
        return false;
    }

    void AddMesh(btCollisionShape* shape, int group, float friction, bool smoothEdges)
    {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
        info.m_friction = friction;
        auto body = std::make_unique<btRigidBody>(info);
        if (smoothEdges)
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        world.addRigidBody(body.get(), group, 63);
        bodies.push_back(std::move(body));
    }

    btRigidBody* Add(btCollisionShape* childShape, float mass, const btVector3& position, bool kinematic, int group,
                     int mask, float friction)
    {
        auto compound = std::make_unique<btCompoundShape>(true);
        compound->addChildShape(btTransform::getIdentity(), childShape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            compound->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), position);
        info.m_friction = friction;
        auto body = std::make_unique<btRigidBody>(info);
        if (kinematic)
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get(), group, mask);
        compounds.push_back(std::move(compound));
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape box;
    std::unique_ptr<velmor::physics::TriangleMeshShape> groundMesh;
    std::unique_ptr<velmor::physics::TriangleMeshShape> wallMesh;
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> cars;
    std::vector<btRigidBody*> traffic;
    int substep = 0;
    ContactAddedCallback previousCallback = nullptr;
};

int ContactPoints(btDispatcher& dispatcher)
{
    int points = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        points += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
    return points;
}

template <class Scene>
void Substeps(benchmark::State& state)
{
    Scene scene;
    for (int i = 0; i < 10; ++i)
        scene.Step();
    int64_t points = 0;
    int64_t upright = 0;
    for (auto _ : state)
    {
        scene.Step();
        points += ContactPoints(scene.Dispatcher());
        upright += scene.UprightCars();
    }
    state.counters["substeps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The contact points of a substep on average, and the share of cars on their wheels.
    state.counters["points"] = static_cast<double>(points) / static_cast<double>(state.iterations());
    state.counters["upright"] = static_cast<double>(upright) / static_cast<double>(state.iterations() * kCars);
}

void BM_PhysicsWorld(benchmark::State& state)
{
    Substeps<GameScene>(state);
}

void BM_PlainBulletWorld(benchmark::State& state)
{
    Substeps<PlainScene>(state);
}

BENCHMARK(BM_PhysicsWorld)->MinTime(1.0);
BENCHMARK(BM_PlainBulletWorld)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
