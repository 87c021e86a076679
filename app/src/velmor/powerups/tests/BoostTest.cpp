// Nitro and overdrive on a car of the sample data: the burn and refill of the nitro with its
// engine ramp, and the overdrive's wind-up, engine scales and refusal to be slowed.

#include "CircuitRace.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/powerups/NitroPowerUp.h"
#include "velmor/powerups/OverdrivePowerUp.h"

#include <gtest/gtest.h>

namespace velmor::powerups {
namespace {

using test::CircuitRace;
using Vectormath::Aos::Vector3;

// Timings hold because Run rounds to whole 33 ms steps: 3.03 s becomes 92 steps (3.036 s), and the
// next two runs bring the total to 3.960 s and then 4.059 s, either side of the four-second burn.
TEST(NitroPowerUp, BurnsFourSecondsRampingTheEngineAndRefillsInEighteen)
{
    CircuitRace race;
    ASSERT_TRUE(race.Ready());
    auto racer = race.Add(false, 300.0f);
    // ChargeAll walks the race's drivers, so it has to follow Add; a car added later would start
    // uncharged.
    race.ChargeAll();
    auto& powerUps = *PowerUpManager::Of(racer->GetPowerUpManager());
    auto* nitro = dynamic_cast<NitroPowerUp*>(powerUps.GetPowerUpUnsafe(PowerUpID::Nitro));
    const auto& engine = racer->GetCar()->GetEngine();
    ASSERT_TRUE(nitro && engine);
    ASSERT_TRUE(powerUps.ActivatePowerUp(PowerUpID::Nitro));
    EXPECT_TRUE(engine->IsNitroActive());
    // The ramp's first value is already set by the activation itself, since no step has run yet.
    EXPECT_FLOAT_EQ(engine->m_SpeedMultiplier, 1.125f);
    race.Run(3.03f);
    EXPECT_NEAR(engine->m_SpeedMultiplier, 1.35f, 1e-3f);
    EXPECT_NEAR(engine->m_AccelerationMultiplier, 1.85f, 1e-3f);
    race.Run(0.92f); // 3.95 s
    EXPECT_TRUE(powerUps.IsPowerUpActive(PowerUpID::Nitro));
    race.Run(0.1f);
    EXPECT_FALSE(powerUps.IsPowerUpActive(PowerUpID::Nitro));
    // The tank ran dry within the last three steps, so at most about 0.06 s of an 18 s refill has
    // come back, roughly 0.003.
    EXPECT_LT(nitro->GetLevel(), 0.01f); // empty, refilling since
    EXPECT_FALSE(engine->IsNitroActive());
    EXPECT_FLOAT_EQ(engine->m_SpeedMultiplier, 1.0f);
    // Above the minimum after 6.3 s, full after 18 s.
    race.Run(6.2f);
    // A refill of 18 s reaches the 0.35 minimum after 0.35 * 18 = 6.3 s. Here about 6.26 s have
    // passed at most, so activation is refused; six more steps take it past the minimum.
    EXPECT_FALSE(powerUps.ActivatePowerUp(PowerUpID::Nitro));
    race.Run(0.2f);
    EXPECT_GT(nitro->GetLevel(), 0.35f);
    race.Run(11.7f);
    EXPECT_NEAR(nitro->GetLevel(), 1.0f, 1e-6f);
}

TEST(NitroPowerUp, APartTankNeverReachesTheFullRamp)
{
    CircuitRace race;
    ASSERT_TRUE(race.Ready());
    auto racer = race.Add(false, 300.0f);
    race.ChargeAll();
    auto& powerUps = *PowerUpManager::Of(racer->GetPowerUpManager());
    // Set after ChargeAll, which ends by filling the nitro. At 0.4 the tank lasts 0.4 * 4 = 1.6 s,
    // between the checks at 1.551 s and 1.650 s.
    dynamic_cast<NitroPowerUp*>(powerUps.GetPowerUpUnsafe(PowerUpID::Nitro))->SetLevel(0.4f);
    ASSERT_TRUE(powerUps.ActivatePowerUp(PowerUpID::Nitro));
    race.Run(1.55f);
    EXPECT_TRUE(powerUps.IsPowerUpActive(PowerUpID::Nitro));
    EXPECT_LT(racer->GetCar()->GetEngine()->m_SpeedMultiplier, 1.35f - 0.05f);
    race.Run(0.1f);
    EXPECT_FALSE(powerUps.IsPowerUpActive(PowerUpID::Nitro));
}

TEST(OverdrivePowerUp, WindsUpThenRunsFiveSecondsAndTakesNitroOver)
{
    CircuitRace race;
    ASSERT_TRUE(race.Ready());
    auto racer = race.Add(false, 300.0f);
    race.ChargeAll();
    auto& powerUps = *PowerUpManager::Of(racer->GetPowerUpManager());
    const auto& engine = racer->GetCar()->GetEngine();
    ASSERT_TRUE(powerUps.ActivatePowerUp(PowerUpID::Overdrive));
    race.Run(0.5f);
    EXPECT_FALSE(powerUps.IsPowerUpActive(PowerUpID::Overdrive));
    ASSERT_TRUE(powerUps.ActivatePowerUp(PowerUpID::Nitro)); // allowed in the wind-up
    // Now 33 steps (1.089 s) from activation, just past the one-second wind-up. The full nitro
    // tank would burn for 4 s, so finding it off here is the overdrive's doing.
    race.Run(0.6f);
    EXPECT_TRUE(powerUps.IsPowerUpActive(PowerUpID::Overdrive));
    EXPECT_FALSE(powerUps.IsPowerUpActive(PowerUpID::Nitro)); // switched off at the trigger
    EXPECT_TRUE(engine->IsOverdriveActive());
    EXPECT_FLOAT_EQ(engine->m_SpeedMultiplier, 1.4f);
    EXPECT_FLOAT_EQ(engine->m_AccelerationMultiplier, 1.85f);
    race.Run(4.85f); // 5.95 s
    EXPECT_TRUE(powerUps.IsPowerUpActive(PowerUpID::Overdrive));
    race.Run(0.1f);
    EXPECT_FALSE(powerUps.IsPowerUpActive(PowerUpID::Overdrive));
    EXPECT_FALSE(engine->IsOverdriveActive());
    EXPECT_FLOAT_EQ(engine->m_SpeedMultiplier, 1.0f);
}

TEST(OverdrivePowerUp, RefusesToBeSlowedByMoreThanHalf)
{
    struct Case
    {
        const char* name;
        float before, after; // m/s
        bool restored;
    };
    // Half of 40 is 20: 15 falls below it and is put back to 40, while 25 is left alone. A drop to
    // 0.5 is also left, although it is far below half, so a car brought almost to rest stays so.
    const Case cases[] = {
        {"40 down to 15", 40, 15, true},
        {"40 down to 25", 40, 25, false},
        {"40 down to 0.5", 40, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CircuitRace race;
        ASSERT_TRUE(race.Ready());
        auto racer = race.Add(false, 300.0f);
        race.ChargeAll();
        const auto& body = racer->GetRigidBodyComponent();
        body->SetLinearVelocity(Vector3(0.0f, 0.0f, -c.before));
        ASSERT_TRUE(racer->GetPowerUpManager()->ActivatePowerUp(PowerUpID::Overdrive));
        // 36 steps (1.188 s) end the wind-up with the car still at its first speed, so the
        // overdrive is active before the slowdown.
        race.Run(1.2f);
        body->SetLinearVelocity(Vector3(0.0f, 0.0f, -c.after));
        // Exactly one step. No physics runs, so a changed velocity can only come from the power-up
        // update.
        race.Run(0.033f);
        EXPECT_NEAR(Vectormath::Aos::length(body->GetLinearVelocity()), c.restored ? c.before : c.after, 1e-3f);
    }
}

} // namespace
} // namespace velmor::powerups
