// The driving rules as tables: the gearbox's choice, the tilt response, the yaw-torque
// factor, collision damage by strength and place, the flip timer and the hold inside the
// track's edges.

#include "velmor/car/EngineComponent.h"
#include "velmor/car/GameAccelerometer.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/PlayerCarController.h"
#include "velmor/car/RaycastAxleComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "zo/Timer.h"

#include <cmath>

#include <gtest/gtest.h>

namespace velmor::car {
namespace {

// The decision works from the current gear and the speed: up one gear when the speed reaches the
// current gear's scaled top, down while the speed is below the next lower gear's scaled top times
// 0.8. The gap between the two limits keeps a car near a shift point from hunting between gears.
TEST(DrivingRules, DesiredGear)
{
    // Scaled tops (x 0.79): 7.9, 11.85, 22.12, 33.18, 47.4.
    EngineComponent engine;
    // The first row belongs to reverse, so the forward gears 1 to 4 have the tops 15, 28, 42 and
    // 60. Gear 1 therefore shifts up at 15 x 0.79 = 11.85, not at 7.9.
    engine.SetGears({{10, 4}, {15, 8}, {28, 6}, {42, 4.5f}, {60, 3}}, 55.0f);
    struct Case
    {
        int gear;
        float speed;
        int desired;
    } cases[] = {
        {1, 5.0f, 1},            // below the first gear's top
        {1, 15 * 0.79f, 2},      // exactly at the top: up
        {2, 30.0f, 3},           // one gear up per decision
        {4, 60.0f, 4},           // no gear above the last
        {4, 2.0f, 1},            // down several at once, never below 1
        {4, 42 * 0.79f * 0.8f + 0.01f, 4}, // just above gear 3's top x the downshift ratio
        {4, 42 * 0.79f * 0.8f - 0.01f, 3},
        {4, 20.0f, 3},
    };
    // For the last row, 20 is under gear 3's limit of 26.54 but over gear 2's 17.70, so the
    // gearbox stops at 3.
    for (const Case& c : cases)
    {
        engine.SetCurrentGear(c.gear);
        EXPECT_EQ(engine.GetDesiredGear(c.speed), c.desired) << c.gear << " at " << c.speed;
    }
    // The table's last row leaves the engine in gear 4, and both checks below count on that; a new
    // last row with another gear would break them.
    engine.SetCurrentGear(0);
    EXPECT_EQ(engine.GetCurrentGear(), 4) << "reverse is never set this way";
    engine.SetCurrentGear(5);
    EXPECT_EQ(engine.GetCurrentGear(), 4);
}

TEST(DrivingRules, ClutchCycleAndEqualRpmRange)
{
    EngineComponent engine;
    engine.SetGears({{10, 4}, {20, 8}}, 0.0f);
    EXPECT_EQ(engine.GetMaxSpeed(), 20.0f) << "the last gear's top without MaxSpeed";
    engine.SetClutchTimes(0.1f, 0.5f);
    // Equal ends make the RPM range zero wide, where a plain division by its width would give NaN.
    engine.SetRpmRange(3000.0f, 3000.0f);
    int steps = 0;
    // The cap of 100 steps ends the test if the clutch never finishes releasing.
    while (engine.IsChangingGear() && steps < 100)
    {
        engine.Update(zo::Timestep{50});
        ++steps;
        // NaN is unequal even to itself, so comparing the load with itself fails only for NaN.
        EXPECT_EQ(engine.GetLoad(), engine.GetLoad()) << "an engine whose RPM cannot move has a load, not NaN";
    }
    // The first step starts the release; ten more of 50 ms travel the 0.5 s.
    EXPECT_EQ(steps, 11) << "a new engine's clutch releases over ClutchTimeOut";
}

TEST(DrivingRules, SteeringResponse)
{
    debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    const float saved = tweaks.ControlsDefaultTiltSensitivity;
    // The tweaks are one shared instance, so the old value goes back at the end. The checks in
    // between are EXPECTs, which carry on after a failure; a failing ASSERT would return early and
    // leave 1.4 set for later tests.
    tweaks.ControlsDefaultTiltSensitivity = 1.4f;
    PlayerCarController controller;
    struct Case
    {
        float tilt;
        float steering;
    } cases[] = {
        {40.0f, 30.0f},   // cut to 30, scaled to 42: beyond the curve's end
        {-40.0f, -30.0f}, // the sign of the tilt
        {1.0f, 0.0f},     // 1.4 inside the 2 degree dead zone
        {0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(controller.AdjustSteeringAngle(c.tilt), c.steering, 1e-4f) << c.tilt;
    tweaks.ControlsDefaultTiltSensitivity = saved;
}

// At a speed of 5, half the throttle halves the target from 0.7 to 0.35, while at 30 the target is
// 0.31 even with no throttle. A car standing or rolling backwards gets 0.
TEST(DrivingRules, YawFactorTarget)
{
    struct Case
    {
        float speed, throttle, target;
    } cases[] = {
        {-3.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {5.0f, 1.0f, 0.7f}, {5.0f, 0.5f, 0.35f},
        {12.5f, 1.0f, 0.35f}, {15.0f, 1.0f, 0.31f}, {30.0f, 0.0f, 0.31f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PlayerCarController::YawFactorTarget(c.speed, c.throttle), c.target, 1e-5f) << c.speed;
}

TEST(DrivingRules, DamageByStrengthAndPlace)
{
    const DamageAmountCollection player = debug::Tweaks::GetInstance()->DamagePlayerCarCollisions;
    struct Case
    {
        float strength, damage;
    } cases[] = {{7.0f, 0.0f}, {7.5f, 5.0f}, {9.0f, 5.0f}, {10.0f, 10.0f}, {25.0f, 15.0f}};
    // Damage goes in steps and is not interpolated: 9.0 still costs the 5 that starts by 7.5. The
    // expected values are tied to the tweaks' damage table and change with it.
    for (const Case& c : cases)
        EXPECT_EQ(HealthComponent::LookUpDamage(player, c.strength), c.damage) << c.strength;

    struct Place
    {
        float forward, scale;
    } places[] = {{0.85f, 0.9f}, {0.95f, 1.0f}, {-0.95f, 0.7f}, {0.0f, 0.9f}};
    // The place is a fraction of the second argument, here 2: 1.9 of 2 is 0.95 and takes full
    // damage, the same distance backwards takes 0.7.
    for (const Place& p : places)
        EXPECT_FLOAT_EQ(5.0f * HealthComponent::HitPositionScale(p.forward * 2.0f, 2.0f), 5.0f * p.scale) << p.forward;
}

TEST(DrivingRules, HealthNeverBelowZeroAndPeerHealthIsDamage)
{
    HealthComponent health;
    health.SetMaxHealth(10.0f);
    health.ApplyDamage(25.0f, false);
    EXPECT_EQ(health.GetHealth(), 0.0f);
    health.ApplyDamage(1.0f, true);
    // The last damage is the whole hit of 25, not the 10 health that was left to lose.
    EXPECT_EQ(health.GetLastDamage(), 25.0f) << "a wrecked car takes nothing more";

    health.SetMaxHealth(10.0f);
    multiplayer::ScoringState same{10.0f}, lower{6.0f};
    // An update carries a health, not a hit: an equal value records no damage, and the fall from
    // 10 to 6 records 4.
    health.ApplyUpdate(same);
    EXPECT_EQ(health.GetLastDamage(), 25.0f);
    health.ApplyUpdate(lower);
    EXPECT_EQ(health.GetHealth(), 6.0f);
    EXPECT_EQ(health.GetLastDamage(), 4.0f);
}

TEST(DrivingRules, FlipTimer)
{
    struct Case
    {
        float inAir;
        bool flipped;
    } cases[] = {{3.9f, false}, {4.0f, true}};
    for (const Case& c : cases)
    {
        FlipTimer timer;
        bool flipped = false;
        // Rounding matters because a float quotient may land just under a whole number, and
        // truncation would then lose a step. The limit below is lowered by 1e-4 for a similar
        // reason: forty added steps of 0.1 need not sum to exactly 4.
        const int steps = static_cast<int>(std::lround(c.inAir / 0.1f));
        for (int i = 0; i < steps; ++i)
            flipped = timer.Step(true, false, 0.1f, 4.0f - 1e-4f);
        EXPECT_EQ(flipped, c.flipped) << c.inAir;
    }
    FlipTimer offTrack;
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(offTrack.Step(false, false, 0.1f, 4.0f)) << "off the track nothing counts";
    // 39 steps bring the timer to about 3.9 s, just short of the limit; one step on the ground
    // then clears it completely.
    FlipTimer landed;
    for (int i = 0; i < 39; ++i)
        landed.Step(true, false, 0.1f, 4.0f);
    landed.Step(true, true, 0.1f, 4.0f);
    EXPECT_EQ(landed.m_InAirTime, 0.0f);
}

TEST(DrivingRules, LateralClamp)
{
    struct Case
    {
        float offset, held;
    } cases[] = {{9.0f, 9.0f}, {9.5f, 9.25f}, {-9.6f, -9.25f}, {0.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RaycastDriver::ClampLateralOffset(c.offset, -10.0f, 10.0f), c.held) << c.offset;
    // With both bounds at 1 the held range is inverted, from 1.75 down to 0.25. std::clamp has
    // undefined behaviour for such bounds, so the order in which the limits apply decides the
    // answer.
    EXPECT_FLOAT_EQ(RaycastDriver::ClampLateralOffset(0.0f, 1.0f, 1.0f), 1.75f) << "the lower bound wins";
}

TEST(DrivingRules, FrictionCurveOfUnderTwoPointsAnswersZero)
{
    using Vectormath::Aos::Vector2;
    RaycastAxleComponent axle;
    // The force is odd in the angle: the curve is read by the angle's size and the sign is put
    // back afterwards.
    EXPECT_FLOAT_EQ(axle.GetSidewaysFrictionForce(-5.0f), -axle.GetSidewaysFrictionForce(5.0f));
    EXPECT_FLOAT_EQ(axle.GetMaxFrictionAngle(), 12.0f);
    axle.SetFrictionCurve({});
    EXPECT_EQ(axle.GetSidewaysFrictionForce(20.0f), 0.0f);
    // A single point answers its own force at angles beyond it too: -20 lies past 5 and still
    // gives 40, with the angle's sign.
    axle.SetFrictionCurve({Vector2(5.0f, 40.0f)});
    EXPECT_EQ(axle.GetSidewaysFrictionForce(-20.0f), -40.0f);
}

TEST(DrivingRules, TiltAngles)
{
    using Vectormath::Aos::Vector3;
    EXPECT_NEAR(GameAccelerometer::Roll(Vector3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(GameAccelerometer::Roll(Vector3(0.5f, 0.0f, -0.866f)), -30.0f, 0.01f);
    EXPECT_NEAR(GameAccelerometer::Pitch(Vector3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-4f);
    // This vector is about 0.14 long, too weak to give a direction, so the roll is 0 rather than
    // an angle made from noise.
    EXPECT_EQ(GameAccelerometer::Roll(Vector3(0.1f, 0.0f, 0.1f)), 0.0f) << "0.15 g or weaker";
}

} // namespace
} // namespace velmor::car
