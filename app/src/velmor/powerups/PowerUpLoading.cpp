/*
 * Builds the power-ups of a car and puts each, wrapped in a PowerUpState with its times, into a
 * slot of the driver's PowerUpManager. LoadPowerUps picks the id list by the kind of car, takes
 * the times from the tweak table and makes the power-up through CreatePowerUp.
 * SetAiPowerupChargeTimes changes states that already sit in their slots, so it has an effect only
 * after loading. The manager's slots are the only state the two share.
 */
#include "velmor/powerups/PowerUpLoading.h"

#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/powerups/EMPPowerUp.h"
#include "velmor/powerups/JammerPowerUp.h"
#include "velmor/powerups/NitroPowerUp.h"
#include "velmor/powerups/OverdrivePowerUp.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/PowerUpState.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "zo/componentsold/Actor.h"

namespace velmor {
namespace powerups {

namespace {

struct Times
{
    float discharge;
    float charge;
};

// A power-up's cool-down and charge-up tweaks, alone and in a two-player race.
struct TimeTweaks
{
    // The fields after the id are pointers to members, not values: the table can be constexpr
    // while the numbers are read from the Tweaks instance at each load.
    PowerUpID id;
    float debug::Tweaks::*discharge;
    float debug::Tweaks::*charge;
    float debug::Tweaks::*multiplayerDischarge;
    float debug::Tweaks::*multiplayerCharge;
};

using T = debug::Tweaks;
// Rows are found by id, so their order is free. A power-up without a row gets zero for both times.
constexpr TimeTweaks kTimeTweaks[] = {
    {PowerUpID::Overdrive, &T::OverdriveCooldownTime, &T::OverdriveChargeUpTime,
     &T::PowerUpsMultiplayerOverdriveCoolDown, &T::PowerUpsMultiplayerOverdriveChargeUp},
    {PowerUpID::OilSlick, &T::OilSlickCooldownTime, &T::OilSlickChargeUpTime, &T::PowerUpsMultiplayerOilSlickCoolDown,
     &T::PowerUpsMultiplayerOilSlickChargeUp},
    {PowerUpID::Jammer, &T::PowerUpsJammerCooldownTime, &T::PowerUpsJammerChargeupTime,
     &T::PowerUpsMultiplayerJammerCoolDown, &T::PowerUpsMultiplayerJammerChargeUp},
    {PowerUpID::Roadblock, &T::PowerUpsRoadblockCooldownTime, &T::PowerUpsRoadblockChargeUpTime,
     &T::PowerUpsMultiplayerRoadblockCoolDown, &T::PowerUpsMultiplayerRoadblockChargeUp},
    {PowerUpID::SpikeStrip, &T::SpikeStripCooldownTime, &T::SpikeStripChargeUpTime,
     &T::PowerUpsMultiplayerSpikeStripCoolDown, &T::PowerUpsMultiplayerSpikeStripChargeUp},
    {PowerUpID::EMP, &T::PowerUpsEMPCooldownTime, &T::PowerUpsEMPChargeupTime, &T::PowerUpsMultiplayerEMPCoolDown,
     &T::PowerUpsMultiplayerEMPChargeUp},
};

// Searches the table for the id and reads one pair of columns from the live tweaks. For OilSlick
// with multiplayer set, that is PowerUpsMultiplayerOilSlickCoolDown as discharge and
// PowerUpsMultiplayerOilSlickChargeUp as charge.
Times TimesOf(PowerUpID id, bool multiplayer)
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    for (const TimeTweaks& row : kTimeTweaks)
    {
        if (row.id == id)
            return multiplayer ? Times{t.*row.multiplayerDischarge, t.*row.multiplayerCharge}
                               : Times{t.*row.discharge, t.*row.charge};
    }
    return {0.0f, 0.0f}; // nitro cycles straight back to ready; its fuel is its level
}

} // namespace

// The driver matters to the nitro alone; the other ids ignore it. A value outside the enum,
// possible through a cast, falls out of the switch and gives null.
std::shared_ptr<PowerUp> CreatePowerUp(PowerUpID id, const car::RaycastDriver* driver)
{
    switch (id)
    {
    case PowerUpID::Overdrive:
        return std::make_shared<OverdrivePowerUp>();
    case PowerUpID::OilSlick:
        return std::make_shared<OilSlickPowerUp>();
    case PowerUpID::Jammer:
        return std::make_shared<JammerPowerUp>();
    case PowerUpID::Nitro:
    {
        // Both handles stay empty when the driver, its car or its actor is absent, and the nitro
        // is built all the same.
        zo::componentsold::component_ptr<car::EngineComponent> engine;
        if (driver && driver->GetCar())
            engine = driver->GetCar()->GetEngine();
        zo::componentsold::component_ptr<car::CarSoundComponent> sound;
        if (driver && driver->GetVehicleActor())
            sound = zo::componentsold::component_ptr<car::CarSoundComponent>(
                driver->GetVehicleActor()->GetComponent(car::CarSoundComponent::Type()));
        // The first argument is true for a racer and also when no driver is given; only a police
        // driver makes it false.
        return std::make_shared<NitroPowerUp>(!driver || !driver->IsPoliceCar(), engine, sound);
    }
    case PowerUpID::Roadblock:
        return std::make_shared<RoadblockPowerUp>();
    case PowerUpID::SpikeStrip:
        return std::make_shared<SpikeStripPowerUp>();
    case PowerUpID::EMP:
        return std::make_shared<EMPPowerUp>();
    }
    return nullptr;
}

void LoadPowerUps(const std::shared_ptr<car::RaycastDriver>& driver, const PowerUpLoadOptions& options)
{
    PowerUpManager* slots = driver ? PowerUpManager::Of(driver->GetPowerUpManager()) : nullptr;
    if (!slots)
        return;
    PowerUpManager& manager = *slots;
    static constexpr PowerUpID kNitro[] = {PowerUpID::Nitro};
    static constexpr PowerUpID kCop[] = {PowerUpID::Nitro, PowerUpID::Roadblock, PowerUpID::SpikeStrip, PowerUpID::EMP};
    static constexpr PowerUpID kRacer[] = {PowerUpID::Overdrive, PowerUpID::OilSlick, PowerUpID::Jammer, PowerUpID::Nitro};
    // A generic lambda, because the id lists are arrays of different lengths (one or four) and so
    // of different types.
    const auto load = [&](const auto& ids) {
        for (PowerUpID id : ids)
        {
            // The order of the tests counts: the nitro passes without the event being asked, and
            // an empty function is caught before the call, which would otherwise throw
            // std::bad_function_call.
            const bool offered = id == PowerUpID::Nitro || !options.offered || options.offered(id);
            if (!offered)
                continue;
            const Times times = TimesOf(id, options.multiplayer);
            // The one charge time fills both of the last arguments; SetAiPowerupChargeTimes can
            // later give the state a separate minimum and maximum.
            manager.AddPowerUp(std::make_shared<PowerUpState>(CreatePowerUp(id, driver.get()), times.discharge, times.charge,
                                                              times.charge));
        }
    };
    // Tested before the side of the car, so a nitro-only police car gets the nitro and none of the
    // cop's other power-ups.
    if (options.nitroOnly)
        load(kNitro);
    else if (driver->IsPoliceCar())
        load(kCop);
    else
        load(kRacer);
    // Has to follow the loading: EnableMultiplayer reaches only the slots that are filled when it
    // is called.
    if (options.multiplayer && !options.local)
        manager.EnableMultiplayer();
}

void SetAiPowerupChargeTimes(const std::shared_ptr<car::RaycastDriver>& driver, const AiChargeTimes& times)
{
    PowerUpManager* manager = driver ? PowerUpManager::Of(driver->GetPowerUpManager()) : nullptr;
    if (!manager)
        return;
    // The index serves as both power-up id and row of the times: i = 5 is SpikeStrip and takes
    // times[5][0] as minimum and times[5][1] as maximum. Slots the driver lacks are passed over.
    for (int32_t i = 0; i < kPowerUpCount; ++i)
    {
        const auto id = static_cast<PowerUpID>(i);
        PowerUpState* state = manager->GetState(id);
        if (state && id != PowerUpID::Nitro)
            state->SetChargeTimes(times[static_cast<size_t>(i)][0], times[static_cast<size_t>(i)][1]);
    }
    // A computer driver's EMP locks on over a shorter range than the player's.
    if (PowerUpState* state = manager->GetState(PowerUpID::EMP))
        if (auto* emp = dynamic_cast<EMPPowerUp*>(state->GetPowerUp().get()))
            emp->SetAIRange(debug::Tweaks::GetInstance()->PowerUpsAIEMPRange);
}

} // namespace powerups
} // namespace velmor
