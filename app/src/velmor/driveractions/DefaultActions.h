#pragma once
// The ten driver actions every race scores: near miss, nudge, nitro, grind, drift, clean run,
// hand-brake turn, win event, checkpoint and power-up hit, registered with the scene's manager
// in that order. The actions that compare the player with other cars watch every race driver
// but the player, then every traffic car. The race framework calls it while the event loads,
// after the player is set on the scene and has its power-up manager; the modes add their own
// actions beside these.

#include "velmor/car/CarForward.h"
#include "zo/KorvSTL.h"

#include <memory>

namespace velmor {
namespace driveractions {

class DriverActionManager;

void AddDefaultActions(const std::shared_ptr<car::DrivingScene>& scene,
                       const std::shared_ptr<DriverActionManager>& manager,
                       const korvstl::vector<std::shared_ptr<car::Driver>>& raceDrivers,
                       const korvstl::vector<std::shared_ptr<car::Driver>>& trafficCars);

} // namespace driveractions
} // namespace velmor
