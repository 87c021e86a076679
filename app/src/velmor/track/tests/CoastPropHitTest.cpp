// The sample circuit's cones when a body runs into them: launched up the track's normal at a
// speed set by how hard they were hit, plus the hitter's own velocity; out of play 5 s later.
// The ground resting under a cone never launches it.

#include "CoastTrack.h"

#include "velmor/physics/CollisionEvent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/physics/tests/BoxActor.h"
#include "velmor/track/TrackCollidableComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/Timer.h"

#include <memory>

#include <string>
#include <vector>

namespace velmor::track::test {
namespace {

using physics::RigidBodyComponent;
using physics::TrackCollidableComponent;
using Vectormath::Aos::Vector3;
using zo::componentsold::component_ptr;

std::vector<component_ptr<TrackCollidableComponent>> Props(const layers::VLMScene& race)
{
    std::vector<component_ptr<TrackCollidableComponent>> all;
    for (const auto& actor : race.GetScene()->GetRootActors())
    {
        std::vector<component_ptr<TrackCollidableComponent>> props;
        zo::componentsold::Actor::GetComponentsInChildren<TrackCollidableComponent>(actor, props);
        all.insert(all.end(), props.begin(), props.end());
    }
    return all;
}

// A car-sized box moving at velocity, in the race scene.
component_ptr<RigidBodyComponent> Hitter(layers::VLMScene& race, int16_t group, const Vector3& velocity)
{
    auto [actor, body] = physics::test::MakeBoxActor(u"hitter", 1200.0f, Vector3(1.0f, 0.7f, 2.2f));
    body->SetCollisionGroup(group);
    actor->GetTransformComponent()->SetLocalPosition(Vector3(0.0f, 500.0f, 0.0f)); // clear of the cones
    race.GetScene()->AddRootActor(actor);
    body->SetLinearVelocity(velocity);
    return component_ptr<RigidBodyComponent>(body);
}

physics::OnCollisionEnterEvent Enter(const component_ptr<RigidBodyComponent>& prop,
                                     const component_ptr<RigidBodyComponent>& other, float relativeNormalVelocity)
{
    physics::CollisionInfo info;
    info.body = prop;
    info.other = other;
    info.normal = Vector3(1.0f, 0.0f, 0.0f);
    info.pointCount = 1;
    info.relativeNormalVelocity = relativeNormalVelocity;
    return physics::OnCollisionEnterEvent(info);
}

// The race scene puts each prop on the road's ground where the circuit places it (beside the
// start straight, 190 to 250 m from the start line): the scene snaps only its height. Snapped
// before its body had joined the physics world, every cone went to the origin, a box standing
// on the start line in the middle of the road.
TEST(CoastPropHit, ThePropsStandOnTheGroundWhereTheCircuitPlacesThem)
{
    CoastTrack coast;
    const TrackLoader::Result authored = coast.Load();
    ASSERT_TRUE(authored.scene);
    std::vector<Vector3> places;
    for (const auto& actor : authored.scene->GetRootActors())
    {
        std::vector<component_ptr<TrackCollidableComponent>> props;
        zo::componentsold::Actor::GetComponentsInChildren<TrackCollidableComponent>(actor, props);
        for (const auto& prop : props)
            places.push_back(prop->GetOwner()->GetTransformComponent()->GetWorldPosition());
    }
    const std::shared_ptr<layers::VLMScene> race = coast.Race(kDayVariant, u"coast_day");
    const auto props = Props(*race);
    ASSERT_EQ(props.size(), places.size());
    ASSERT_FALSE(props.empty());
    for (size_t i = 0; i < props.size(); ++i)
    {
        const Vector3 at = props[i]->GetOwner()->GetTransformComponent()->GetWorldPosition();
        const std::string name = zo::StringToStdString(props[i]->GetOwner()->GetName());
        SCOPED_TRACE(name + " at (" + std::to_string(at.getX()) + ", " + std::to_string(at.getY()) + ", " + std::to_string(at.getZ()) +
                     "), placed at (" + std::to_string(places[i].getX()) + ", " + std::to_string(places[i].getZ()) + ")");
        EXPECT_GT(places[i].getX(), 150.0f); // on the second piece, clear of the start line
        EXPECT_NEAR(at.getX(), places[i].getX(), 0.01f);
        EXPECT_NEAR(at.getZ(), places[i].getZ(), 0.01f);
        // A cone's box reaches 0.4 m down from its centre; its foot stands on the ground.
        EXPECT_NEAR(at.getY() - 0.4f, Ground(at.getX(), at.getZ()), 0.3f);
    }
}

TEST(CoastPropHit, LaunchSpeedFollowsTheHitPlusTheHittersVelocity)
{
    struct Case
    {
        float relativeNormalVelocity;
        float launchSpeed; // 1 m/s for the weakest hit, 3 m/s from 3 m/s on
    };
    const Case cases[] = {{1.5f, 2.0f}, {0.0f, 1.0f}, {-1.5f, 2.0f}, {7.0f, 3.0f}};
    CoastTrack coast;
    const std::shared_ptr<layers::VLMScene> race = coast.Race(kDayVariant, u"coast_day");
    const auto props = Props(*race);
    ASSERT_GE(props.size(), std::size(cases));
    const Vector3 hitterVelocity(12.0f, 0.5f, -3.0f);
    const auto hitter = Hitter(*race, 2, hitterVelocity);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].relativeNormalVelocity);
        TrackCollidableComponent& prop = *props[i];
        prop.GetOwner()->SetEnabled(true); // shown, as over a visible piece
        const auto body = Get<RigidBodyComponent>(prop.GetOwner()->shared_from_this());
        ASSERT_TRUE(body);
        ASSERT_TRUE(body->IsKinematic());
        ASSERT_EQ(body->GetEffectiveCollisionGroup(), TrackCollidableComponent::kGroup);
        // Launched along the road's up direction: the cones stand on a nearly level road.
        const Vector3 up = prop.GetLaunchDirection();
        EXPECT_GT(up.getY(), 0.99f);
        EXPECT_LE(length(up), 1.0f + 1e-5f);

        prop.OnEvent(Enter(body, hitter, cases[i].relativeNormalVelocity));
        ASSERT_TRUE(prop.IsHit());
        EXPECT_FALSE(body->IsKinematic());
        const Vector3 expected = hitterVelocity + up * cases[i].launchSpeed;
        const Vector3 got = body->GetLinearVelocity();
        EXPECT_NEAR(got.getX(), expected.getX(), 1e-4f);
        EXPECT_NEAR(got.getY(), expected.getY(), 1e-4f);
        EXPECT_NEAR(got.getZ(), expected.getZ(), 1e-4f);
        // Spin about the horizontal axes shares one value.
        EXPECT_EQ(body->GetAngularVelocity().getX(), body->GetAngularVelocity().getZ());

        // A second hit changes nothing.
        prop.OnEvent(Enter(body, hitter, 3.0f));
        EXPECT_NEAR(body->GetLinearVelocity().getY(), expected.getY(), 1e-4f);
    }
}

TEST(CoastPropHit, GroundLeavesItAndAHitPropLeavesPlayAfterFiveSeconds)
{
    CoastTrack coast;
    const std::shared_ptr<layers::VLMScene> race = coast.Race(kDayVariant, u"coast_day");
    const auto props = Props(*race);
    ASSERT_FALSE(props.empty());
    TrackCollidableComponent& prop = *props[0];
    prop.GetOwner()->SetEnabled(true);
    const auto body = Get<RigidBodyComponent>(prop.GetOwner()->shared_from_this());
    ASSERT_TRUE(body);

    const auto ground = Hitter(*race, TrackCollidableComponent::kGroundGroup, Vector3(0.0f));
    prop.OnEvent(Enter(body, ground, 3.0f));
    EXPECT_FALSE(prop.IsHit());
    EXPECT_TRUE(body->IsKinematic());

    prop.OnEvent(Enter(body, Hitter(*race, 2, Vector3(1.5f, 0.0f, 0.0f)), 1.5f));
    ASSERT_TRUE(prop.IsHit());
    for (int i = 0; i < 50; ++i) // 5.0 s: still flying
        prop.Update(zo::Timestep{100});
    EXPECT_TRUE(prop.GetOwner()->IsEffectivelyEnabled());
    prop.Update(zo::Timestep{100});
    EXPECT_FALSE(prop.GetOwner()->IsEffectivelyEnabled());
    EXPECT_EQ(body->GetEffectiveCollisionGroup(), 0);
}

} // namespace
} // namespace velmor::track::test
