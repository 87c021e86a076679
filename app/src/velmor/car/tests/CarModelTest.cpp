// The raycast car on a flat strip with the sample data's racer car (1500 kg, springs of 55,
// rear-wheel drive, gears reverse (10, 4), (15, 8), (28, 6), (42, 4.5), (60, 3), top speed 55):
// it settles on its springs, accelerates through its gears to its scaled top speed, brakes,
// handbrakes and steers, and two runs match bit for bit.

#include "CarTestSupport.h"

#include <cmath>
#include <cstring>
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
            EXPECT_LE(a, 0.05f) << "no drive above the old gear's top speed while the clutch cycles";
    }
    // Every upshift starts at the gear's scaled top speed.
    for (size_t i = 1; i < run.size(); ++i)
        if (run[i].changing && !run[i - 1].changing && run[i].gear < 4)
            EXPECT_GE(run[i - 1].speed, tops[run[i].gear] * speedScale - 0.3f) << i;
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

} // namespace
} // namespace velmor::car::test
