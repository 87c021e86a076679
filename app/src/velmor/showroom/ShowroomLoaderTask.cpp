/*
 * Builds the showroom on the loading thread and leaves the results in members that the finished
 * layer copies. Load lends the task to the object cache while LoadShowroom reads the career's
 * scene, sets up the camera, chooses a car, has PlaceCar hang it in the scene, and only then
 * registers the actors for updates. The layer is made last, so GetGameLayer returns null until a
 * load has succeeded. A missing scene fails the load, while a missing car or locator only makes
 * the showroom plainer. The one input shared between threads is the selected car request, kept in
 * the process context.
 */
#include "velmor/showroom/ShowroomLoaderTask.h"

#include "general/components/ComponentUpdateManager.h"
#include "general/ui/FadeLayer.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/FreelookCameraController.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/HemisphereMapComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/layers/LoadingScreenLayer.h"
#include "velmor/showroom/ShowroomLayer.h"
#include "velmor/track/TrackLoader.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/M3GAnimatorComponent.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/LayerStack.h"
#include "zo/log/Log.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/ProcessContext.h"
#include "zo/Timer.h"

#include "microedition/m3g/Texture2D.h"

#include <memory>

#include <atomic>

namespace velmor {
namespace showroom {

using zo::componentsold::Actor;
using zo::componentsold::component_ptr;
using Vectormath::Aos::Vector3;

namespace {

// Whether the next showroom shows the selected car: a part of the process context, made by the
// program. Set on the main thread, taken by the loader thread.
struct ShowSelectedCar
{
    // Atomic because one thread sets it while another may be taking it.
    std::atomic<bool> show{false};
};

// The key under which MakeProcessParts creates the request and the setter and the loader look it
// up; both cope with a null result.
constinit const zo::ProcessSlot<ShowSelectedCar> kShowSelectedCarSlot{"showroom's selected car request",
                                                                      "set on the main thread, taken on the loader's"};

void Warn(const char* text)
{
    if (ui::logWarning.enabled)
        ui::logWarning.stream << "showroom: " << text << "\n";
}

} // namespace

// Both managers exist from construction on, whereas the camera controller, scene and car stay
// empty until Load fills them.
ShowroomLoaderTask::ShowroomLoaderTask(int entry, zo::m3g::ObjectCache& cache)
    : LayerLoaderTask(zo::Task::kFramePeriodSeconds), m_Entry(entry), m_Cache(cache),
      m_CameraControllerManager(std::make_shared<cameras::CameraControllerManager>()),
      m_UpdateManager(std::make_shared<general::components::ComponentUpdateManager>())
{
}

ShowroomLoaderTask::~ShowroomLoaderTask() = default;

void ShowroomLoaderTask::LoadBehindFade(zo::LayerStack& stack, zo::m3g::ObjectCache& cache)
{
    // Ownership passes along a chain: the loading screen holds the task and the fade is given the
    // loading screen, so nothing has to be kept here.
    auto loading = std::make_shared<layers::LoadingScreenLayer>(std::make_shared<ShowroomLoaderTask>(0, cache), true);
    auto fade = std::make_shared<general::ui::FadeLayer>();
    stack.Push(fade);
    fade->StartFade(loading, true);
}

void ShowroomLoaderTask::SetShowSelectedCar(bool show)
{
    // If the context holds no such part the request is dropped, and the next showroom falls back
    // to the last unlocked car.
    if (ShowSelectedCar* request = zo::ProcessContext::GetCurrent().Get(kShowSelectedCarSlot))
        request->show = show;
}

std::shared_ptr<zo::Layer> ShowroomLoaderTask::GetGameLayer() const
{
    return m_GameLayer;
}

ShowroomLoaderTask::CarHandle ShowroomLoaderTask::ChooseCar(int32_t career, bool selectedCar)
{
    gamedata::ProgressionManager* progression = ui::FrontEnd::Progression();
    gamedata::GameDescriptionComponent* description = ui::FrontEnd::Description();
    if (!progression || !description)
        return {};
    const auto type = gamedata::CareerType(career);
    // The selected car is returned as it is, without asking whether it is unlocked.
    if (selectedCar)
        return description->GetCarDescription(progression->GetSelectedCar(type), type);
    CarHandle last;
    // Each unlocked car replaces the one before, so with A and B unlocked and C locked the result
    // is B. Null entries are skipped.
    for (const CarHandle& car : description->GetCarDescriptions(type))
        if (car && progression->IsCarUnlocked(car->CarIdentifier))
            last = car;
    return last;
}

bool ShowroomLoaderTask::Load()
{
    // LoadShowroom has several early returns; wrapping it here means the cache's pointer is
    // cleared after each of them and does not outlive the task.
    m_Cache.uploadTask = this;
    const bool built = LoadShowroom();
    m_Cache.uploadTask = nullptr;
    return built;
}

bool ShowroomLoaderTask::LoadShowroom()
{
    // The in-race pack is dropped and the factory's listeners replaced by the layer when it
    // is inserted, on the main thread: the loading screen still posts to them meanwhile.
    using Manager = general::components::ComponentUpdateManager;
    // The layers are named after component types and are added before any actor. PerFrame layers
    // run from the showroom layer's FrameUpdate call and the FixedStep one from its FixedUpdate
    // call.
    m_UpdateManager->AddLayer(u"AnimationComponent", 5, Manager::PerFrame);
    m_UpdateManager->AddLayer(u"RaceRuleChecker", 4, Manager::PerFrame);
    m_UpdateManager->AddLayer(u"BrakelightComponent", 3, Manager::PerFrame);
    m_UpdateManager->AddLayer(u"ShadowComponent", 2, Manager::PerFrame);
    m_UpdateManager->AddLayer(u"ChopperComponent", 1, Manager::FixedStep);

    const gamedata::ProgressionManager* progression = ui::FrontEnd::Progression();
    // Without progression data the career is 2, which gets the racer scene, since only 1 selects
    // the cop scene.
    const int32_t career = progression ? int32_t(progression->GetSelectedCareer()) : 2;
    {
        // The block keeps the deserializer to the reading of the scene; only the scene is carried
        // further.
        auto deserializer = zo::componentsold::SceneDeserializer::NewInstance(career == 1 ? kCopScene : kRacerScene, m_Cache);
        if (!deserializer)
        {
            Fail(u"The showroom could not be loaded.");
            return false;
        }
        m_Scene = track::TrackLoaderSB().LoadFrontEndScene(*deserializer).scene;
    }
    if (!m_Scene)
    {
        Fail(u"The showroom could not be loaded.");
        return false;
    }

    // The controller must exist before PlaceCar, which gives it the car, and the manager needs the
    // scene's camera before it can compose a view.
    m_CameraController = std::make_shared<cameras::ShowroomCameraController>();
    m_CameraControllerManager->SetCameraComponent(m_Scene->camera);
    m_CameraControllerManager->SnapTo(m_CameraController);
    m_CameraControllerManager->DisableHorizonTilt(0.0f);

    ShowSelectedCar* request = zo::ProcessContext::GetCurrent().Get(kShowSelectedCarSlot);
    // The exchange reads and clears the request in one step, so it serves a single showroom: after
    // a set, this load gets true and the next gets false. A load that failed earlier, on the
    // scene, leaves the request standing.
    m_CarDescription = ChooseCar(career, request && request->show.exchange(false));
    PlaceCar(career, m_Scene->GetActor(u"car_locator"));

    // Runs after PlaceCar so that the walk from the roots also reaches the car and its reflection;
    // actors hung in the scene later would get no updates or animation from here.
    for (const std::shared_ptr<Actor>& root : m_Scene->GetRootActors())
    {
        m_UpdateManager->AddActor(root);
        Actor::GetComponentsInChildren<zo::componentsold::m3g::M3GAnimatorComponent>(root, m_Animators);
    }
    m_UpdateManager->Activate();
    // The layer's constructor copies the handles through the getters, so anything set after this
    // line would not reach it.
    m_GameLayer = std::make_shared<ShowroomLayer>(this, m_Entry);
    return true;
}

// Works in stages, each of which may be the last: aim the camera, load the car, attach it, then
// add the reflection. An early return leaves a showroom that can still be shown.
void ShowroomLoaderTask::PlaceCar(int32_t career, const std::shared_ptr<Actor>& locator)
{
    // A step of zero length lets the camera code compute its position without advancing time.
    const zo::Timestep still{0};
    if (!m_CarDescription)
    {
        // Nothing unlocked to show: an empty showroom whose confirmation leads to the menus.
        Warn("no unlocked car to show");
        m_CameraControllerManager->UpdateCompositeCamera(still);
        return;
    }
    gamedata::ProgressionManager* progression = ui::FrontEnd::Progression();
    // Cop cars are not painted.
    const zo::Color paint = career == 1 || !progression ? zo::Color::WHITE
                                                        : progression->GetCarColor(m_CarDescription->CarIdentifier);
    car::CarLoader loader;
    m_CarActor = loader.LoadFrontendPrefab(m_CarDescription->PrefabFilename, m_Cache, false, paint);
    // The controller is given the car before its update, and the composite camera follows from the
    // controller, so these three calls keep this order. They run even if the car failed to load.
    m_CameraController->SetCarActor(m_CarActor);
    m_CameraController->Update(still);
    m_CameraControllerManager->UpdateCompositeCamera(still);
    if (!m_CarActor)
        return;
    car::CarLoader::AddHemisphereMap(m_CarActor, car::HemisphereMapDatabase::GetShowroomTexture(career == 1).get(),
                                     m_CameraControllerManager);
    m_RaycastCar = component_ptr<car::RaycastCarComponent>(m_CarActor->GetComponent(car::RaycastCarComponent::Type()));
    // The lift is added to the position the prefab came with, so a loaded height of 0.5 becomes
    // 0.53.
    if (auto* transform = m_CarActor->GetTransformComponent())
        transform->SetLocalPosition(transform->GetLocalPosition() + Vector3(0.0f, kCarLift, 0.0f));
    if (!locator)
    {
        Warn("the scene has no \"car_locator\": the car stands at the origin, without reflection");
        m_Scene->AddRootActor(m_CarActor);
        return;
    }
    locator->AddChild(m_CarActor);
    // The reflection is placed by the chassis rest height, which only this component supplies.
    if (!m_RaycastCar)
    {
        Warn("the car has no raycast car component: no reflection");
        return;
    }
    // The reflection: the same car upside down, its wheels meeting the car's on the floor.
    m_ReflectionActor = loader.LoadFrontendPrefab(m_CarDescription->PrefabFilename, m_Cache, false, paint);
    if (!m_ReflectionActor)
        return;
    if (auto* transform = m_ReflectionActor->GetTransformComponent())
    {
        // The negative y scale mirrors the copy about its own origin, and moving it down by twice
        // the rest height brings the floor points together. With a loaded height of 0 and a rest
        // height of 0.4 the copy sits at -0.8; a point 0.4 below its origin flips to 0.4 above it,
        // at -0.4, where the car has it before its lift.
        transform->SetLocalScale(Vector3(1.0f, -1.0f, 1.0f));
        transform->SetLocalPosition(transform->GetLocalPosition() -
                                    Vector3(0.0f, 2.0f * m_RaycastCar->GetChassisRestHeight(), 0.0f));
    }
    // The holder hangs beside the car under the locator, not below the car, so the copy follows
    // the locator but does not inherit the car's lift.
    auto holder = std::make_shared<Actor>(u"reflection");
    holder->AddChild(m_ReflectionActor);
    locator->AddChild(holder);
}

void ShowroomLoaderTask::MakeProcessParts(zo::ProcessContext& context)
{
    // Has to run before SetShowSelectedCar is used, as until then there is nowhere to store the
    // request.
    context.Make(kShowSelectedCarSlot);
}

} // namespace showroom
} // namespace velmor
