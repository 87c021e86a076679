/*
 * Fills one MainMenuScene in stages and ends by constructing the layer that runs on it. Load puts
 * the task on the default object cache for the length of the run; LoadMainMenu then swaps texture
 * packs, loads the scene and camera model, has LoadCars add the cars, collects the road pieces and
 * hands the scene's root actors to the update manager. The order matters: cars must be in the
 * scene before its roots are walked, and the layer comes after the objects it takes from the task.
 * Without a cache, scene or camera model the load returns false and leaves no layer.
 */
#include "velmor/mainmenu/MainMenuLoaderTask.h"
#include "zo/FatalLoadFailure.h"

#include "general/components/ComponentUpdateManager.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/CutscenePlayer.h"
#include "velmor/cameras/FreelookCameraController.h"
#include "velmor/cameras/TrackPositionCameraController.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/HemisphereMapComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/mainmenu/Log.h"
#include "velmor/mainmenu/MainMenuLayer.h"
#include "velmor/track/TrackLoader.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include "microedition/m3g/Texture2D.h"

namespace velmor {
namespace mainmenu {

namespace {

using general::components::ComponentUpdateManager;

constexpr const char16_t* kInGamePack = u"/published/texturepacks_ui/in_game.m3g";
constexpr const char16_t* kMenuPacks[] = {u"/published/texturepacks_ui/main_menu.m3g",
                                          u"/published/texturepacks_ui/main_menu_add.m3g",
                                          u"/published/texturepacks_ui/stats_screens.m3g",
                                          u"/published/texturepacks_ui/dialog.m3g"};

struct UpdateLayer
{
    const char16_t* name;
    int priority;
    ComponentUpdateManager::UpdateType type;
};
// Each row becomes one AddLayer call in LoadMainMenu. The priorities are distinct, and
// ChopperComponent is the one row that runs FixedStep instead of PerFrame.
constexpr UpdateLayer kUpdateLayers[] = {
    {u"AnimationComponent", 5, ComponentUpdateManager::PerFrame},
    {u"RaceRuleChecker", 4, ComponentUpdateManager::PerFrame},
    {u"BrakelightComponent", 3, ComponentUpdateManager::PerFrame},
    {u"ShadowComponent", 2, ComponentUpdateManager::PerFrame},
    {u"ChopperComponent", 1, ComponentUpdateManager::FixedStep},
};

// Unregisters the task from the cache however the load ends.
struct UploadRegistration
{
    UploadRegistration(zo::m3g::ObjectCache& cache, zo::Task* task) : cache(cache) { cache.uploadTask = task; }
    // Sets null instead of putting back an earlier task, so two registrations on one cache must
    // not overlap.
    ~UploadRegistration() { cache.uploadTask = nullptr; }
    zo::m3g::ObjectCache& cache;
};

} // namespace

// The camera and update managers exist from construction on, so the load steps use them without a
// null check. The other pointers in m_Loaded stay null until their step succeeds.
MainMenuLoaderTask::MainMenuLoaderTask(int32_t entryPoint) : LayerLoaderTask(kPeriodSeconds), m_EntryPoint(entryPoint)
{
    m_Loaded.cameras = std::make_shared<cameras::CameraControllerManager>();
    m_Loaded.updates = std::make_shared<ComponentUpdateManager>();
}

MainMenuLoaderTask::~MainMenuLoaderTask() = default;

// Null until LoadMainMenu has got past its scene and camera check, and still null after a failed
// load.
std::shared_ptr<zo::Layer> MainMenuLoaderTask::GetGameLayer() const
{
    return m_Layer;
}

bool MainMenuLoaderTask::Load()
{
    zo::m3g::ObjectCache* cache = zo::m3g::Loader::GetDefaultObjectCache();
    if (!cache)
    {
        if (warn.enabled)
            warn.stream << "main menu: no object cache to load through\n";
        return false;
    }
    // A local object, so the cache's pointer to this task is cleared on both the success and the
    // failure return of LoadMainMenu.
    UploadRegistration registration(*cache, this);
    return LoadMainMenu();
}

bool MainMenuLoaderTask::LoadMainMenu()
{
    // Dereferenced unchecked because Load, the one caller, has already turned a null cache away.
    // The layout factory has no such check and must exist before the load starts.
    zo::m3g::ObjectCache& cache = *zo::m3g::Loader::GetDefaultObjectCache();
    ui::LayoutLayerFactory& factory = *ui::LayoutLayerFactory::GetInstance();
    // The in-game pack goes first, before the four menu packs are loaded.
    factory.ClearTexturePack(kInGamePack);
    for (const char16_t* pack : kMenuPacks)
        factory.LoadTexturePack(pack);
    for (const UpdateLayer& layer : kUpdateLayers)
        m_Loaded.updates->AddLayer(layer.name, layer.priority, layer.type);

    // A null deserializer skips the load and leaves the scene null, which the check below catches
    // together with a scene that failed to load.
    if (std::unique_ptr<zo::componentsold::SceneDeserializer> deserializer =
            zo::componentsold::SceneDeserializer::NewInstance(kScenePath, cache))
        m_Loaded.scene = track::TrackLoaderSB().LoadFrontEndScene(*deserializer).scene;
    m_Loaded.cutscene = cameras::CutscenePlayer::CreateCutscenePlayer(kCameraModel, kCameraClips, u"Look_at", u"Look_from");
    // Both loads have been tried by now; if both failed, the message names only the scene.
    if (!m_Loaded.scene || !m_Loaded.cutscene)
    {
        // The menus are the game's way to everything else: without them it cannot go on.
        const std::string what = "the main menu's " +
                                 (!m_Loaded.scene ? "scene " + zo::StringToStdString(kScenePath)
                                                  : "camera " + zo::StringToStdString(kCameraModel) + " (with " +
                                                        zo::StringToStdString(kCameraClips) + ")") +
                                 " did not load (missing or damaged)";
        Fail(zo::StringFromCString(what.c_str()));
        zo::ReportFatalLoadFailure(what);
        return false;
    }
    m_Loaded.freelook = std::make_shared<cameras::FreelookCameraController>();
    m_Loaded.cameras->SetCameraComponent(m_Loaded.scene->camera);
    // The menu starts on the cutscene player's camera; the free-look controller is only stored
    // here.
    m_Loaded.cameras->SnapTo(m_Loaded.cutscene->GetCamera());
    m_Loaded.cameras->DisableHorizonTilt(0.0f);
    m_Loaded.copLocator = m_Loaded.cutscene->GetLocatorNode(u"J_car_cop_root");
    m_Loaded.racerLocator = m_Loaded.cutscene->GetLocatorNode(u"J_car_racer_root");

    // Needs the scene to add the cars to and the camera manager for their hemisphere maps, and
    // must precede the root actor loop below, or the cars would get no updates.
    LoadCars(cache);
    // Missing pieces are skipped, not held as null: without road_2 the list is road_1, road_3, so
    // an index does not tell the piece's number.
    for (const char16_t* name : {u"road_1", u"road_2", u"road_3"})
        if (const auto road = m_Loaded.scene->GetActor(name))
            m_Loaded.roads.push_back(road);
        else if (warn.enabled)
            warn.stream << "main menu: the scene has no " << zo::StringToStdString(name) << "; the road has a gap\n";
    for (const auto& actor : m_Loaded.scene->GetRootActors())
        m_Loaded.updates->AddActor(actor);
    m_Loaded.updates->Activate();

    m_Layer = std::make_shared<MainMenuLayer>(*this, m_EntryPoint);
    // The event-select screen is built from the layout data's shared trees (its buttons clone
    // their sub-layouts out of them), which the screens on show animate meanwhile: it is built
    // on the main thread, in a draw of the splash or loading screen, not here. Once the
    // program's end has closed the hand-offs it is left to the first request for it.
    RunWithRenderer([&factory](::m3g::Renderer*) { factory.PreloadEventSelect(); });
    // The preload's outcome is not looked at, so it cannot fail the load.
    return true;
}

// Without progression or description data it returns silently with both car slots null, and the
// menu still loads.
void MainMenuLoaderTask::LoadCars(zo::m3g::ObjectCache& cache)
{
    gamedata::ProgressionManager* progression = ui::FrontEnd::Progression();
    gamedata::GameDescriptionComponent* description = ui::FrontEnd::Description();
    if (!progression || !description)
        return;
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const bool tutorial = !progression->IsTutorialComplete();
    // Writes straight into the m_Loaded slots passed by reference. An early return leaves that car
    // and body null without affecting the other career's car.
    auto load = [&](gamedata::CareerType career, const zo::String& tutorialCar, MainMenuScene::ActorPtr& car,
                    MainMenuScene::BodyPtr& body) {
        // The tutorial car needs both an incomplete tutorial and the tweaks; with the tweaks
        // absent, even a new player gets the selected car.
        const zo::String name = tutorial && tweaks ? tutorialCar : progression->GetSelectedCar(career);
        const auto found = description->GetCarDescription(name, career);
        if (!found)
        {
            if (warn.enabled)
                warn.stream << "main menu: car " << zo::StringToStdString(name) << " has no description; not shown\n";
            return;
        }
        // Cop cars are white whatever colour is stored; only the racer takes its colour from the
        // progression.
        const zo::Color paint = career == gamedata::kCareerCop ? zo::Color::WHITE : progression->GetCarColor(name);
        car = car::CarLoader().LoadFrontendPrefab(found->PrefabFilename, cache, true, paint);
        if (!car)
            return;
        car::CarLoader::AddHemisphereMap(
            car, car::HemisphereMapDatabase::GetFrontEndTexture(career == gamedata::kCareerCop).get(), m_Loaded.cameras);
        body = MainMenuScene::BodyPtr(car->GetComponent(car::RaycastCarComponent::Type()));
    };
    // The fallback string only fills the argument: with no tweaks the lambda does not read it.
    load(gamedata::kCareerCop, tweaks ? tweaks->TutorialCopCarDescription : zo::String(), m_Loaded.copCar, m_Loaded.copBody);
    load(gamedata::kCareerRacer, tweaks ? tweaks->TutorialRacerCarDescription : zo::String(), m_Loaded.racerCar,
         m_Loaded.racerBody);
    // The racer first in the scene's root order, as the scene has always had them.
    for (const MainMenuScene::ActorPtr& car : {m_Loaded.racerCar, m_Loaded.copCar})
        if (car)
            m_Loaded.scene->AddRootActor(car);
}

} // namespace mainmenu
} // namespace velmor
