#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/FindComponent.h"
#include "zo/ProcessContext.h"

#include "general/components/ComponentUpdateManager.h"
#include "general/ui/ScreenFactory.h"
#include "general/ui/TexturePackCache.h"
#include "general/ui/UIEventListeners.h"
#include "TesselWrapper.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/car/ai/ChopperComponent.h"
#include "velmor/car/ai/SteeringAssistController.h"
#include "velmor/car/BoostEffectComponents.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/NitroComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/event/CheckLineManager.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/Log.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/track/EnvironmentVariantComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackLoader.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/traffic/TrafficManager.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/VFS.h"

#include "microedition/m3g/Camera.h"

#include <memory>

namespace velmor {
namespace event {

using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::SceneDeserializer;
using zo::componentsold::component_ptr;

namespace {

constexpr float kCameraFarClip = 500.0f;
constexpr const char16_t* kMainMenuPack = u"/published/texturepacks_ui/main_menu.m3g";
constexpr const char16_t* kInRacePacks[] = {u"/published/texturepacks_ui/in_game.m3g",
                                            u"/published/texturepacks_ui/stats_screens.m3g",
                                            u"/published/texturepacks_ui/dialog.m3g"};

zo::m3g::ObjectCache& DefaultCache()
{
    // A process without the models' default cache (a tool) still loads, into one of its own.
    static zo::m3g::ObjectCache fallback;
    zo::m3g::ObjectCache* cache = zo::m3g::Loader::GetDefaultObjectCache();
    return cache ? *cache : fallback;
}

constinit const zo::ProcessSlot<EventLoaderTask::CameraEditorMaker> kCameraEditorMakerSlot{
    "event loader's camera editor maker", "main thread"};

EventLoaderTask::CameraEditorMaker& CameraEditorMakerSlot()
{
    return *zo::ProcessContext::GetCurrent().Get(kCameraEditorMakerSlot);
}

} // namespace

void StripActorNames(Actor& actor)
{
    actor.StripName();
    for (const auto& child : actor.GetChildren())
    {
        if (child)
            StripActorNames(*child);
    }
}

EventLoaderTask::EventLoaderTask() : LayerLoaderTask(kPeriodSeconds), m_Cache(&DefaultCache())
{
    // An event starts loading (made on the main thread before the loader runs): the last
    // track's roadblocks and the last race's power-ups are forgotten, so the new track's
    // roadblocks register afresh while its scene is read.
    track::SpecialObjectManager::Get().Clear();
}

void EventLoaderTask::SetCameraEditorMaker(CameraEditorMaker maker)
{
    CameraEditorMakerSlot() = std::move(maker);
}

EventLoaderTask::EventLoaderTask(const Handle<description::RaceDescriptionComponent>& race, zo::m3g::ObjectCache* cache)
    : EventLoaderTask()
{
    if (cache)
        m_Cache = cache;
    if (const RaceViewMakers& makers = RaceViewMakers::Get(); makers.makeInput)
        m_InputLayer = makers.makeInput();
    m_RaceDescription = race;
    // A two-device race is marked by whoever holds the session (SetMultiplayer) before Run.
    if (race && race->IsQuickRace)
        m_QuickRace = true;
    else if (const auto& options = RaceServices::Get().options)
        m_Tutorial = options->TutorialActive;
    // The loader thread reads the selected car and its paint (or the quick race's car) while
    // the main thread keeps running screens: nothing may change them until it is done.
    if (const auto& progression = RaceServices::Get().progression)
        m_CarChoiceHold = progression->HoldCarChoice();
    general::ui::UIEventListeners::Get().Clear();
}

EventLoaderTask::~EventLoaderTask() = default;

std::shared_ptr<zo::Layer> EventLoaderTask::GetGameLayer() const
{
    // The layer is written before the progress reaches 1.0 (the base's last act), so a reader
    // that has seen 1.0 sees the whole race.
    return const_cast<EventLoaderTask*>(this)->GetProgress() >= 1.0f ? m_GameLayer : nullptr;
}

bool EventLoaderTask::Refuse(const zo::String& message, const std::string& detail)
{
    if (logWarn.enabled)
        logWarn.stream << "event load: " << detail << "\n";
    Fail(message);
    return false;
}

EventLoaderTask::ActorPtr EventLoaderTask::LoadPrefab(const zo::String& path) const
{
    if (path.empty())
        return nullptr;
    return SceneDeserializer::DeserializePrefab(path, kPrefabRoot, *m_Cache, {});
}

// ---- Run ------------------------------------------------------------------------------------

bool EventLoaderTask::Load()
{
    // Let go however the load ends, before it reports completion.
    const std::shared_ptr<void> carChoice = std::move(m_CarChoiceHold);
    if (!m_RaceDescription)
        return Refuse(kErrorNoDescription, "no race description");
    m_Cache->uploadTask = this;
    if (general::ui::ScreenFactory* screens = general::ui::ScreenFactory::Get())
        screens->ReleaseEventSelect();
    // The menus' pack goes before the race's come in, so both are never held at once.
    general::ui::TexturePackCache::Clear(kMainMenuPack);
    for (const char16_t* pack : kInRacePacks)
        general::ui::TexturePackCache::Load(pack);
    sound::SoundLoader::LoadGameEvents();
    bool loaded = true;
    while (loaded && m_Step < kStepDone)
        loaded = LoadNext() && !HasFailed();
    // Whether complete or not, nothing of the load may keep the cache's hand-off to this task.
    CleanUp();
    return loaded;
}

bool EventLoaderTask::LoadNext()
{
    bool done = true;
    int32_t next = m_Step + 1;
    switch (m_Step)
    {
    case 0: done = LoadTrack(); break;
    case 1: done = LoadRules(); break;
    case 2: LoadTraffic(); break;
    case 3: done = InitializeRace(); break;
    case 4: LoadCamera(); break;
    case 5:
        LoadRaceLayer();
        next = 7;
        break;
    case 7: PostRaceStart(); break;
    case 8: StartEvent(); break;
    default: return true; // no such step
    }
    if (!done)
        return false;
    if (m_Step <= 5)
    {
        m_Progress += kProgressStep;
        ReportProgress(m_Progress);
    }
    m_Step = next;
    return true;
}

void EventLoaderTask::CleanUp()
{
    // The pieces' names are only read while the track loads; the strings are a good part of
    // the scene's memory on a long track.
    if (m_Scene && m_Scene->GetTrackComponent())
    {
        for (const auto& piece : m_Scene->GetTrackComponent()->GetTrackPieces())
        {
            if (piece && piece->GetActor())
                StripActorNames(*piece->GetActor());
        }
    }
    m_Cache->uploadTask = nullptr;
    m_Cache->Clear();
    m_Deserializer.reset();
}

// ---- Step 0: track ---------------------------------------------------------------------------

bool EventLoaderTask::LoadTrack()
{
    if (!RaceViewMakers::Get().IsComplete())
        return Refuse(u"LOADING_FAILED", "the game has set no makers of the race's scene, input and layer");
    const description::RaceDescriptionComponent& race = *m_RaceDescription;
    if (race.Tier)
    {
        const auto& career = race.Tier->Owner;
        if (!career)
            return Refuse(kErrorNoTier, "the event's tier belongs to no career");
        if (const auto& progression = RaceServices::Get().progression)
            progression->SetLastCareerRaced(race.Tier->IsCopTier ? gamedata::kCareerCop : gamedata::kCareerRacer);
    }
    const zo::String trackPath = m_Tutorial ? zo::String(kTutorialTrack) : race.TrackFilename;

    m_EnvironmentVariantActor = LoadPrefab(race.EnvironmentVariantFilename);
    m_EnvironmentVariant = Find<track::EnvironmentVariantComponent>(m_EnvironmentVariantActor);
    if (!m_EnvironmentVariant)
        return Refuse(kErrorNoVariant, "environment variant " + zo::StringToStdString(race.EnvironmentVariantFilename) +
                                           " is missing or has no variant component");
    // Every texture read from here on takes the variant's replacements.
    m_Cache->textureFilenameFilter = [variant = m_EnvironmentVariant](zo::String& name) {
        variant->FilterTextureFilename(name);
    };

    m_Deserializer = SceneDeserializer::NewInstance(trackPath, *m_Cache);
    track::TrackLoader::Result result;
    if (m_Deserializer)
        result = track::TrackLoaderSB().Load(*m_Deserializer);
    if (!result.track)
        return Refuse(kErrorNoTrack, "track " + zo::StringToStdString(trackPath) + " did not load");
    // The track's models are its road, ground and sky: without one the race would run on black.
    if (const auto& missing = m_Deserializer->GetAssetCollection()->GetFilesNotLoaded(); !missing.empty())
        return Refuse(kErrorNoTrack, "the track model " + zo::VFS::RealPath(missing.front()) + " of " +
                                         zo::StringToStdString(trackPath) + " did not load (missing or damaged)");
    m_Scene = RaceViewMakers::Get().makeScene();
    m_Scene->SetEnvironmentVariant(m_EnvironmentVariant);
    // The scene takes the track's fog (or the scene's first), the variant's fog, lights and
    // visibility tag, snaps the props and binds the culler.
    m_Scene->SetTrack(result, race.EnvironmentVariantFilename);
    m_DriverActionManager = std::make_shared<driveractions::DriverActionManager>(m_Scene);
    if (m_Multiplayer && m_Scene->GetPhysicsWorld())
        m_Scene->GetPhysicsWorld()->twoDevice = true;
    return true;
}

// ---- Step 1: rules ---------------------------------------------------------------------------

bool EventLoaderTask::LoadRules()
{
    const zo::String& path = m_RaceDescription->RaceTypeFilename;
    m_RulesActor = LoadPrefab(path);
    if (!m_RulesActor)
        return Refuse(kErrorNoRules, "rules prefab " + zo::StringToStdString(path) + " did not load");
    // A rules prefab may keep its mode on a child below the descriptions it brings.
    std::vector<component_ptr<RaceComponent>> modes;
    Actor::GetComponentsInChildren<RaceComponent>(m_RulesActor, modes);
    m_RaceComponent = modes.empty() ? component_ptr<RaceComponent>() : modes.front();
    if (!m_RaceComponent)
        return Refuse(kErrorNoRaceComponent, "rules prefab " + zo::StringToStdString(path) + " has no race component");
    m_Scene->AddRootActor(m_RulesActor);
    m_RaceComponent->SetVLMScene(m_Scene);
    return true;
}

// ---- Step 2: traffic -------------------------------------------------------------------------

void EventLoaderTask::LoadTraffic()
{
    // A two-device race keeps its road clear: the peers could not agree on the civilians.
    if (m_Multiplayer || !m_Scene->GetPhysicsWorld())
        return;
    const description::RaceDescriptionComponent& race = *m_RaceDescription;
    m_Scene->SetTrafficManager(std::make_shared<traffic::TrafficManager>(
        m_Scene->GetTrackComponent(), m_Scene, *m_Scene->GetPhysicsWorld(), *m_Cache, race.TrafficPopulation,
        race.MinRespawnDelay, race.MaxRespawnDelay));
}

// ---- Step 3: drivers -------------------------------------------------------------------------

bool EventLoaderTask::InitializeRace()
{
    RaceComponent& race = *m_RaceComponent;
    if (m_Multiplayer)
        race.InitializeMultiplayer(*this);
    else if (m_QuickRace)
        race.InitialiseQuickRace(*this);
    race.Initialize(*this);
    if (HasFailed())
        return false;
    if (!race.GetLocalDriver() || !m_Scene->GetPlayer())
        return Refuse(kErrorNoPlayer, "the race component loaded no player car");
    auto lines = std::make_shared<CheckLineManager>(m_Scene->GetTrackLoadResult().checkLines, race.GetDrivers(),
                                                    m_Scene->GetTrackComponent());
    lines->RegisterEventListener(&race);
    m_Scene->SetCheckLineManager(lines);
    return true;
}

// ---- Step 4: camera --------------------------------------------------------------------------

void EventLoaderTask::LoadCamera()
{
    auto cameraActor = std::make_shared<Actor>(u"Camera");
    component_ptr<zo::componentsold::cameras::CameraComponent> camera(new zo::componentsold::cameras::CameraComponent());
    cameraActor->AddComponent(component_ptr<Component>(camera));
    // The component's lens, drawn out to the race's far distance.
    camera->GetCamera()->SetPerspective(60.0f, 1.0f, 0.01f, kCameraFarClip);
    const auto& scene = m_Scene->GetScene();
    scene->camera = camera;
    scene->AddRootActor(cameraActor);
    cameras::CameraControllerManager& cameras = *m_Scene->GetCameraControllerManager();
    cameras.SetCameraComponent(camera);
    cameras.InitializeInGameCameras(m_Scene->GetPlayer());
    cameras.SnapToInGameCamera();
    if (debug::DebugMenuManager* menu = debug::DebugMenuManager::GetDebugMenuManager())
        if (const CameraEditorMaker& maker = CameraEditorMakerSlot())
            menu->Add(u"Camera", maker(m_Scene));
}

// ---- Step 5: race layer ----------------------------------------------------------------------

void EventLoaderTask::LoadRaceLayer()
{
    m_GameLayer = RaceViewMakers::Get().makeLayer(m_Scene, m_InputLayer, m_RaceComponent, m_DriverActionManager,
                                                  m_RaceDescription, this);
}

// ---- Steps 7 and 8: start --------------------------------------------------------------------

zo::String EventLoaderTask::GetModeLabel() const
{
    if (m_Multiplayer)
        return u"Multiplayer";
    zo::String label = u"SinglePlayer";
    if (m_QuickRace)
        return label + u" QuickRace";
    const bool cop = m_RaceDescription && m_RaceDescription->Tier && m_RaceDescription->Tier->IsCopTier;
    return label + (cop ? u" Cop" : u" Racer");
}

void EventLoaderTask::PostRaceStart()
{
    TesselWrapper* tracking = TesselWrapper::GetInstance();
    if (!tracking)
        return;
    const std::string car = zo::StringToStdString(m_TrackingCarLabel);
    const std::string mode = zo::StringToStdString(GetModeLabel());
    tracking->LogEvent(kTrackingRaceStart, 15, car.c_str(), 15, mode.c_str(), -1, nullptr);
}

void EventLoaderTask::StartEvent()
{
    if (const auto& achievements = RaceServices::Get().achievements)
        achievements->StartEvent(m_RaceComponent, m_LocalDriver);
    // The application finishes a two-device race's session on the main thread when it takes
    // the race layer; nothing of the session is touched here.
}

// ---- Cars ------------------------------------------------------------------------------------

std::shared_ptr<car::RaycastDriver> EventLoaderTask::LoadRaycastDriver(const Handle<car::CarDescriptionComponent>& car,
                                                                       const std::shared_ptr<car::Controller>& controller,
                                                                       const zo::String& name, bool player, bool cop,
                                                                       bool sound, zo::Color colour)
{
    if (!car)
    {
        Refuse(kErrorNoCar, "a car of the event has no car description");
        return nullptr;
    }
    auto driver = std::make_shared<car::RaycastDriver>(name, cop);
    driver->SetPowerUpManager(powerups::PowerUpManager::ForCar(cop));
    car::CarLoader loader;
    const std::shared_ptr<Actor> actor = loader.LoadPrefab(car->PrefabFilename, *m_Cache, colour);
    const auto body = Find<car::RaycastCarComponent>(actor);
    if (!body)
    {
        Refuse(kErrorNoCar, "car prefab " + zo::StringToStdString(car->PrefabFilename) +
                                " did not load or holds no drivable car");
        return nullptr;
    }
    // Every race car is followed along the track and can be damaged; a prefab that does not
    // bring the two gets them here.
    if (!Find<track::TrackPositionComponent>(actor))
        actor->AddComponent(component_ptr<Component>(new track::TrackPositionComponent()));
    if (!Find<car::HealthComponent>(actor))
    {
        component_ptr<car::HealthComponent> health(car::HealthComponent::Create());
        health->SetMaxHealth(100.0f);
        actor->AddComponent(component_ptr<Component>(health));
    }
    if (m_EnvironmentVariant && debug::Tweaks::GetDeviceTier() != 0)
    {
        const auto& map = cop ? m_EnvironmentVariant->copEnvironmentMap : m_EnvironmentVariant->racerEnvironmentMap;
        if (map)
            car::CarLoader::AddHemisphereMap(actor, map.get(), m_Scene->GetCameraControllerManager());
    }
    if (player)
        car::CarLoader::CreateNitroCameraSpaceEffect(actor);

    body->SetDriver(driver);
    // The driver takes the car's sound with the car.
    if (sound)
        actor->AddComponent(component_ptr<Component>(new car::CarSoundComponent(player, cop, car->SoundBaseName)));
    driver->SetVehicleActor(actor);
    driver->SetTrackComponent(m_Scene->GetTrackComponent());
    auto flareActor = std::make_shared<Actor>();
    component_ptr<car::GearChangeFlareComponent> flare(
        new car::GearChangeFlareComponent(body, Find<car::NitroComponent>(actor)));
    flareActor->AddComponent(component_ptr<Component>(flare));
    actor->AddChild(flareActor);
    if (!cop)
    {
        auto overdriveActor = std::make_shared<Actor>();
        overdriveActor->AddComponent(component_ptr<Component>(new car::OverdriveComponent(actor, player)));
        actor->AddChild(overdriveActor);
    }
    // The new update components join the scene's update layers.
    m_Scene->GetUpdateManager().RemoveActor(actor);
    m_Scene->GetUpdateManager().AddActor(actor);
    flare->Activate();

    driver->m_DefaultController = controller;
    auto autopilot = std::make_shared<car::AICarController>(m_Scene->GetTrafficManager(),
                                                            car::SteeringAssistController::AlongPath, true);
    autopilot->m_SimpleMode = true;
    driver->m_AIController = autopilot;

    if (player)
    {
        m_LocalDriver = driver;
        const zo::String& maker = car->Manufacturer;
        m_TrackingCarLabel = (maker.size() > 4 ? maker.substr(4) : zo::String()) + u" " + car->SoundBaseName;
    }
    return driver;
}

EventLoaderTask::ActorPtr EventLoaderTask::LoadChopper()
{
    ActorPtr chopper = LoadPrefab(kChopperPrefab);
    const auto component = Find<objects::ChopperComponent>(chopper);
    if (!component)
    {
        Refuse(kErrorNoChopper, "the helicopter prefab is missing or has no helicopter component");
        return nullptr;
    }
    component->SetSpotlightEnabled(m_EnvironmentVariant && m_EnvironmentVariant->enableChopperSpotlights);
    return chopper;
}

void EventLoaderTask::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kCameraEditorMakerSlot);
}

} // namespace event
} // namespace velmor
