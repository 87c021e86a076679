// The raycast driver on the sample circuit: it runs its controller before its car, drives a
// lap with a simple line-following controller, keeps its track position, holds the car inside
// the track's edges, puts a flipped car back on its wheels or damages it while it lies there.

#include "CircuitSupport.h"

#include "velmor/event/RaceComponent.h"
#include "velmor/track/TrackComponent.h"

namespace velmor::car::test {
namespace {

using track::test::kMainLength;

class DriverCircuit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!circuit.Ready())
            GTEST_SKIP() << "the sample data or the fixtures were not built";
    }

    Circuit circuit;
};

// Writes a throttle the car has not seen before on each of its turns.
class RisingThrottle : public Controller
{
protected:
    void OnSetVehicle() override {}
    void OnSetTrackComponent() override {}
    void OnUpdate(const zo::Timestep&) override
    {
        m_Throttle += 0.1f;
        m_Inputs->SetInput(VehicleInputStateComponent::Throttle, m_Throttle);
    }

public:
    float m_Throttle = 0.2f;
};

TEST_F(DriverCircuit, ControllerRunsBeforeTheCarEachSubstep)
{
    const std::shared_ptr<RaycastDriver> driver = circuit.AddCar(20.0f, 0.0f, 0.0f);
    ASSERT_TRUE(driver && driver->GetCar() && driver->GetTrackPositionComponent());
    auto controller = std::make_shared<RisingThrottle>();
    driver->SetController(controller);
    // Nearly standing, the car's launch throttle is the throttle of the step it took: the one
    // its controller wrote in the same substep, not the one before (0.1 less).
    for (int i = 0; i < 3; ++i)
    {
        circuit.Step();
        EXPECT_NEAR(driver->GetCar()->m_LaunchThrottle, controller->m_Throttle, 0.02f) << i;
    }
    // The driver gave the car the track's ground and its track position the track.
    EXPECT_EQ(driver->GetCar()->GetGroundCollider(), circuit.Track().GetGroundCollider());
    EXPECT_TRUE(driver->IsOnTrack());
}

TEST_F(DriverCircuit, LapWithLineFollower)
{
    const std::shared_ptr<RaycastDriver> driver = circuit.AddCar(5.0f, 0.0f);
    ASSERT_TRUE(driver);
    driver->SetController(std::make_shared<LineFollower>());
    const auto& position = driver->GetTrackPositionComponent();

    LapProgress lap(5.0f);
    float widest = 0.0f;
    int steps = 0;
    while (lap.Travelled() < kMainLength && steps < 4000)
    {
        circuit.Step();
        ++steps;
        ASSERT_TRUE(driver->IsOnTrack()) << steps;
        lap.Add(position->GetMainPathDistance());
        widest = std::max(widest, std::abs(position->GetSplineOffset()));
        ASSERT_GT(rotate(driver->GetCarRotation(), Vector3(0, 1, 0)).getY(), 0.8f) << "rolled at step " << steps;
    }
    EXPECT_GE(lap.Travelled(), kMainLength) << "after " << steps << " substeps";
    // About 18 m/s once up to speed: a lap in about 67 s.
    EXPECT_LT(steps * Circuit::kStep, 75.0f);
    // The follower keeps near the centre line; the road is 6 m each side.
    EXPECT_LT(widest, 6.0f);
    EXPECT_TRUE(driver->IsCarOnGround());
    EXPECT_NEAR(driver->GetSpeed(), 18.0f, 3.0f);
}

TEST_F(DriverCircuit, CarsBeyondTheEdgesAreHeldInside)
{
    // The circuit's surface is 9 m each side of the centre line; cars are held 0.75 m inside.
    struct Case
    {
        float lateral;
        bool kinematic;
        float expected;
    };
    const Case cases[] = {{8.0f, false, 8.0f}, {8.6f, false, 8.25f}, {-8.7f, false, -8.25f}, {8.6f, true, 8.6f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lateral << (c.kinematic ? " kinematic" : ""));
        Circuit run;
        const std::shared_ptr<RaycastDriver> driver = run.AddCar(60.0f, c.lateral);
        ASSERT_TRUE(driver);
        if (c.kinematic)
            driver->GetRigidBodyComponent()->EnableKinematic();
        run.Step();
        const Vector3 body = driver->GetRigidBodyComponent()->GetPosition();
        EXPECT_NEAR(run.Track().GetSplineCoordinate(body).lateralOffset, c.expected, 0.02f);
        EXPECT_NEAR(driver->GetTrackPositionComponent()->GetSplineOffset(), c.expected, 0.02f);
        // Moved across the road only: the height the car had in the step stays.
        EXPECT_FLOAT_EQ(body.getY(), driver->GetCarPosition().getY());
    }
}

TEST_F(DriverCircuit, FlippedCarIsPutBackOnItsWheels)
{
    // Upside down on the start straight, just above the road; in a race run the other way
    // round it is put back facing against the main path.
    for (const bool backwards : {false, true})
    {
        SCOPED_TRACE(backwards ? "race backwards" : "race forwards");
        event::RaceComponent race;
        race.SetPathBackwards(backwards);
        event::RaceComponent::SetRaceInProgress(&race);
        const std::shared_ptr<void> over(nullptr, [](void*) { event::RaceComponent::SetRaceInProgress(nullptr); });
        Circuit run;
        const std::shared_ptr<RaycastDriver> driver = run.AddCar(100.0f, 2.0f, 1.2f);
        ASSERT_TRUE(driver);
        driver->GetRigidBodyComponent()->SetRotation(Quat::rotationY(-track::test::kPi / 2) *
                                                     Quat::rotationZ(track::test::kPi));
        driver->m_FlipHandling = RaycastDriver::kFlipReset;
        const auto up = [&] { return rotate(driver->GetCarRotation(), Vector3(0, 1, 0)).getY(); };

        run.Step(110); // 3.6 s on its roof
        EXPECT_TRUE(driver->IsOnTrack());
        EXPECT_FALSE(driver->IsCarOnGround());
        EXPECT_LT(up(), -0.9f);

        run.Step(15); // past 4.0 s: put back on its wheels, facing the race's way
        EXPECT_GT(up(), 0.95f);
        const Vector3 forward = rotate(driver->GetCarRotation(), Vector3(0, 0, -1));
        const float along = dot(forward, run.Main().GetSplinePointInfo({100.0f, 0.0f}).tangent);
        EXPECT_GT(backwards ? -along : along, 0.95f);

        run.Step(60);
        EXPECT_TRUE(driver->IsCarOnGround());
        EXPECT_GT(up(), 0.95f);
        float ground = 0.0f;
        ASSERT_TRUE(run.Track().GetHeight(driver->GetCarPosition(), ground));
        EXPECT_NEAR(driver->GetCarPosition().getY() - ground, 0.6f, 0.2f);
    }
}

TEST_F(DriverCircuit, CarLeftOnItsRoofTakesDamageEachSecond)
{
    const std::shared_ptr<RaycastDriver> driver = circuit.AddCar(100.0f, 0.0f, 1.2f, 100.0f);
    ASSERT_TRUE(driver && driver->GetHealth());
    driver->GetRigidBodyComponent()->SetRotation(Quat::rotationZ(track::test::kPi));
    driver->m_FlipHandling = RaycastDriver::kFlipDamage;
    // Flipped from 4.0 s (substep 122); a quarter of the maximum health after each further
    // second on its roof (substeps 152 and 182).
    struct Mark
    {
        int substep;
        float health;
    };
    int done = 0;
    for (const Mark mark : {Mark{145, 100.0f}, Mark{160, 75.0f}, Mark{175, 75.0f}, Mark{190, 50.0f}})
    {
        circuit.Step(mark.substep - done);
        done = mark.substep;
        EXPECT_FLOAT_EQ(driver->GetHealth()->GetHealth(), mark.health) << mark.substep;
    }
    EXPECT_LT(rotate(driver->GetCarRotation(), Vector3(0, 1, 0)).getY(), -0.9f) << "not put back";
}

TEST_F(DriverCircuit, OffTheTrackNothingCountsAsFlipped)
{
    const std::shared_ptr<RaycastDriver> driver = circuit.AddCar(100.0f, 0.0f, 1.2f);
    ASSERT_TRUE(driver);
    // A track position without a track: the car is never on the track.
    const auto& position = driver->GetTrackPositionComponent();
    position->track = {};
    driver->GetRigidBodyComponent()->SetRotation(Quat::rotationZ(track::test::kPi));
    driver->m_FlipHandling = RaycastDriver::kFlipReset;
    circuit.Step(150);
    EXPECT_FALSE(driver->IsOnTrack());
    EXPECT_LT(rotate(driver->GetCarRotation(), Vector3(0, 1, 0)).getY(), -0.9f);
    EXPECT_FALSE(driver->IsFlipped(zo::Timestep{}));
}

} // namespace
} // namespace velmor::car::test
