/*
 * Builds one set of actions for a scene, gives the near miss, nudge and grind the cars they
 * compare with the player, then hands the whole set to the manager. Those three get the same cars,
 * taken from the two lists as they stand at the call. The player must already be on the scene by
 * then, because its own car is recognised through the scene.
 */
#include "velmor/driveractions/DefaultActions.h"

#include "velmor/car/DrivingScene.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/driveractions/ContactActions.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/driveractions/DrivingActions.h"
#include "velmor/driveractions/RaceEventActions.h"

namespace velmor {
namespace driveractions {

void AddDefaultActions(const std::shared_ptr<car::DrivingScene>& scene,
                       const std::shared_ptr<DriverActionManager>& manager,
                       const korvstl::vector<std::shared_ptr<car::Driver>>& raceDrivers,
                       const korvstl::vector<std::shared_ptr<car::Driver>>& trafficCars)
{
    if (!scene || !manager)
        return;
    const auto type = DriverAction::Standard;
    auto nearMiss = std::make_shared<NearMissAction>(scene, manager, u"NearMissAction", type);
    auto nudge = std::make_shared<NudgeAction>(scene, manager, u"NudgeAction", type);
    auto nitro = std::make_shared<NitroAction>(scene, manager, u"NitroAction", type);
    auto grind = std::make_shared<GrindAction>(scene, manager, u"GrindAction", type);
    const std::shared_ptr<DriverAction> actions[] = {
        nearMiss,
        nudge,
        nitro,
        grind,
        std::make_shared<DriftAction>(scene, manager, u"DriftAction", type),
        std::make_shared<CleanRunAction>(scene, manager, u"CleanRunAction", type),
        std::make_shared<HandbrakeAction>(scene, manager, u"HandbrakeAction", type),
        std::make_shared<WinEventAction>(scene, manager, u"WinEventAction", type),
        std::make_shared<CheckpointAction>(scene, manager, u"CheckpointAction", type),
        std::make_shared<PowerupAction>(scene, manager, u"PowerupAction", type),
    };
    const auto& player = scene->GetPlayer();
    const auto watch = [&](const std::shared_ptr<car::Driver>& driver) {
        nearMiss->AddDriver(driver);
        nudge->AddDriver(driver);
        grind->AddDriver(driver);
    };
    // Compares vehicle actors, not driver pointers, so the player is left out even if the list
    // holds it as another driver object. With four race drivers, one of them the player, three are
    // watched; with no player on the scene, all four are.
    for (const std::shared_ptr<car::Driver>& driver : raceDrivers)
        if (driver && (!player || driver->GetVehicleActor() != player->GetVehicleActor()))
            watch(driver);
    for (const std::shared_ptr<car::Driver>& car : trafficCars)
        watch(car);
    // The manager files each action under its name, so a second call with the same manager
    // replaces these entries instead of doubling them.
    for (const std::shared_ptr<DriverAction>& action : actions)
        manager->AddDriverAction(action);
}

} // namespace driveractions
} // namespace velmor
