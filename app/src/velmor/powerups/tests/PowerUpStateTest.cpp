// Charging, readiness, modes and the HUD fill of one power-up's state.

#include "Fakes.h"
#include "KorvStdC/Random.h"
#include "velmor/debug/Cheats.h"
#include "velmor/powerups/NitroPowerUp.h"
#include "velmor/powerups/PowerUpState.h"

#include <gtest/gtest.h>

namespace velmor {
namespace powerups {
namespace {

using test::Step;

// Counts its hooks; finishes after a set number of active steps.
class CountingPowerUp : public PowerUp
{
public:
    CountingPowerUp() : PowerUp(PowerUpID::OilSlick) {}
    // At 100 ms a step, 1000 steps last 100 s, longer than any run here, so the power-up finishes
    // by itself only where a test lowers runFor.
    int charged = 0, recharging = 0, activeSteps = 0, inactiveSteps = 0, runFor = 1000;
    void PlayChargedVO() override { ++charged; }
    void PlayRechargingVO() override { ++recharging; }

protected:
    // Counts before comparing, so the step numbered runFor is the one that finishes: with 3, the
    // third.
    bool OnUpdateActive(const zo::Timestep&) override { return ++activeSteps >= runFor; }
    void OnUpdateInactive(const zo::Timestep&) override { ++inactiveSteps; }
};

// The first charge takes the maximum, 8 s by default; only later charges are drawn between the
// bounds.
struct StateFixture
{
    explicit StateFixture(float active = 1.0f, float minimum = 4.0f, float maximum = 8.0f)
        : powerUp(std::make_shared<CountingPowerUp>()), state(powerUp, active, minimum, maximum)
    {
    }
    // Runs whole steps of 100 ms.
    void Run(float seconds)
    {
        // The cast cuts off decimals, so 0.5 is added to round: 0.6 s gives 6.5 and thus 6 steps.
        // Without it, a product just under a whole number would lose a step.
        for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i)
            state.Update(Step(100));
    }
    // Must stay declared before state: members are initialised in this order, and state is built
    // from this pointer.
    std::shared_ptr<CountingPowerUp> powerUp;
    PowerUpState state;
};

TEST(PowerUpState, ChargesToReadyDischargesAndRechargesWithinItsBounds)
{
    // The recharge time is drawn at random from a clock seed. Fixing the seed makes the draw
    // repeatable, which the comparison with g needs.
    Korv::StdC::RandomLinearCongruential::SetClockSeedOverride(77);
    StateFixture f;
    EXPECT_EQ(f.state.GetChargeState(), PowerUpState::Charging);
    f.Run(8.0f); // exactly 0 left: not yet
    EXPECT_EQ(f.state.GetChargeState(), PowerUpState::Charging);
    f.Run(0.1f);
    EXPECT_EQ(f.state.GetChargeState(), PowerUpState::Ready);
    EXPECT_EQ(f.powerUp->charged, 1);
    ASSERT_TRUE(f.state.Activate());
    EXPECT_EQ(f.state.GetMode(), PowerUpState::Active);
    EXPECT_EQ(f.state.GetChargeState(), PowerUpState::Discharging);
    EXPECT_FLOAT_EQ(f.state.GetDisplayLevel(), 0.0f);
    EXPECT_FALSE(f.state.Activate()); // not ready
    // One step more than the 1 s discharge, as this timer too must fall below zero. The recharge
    // time is drawn on this change.
    f.Run(1.1f);
    EXPECT_EQ(f.state.GetChargeState(), PowerUpState::Charging);
    EXPECT_EQ(f.powerUp->recharging, 1);
    EXPECT_GE(f.state.GetRechargeTime(), 4.0f);
    EXPECT_LE(f.state.GetRechargeTime(), 8.0f);
    // The same clock seed draws the same time.
    StateFixture g;
    g.Run(8.1f);
    ASSERT_TRUE(g.state.Activate());
    g.Run(1.1f);
    EXPECT_FLOAT_EQ(g.state.GetRechargeTime(), f.state.GetRechargeTime());
    Korv::StdC::RandomLinearCongruential::ClearClockSeedOverride();
}

TEST(PowerUpState, Transitions)
{
    struct Case
    {
        const char* name;
        bool cheat;
        float minimum, maximum;
        float addSeconds;      // AddChargeSeconds before the update
        bool setChargeTimes;   // SetChargeTimes(minimum, maximum) after construction
        float expectMinimum, expectMaximum, expectTimer;
        bool readyAfterOneUpdate;
    };
    const Case cases[] = {
        {"instant cheat: ready after the first update", true, 20, 20, 0, false, 20, 20, -0.1f, true},
        {"no cheat: the full charge", false, 20, 20, 0, false, 20, 20, 19.9f, false},
        {"charge times 0,0 become 5,10", false, 1, 1, 0, true, 5, 10, 9.9f, false},
        {"charge times kept as given", false, 3, 7, 0, true, 3, 7, 6.9f, false},
        {"added seconds beyond the charge: ready on the next update", false, 20, 20, 25, false, 20, 20, -5.1f, true},
        {"added seconds within the charge", false, 20, 20, 5, false, 20, 20, 14.9f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cheat is global, so every row writes it before building its state, and it is cleared
        // after the loop for the tests that follow.
        debug::Cheats::GetInstance()->PowerUpsInstantRecharge = c.cheat;
        // Rows that call SetChargeTimes start from 2 and 2, values no row expects, so a call
        // without effect would show.
        StateFixture f(1.0f, c.setChargeTimes ? 2.0f : c.minimum, c.setChargeTimes ? 2.0f : c.maximum);
        if (c.setChargeTimes)
        {
            // An expected minimum of 5 marks the row that passes 0 and 0 to get the defaults; the
            // other row passes its own 3 and 7.
            const float minimum = c.expectMinimum == 5 ? 0.0f : c.minimum;
            const float maximum = c.expectMinimum == 5 ? 0.0f : c.maximum;
            f.state.SetChargeTimes(minimum, maximum);
        }
        // Added seconds come straight off the timer: 20 - 5 - 0.1 = 14.9 after the update, and 20
        // - 25 - 0.1 = -5.1, which is ready.
        f.state.AddChargeSeconds(c.addSeconds);
        EXPECT_EQ(f.state.GetChargeState(), PowerUpState::Charging); // never at once
        f.state.Update(Step(100));
        EXPECT_FLOAT_EQ(f.state.GetMinRechargeTime(), c.expectMinimum);
        EXPECT_FLOAT_EQ(f.state.GetMaxRechargeTime(), c.expectMaximum);
        EXPECT_EQ(f.state.GetChargeState() == PowerUpState::Ready, c.readyAfterOneUpdate);
        // Only a slot still charging has its timer compared; a ready row's expectTimer is not
        // read.
        if (!c.readyAfterOneUpdate)
        {
            EXPECT_NEAR(f.state.GetTimer(), c.expectTimer, 1e-4f);
        }
    }
    debug::Cheats::GetInstance()->PowerUpsInstantRecharge = false;
}

TEST(PowerUpState, ModesHoldThePowerUpOrTheTimers)
{
    {
        SCOPED_TRACE("disabled: the charge runs, the power-up does not");
        StateFixture f(1.0f, 1.0f, 1.0f);
        f.state.Disable(2.0f);
        // The 1 s charge ends inside the 2 s shutdown, so the slot is ready yet refuses to start.
        // Another 0.6 s makes 2.1 s and lifts the shutdown.
        f.Run(1.5f);
        EXPECT_EQ(f.state.GetChargeState(), PowerUpState::Ready);
        EXPECT_EQ(f.powerUp->inactiveSteps, 0);
        EXPECT_FALSE(f.state.Activate());
        f.Run(0.6f);
        EXPECT_EQ(f.state.GetMode(), PowerUpState::Enabled);
    }
    {
        SCOPED_TRACE("tutorial: no timer runs, the power-up does");
        StateFixture f(1.0f, 1.0f, 1.0f);
        f.state.DisableForTutorial();
        // Even 5 s added to a 1 s charge leaves the slot charging, while the 2 s run still gives
        // the power-up its 20 inactive steps.
        f.state.AddChargeSeconds(5.0f);
        f.Run(2.0f);
        EXPECT_EQ(f.state.GetChargeState(), PowerUpState::Charging);
        EXPECT_EQ(f.powerUp->inactiveSteps, 20);
    }
    {
        SCOPED_TRACE("an active power-up is never disabled");
        StateFixture f(1.0f, 0.1f, 0.1f);
        f.Run(0.2f);
        ASSERT_TRUE(f.state.Activate());
        f.state.Disable(5.0f);
        f.state.DisableForTutorial();
        EXPECT_EQ(f.state.GetMode(), PowerUpState::Active);
        // Deactivating ends the mode but not the discharge timer, and a second call finds nothing
        // active.
        EXPECT_TRUE(f.state.Deactivate());
        EXPECT_FALSE(f.state.Deactivate());
        EXPECT_EQ(f.state.GetChargeState(), PowerUpState::Discharging); // runs on
    }
    {
        SCOPED_TRACE("finishing ends the active mode");
        StateFixture f(1.0f, 0.1f, 0.1f);
        f.powerUp->runFor = 3;
        f.Run(0.2f);
        ASSERT_TRUE(f.state.Activate());
        // Three steps reach runFor, well before the 1 s discharge ends: it is the power-up's own
        // finish that ends the mode and resets its activation count.
        f.Run(0.3f);
        EXPECT_EQ(f.state.GetMode(), PowerUpState::Enabled);
        EXPECT_FALSE(f.powerUp->IsActivated());
        EXPECT_EQ(f.powerUp->GetActivationCount(), 0);
    }
}

TEST(PowerUpState, NitroCyclesStraightBackToReady)
{
    auto nitro = std::make_shared<NitroPowerUp>(true, zo::componentsold::component_ptr<car::EngineComponent>(),
                                                zo::componentsold::component_ptr<car::CarSoundComponent>());
    // With all times at 0, each update ends one phase: charging to ready, then after activation
    // discharging to charging and back to ready, independent of the burn.
    PowerUpState state(nitro, 0.0f, 0.0f, 0.0f);
    state.Update(Step(33));
    EXPECT_EQ(state.GetChargeState(), PowerUpState::Ready);
    nitro->SetLevel(1.0f);
    ASSERT_TRUE(state.Activate());
    state.Update(Step(33));
    EXPECT_EQ(state.GetChargeState(), PowerUpState::Charging);
    state.Update(Step(33));
    EXPECT_EQ(state.GetChargeState(), PowerUpState::Ready);
    EXPECT_TRUE(state.IsActive()); // still burning
    // For nitro the HUD shows the level left in the tank rather than the progress of the charge
    // timer.
    EXPECT_FLOAT_EQ(state.GetDisplayLevel(), nitro->GetLevel());
}

} // namespace
} // namespace powerups
} // namespace velmor
