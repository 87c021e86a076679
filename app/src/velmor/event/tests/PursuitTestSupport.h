#pragma once
// The chase modes' tests on the sample circuit: a race scene on the coast track, turning a car
// to face along or against the track, and the least chase mode over the base (its cop and
// opponent are whatever the test sets).

#include "velmor/event/InterceptorBaseComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/event/tests/RaceTestSupport.h"

#include <gtest/gtest.h>

namespace velmor::event::test {

class ChaseOnCircuit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTypes();
        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        if (!scene->GetTrackComponent())
            GTEST_SKIP() << "the sample data was not built";
    }

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
};

// Turns the car where it stands to face along the main path (or against it) and refreshes its
// track position.
inline void Face(car::RaycastDriver& driver, bool along)
{
    const auto& position = driver.GetTrackPositionComponent();
    const boost::shared_ptr<Actor>& car = driver.GetVehicleActor();
    const track::TrackSplinePointInfo at = driver.GetTrackComponent()->GetMainPath()->GetSplinePointInfo(
        {position->GetMainPathDistance(), position->GetSplineOffset()});
    const float heading = std::atan2(-at.tangent.getX(), -at.tangent.getZ()) + (along ? 0.0f : track::test::kPi);
    car->GetTransformComponent()->SetLocalRotation(Quat::rotationY(heading));
    position->UpdateFromTransformComponent();
}

class TestChase : public InterceptorBaseComponent
{
public:
    const std::shared_ptr<car::RaycastDriver>& GetCop() const override { return cop; }
    const std::shared_ptr<car::RaycastDriver>& GetOpponent() const override { return opponent; }
    bool ChopperShouldLeavePatrol() override { return false; }
    using InterceptorBaseComponent::InRaceCallback;
    void ResetWatch() { OnReset(); }
    void WarnBoth() { m_LowHealthWarning = m_CriticalHealthWarning = true; }

    std::shared_ptr<car::RaycastDriver> cop;
    std::shared_ptr<car::RaycastDriver> opponent;
};

} // namespace velmor::event::test
