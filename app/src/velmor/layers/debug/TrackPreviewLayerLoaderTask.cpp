/*
 * Builds a playable scene one stage per call: LoadNext runs the stage chosen by m_Step, and Load
 * repeats it until the progress reads 1. The stages hand results on through m_Scene and m_Input,
 * so their order is fixed: the track creates the scene, the car needs that track's first spline,
 * the cameras need the car as the scene's player, and the layer takes the finished scene. A stage
 * that cannot be done goes through Failed, which marks the task, and the false it returns ends the
 * loop.
 */
#include "velmor/layers/debug/TrackPreviewLayerLoaderTask.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/PlayerCarController.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/CameraControllerManagerEditor.h"
#include "velmor/debug/CarEditor.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/PhysicsWorldEditor.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/layers/DeviceInputLayer.h"
#include "velmor/layers/Log.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/layers/debug/TrackPreviewLayer.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackLoader.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/Loader.h"

#include "microedition/m3g/Camera.h"

#include <memory>

namespace velmor {
namespace layers {
namespace debug {

namespace {
// Four additions reach only 4/7, about 0.571, so Load's loop cannot end before the last step sets
// 1 itself.
constexpr float kStepFraction = 1.0f / static_cast<float>(TrackPreviewLayerLoaderTask::kSteps);
}

// The input layer is made here, not in a step, because two steps share it: the car step adds its
// controller as a listener and the fourth step gives the same object to the preview layer.
TrackPreviewLayerLoaderTask::TrackPreviewLayerLoaderTask(const zo::String& trackPath)
    : LayerLoaderTask(kPeriodSeconds), m_TrackPath(trackPath), m_Input(std::make_shared<DeviceInputLayer>())
{
}

TrackPreviewLayerLoaderTask::~TrackPreviewLayerLoaderTask() = default;

// Null until the fourth step has run, so it stays null when the track or the car fails.
std::shared_ptr<zo::Layer> TrackPreviewLayerLoaderTask::GetGameLayer() const
{
    return m_GameLayer;
}

bool TrackPreviewLayerLoaderTask::Load()
{
    // Completion is judged by the progress, not the step: four passes add fractions and the fifth
    // sets exactly 1.0f, which makes this comparison dependable despite rounding.
    while (GetProgress() < 1.0f)
        if (!LoadNext())
            return false;
    return true;
}

// Returns false in every case, so a stage can log, mark the failure and leave in one return
// statement.
bool TrackPreviewLayerLoaderTask::Failed(const char* reason)
{
    if (warn.enabled)
        warn.stream << "track preview of " << zo::StringToStdString(m_TrackPath) << ": " << reason << "\n";
    Fail(u"LOADING_FAILED");
    return false;
}

bool TrackPreviewLayerLoaderTask::LoadNext()
{
    // A failed step leaves m_Step where it was; without this test another call would run the same
    // step again.
    if (HasFailed())
        return false;
    switch (m_Step)
    {
    case 0:
        if (!LoadTrack())
            return false;
        break;
    case 1:
        if (!LoadCar())
            return false;
        break;
    case 2: LoadCamera(); break;
    case 3:
        // The preview's physics world is filed in the debug menu, as a race's is in the game,
        // even where no application has installed the race layers' editor maker.
        RaceLayer::SetPhysicsEditorMaker(velmor::debug::PhysicsWorldEditor::Make);
        m_GameLayer = std::make_shared<TrackPreviewLayer>(m_Input, m_Scene);
        break;
    case 4:
        // Activation waits until the track, car, cameras and layer are all in place.
        m_Scene->GetUpdateManager().Activate();
        ++m_Step;
        SetProgress(1.0f);
        // Returns here because the shared ending below would add another seventh to the completed
        // progress, giving about 1.14.
        return true;
    // Calls after completion change nothing and still report success.
    default: return true;
    }
    // Reached only by a step that succeeded, so m_Step counts the finished steps: it is 4 once the
    // layer exists.
    ++m_Step;
    // Sevenths added in single precision, as the loading screen's spinner reads them.
    SetProgress(GetProgress() + kStepFraction);
    return true;
}

bool TrackPreviewLayerLoaderTask::LoadTrack()
{
    zo::m3g::ObjectCache* cache = zo::m3g::Loader::GetDefaultObjectCache();
    if (!cache)
        return Failed("no object cache");
    std::unique_ptr<zo::componentsold::SceneDeserializer> deserializer =
        zo::componentsold::SceneDeserializer::NewInstance(m_TrackPath, *cache);
    if (!deserializer)
        return Failed("the file does not open as a scene");
    // The scene is stored before its track is checked, so a non-null GetScene does not by itself
    // mean that the track loaded.
    m_Scene = std::make_shared<VLMScene>();
    // No variant, traffic, check lines or driver actions: a bare track.
    if (!m_Scene->SetTrack(track::TrackLoaderSB().Load(*deserializer), {}))
        return Failed("the scene holds no track");
    // Just the first piece and its first spline are tested, as LoadCar dereferences exactly these
    // without tests of its own.
    const auto& pieces = m_Scene->GetTrackComponent()->GetTrackPieces();
    if (pieces.empty() || !pieces.front() || pieces.front()->GetSplines().empty() || !pieces.front()->GetSplines().front())
        return Failed("the track has no piece with a spline to start on");
    return true;
}

// Needs the scene and track of LoadTrack. The driver joins the scene only after the car's actor
// has loaded, so a failure here leaves the scene without a driver or player.
bool TrackPreviewLayerLoaderTask::LoadCar()
{
    auto driver = std::make_shared<car::RaycastDriver>(u"Car", false);
    driver->SetPowerUpManager(powerups::PowerUpManager::ForCar(false));
    auto controller = std::make_shared<car::PlayerCarController>();
    gamedata::ProgressionManager* progression = ui::FrontEnd::Progression();
    gamedata::GameDescriptionComponent* description = ui::FrontEnd::Description();
    // Missing game data gives an empty handle, which then skips the prefab load and ends in the
    // same failure as a prefab that does not load.
    const auto car = progression && description
                         ? description->GetCarDescription(progression->GetSelectedCar(gamedata::kCareerRacer), gamedata::kCareerRacer)
                         : gamedata::GameDescriptionComponent::CarHandle();
    zo::m3g::ObjectCache* cache = zo::m3g::Loader::GetDefaultObjectCache();
    const auto actor = car && cache ? car::CarLoader().LoadPrefab(car->PrefabFilename, *cache, zo::Color::WHITE) : nullptr;
    if (!actor)
        return Failed("the selected racer car does not load");
    // A prefab without this component is no failure: the driver is then simply not set on a body.
    if (const auto body = zo::componentsold::component_ptr<car::RaycastCarComponent>(actor->GetComponent(car::RaycastCarComponent::Type())))
        body->SetDriver(driver);
    driver->SetVehicleActor(actor);
    driver->SetTrackComponent(m_Scene->GetTrackComponent());
    driver->SetController(controller);
    // The preview is a developers' tool: its car's editor is filed even where no application
    // has installed the drivers' editor maker.
    velmor::debug::CarEditor::MakeForDrivers();
    driver->InitDebug(u"track", driver);
    m_Scene->AddDriver(driver);
    m_Scene->SetPlayer(driver);
    const auto& spline = m_Scene->GetTrackComponent()->GetTrackPieces().front()->GetSplines().front();
    // Coordinate (0, 0) is the start of the spline; its position places the car and its tangent
    // gives the direction to face.
    const track::TrackSplinePointInfo start = spline->CalculateSplineInfo(track::TrackSplineCoordinate(0.0f, 0.0f));
    driver->SetCarPosition(start.position);
    driver->SetCarToFaceDown(start.tangent);
    // A raw pointer keeps nothing alive; the one shared pointer to the controller that leaves this
    // method is the one given to SetController.
    m_Input->AddEventListener(controller.get());
    return true;
}

// Has no failure path. It must follow LoadCar, since the in-game cameras are initialised with the
// scene's player.
void TrackPreviewLayerLoaderTask::LoadCamera()
{
    auto actor = std::make_shared<zo::componentsold::Actor>(u"Camera");
    auto* camera = new zo::componentsold::cameras::CameraComponent();
    camera->GetCamera()->SetFarClip(kCameraFarClip);
    actor->AddComponent(zo::componentsold::component_ptr<zo::componentsold::Component>(camera));
    // A second component_ptr made from the same raw pointer relies on a reference count held in
    // the component; separate counts, as two shared_ptr would have, would delete it twice.
    const zo::componentsold::component_ptr<zo::componentsold::cameras::CameraComponent> component(camera);
    m_Scene->GetScene()->camera = component;
    m_Scene->GetScene()->AddRootActor(actor);
    auto cameras = std::make_shared<cameras::CameraControllerManager>();
    // The manager gets its camera before the in-game cameras are initialised and snapped to.
    cameras->SetCameraComponent(component);
    m_Scene->SetCameraControllerManager(cameras);
    cameras->InitializeInGameCameras(m_Scene->GetPlayer());
    cameras->SnapToInGameCamera();
    // Without a debug menu manager the preview still loads, only without its "Camera" entry.
    if (velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
        editors->Add(u"Camera", std::make_shared<velmor::debug::CameraControllerManagerEditor>(m_Scene));
}

} // namespace debug
} // namespace layers
} // namespace velmor
