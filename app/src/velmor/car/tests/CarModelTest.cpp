// The raycast car on a flat strip with the sample data's racer car (1500 kg, springs of 55,
// rear-wheel drive, gears reverse (10, 4), (15, 8), (28, 6), (42, 4.5), (60, 3), top speed 55):
// it settles on its springs, accelerates through its gears to its scaled top speed, brakes,
// handbrakes and steers, and two runs match bit for bit.

#include "CarTestSupport.h"
#include "velmor/car/PlayerCarController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace velmor::car::test {
namespace {

using Input = VehicleInputStateComponent;

class CarModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Fixtures::Get().Ready() || !strip.Ready())
            GTEST_SKIP() << "the sample data or the fixtures were not built";
    }

    Strip strip;
};

// One step of a run: speed, gear, changing.
struct Sample
{
    float speed;
    int gear;
    bool changing;
};

std::vector<Sample> DragStrip(Strip& strip, int steps)
{
    strip.Settle();
    strip.Input(Input::Throttle, 1.0f);
    std::vector<Sample> run;
    for (int i = 0; i < steps; ++i)
    {
        strip.Step();
        run.push_back({strip.Speed(), strip.engine->GetCurrentGear(), strip.engine->IsChangingGear()});
    }
    return run;
}

TEST_F(CarModel, AtRestEachWheelCompressesByTheWeightOverItsSpring)
{
    strip.Settle();
    // 1500 kg x 10 / (4 x 55 x 1000) = 0.068 m
    const float expected = 1500.0f * 10.0f / (4.0f * 55.0f * 1000.0f);
    ASSERT_EQ(strip.model->GetWheels().size(), 4u);
    for (const auto& wheel : strip.model->GetWheels())
    {
        EXPECT_TRUE(wheel->IsInContact());
        EXPECT_NEAR(wheel->GetSuspensionCompression(), expected, 0.004f);
    }
    EXPECT_TRUE(strip.model->m_IsOnGround);
    EXPECT_NEAR(strip.model->m_Wheelbase, 2.6f, 1e-5f);
    EXPECT_NEAR(strip.Speed(), 0.0f, 0.01f);
}

TEST_F(CarModel, DragStripClimbsThroughTheGearsToTheScaledTopSpeed)
{
    const std::vector<Sample> run = DragStrip(strip, 1200);

    const float speedScale = 0.79f, accelerationScale = 0.93f, drag = 0.74f, mass = 1500.0f;
    const float tops[] = {10, 15, 28, 42, 60};
    const float accelerations[] = {4, 8, 6, 4.5f, 3};

    size_t settled = 0; // steps since the last clutch cycle ended: the body pitches after it
    for (size_t i = 1; i < run.size(); ++i)
    {
        settled = run[i].changing ? 0 : settled + 1;
        const Sample& before = run[i - 1];
        const Sample& now = run[i];
        SCOPED_TRACE(i);
        if (now.gear != before.gear)
        {
            // The change began at the old gear's scaled top speed.
            EXPECT_EQ(now.gear, before.gear + 1);
        }
        const float a = (now.speed - before.speed) / Strip::kStep;
        if (settled > 15 && now.gear == before.gear && before.speed > 1.0f &&
            now.speed < tops[now.gear] * speedScale - 0.5f && now.speed < 55.0f * speedScale - 0.5f)
        {
            const float expected = accelerations[now.gear] * accelerationScale - drag * before.speed * before.speed / mass;
            EXPECT_NEAR(a, expected, 0.25f) << "gear " << now.gear << " at " << before.speed;
        }
        if (before.changing && now.changing && before.speed >= tops[before.gear] * speedScale)
        {
            EXPECT_LE(a, 0.05f) << "no drive above the old gear's top speed while the clutch cycles";
        }
    }
    // Every upshift starts at the gear's scaled top speed.
    for (size_t i = 1; i < run.size(); ++i)
        if (run[i].changing && !run[i - 1].changing && run[i].gear < 4)
        {
            EXPECT_GE(run[i - 1].speed, tops[run[i].gear] * speedScale - 0.3f) << i;
        }
    EXPECT_EQ(run.back().gear, 4);
    EXPECT_NEAR(run.back().speed, 55.0f * speedScale, 0.3f);
}

TEST_F(CarModel, TwoDragStripRunsMatchBitForBit)
{
    Strip other;
    const std::vector<Sample> a = DragStrip(strip, 300);
    const std::vector<Sample> b = DragStrip(other, 300);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(std::memcmp(&a[i].speed, &b[i].speed, sizeof(float)), 0) << i;
    const Vector3 pa = strip.Position(), pb = other.Position();
    EXPECT_EQ(std::memcmp(&pa, &pb, sizeof(Vector3)), 0);
}

TEST_F(CarModel, BrakingFromThirtyStopsInAboutTwoSecondsWhateverThePedal)
{
    for (float pedal : {0.01f, 1.0f})
    {
        Strip run;
        run.Settle();
        run.Launch(30.0f);
        run.Step();
        const Vector3 start = run.Position();
        run.Input(Input::Brake, pedal);
        int steps = 0;
        while (run.Speed() > 0.05f && steps < 200)
        {
            run.Step();
            ++steps;
        }
        SCOPED_TRACE(pedal);
        EXPECT_NEAR(steps * Strip::kStep, 2.1f, 0.2f);
        EXPECT_NEAR(length(run.Position() - start), 30.0f, 3.0f);
    }
}

TEST_F(CarModel, HandbrakeAtWalkingPaceIsDropped)
{
    strip.Settle();
    strip.Launch(2.0f);
    strip.Input(Input::Handbrake, 1.0f);
    strip.Step();
    EXPECT_EQ(strip.inputs->GetInput(Input::Handbrake), 0.0f);
}

TEST_F(CarModel, SteeringLeftTurnsTheCarLeftWithTyresOrTorque)
{
    for (float yawFactor : {0.0f, 1.0f})
    {
        Strip run;
        run.Settle();
        run.Launch(15.0f);
        run.Input(Input::Throttle, 0.5f);
        run.Input(Input::SteeringAngle, 20.0f);
        run.Input(Input::YawFactor, yawFactor);
        run.Step(30);
        SCOPED_TRACE(yawFactor);
        // Left of -z is -x.
        EXPECT_LT(run.Position().getX(), -10.5f);
        EXPECT_GT(run.body->GetAngularVelocity().getY(), 0.05f);
    }
}

TEST_F(CarModel, ReverseInputDrivesBackwards)
{
    strip.Settle();
    strip.Input(Input::Reverse, 1.0f);
    strip.Step(30);
    EXPECT_LT(strip.Speed(), -1.0f);
}

// What a player's car did over a few seconds of one input: how far it leaned or pitched, where
// its heading went against the way it came (-z), and how it moved.
struct Drive
{
    float lowestUp = 1.0f;   // the least upward share of the car's up axis
    float turned = 0.0f;     // radians, the heading's largest angle from -z
    float travelAtTurn = 0.0f; // radians, the travel's angle from -z when the heading passed 120 degrees
    float sideways = 0.0f;   // metres, the largest distance off the line it came along until then
};

// The car at speed along -z on a fixed substep, then the inputs, for that many seconds.
Drive DriveFor(float speed, float substep, float seconds, const std::function<void(Strip&)>& inputs)
{
    Strip run(-100.0f);
    run.world.SetFixedTimeStep(substep);
    run.Settle();
    run.Launch(speed);
    run.Step();
    inputs(run);
    Drive drive;
    bool passed = false;
    for (int i = 0; i < static_cast<int>(seconds / Strip::kStep); ++i)
    {
        run.Step();
        const auto axes = run.body->GetTransform().getUpper3x3();
        drive.lowestUp = std::min(drive.lowestUp, axes.getCol1().getY());
        const Vector3 heading = -axes.getCol2();
        const float angle = std::atan2(std::fabs(heading.getX()), -heading.getZ());
        drive.turned = std::max(drive.turned, angle);
        if (!passed)
            drive.sideways = std::max(drive.sideways, std::fabs(run.Position().getX() + 100.0f));
        if (!passed && angle > 2.0944f)
        {
            passed = true;
            const Vector3 v = run.body->GetLinearVelocity();
            drive.travelAtTurn = std::atan2(std::fabs(v.getX()), -v.getZ());
        }
    }
    return drive;
}

// A hand-brake turn as a player pulls it: from a straight run at the tutorial's 40 m/s and
// faster, with the hand brake held and full tilt (23 degrees of steering at the default tilt
// sensitivity), the rear lets go and the car slides round on its line: its heading passes the
// 120 degrees that score while it still travels the way it came, within a lane's width of its
// line, on its wheels. At 60 and at 30 frames a second alike.
TEST_F(CarModel, AHandbrakeTurnAtSpeedSlidesRoundOnItsWheels)
{
    for (float substep : {0.033f, 0.0167f})
        for (float speed : {40.0f, 43.0f, 55.0f})
        {
            SCOPED_TRACE(testing::Message() << speed << " m/s, substeps of " << substep << " s");
            const Drive turn = DriveFor(speed, substep, 4.0f, [](Strip& run) {
                run.Input(Input::Throttle, 0.0f);
                run.Input(Input::Handbrake, 1.0f);
                run.Input(Input::SteeringAngle, 23.0f);
            });
            EXPECT_GT(turn.lowestUp, 0.9f) << "the car tipped by more than 25 degrees";
            EXPECT_GT(turn.turned, 2.0944f) << "the car came round by " << turn.turned * 57.3f << " degrees only";
            EXPECT_LT(turn.travelAtTurn, 1.0f) << "the car drove round a bend instead of sliding round";
            EXPECT_LT(turn.sideways, 4.0f) << "the car left its lane";
        }
}

// Full tilt at top speed, with the yaw torque the player's controller adds at speed: the car
// may slide or spin, but it stays on its wheels.
TEST_F(CarModel, FullSteeringAtTopSpeedNeverRollsTheCar)
{
    for (float substep : {0.033f, 0.0167f})
        for (float steering : {8.0f, 19.5f, 30.0f})
        {
            SCOPED_TRACE(testing::Message() << steering << " degrees, substeps of " << substep << " s");
            const Drive drive = DriveFor(55.0f, substep, 4.0f, [steering](Strip& run) {
                run.Input(Input::Throttle, 1.0f);
                run.Input(Input::YawFactor, PlayerCarController::YawFactorTarget(55.0f, 1.0f));
                run.Input(Input::SteeringAngle, steering);
            });
            EXPECT_GT(drive.lowestUp, 0.9f) << "the car tipped by more than 25 degrees";
        }
}

} // namespace
} // namespace velmor::car::test
