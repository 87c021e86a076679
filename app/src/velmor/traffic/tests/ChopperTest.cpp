// The police helicopter over the sample circuit: the snap of a reset, the chase cycle's state
// changes, the tilt into its motion, the searchlight on the chased car and the rotors.

#include "TrafficTestSupport.h"

#include "velmor/car/ai/ChopperComponent.h"
#include "velmor/event/InterceptorBaseComponent.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/track/TrackComponent.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexBuffer.h"

#include <memory>

#include <algorithm>
#include <vector>

namespace velmor::traffic::test {
namespace {

using objects::ChopperComponent;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

// Plays the race mode that the helicopter consults; a test sets leave to let it off patrol. The
// two getters return references, so none is a member that lives as long as the race, where a local
// empty pointer would leave them dangling.
class Chase : public event::InterceptorBaseComponent
{
public:
    bool ChopperShouldLeavePatrol() override { return leave; }
    const std::shared_ptr<car::RaycastDriver>& GetCop() const override { return none; }
    const std::shared_ptr<car::RaycastDriver>& GetOpponent() const override { return none; }
    bool leave = false;
    std::shared_ptr<car::RaycastDriver> none;
};

// The circuit with a bare helicopter, without model parts, for the tests of flight and states.
class Sky : public Circuit
{
public:
    Sky() : layer(scene)
    {
        // The race gets its local driver and is registered before the helicopter joins the scene,
        // so both are in place for whatever the component looks up from then on.
        race.SetLocalDriver(player);
        event::RaceComponent::SetRaceInProgress(&race);
        actor = std::make_shared<zo::componentsold::Actor>(u"chopper");
        actor->AddComponent(zo::componentsold::transforms::TransformComponent::Create());
        actor->AddComponent(track::TrackPositionComponent::Create());
        actor->AddComponent(ChopperComponent::Create());
        chopper = track::test::Get<ChopperComponent>(actor);
        scene->GetScene()->AddRootActor(actor);
    }
    // The registered pointer outlives this object while race is a member of it, so it is cleared
    // here, before race is destroyed.
    ~Sky() { event::RaceComponent::SetRaceInProgress(nullptr); }

    // Steps the helicopter alone. The physics world does not advance, so the player's car stays
    // where PlacePlayer put it.
    void Update(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            chopper->Update(zo::Timestep{kStepMs});
    }
    float Height() const { return actor->GetTransformComponent()->GetWorldPosition().getY(); }
    // The result stays 0 if GetHeight does not write a height.
    float Ground(const Vector3& at) const
    {
        float h = 0.0f;
        scene->GetTrackComponent()->GetHeight(at, h);
        return h;
    }

    Chase race;
    layers::RaceLayer layer;
    std::shared_ptr<zo::componentsold::Actor> actor;
    zo::componentsold::component_ptr<ChopperComponent> chopper;
};

// Compares the helicopter one step after a reset with the point it says it wants to be over, which
// must lie at the police car's distance and within 4 m of the path's line.
TEST(Chopper, AResetPutsItAtPatrolHeightOverItsPointAtRest)
{
    Sky sky;
    ASSERT_TRUE(sky.Ready() && sky.chopper);
    sky.PlacePlayer(300.0f, 0.0f);
    // It starts where the prefab put it: here over the police car.
    const Vector3 before = sky.player->GetTrackPositionComponent()->GetSplinePoint().position;
    sky.actor->GetTransformComponent()->SetLocalPosition(before);
    sky.chopper->SetCopDriver(sky.player);
    sky.chopper->ResetChopper();
    sky.Update();
    const track::TrackSplinePointInfo point = sky.MainPath()->GetSplinePointInfo(sky.chopper->GetDesiredCoordinate());
    const Vector3 at = sky.actor->GetTransformComponent()->GetWorldPosition();
    EXPECT_NEAR(at.getX(), point.position.getX(), 1e-3f);
    EXPECT_NEAR(at.getZ(), point.position.getZ(), 1e-3f);
    EXPECT_NEAR(sky.chopper->GetDesiredCoordinate().distance, 300.0f, 0.05f);
    EXPECT_LE(std::fabs(sky.chopper->GetDesiredCoordinate().lateralOffset), 4.0f);
    // 40 m plus the vertical wander over the ground where it was, the higher of that and 15 m on
    // the way it faces.
    const float way = sky.chopper->GetTrackPosition()->GetDirection() == track::TrackCarDirection::Forward ? 15.0f : -15.0f;
    // The tangent points towards growing distance, hence the negative way for Reverse. Ground of 3
    // m here and 5 m at the point 15 m on gives a height of 45 m plus the wander.
    const float ground = std::max(sky.Ground(before), sky.Ground(before + way * point.tangent));
    EXPECT_NEAR(sky.Height(), ground + 40.0f + sky.chopper->GetWanderVertical(), 1e-3f);
    // Exact zeros after a step show that the helicopter was placed there and did not fly there.
    EXPECT_EQ(sky.chopper->GetAlongSpeed(), 0.0f);
    EXPECT_EQ(sky.chopper->GetLateralSpeed(), 0.0f);
    EXPECT_EQ(sky.chopper->GetVerticalSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(sky.chopper->GetHeading(), sky.chopper->GetHeadingTarget());
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Patrol);
}

// Walks the chase cycle in order, from Patrol through Descend, Hold, Approach and Ahead back to
// Patrol. Each stage needs the one before it, so the changes into Descend and Hold are asserted
// and end the test if they fail.
TEST(Chopper, DescendHoldsOnlyWithinAQuarterMetreAndHoldLastsTwoSeconds)
{
    Sky sky;
    ASSERT_TRUE(sky.Ready() && sky.chopper);
    sky.PlacePlayer(300.0f, 0.0f);
    sky.chopper->SetCopDriver(sky.player);
    sky.chopper->SetTargetDriver(sky.player);
    sky.chopper->ResetChopper();
    sky.Update();
    // A second step, since the first one after a reset carries out the snap; the state has to hold
    // through an ordinary step too.
    sky.Update();
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Patrol); // the mode keeps it on patrol
    sky.race.leave = true;
    sky.Update();
    ASSERT_EQ(sky.chopper->GetState(), ChopperComponent::Descend);
    auto* transform = sky.actor->GetTransformComponent();
    // Puts the helicopter a given height above the one it wants, leaving x and z alone. The wanted
    // height is read with the helicopter at y 0, so both uses start from the same position and do
    // not depend on where the last step left it.
    const auto holdAt = [&](float above) {
        const Vector3 p = transform->GetLocalPosition();
        transform->SetLocalPosition(Vector3(p.getX(), 0.0f, p.getZ()));
        const float desired = sky.chopper->GetDesiredPositionY();
        transform->SetLocalPosition(Vector3(p.getX(), desired + above, p.getZ()));
    };
    // 0.3 m and then 0.2 m bracket the quarter metre: the first must leave it descending, the
    // second must let it hold.
    holdAt(0.3f);
    sky.Update();
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Descend);
    holdAt(0.2f);
    sky.Update();
    ASSERT_EQ(sky.chopper->GetState(), ChopperComponent::Hold);
    // 60 steps of 33 ms are 1980 ms, just short of two seconds, and one more makes 2013 ms. The
    // step that entered Hold must not count towards the time, or the change would come one step
    // early.
    sky.Update(60); // 1.98 s
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Hold);
    sky.Update(1);
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Approach);
    // Approach reaches Ahead once within 1 m up and 2 m along and across of the target's point.
    for (int i = 0; i < 1000 && sky.chopper->GetState() != ChopperComponent::Ahead; ++i)
        sky.Update();
    // The loop gives up after 1000 steps, 33 s of flight, so a helicopter that does not get there
    // fails here and does not hang the test.
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Ahead);
    // Leaving the in-race state sends it back on patrol.
    sky.Update();
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Patrol);
}

// The tilt grows evenly with speed, 0.45 degrees for each metre a second, and must lean the right
// way along both x and z.
TEST(Chopper, TiltsFortyFiveDegreesIntoAHundredMetresASecond)
{
    struct Case
    {
        Vector3 velocity;
        float degrees;
    };
    // The last case checks that very slow motion gives no tilt at all: in proportion, 0.4 m/s
    // would give 0.18 degrees, well outside the tolerance of 0.01.
    const Case cases[] = {{Vector3(100, 0, 0), 45.0f}, {Vector3(0, 0, -50), 22.5f}, {Vector3(0.4f, 0, 0), 0.0f}};
    for (const Case& c : cases)
    {
        const Quat q = ChopperComponent::TiltRotation(c.velocity, 0.0f);
        // The angle between the turned up axis and the world's is the tilt, whichever horizontal
        // axis it is about.
        const Vector3 up = rotate(q, Vector3::yAxis());
        // Rounding can bring the y of a unit vector slightly above 1, where acos gives NaN, hence
        // the clamp.
        EXPECT_NEAR(std::acos(std::clamp(static_cast<float>(up.getY()), -1.0f, 1.0f)) * 180.0f / 3.14159265f, c.degrees, 1e-2f);
        // The top leans into the motion.
        if (c.degrees > 0.0f)
        {
            // Checked for tilted cases alone: upright, the up axis is square to a level velocity
            // and the product is zero.
            EXPECT_GT(dot(up, c.velocity), 0.0f);
        }
    }
}

} // namespace
} // namespace velmor::traffic::test

namespace velmor::traffic::test {
namespace {

using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

// The helicopter's model parts under "chopper": the searchlight cone and a main rotor whose
// node turns half round about y in its first second (its keyframes).
std::shared_ptr<Actor> Part(const std::shared_ptr<Actor>& parent, const char16_t* name)
{
    auto actor = std::make_shared<Actor>(name);
    actor->AddComponent(zo::componentsold::transforms::TransformComponent::Create());
    parent->AddChild(actor);
    // Returning the new actor lets calls be nested, as in AddModel, where the inner call makes the
    // part and the outer one its mesh child.
    return actor;
}

// The smallest mesh that will do: the tests look at its transform, enabled state and appearance,
// not at its shape. It serves for the rotor as well as the searchlight.
midp::ReferenceCountedPointer<m3g::Mesh> Cone()
{
    // Three equal indices make a triangle without area.
    int triangle[3] = {0, 0, 0};
    midp::ReferenceCountedPointer<m3g::IndexBuffer> indices(
        new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 1, midp::array<int>(triangle, 3)));
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vertices(new m3g::VertexBuffer());
    // No fog is set here, so the fog that the searchlight test finds on the cone must have been
    // put there by the helicopter.
    midp::ReferenceCountedPointer<m3g::Appearance> look(new m3g::Appearance());
    return midp::ReferenceCountedPointer<m3g::Mesh>(new m3g::Mesh(vertices.get(), indices.get(), look.get()));
}

// The names form the paths that the tests look up, such as "chopper/MESH_main_rotor/mesh", so they
// have to match the published model's.
void AddModel(const std::shared_ptr<Actor>& root)
{
    const auto chopper = Part(root, u"chopper");
    Part(Part(chopper, u"MESH_searchlight_add"), u"mesh")
        ->AddComponent(component_ptr<Component>(new zo::componentsold::m3g::MeshComponent(Cone())));
    const auto rotor = Part(chopper, u"MESH_main_rotor");
    midp::ReferenceCountedPointer<m3g::Group> node(new m3g::Group());
    // Two keyframes of four components each, a quaternion in x, y, z, w order. Between no turn at
    // 0 ms and half a turn at 1000 ms, SLERP gives a quarter turn at 500 ms.
    auto* keys = new m3g::KeyframeSequence(2, 4, m3g::KeyframeSequence::SLERP);
    const Quat half = Quat::rotationY(3.14159265f);
    const float start[4] = {0, 0, 0, 1}, end[4] = {half.getX(), half.getY(), half.getZ(), half.getW()};
    keys->SetKeyframe(0, 0, start);
    keys->SetKeyframe(1, 1000, end);
    keys->SetDuration(1000);
    auto* track = new m3g::AnimationTrack(keys, m3g::AnimationTrack::ORIENTATION);
    // In M3G an animation track without a controller has no effect, so it gets one with default
    // settings.
    track->SetController(new m3g::AnimationController());
    node->AddAnimationTrack(track);
    auto group = component_ptr<zo::componentsold::m3g::GroupComponent>(zo::componentsold::m3g::GroupComponent::Create());
    group->SetGroup(node);
    // The animated group sits on the rotor actor while the drawn mesh is its child, the same split
    // as in the published model. The test can thus tell whether the turn reaches the mesh.
    rotor->AddComponent(component_ptr<Component>(group));
    Part(rotor, u"mesh")->AddComponent(component_ptr<Component>(new zo::componentsold::m3g::MeshComponent(Cone())));
}

// With the model parts: the searchlight on or off (set before the helicopter joins the scene).
class LitSky : public Circuit
{
public:
    // published: the game's helicopter prefab, else the parts built here.
    explicit LitSky(bool spotlight, bool published = false) : layer(scene)
    {
        // As in Sky, the race is registered before the helicopter joins the scene.
        race.SetLocalDriver(player);
        event::RaceComponent::SetRaceInProgress(&race);
        if (published) {
            // The type has to be known before the prefab is read, so that the deserializer can
            // build the flight component named in it.
            zo::componentsold::ComponentType::RegisterComponentType(ChopperComponent::Type());
            actor = zo::componentsold::SceneDeserializer::DeserializePrefab(u"/published/objects/chopper.sb", u"root",
                                                                            coast.cache, {});
            // Leaves actor and chopper empty when the prefab does not load, so a test using the
            // published model must check both first. The destructor still runs and clears the
            // race.
            if (!actor)
                return;
        } else {
            actor = std::make_shared<Actor>(u"root");
            actor->AddComponent(zo::componentsold::transforms::TransformComponent::Create());
            actor->AddComponent(track::TrackPositionComponent::Create());
            actor->AddComponent(ChopperComponent::Create());
            AddModel(actor);
        }
        chopper = track::test::Get<ChopperComponent>(actor);
        chopper->SetSpotlightEnabled(spotlight);
        scene->GetScene()->AddRootActor(actor);
    }
    ~LitSky() { event::RaceComponent::SetRaceInProgress(nullptr); }

    Chase race;
    layers::RaceLayer layer;
    std::shared_ptr<Actor> actor;
    component_ptr<ChopperComponent> chopper;
};

// Covers both settings: lit, the cone is enabled and aimed at the chased car; dark, it is disabled
// and its fog changed.
TEST(ChopperSearchlight, PointsAtTheChasedCarOrIsOffWithoutFog)
{
    {
        // The inner block destroys the lit sky before the dark one is built. Both register their
        // race in the same place, so with two alive the later would replace the earlier one's
        // race, and either destructor would clear it.
        LitSky sky(true);
        ASSERT_TRUE(sky.Ready());
        sky.PlacePlayer(300.0f, 0.0f);
        sky.chopper->SetCopDriver(sky.player);
        sky.chopper->SetTargetDriver(sky.player);
        sky.chopper->ResetChopper();
        for (int i = 0; i < 5; ++i)
            sky.chopper->Update(zo::Timestep{Circuit::kStepMs});
        const auto cone = sky.actor->FindRelativeActor(u"chopper/MESH_searchlight_add/mesh");
        ASSERT_TRUE(cone);
        EXPECT_TRUE(cone->IsEnabled());
        // The helicopter is a root actor, so its local translation is also its world position.
        const Vector3 eye = sky.actor->GetTransformComponent()->GetLocalTransform().getTranslation();
        const Vector3 towards = normalize(sky.player->GetRigidBodyComponent()->GetPosition() - eye);
        // Column 2 is the cone's own z axis in world space, the one that must point along the
        // beam. It is normalized first, so any scale in the transform drops out.
        const Vector3 axis = cone->GetTransformComponent()->GetWorldTransform().getCol2().getXYZ();
        // A cosine of 0.999 allows about 2.6 degrees between the beam and the line to the car.
        EXPECT_GT(dot(normalize(axis), towards), 0.999f);
    }
    LitSky dark(false);
    ASSERT_TRUE(dark.Ready());
    // No step is run on the dark sky, so the cone has to be off as soon as the helicopter is set
    // up.
    const auto cone = dark.actor->FindRelativeActor(u"chopper/MESH_searchlight_add/mesh");
    ASSERT_TRUE(cone);
    EXPECT_FALSE(cone->IsEnabled());
    const component_ptr<zo::componentsold::m3g::MeshComponent> mesh(
        cone->GetComponent(zo::componentsold::m3g::MeshComponent::Type()));
    // The cast gives null for another kind of appearance, so the appearance and its fog are
    // asserted before the mode is read.
    const auto* appearance = dynamic_cast<const m3g::Appearance*>(mesh->GetMesh()->GetAppearance(0));
    ASSERT_TRUE(appearance && appearance->GetFog());
    EXPECT_EQ(appearance->GetFog()->GetMode(), -1);
}

// Checks that the keyframes on the rotor's group turn the mesh actor below it, at a time where the
// angle is known.
TEST(ChopperRotors, TheRotorMeshTakesItsNodesKeyframedTurn)
{
    LitSky sky(false);
    ASSERT_TRUE(sky.Ready());
    sky.chopper->ResetChopper();
    // Ten steps of 50 ms make 500 ms, halfway between the two keyframes.
    for (int i = 0; i < 10; ++i) // 0.5 s: a quarter turn
        sky.chopper->Update(zo::Timestep{50});
    EXPECT_NEAR(sky.chopper->GetRotorTime(), 0.5f, 1e-5f);
    const auto mesh = sky.actor->FindRelativeActor(u"chopper/MESH_main_rotor/mesh");
    const Quat turn = mesh->GetTransformComponent()->GetLocalRotation();
    const Vector3 x = rotate(turn, Vector3::xAxis());
    // The absolute value accepts a turn either way round; y staying at zero shows that it is about
    // the vertical.
    EXPECT_NEAR(std::fabs(x.getZ()), 1.0f, 1e-3f); // x turned onto z
    EXPECT_NEAR(x.getY(), 0.0f, 1e-3f);
}

// The game's helicopter: a drawn body, both rotors turning by their groups' tracks, the
// searchlight's cone.
TEST(ChopperRotors, ThePublishedHelicopterHasItsPartsAndTurnsBothRotors)
{
    // Both the actor and the component are checked before use, because the published prefab may
    // fail to load or come without the component.
    LitSky sky(true, true);
    ASSERT_TRUE(sky.Ready() && sky.actor && sky.chopper) << "the published helicopter with its flight component";
    for (const char16_t* part : {u"chopper/MESH_body/mesh", u"chopper/MESH_main_rotor/mesh", u"chopper/MESH_rear_rotor/mesh",
                                 u"chopper/MESH_searchlight_add/mesh"}) {
        const auto found = sky.actor->FindRelativeActor(part);
        ASSERT_TRUE(found) << zo::StringToStdString(part);
        const component_ptr<zo::componentsold::m3g::MeshComponent> mesh(
            found->GetComponent(zo::componentsold::m3g::MeshComponent::Type()));
        EXPECT_TRUE(mesh && mesh->GetMesh()) << zo::StringToStdString(part);
    }
    sky.chopper->ResetChopper();
    const auto main = sky.actor->FindRelativeActor(u"chopper/MESH_main_rotor/mesh");
    const auto rear = sky.actor->FindRelativeActor(u"chopper/MESH_rear_rotor/mesh");
    // One step comes first, so that the rotations stored next are already poses set by the
    // animation and not the rest pose of the prefab.
    sky.chopper->Update(zo::Timestep{20});
    const Quat mainBefore = main->GetTransformComponent()->GetLocalRotation();
    const Quat rearBefore = rear->GetTransformComponent()->GetLocalRotation();
    sky.chopper->Update(zo::Timestep{30});
    // Undoing the earlier rotation with its conjugate and applying the later one leaves just the
    // turn made in the last 30 ms, whatever the rest pose. Each test vector is square to the axis
    // expected, since a vector along the axis would not move.
    const Vector3 mainTurn = rotate(main->GetTransformComponent()->GetLocalRotation(), rotate(conj(mainBefore), Vector3::xAxis()));
    const Vector3 rearTurn = rotate(rear->GetTransformComponent()->GetLocalRotation(), rotate(conj(rearBefore), Vector3::yAxis()));
    // Below 0.99 means the rotor turned by more than about 8 degrees in those 30 ms.
    EXPECT_LT(mainTurn.getX(), 0.99f) << "the main rotor turned";
    EXPECT_NEAR(mainTurn.getY(), 0.0f, 1e-3f) << "about the vertical";
    // The tail rotor is tested with y, because its axis is x; x staying at zero shows that the
    // turn is about that axis.
    EXPECT_LT(rearTurn.getY(), 0.99f) << "the tail rotor turned";
    EXPECT_NEAR(rearTurn.getX(), 0.0f, 1e-3f) << "about the side axis";
}

} // namespace
} // namespace velmor::traffic::test
