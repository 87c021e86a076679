// The manager's usage rules, its bulk operations and the peer record of its slots.

#include "Fakes.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/powerups/NitroPowerUp.h"
#include "velmor/powerups/PowerUpLoading.h"
#include "velmor/powerups/OverdrivePowerUp.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/PowerUpState.h"
#include "velmor/powerups/PowerUpUsageRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace velmor {
namespace powerups {
namespace {

using test::Step;

// Exercises a whole PowerUpManager through its public calls. Side builds a manager with the rules,
// driver and four power-ups of one side, all ready, and the manager and record tests start from
// it; PlainPowerUp fills the slots whose own effect plays no part. The tests activate, jam,
// disable or hand points to that manager, then read the outcome from its slots' states. Peer
// records are checked both ways: encoded bytes are read back at fixed offsets, and hand-filled
// records are applied to another manager. Loading by side and the identity of two events are
// tested without Side.
class PlainPowerUp : public PowerUp
{
public:
    explicit PlainPowerUp(PowerUpID id) : PowerUp(id) {}

protected:
    bool OnUpdateActive(const zo::Timestep&) override { return false; } // runs until stopped
};

// A driver of one side with all its power-ups charged in 0.1 s (nitro: full).
struct Side
{
    // The order counts: driver and rules go in first, then the slots, then one update charges them
    // all, and nitro gets its fuel last.
    explicit Side(bool cop)
    {
        manager.SetOwnerDriver(&driver);
        if (cop)
            manager.SetUsageRules(std::make_shared<CopPowerUpUsageRules>());
        else
            manager.SetUsageRules(std::make_shared<RacerPowerUpUsageRules>());
        // Each row pairs the cop's kind with the racer's kind in the same place; nitro belongs to
        // both sides.
        const PowerUpID ids[4] = {cop ? PowerUpID::Roadblock : PowerUpID::Overdrive,
                                  cop ? PowerUpID::SpikeStrip : PowerUpID::OilSlick,
                                  cop ? PowerUpID::EMP : PowerUpID::Jammer, PowerUpID::Nitro};
        for (PowerUpID id : ids)
        {
            // Nitro and overdrive are also kept under their own types, because tests set the one's
            // level and read the other's elapsed time.
            std::shared_ptr<PowerUp> powerUp;
            if (id == PowerUpID::Nitro)
                powerUp = nitro = std::make_shared<NitroPowerUp>(
                    !cop, zo::componentsold::component_ptr<car::EngineComponent>(),
                    zo::componentsold::component_ptr<car::CarSoundComponent>());
            else if (id == PowerUpID::Overdrive)
                powerUp = overdrive = std::make_shared<OverdrivePowerUp>();
            else
                powerUp = std::make_shared<PlainPowerUp>(id);
            const bool isNitro = id == PowerUpID::Nitro;
            // The three times are the discharge and the least and greatest charge. Equal bounds
            // make every charge 0.1 s, whatever the random draw; nitro's zeros let each phase end
            // on the next update.
            manager.AddPowerUp(std::make_shared<PowerUpState>(powerUp, isNitro ? 0.0f : 1.0f, isNitro ? 0.0f : 0.1f,
                                                              isNitro ? 0.0f : 0.1f));
        }
        // A slot turns ready only once its timer is below zero, so 100 ms would leave 0.1 s
        // charges at exactly 0. With 200 ms they reach -0.1.
        manager.Update(Step(200));
        // Being charged is not enough for nitro: the rules also look at this level and refuse it
        // at 0.35.
        nitro->SetLevel(1.0f);
    }
    // The manager is given this object's address. Declared before the manager, the driver is
    // destroyed after it, so that pointer stays valid for the manager's whole life.
    test::FakeDriver driver;
    PowerUpManager manager;
    std::shared_ptr<NitroPowerUp> nitro;
    // Null on a cop's side, whose set has no overdrive.
    std::shared_ptr<OverdrivePowerUp> overdrive;
};

// Every row gets a fresh Side, so an activation in one row cannot hold back the next.
TEST(PowerUpUsageRules, Table)
{
    struct Case
    {
        const char* name;
        bool cop;
        PowerUpID id;
        // Written to the nitro just before the check. The limit lies between 0.35, which is
        // refused, and 0.36, which starts.
        float nitroLevel;
        bool jammed;
        PowerUpID first;       // activated before (Nitro itself: nothing before)
        int stepsAfterFirst;   // milliseconds run after the first activation
        bool expected;
    };
    // Three rules meet here. A kind outside the side's own set is refused; a discharging power-up
    // blocks the others but not nitro; and a jam stops a cop entirely while a racer still fires.
    // Nitro has one more bar: an overdrive past its wind-up. At 1100 ms the overdrive's 1 s
    // discharge is already over, so what refuses nitro in the last row is the overdrive still
    // running, not its charge timer.
    const Case cases[] = {
        {"racer overdrive", false, PowerUpID::Overdrive, 1, false, PowerUpID::Nitro, 0, true},
        {"racer oil slick", false, PowerUpID::OilSlick, 1, false, PowerUpID::Nitro, 0, true},
        {"racer jammer", false, PowerUpID::Jammer, 1, false, PowerUpID::Nitro, 0, true},
        {"racer has no roadblock", false, PowerUpID::Roadblock, 1, false, PowerUpID::Nitro, 0, false},
        {"racer has no EMP", false, PowerUpID::EMP, 1, false, PowerUpID::Nitro, 0, false},
        {"cop has no overdrive", true, PowerUpID::Overdrive, 1, false, PowerUpID::Nitro, 0, false},
        {"cop roadblock", true, PowerUpID::Roadblock, 1, false, PowerUpID::Nitro, 0, true},
        {"cop spike strip", true, PowerUpID::SpikeStrip, 1, false, PowerUpID::Nitro, 0, true},
        {"cop EMP", true, PowerUpID::EMP, 1, false, PowerUpID::Nitro, 0, true},
        {"racer nitro at 0.35 refused", false, PowerUpID::Nitro, 0.35f, false, PowerUpID::Nitro, 0, false},
        {"racer nitro at 0.36 starts", false, PowerUpID::Nitro, 0.36f, false, PowerUpID::Nitro, 0, true},
        {"cop nitro at 0.35 refused", true, PowerUpID::Nitro, 0.35f, false, PowerUpID::Nitro, 0, false},
        {"jammed cop: no EMP", true, PowerUpID::EMP, 1, true, PowerUpID::Nitro, 0, false},
        {"jammed cop: no nitro either", true, PowerUpID::Nitro, 1, true, PowerUpID::Nitro, 0, false},
        {"jammed racer still fires", false, PowerUpID::OilSlick, 1, true, PowerUpID::Nitro, 0, true},
        {"oil slick while the jammer discharges", false, PowerUpID::OilSlick, 1, false, PowerUpID::Jammer, 0, false},
        {"nitro while the jammer discharges", false, PowerUpID::Nitro, 1, false, PowerUpID::Jammer, 0, true},
        {"cop spike strip while the EMP discharges", true, PowerUpID::SpikeStrip, 1, false, PowerUpID::EMP, 0,
         false},
        {"racer nitro in overdrive's wind-up", false, PowerUpID::Nitro, 1, false, PowerUpID::Overdrive, 500, true},
        {"racer nitro once overdrive runs", false, PowerUpID::Nitro, 1, false, PowerUpID::Overdrive, 1100, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Side side(c.cop);
        if (c.first != PowerUpID::Nitro)
        {
            ASSERT_TRUE(side.manager.ActivatePowerUp(c.first));
            // Runs in steps of 0.1 s: 0 gives none, 500 gives five and 1100 gives eleven.
            for (int t = 0; t < c.stepsAfterFirst; t += 100)
                side.manager.Update(Step(100));
        }
        // Level and jam are set after the first activation and its steps, so neither can upset
        // that setup, and the check sees exactly the row's values.
        side.nitro->SetLevel(c.nitroLevel);
        side.driver.jammed = c.jammed;
        // The query has to come first: a successful activation starts the discharge and would
        // change its answer. Both calls must agree, so the query can be relied on to predict the
        // activation.
        EXPECT_EQ(side.manager.CanPowerUpBeActivated(c.id), c.expected);
        EXPECT_EQ(side.manager.ActivatePowerUp(c.id), c.expected);
    }
}

TEST(PowerUpManager, DeactivationRulesAndEmptySlots)
{
    Side racer(false);
    PowerUpManager empty;
    EXPECT_FALSE(empty.ActivatePowerUp(PowerUpID::Nitro)); // no slot, no rules
    ASSERT_TRUE(racer.manager.ActivatePowerUp(PowerUpID::Nitro));
    EXPECT_FALSE(racer.manager.DeactivatePowerUp(PowerUpID::Nitro)); // burns until empty
    Side cop(true);
    ASSERT_TRUE(cop.manager.ActivatePowerUp(PowerUpID::Nitro));
    EXPECT_FALSE(cop.manager.DeactivatePowerUp(PowerUpID::Nitro));
    // Refused for another reason than nitro: the EMP is ready but was never activated, so there is
    // nothing to stop.
    EXPECT_FALSE(cop.manager.DeactivatePowerUp(PowerUpID::EMP));
}

TEST(PowerUpManager, PointsShortenOnlyRunningNonNitroCharges)
{
    Side racer(false);
    PowerUpState* oil = racer.manager.GetState(PowerUpID::OilSlick);
    PowerUpState* jammer = racer.manager.GetState(PowerUpID::Jammer);
    // Side leaves the slot ready, and points act only on a running charge, so it is first put back
    // to charging.
    oil->Cancel();                     // charging again
    oil->SetChargeTimes(20.0f, 20.0f); // 20 s left
    ASSERT_TRUE(racer.manager.ActivatePowerUp(PowerUpID::Jammer)); // discharging
    // Taken after the activation, so that a difference later could come only from the points.
    const float jammerTimer = jammer->GetTimer();
    racer.manager.DistributePointsForCharge(100);
    // 100 points take half a second off: 20 - 0.5 = 19.5. No update runs in between, so no elapsed
    // time is mixed in.
    EXPECT_FLOAT_EQ(oil->GetTimer(), 19.5f);
    EXPECT_FLOAT_EQ(jammer->GetTimer(), jammerTimer);
    EXPECT_EQ(racer.manager.GetState(PowerUpID::Overdrive)->GetChargeState(), PowerUpState::Ready);
}

TEST(PowerUpManager, DisablingStopsOverdriveAndKeepsTheShutdownClock)
{
    Side racer(false);
    ASSERT_TRUE(racer.manager.ActivatePowerUp(PowerUpID::Overdrive));
    // A state on its own ignores Disable while its power-up is active. The manager therefore has
    // to stop the overdrive first, and the slot goes from active to disabled within this one call.
    racer.manager.DisablePowerUps(4.0f);
    EXPECT_TRUE(racer.manager.ArePowerUpsDisabled());
    EXPECT_EQ(racer.manager.GetState(PowerUpID::Overdrive)->GetMode(), PowerUpState::Disabled);
    EXPECT_FALSE(racer.manager.ActivatePowerUp(PowerUpID::Nitro));
    // No update has run, so none of the 4 s has passed. Enabling ends the shutdown by itself, and
    // the nitro, still ready and full, starts at once.
    racer.manager.EnablePowerUps();
    EXPECT_TRUE(racer.manager.ActivatePowerUp(PowerUpID::Nitro));
}

TEST(PowerUpRecords, SlotsPackIntoEntryIModFour)
{
    // An entry is a 4-byte mode followed by this 20-byte part, which gives the 24-byte stride used
    // below.
    static_assert(PowerupUpdate::kSize == 20);
    for (bool cop : {false, true})
    {
        SCOPED_TRACE(cop ? "cop" : "racer");
        Side side(cop);
        const PowerUpID first = cop ? PowerUpID::Roadblock : PowerUpID::Overdrive;
        ASSERT_TRUE(side.manager.ActivatePowerUp(first));
        multiplayer::RaycastCarUpdate record;
        side.manager.PrepareUpdate(record.powerups);
        const auto bytes = record.Encode();
        // The four 24-byte entries close the 220-byte car record: 96 bytes.
        const size_t base = multiplayer::RaycastCarUpdate::kSize - 96;
        // Mode 3 with one activation is the power-up just started; the unused nitro goes out as
        // mode 2 with a count of 0.
        const struct
        {
            PowerUpID id;
            int32_t mode;
            int32_t count;
        } expected[] = {
            {first, 3, 1}, // a cop's roadblock (4) lands in entry 0
            {PowerUpID::Nitro, 2, 0},
        };
        for (const auto& e : expected)
        {
            // Both sides share four entries, so the id is taken modulo 4. For the roadblock, 4 % 4
            // = 0: with base 220 - 96 = 124, its mode is at byte 124 and its count at 128.
            const size_t entry = static_cast<size_t>(e.id) % 4;
            int32_t mode = 0, count = 0;
            std::memcpy(&mode, &bytes[base + entry * 24], 4);
            std::memcpy(&count, &bytes[base + entry * 24 + 4], 4);
            EXPECT_EQ(mode, e.mode) << static_cast<int>(e.id);
            EXPECT_EQ(count, e.count) << static_cast<int>(e.id);
        }
        if (cop)
        {
            EXPECT_EQ(static_cast<size_t>(PowerUpID::Roadblock) % 4, 0u);
        }
    }
}

TEST(PowerUpRecords, APeersSlotIsDecodedFieldByFieldAndBadOnesAreDropped)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        int32_t count;
        float elapsed;
        bool applied;
    };
    // Comparisons with NaN are false, so a check such as "elapsed < 0" would let it through; it
    // needs a row of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each bad row differs from the valid first row in a single field, so a failure points to the
    // check for that field.
    const Case cases[] = {
        {"active overdrive", 3, 1, 2.0f, true},
        {"mode 4", 4, 1, 2.0f, false},
        {"mode -1", -1, 1, 2.0f, false},
        {"negative activation count", 3, -5, 2.0f, false},
        {"elapsed not a number", 3, 1, nan, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Side peer(false);
        peer.manager.EnableMultiplayer();
        multiplayer::PowerupManagerUpdate update;
        update.slots[0].state = c.mode;
        PowerupUpdate part;
        part.activationCount = c.count;
        part.SetFloat(4, 1.0f);
        part.SetFloat(8, 1.0f);
        part.SetFloat(12, c.elapsed);
        part.Encode(update.slots[0].data.data());
        PowerUpState* overdrive = peer.manager.GetState(PowerUpID::Overdrive);
        // The first record starts it (the wind-up from 0); the next one carries the peer's time.
        peer.manager.ApplyUpdate(update);
        peer.manager.ApplyUpdate(update);
        EXPECT_EQ(overdrive->GetMode() == PowerUpState::Active, c.applied);
        // Slot and power-up must agree. A bad count or time has to stop the whole slot, even
        // though its mode of 3 is valid by itself.
        EXPECT_EQ(peer.overdrive->IsActivated(), c.applied);
        if (c.applied)
        {
            EXPECT_FLOAT_EQ(peer.overdrive->GetElapsed(), 2.0f);
            EXPECT_TRUE(peer.manager.IsPowerUpActive(PowerUpID::Overdrive)); // past the wind-up
        }
    }
}

TEST(PowerUpLoading, EachSideGetsItsOfferedSet)
{
    // Turning nitro off as well shows that the race's choice is not applied to it: the last row
    // still expects it.
    event::description::RaceDescriptionComponent noJammer;
    noJammer.PowerUpsEnabled[static_cast<size_t>(PowerUpID::Jammer)] = false;
    noJammer.PowerUpsEnabled[static_cast<size_t>(PowerUpID::Nitro)] = false; // nitro is always offered
    struct Case
    {
        const char* name;
        bool cop, nitroOnly;
        const event::description::RaceDescriptionComponent* description;
        std::vector<PowerUpID> expected;
    };
    using P = PowerUpID;
    const Case cases[] = {
        {"racer", false, false, nullptr, {P::Overdrive, P::OilSlick, P::Jammer, P::Nitro}},
        {"cop", true, false, nullptr, {P::Nitro, P::Roadblock, P::SpikeStrip, P::EMP}},
        {"cop, nitro only", true, true, nullptr, {P::Nitro}},
        {"racer without the jammer", false, false, &noJammer, {P::Overdrive, P::OilSlick, P::Nitro}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto driver = std::make_shared<car::RaycastDriver>(u"car", c.cop);
        // LoadPowerUps receives only the driver and the options, so the manager must already be on
        // the driver.
        driver->SetPowerUpManager(PowerUpManager::ForCar(c.cop));
        PowerUpLoadOptions options;
        options.nitroOnly = c.nitroOnly;
        // Without a description no filter is set and the side's full set is loaded. The lambda
        // holds a reference to the row, which outlives the load call.
        if (c.description)
            options.offered = [&c](PowerUpID id) { return c.description->IsPowerUpEnabled(id); };
        LoadPowerUps(driver, options);
        std::vector<PowerUpID> loaded;
        for (int32_t i = 0; i < kPowerUpCount; ++i)
            if (driver->GetPowerUpManager()->IsPowerUpAvailable(static_cast<PowerUpID>(i)))
                loaded.push_back(static_cast<PowerUpID>(i));
        std::vector<PowerUpID> expected = c.expected;
        // The loop above collects ids in ascending order, so the table's lists are sorted to match
        // and may be written in any order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(loaded, expected);
    }
}

// A receiver cannot tell these two events apart by id; it has to check the class, as the casts
// below do.
TEST(PowerUpEvents, TwoClassesShareTheId1131)
{
    const PowerUpDisablePowerUpsEvent powerUps(PowerUpID::Jammer, false);
    const PowerUpDisableMiniMapEvent miniMap(PowerUpID::Jammer, true);
    // Held as the base class, the way a receiver gets them, so the casts are decided at run time.
    const zo::Event& a = powerUps;
    const zo::Event& b = miniMap;
    EXPECT_EQ(a.GetId(), 1131);
    EXPECT_EQ(b.GetId(), 1131);
    EXPECT_TRUE(dynamic_cast<const PowerUpDisablePowerUpsEvent*>(&a));
    EXPECT_FALSE(dynamic_cast<const PowerUpDisablePowerUpsEvent*>(&b));
    EXPECT_EQ(b.ToString(), zo::String(u"_PowerUpDisableMiniMapEvent"));
}

} // namespace
} // namespace powerups
} // namespace velmor
