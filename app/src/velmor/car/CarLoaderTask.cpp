/*
 * Run does all the work in one pass: it builds the display or race car, gives it either the locked
 * look or the reflection map, and publishes the result through m_LoadedCar and the progress.
 */
#include "velmor/car/CarLoaderTask.h"

#include "velmor/car/CarLoader.h"
#include "zo/componentsold/Actor.h"

#include "microedition/m3g/Texture2D.h"

namespace velmor {
namespace car {

namespace {
constexpr float kHandOffPeriod = 0.01f;
}

// A locked car ignores the requested paint, and GetPaint then returns white too. The cache is held
// by reference, so it must outlive the task.
CarLoaderTask::CarLoaderTask(const zo::String& prefab, bool frontEnd, bool nitroEffect, bool locked, zo::Color paint,
                             m3g::Texture2D* reflection, const std::shared_ptr<RaceCamera>& cameras,
                             zo::m3g::ObjectCache& cache)
    : zo::Task(kHandOffPeriod), m_Prefab(prefab), m_Paint(locked ? zo::Color::WHITE : paint), m_Reflection(reflection),
      m_Cameras(cameras), m_FrontEnd(frontEnd), m_Locked(locked), m_NitroEffect(nitroEffect), m_Cache(cache)
{
}

CarLoaderTask::~CarLoaderTask() = default;

void CarLoaderTask::Run()
{
    CarLoader loader;
    std::shared_ptr<zo::componentsold::Actor> car = m_FrontEnd
                                                        ? loader.LoadFrontendPrefab(m_Prefab, m_Cache, true, m_Paint)
                                                        : loader.LoadPrefab(m_Prefab, m_Cache, m_Paint);
    if (car) {
        if (m_Locked)
            CarLoader::ApplyLocked(car, m_Cache, kLockedTexture);
        else
            CarLoader::AddHemisphereMap(car, m_Reflection.get(), m_Cameras);
        if (!m_FrontEnd && m_NitroEffect)
            CarLoader::CreateNitroCameraSpaceEffect(car);
    }
    // The car is stored before the progress reaches 1, because the polling owner reads it from
    // then on. A failed load also reaches 1, with an empty pointer.
    m_LoadedCar = car;
    SetProgress(1.0f);
}

} // namespace car
} // namespace velmor
