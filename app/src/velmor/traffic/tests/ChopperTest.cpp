// The police helicopter over the sample circuit: the snap of a reset, the chase cycle's state
// changes and the tilt into its motion.

#include "TrafficTestSupport.h"

#include "velmor/event/InterceptorBaseComponent.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/objects/ChopperComponent.h"
#include "velmor/track/TrackComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <vector>

namespace velmor::traffic::test {
namespace {

using objects::ChopperComponent;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

class Chase : public event::InterceptorBaseComponent
{
public:
    bool ChopperShouldLeavePatrol() override { return leave; }
    bool leave = false;
};

class Sky : public Circuit
{
public:
    Sky() : layer(scene)
    {
        race.SetLocalDriver(player);
        event::RaceComponent::SetRaceInProgress(&race);
        actor = boost::make_shared<zo::componentsold::Actor>(u"chopper");
        actor->AddComponent(zo::componentsold::transforms::TransformComponent::Create());
        actor->AddComponent(track::TrackPositionComponent::Create());
        actor->AddComponent(ChopperComponent::Create());
        chopper = track::test::Get<ChopperComponent>(actor);
        scene->GetScene()->AddRootActor(actor);
    }
    ~Sky() { event::RaceComponent::SetRaceInProgress(nullptr); }

    void Update(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            chopper->Update(zo::Timestep{kStepMs});
    }
    float Height() const { return actor->GetTransformComponent()->GetWorldPosition().getY(); }
    float Ground(const Vector3& at) const
    {
        float h = 0.0f;
        scene->GetTrackComponent()->GetHeight(at, h);
        return h;
    }

    Chase race;
    layers::RaceLayer layer;
    boost::shared_ptr<zo::componentsold::Actor> actor;
    zo::componentsold::component_ptr<ChopperComponent> chopper;
};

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
    const float ground = std::max(sky.Ground(before), sky.Ground(before + way * point.tangent));
    EXPECT_NEAR(sky.Height(), ground + 40.0f + sky.chopper->GetWanderVertical(), 1e-3f);
    EXPECT_EQ(sky.chopper->GetAlongSpeed(), 0.0f);
    EXPECT_EQ(sky.chopper->GetLateralSpeed(), 0.0f);
    EXPECT_EQ(sky.chopper->GetVerticalSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(sky.chopper->GetHeading(), sky.chopper->GetHeadingTarget());
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Patrol);
}

TEST(Chopper, DescendHoldsOnlyWithinAQuarterMetreAndHoldLastsTwoSeconds)
{
    Sky sky;
    ASSERT_TRUE(sky.Ready() && sky.chopper);
    sky.PlacePlayer(300.0f, 0.0f);
    sky.chopper->SetCopDriver(sky.player);
    sky.chopper->SetTargetDriver(sky.player);
    sky.chopper->ResetChopper();
    sky.Update();
    sky.Update();
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Patrol); // the mode keeps it on patrol
    sky.race.leave = true;
    sky.Update();
    ASSERT_EQ(sky.chopper->GetState(), ChopperComponent::Descend);
    auto* transform = sky.actor->GetTransformComponent();
    const auto holdAt = [&](float above) {
        const Vector3 p = transform->GetLocalPosition();
        transform->SetLocalPosition(Vector3(p.getX(), 0.0f, p.getZ()));
        const float desired = sky.chopper->GetDesiredPositionY();
        transform->SetLocalPosition(Vector3(p.getX(), desired + above, p.getZ()));
    };
    holdAt(0.3f);
    sky.Update();
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Descend);
    holdAt(0.2f);
    sky.Update();
    ASSERT_EQ(sky.chopper->GetState(), ChopperComponent::Hold);
    sky.Update(60); // 1.98 s
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Hold);
    sky.Update(1);
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Approach);
    // Approach reaches Ahead once within 1 m up and 2 m along and across of the target's point.
    for (int i = 0; i < 1000 && sky.chopper->GetState() != ChopperComponent::Ahead; ++i)
        sky.Update();
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Ahead);
    // Leaving the in-race state sends it back on patrol.
    sky.Update();
    EXPECT_EQ(sky.chopper->GetState(), ChopperComponent::Patrol);
}

TEST(Chopper, TiltsFortyFiveDegreesIntoAHundredMetresASecond)
{
    struct Case
    {
        Vector3 velocity;
        float degrees;
    };
    const Case cases[] = {{Vector3(100, 0, 0), 45.0f}, {Vector3(0, 0, -50), 22.5f}, {Vector3(0.4f, 0, 0), 0.0f}};
    for (const Case& c : cases)
    {
        const Quat q = ChopperComponent::TiltRotation(c.velocity, 0.0f);
        const Vector3 up = rotate(q, Vector3::yAxis());
        EXPECT_NEAR(std::acos(std::clamp(static_cast<float>(up.getY()), -1.0f, 1.0f)) * 180.0f / 3.14159265f, c.degrees, 1e-2f);
        if (c.degrees > 0.0f) // the top leans into the motion
            EXPECT_GT(dot(up, c.velocity), 0.0f);
    }
}

} // namespace
} // namespace velmor::traffic::test
