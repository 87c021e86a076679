#pragma once
// The race scene as the cars and what acts on them (the drivers' actions, the power-ups, the
// AI) see it: the track scene with the drivers, the player's car and the race's camera. The
// race scene implements it.
//
// Built on the event loader's thread while nothing else uses it; main thread after.

#include "velmor/car/CarForward.h"
#include "velmor/track/TrackScene.h"
#include "zo/KorvSTL.h"

#include <memory>

namespace velmor {
namespace car {

class DrivingScene : public track::TrackScene
{
public:
    using DriverList = korvstl::vector<std::shared_ptr<Driver>>;

    // In the order added.
    virtual const DriverList& GetDrivers() const = 0;
    virtual const std::shared_ptr<RaycastDriver>& GetPlayer() const = 0;
    // The camera the scene is seen through; empty before the scene has its cameras.
    virtual std::shared_ptr<RaceCamera> GetRaceCamera() const = 0;

protected:
    ~DrivingScene() override = default;
};

} // namespace car
} // namespace velmor
