#pragma once
// Loads one car on a thread of its own while the screen keeps animating (the menu's car swap):
// a display car or a race car, with the locked look (painted white) or the reflection map, and
// for race cars optionally the nitro camera effect. Hands nothing to the main thread: the car
// loader makes no GL call. The owner starts the task, polls GetProgress on the main thread and
// takes the car once the progress is 1; a prefab that does not load gives an empty car.
//
// The object cache is the one every load goes through (the application's); it locks itself.

#include "velmor/car/CarForward.h"
#include "zo/Color.h"
#include "zo/componentsold/Forward.h"
#include "zo/String.h"
#include "zo/Task.h"

#include "microedition/midp/ReferenceCounted.h"

#include <memory>

namespace m3g {
class Texture2D;
}
namespace zo {
namespace m3g {
class ObjectCache;
}
} // namespace zo

namespace velmor {
namespace car {

class CarLoaderTask : public zo::Task
{
public:
    static constexpr const char16_t* kLockedTexture = u"/published/textures/cars/texture_car_locked.m3g";

    CarLoaderTask(const zo::String& prefab, bool frontEnd, bool nitroEffect, bool locked, zo::Color paint,
                  ::m3g::Texture2D* reflection, const std::shared_ptr<RaceCamera>& cameras,
                  zo::m3g::ObjectCache& cache);
    ~CarLoaderTask() override;

    void Run() override;

    // Read once the progress is 1.
    const std::shared_ptr<zo::componentsold::Actor>& GetLoadedCar() const { return m_LoadedCar; }
    zo::Color GetPaint() const { return m_Paint; }

private:
    zo::String m_Prefab;
    zo::Color m_Paint;
    midp::ReferenceCountedPointer<::m3g::Texture2D> m_Reflection;
    std::shared_ptr<RaceCamera> m_Cameras;
    bool m_FrontEnd;
    bool m_Locked;
    bool m_NitroEffect;
    zo::m3g::ObjectCache& m_Cache;
    std::shared_ptr<zo::componentsold::Actor> m_LoadedCar;
};

} // namespace car
} // namespace velmor
