#include "velmor/layers/RaceLayer.h"

#include "general/ui/FadeLayer.h"
#include "general/ui/ScreenFactory.h"
#include "TesselWrapper.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/CutscenePlayer.h"
#include "velmor/car/HemisphereMapComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceServices.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/layers/DeviceInputLayer.h"
#include "velmor/layers/DrivingPointerInputLayer.h"
#include "velmor/layers/GameUILayer.h"
#include "velmor/layers/HUDLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/rendering/EffectsManager.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/track/FogComponent.h"
#include "velmor/track/SkydomeComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/traffic/TrafficManager.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/debug/LineGraphics.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/ProcessContext.h"
#include "zo/Timer.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/World.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "microedition/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <LinearMath/btVector3.h>
#include <audio/Vector.h>

namespace velmor {
namespace layers {

namespace {

constinit const zo::ProcessSlot<RaceLayer::PhysicsEditorMaker> kPhysicsEditorMakerSlot{
    "race layers' physics editor maker", "main thread"};

// Every car's reflection as the frame's camera sees it, in driver order: the camera manager's
// blended camera (before shake and tilt), so that the reflections do not shake with the view.
void UpdateReflectionMaps(const VLMScene& scene, const cameras::CameraControllerManager& cameras)
{
    const Vectormath::Aos::Matrix4 inverseCamera = Vectormath::Aos::inverse(cameras.GetBlendedTransform());
    for (const auto& driver : scene.GetDrivers())
    {
        const auto& actor = driver ? driver->GetVehicleActor() : nullptr;
        if (!actor || !actor->GetTransformComponent())
            continue;
        zo::componentsold::component_ptr<car::HemisphereMapComponent> map(actor->GetComponent(car::HemisphereMapComponent::Type()));
        if (!map || !map->GetTexture())
            continue;
        const Vectormath::Aos::Matrix4 model = map->IsUsingCarTransform() ? actor->GetTransformComponent()->GetWorldTransform()
                                                                          : Vectormath::Aos::Matrix4::identity();
        map->GetTexture()->SetTransformTo(car::HemisphereMapComponent::TransformHemisphereMap(model, inverseCamera));
    }
}

// The 3D sound is heard from the player's car, moving with it, and facing the way the camera
// looks (before its shake), so that a car on the left of the picture is heard on the left.
// The camera looks down its -z with its y up. The audio engine's vectors have y and z swapped,
// which mirrors the world; the engine takes right as up x forward, which mirrors it back.
void PlaceListener(const VLMScene& scene)
{
    const auto& player = scene.GetPlayer();
    const auto sound = sound::SoundManager::GetSoundManager();
    if (!player || !player->GetRigidBodyComponent() || !sound)
        return;
    const auto audioVector = [](const Vectormath::Aos::Vector3& v) {
        return sound::BulletToAudio(btVector3(v.getX(), v.getY(), v.getZ()));
    };
    const audio::Vector position = audioVector(player->GetRigidBodyComponent()->GetPosition());
    const audio::Vector velocity = audioVector(player->GetRigidBodyComponent()->GetLinearVelocity());
    const auto& cameras = scene.GetCameraControllerManager();
    if (!cameras)
    {
        sound->Set3DListenerAttributes(&position, &velocity, nullptr, nullptr);
        return;
    }
    const Vectormath::Aos::Matrix4& view = cameras->GetBlendedTransform();
    const audio::Vector forward = audioVector(-view.getCol2().getXYZ());
    const audio::Vector up = audioVector(view.getCol1().getXYZ());
    sound->Set3DListenerAttributes(&position, &velocity, &forward, &up);
}

} // namespace

void RaceLayer::SetPhysicsEditorMaker(PhysicsEditorMaker maker)
{
    if (PhysicsEditorMaker* installed = zo::ProcessContext::GetCurrent().Get(kPhysicsEditorMakerSlot))
        *installed = std::move(maker);
}

void RaceLayer::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kPhysicsEditorMakerSlot);
}

RaceLayer::RaceLayer(std::shared_ptr<VLMScene> scene)
    : zo::Layer("RaceLayer"), m_Scene(std::move(scene)), m_EffectWorld(new ::m3g::World()),
      m_DepthClear(new ::m3g::Background())
{
    // The world is drawn over whatever is below (the sky dome is part of it): depth only, and
    // the colour too where the sky has one under the horizon (OnDraw).
    m_DepthClear->SetColorClearEnable(false);
    m_DepthClear->SetDepthClearEnable(true);
    event::RaceDisplay::SetCurrent(this);
    track::RaceStage::SetCurrent(this);
    // The cutscenes play in the race now running: the current race layer's.
    cameras::CutscenePlayer::SetRace({[] {
                                          const RaceLayer* layer = GetCurrent();
                                          return layer && layer->GetScene() ? layer->GetScene()->GetTrackComponent()
                                                                            : cameras::CutscenePlayer::TrackHandle();
                                      },
                                      [](float seconds) {
                                          if (RaceLayer* layer = GetCurrent())
                                              layer->PlayWhiteFlash(seconds);
                                      }});
    debug::DebugMenuManager* editors = debug::DebugMenuManager::GetDebugMenuManager();
    const PhysicsEditorMaker* maker = zo::ProcessContext::GetCurrent().Get(kPhysicsEditorMakerSlot);
    if (editors && maker && *maker && m_Scene && m_Scene->GetPhysicsWorld())
    {
        m_PhysicsEditor = (*maker)(*m_Scene->GetPhysicsWorld());
        if (m_PhysicsEditor)
            editors->Add(u"Physics", m_PhysicsEditor);
    }
}

RaceLayer::RaceLayer(std::shared_ptr<VLMScene> scene, std::shared_ptr<zo::Layer> input,
                     const zo::componentsold::component_ptr<event::RaceComponent>& race)
    : RaceLayer(std::move(scene))
{
    m_Input = std::move(input);
    m_Race = race;
    if (const auto sound = sound::SoundManager::GetSoundManager())
        sound->SetMasterPitch(0.0f);
    m_Self = std::make_shared<RaceLayer*>(this);
    KeepRoadblocksClear();
    if (m_Scene && m_Scene->GetPhysicsWorld())
    {
        std::weak_ptr<RaceLayer*> self = m_Self;
        m_Scene->GetPhysicsWorld()->AddPostTransformUpdateCallback(
            [self](const zo::Timestep& step) {
                if (const auto layer = self.lock())
                    (*layer)->OnFixedUpdate(step);
            },
            -10);
    }
}

void RaceLayer::KeepRoadblocksClear()
{
    // A roadblock comes into play only where no race car is within the gap asked for and no
    // traffic car within kRoadblockTrafficGap, and the traffic at it moves on; the race's
    // scene answers both while this layer lives.
    track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
    std::weak_ptr<RaceLayer*> self = m_Self;
    objects.m_ClearanceTest = [self](float distance, float gap) {
        const auto layer = self.lock();
        const VLMScene* scene = layer ? (*layer)->GetScene().get() : nullptr;
        return !scene || (scene->IsSpawnPointClear(distance - gap, distance + gap, event::GameObjectFlags::Drivers) &&
                          scene->IsSpawnPointClear(distance - kRoadblockTrafficGap, distance + kRoadblockTrafficGap,
                                                   event::GameObjectFlags::Traffic));
    };
    objects.m_TrafficClearer = [self](float distance) {
        const auto layer = self.lock();
        const VLMScene* scene = layer ? (*layer)->GetScene().get() : nullptr;
        if (scene && scene->GetTrafficManager())
            scene->GetTrafficManager()->MoveCarsAwayFrom(distance);
    };
    objects.m_RoadTestsOwner = this;
}

RaceLayer::~RaceLayer()
{
    // The manager outlives the race; a later race layer's tests stand in its place already.
    if (track::SpecialObjectManager& objects = track::SpecialObjectManager::Get(); objects.m_RoadTestsOwner == this)
    {
        objects.m_ClearanceTest = nullptr;
        objects.m_TrafficClearer = nullptr;
        objects.m_RoadTestsOwner = nullptr;
    }
    if (track::RaceStage::GetCurrent() == this)
        track::RaceStage::SetCurrent(nullptr);
    if (event::RaceDisplay::GetCurrent() == this)
        event::RaceDisplay::SetCurrent(nullptr);
    if (m_Race && event::RaceComponent::GetRaceInProgress() == m_Race.get())
        event::RaceComponent::SetRaceInProgress(nullptr);
    // The scene and its cameras may outlive the layer; the cars must not shake them once the
    // race has gone.
    if (m_Scene && m_Scene->GetCameraControllerManager() &&
        cameras::CameraControllerManager::GetRaceCameraManager() == m_Scene->GetCameraControllerManager().get())
        cameras::CameraControllerManager::SetRaceCameraManager(nullptr);
    // Its items reach the world by reference: out before the scene goes. Only this layer's
    // editor: a later race's may stand at the same path.
    if (m_PhysicsEditor)
        if (debug::DebugMenuManager* editors = debug::DebugMenuManager::GetDebugMenuManager())
            editors->Remove(m_PhysicsEditor);
}

void RaceLayer::LoadHUD(zo::Task*)
{
    if (!m_Race)
        return;
    m_HUD = HUDLayer::Create(m_Scene, m_Race);
    // The HUD claims its buttons' touches from the driving input (none without touch driving).
    m_HUD->Load(std::dynamic_pointer_cast<DrivingPointerInputLayer>(m_Input));
}

void RaceLayer::RegisterRaceViewMakers()
{
    event::RaceViewMakers& makers = event::RaceViewMakers::Get();
    makers.makeInput = [] { return std::shared_ptr<event::DrivingInput>(std::make_shared<DeviceInputLayer>()); };
    // The player's options as the game holds them: the race cameras roll with the device while
    // horizon tilt is on; the HUD shows the chosen units and keeps the camera option.
    makers.makeScene = [] {
        auto scene = std::make_shared<VLMScene>();
        if (const std::shared_ptr<gamedata::Options>& options = event::RaceServices::Get().options)
            scene->GetCameraControllerManager()->SetOptions(options);
        return std::shared_ptr<event::RaceScene>(scene);
    };
    // The scene is the one makeScene made.
    makers.makeLayer =
        [](const std::shared_ptr<event::RaceScene>& raceScene, const std::shared_ptr<event::DrivingInput>& input,
           const zo::componentsold::component_ptr<event::RaceComponent>& race,
           const std::shared_ptr<driveractions::DriverActionManager>& driverActions,
           const zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>& description,
           zo::Task* task) {
            HUDLayer::SetPlayerOptions(event::RaceServices::Get().options);
            const auto scene = std::static_pointer_cast<VLMScene>(raceScene);
            auto layer =
                std::make_shared<RaceLayer>(scene, std::dynamic_pointer_cast<DrivingPointerInputLayer>(input), race);
            layer->SetDriverActionManager(driverActions);
            layer->LoadHUD(task);
            layer->SetRaceDescription(description);
            return layer;
        };
}

std::shared_ptr<event::RaceScene> RaceLayer::GetRaceScene() const
{
    return m_Scene;
}

std::shared_ptr<track::TrackScene> RaceLayer::GetTrackScene() const
{
    return m_Scene;
}

event::RaceHUD* RaceLayer::GetRaceHUD() const
{
    return m_HUD.get();
}

void RaceLayer::SetDriverActionManager(const std::shared_ptr<driveractions::DriverActionManager>& manager)
{
    m_DriverActions = manager;
    if (m_Race && manager)
        driveractions::DriverActionManager::ReportPointsTo(*m_Race, manager);
}

void RaceLayer::SetRaceDescription(
    const zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>& race)
{
    m_RaceDescription = race;
}

void RaceLayer::SetPaused(bool paused)
{
    if (m_HUD)
        m_HUD->SetVisible(!paused);
    m_Paused = paused;
}

void RaceLayer::SetOrientation(const std::shared_ptr<zo::Orientation>& orientation)
{
    zo::Layer::SetOrientation(orientation);
    const auto& cameras = m_Scene ? m_Scene->GetCameraControllerManager() : nullptr;
    if (cameras && cameras->GetCameraComponent() && GetHeight() > 0)
        cameras->GetCameraComponent()->GetCamera()->SetAspectRatio(static_cast<float>(GetWidth()) /
                                                                   static_cast<float>(GetHeight()));
}

void RaceLayer::SetSimulationSpeed(float speed)
{
    m_TimestepScale = speed;
    if (m_Scene && m_Scene->GetPhysicsWorld())
        m_Scene->GetPhysicsWorld()->timeScale = speed;
}

bool RaceLayer::OnEvent(const zo::Event& event)
{
    if (m_Race && m_Race->Event(event))
        return true;
    // The scorer follows the race's state changes; it claims every event, so its answer is not
    // passed on.
    if (m_DriverActions)
        m_DriverActions->OnEvent(event);
    if (event.GetId() != zo::LayerInsertEvent::kId || !m_Race)
        return false;
    m_Scene->GetUpdateManager().Activate();
    if (!m_HUD)
        LoadHUD(nullptr); // every race has a HUD to put flashes and fades above
    if (zo::LayerStack* stack = GetStack())
    {
        if (m_Input)
            stack->InsertAbove(*this, m_Input);
        if (m_HUD)
            stack->InsertAbove(*this, m_HUD);
        if (m_GameUILayer)
            stack->InsertAbove(*this, m_GameUILayer);
    }
    // The race being driven, for whoever asks without holding the layer (the scorer, the AI).
    event::RaceComponent::SetRaceInProgress(m_Race.get());
    // Its cameras, for the cars that act on them: a blow shakes the view, the player's gear
    // changes reach the chase camera, the nitro and overdrive streaks ride in front of it.
    cameras::CameraControllerManager::SetRaceCameraManager(m_Scene->GetCameraControllerManager().get());
    m_Race->StartRace();
    // A two-player race waits at the start gate (the pause screen's ready and clock sync).
    if (multiplayer::VLMMultiplayer* session = multiplayer::VLMMultiplayer::GetInstance(); session && m_Race->IsMultiplayer())
    {
        // The gate holds the race before its first step: its cameras stand where the intro
        // starts, so that the track and the cars show behind the wait.
        if (const auto& cameras = m_Scene->GetCameraControllerManager())
        {
            const zo::Timestep still{0};
            cameras->UpdateControllers(still);
            cameras->UpdateCompositeCamera(still);
        }
        session->SetState(multiplayer::VLMMultiplayer::kStateStartGate);
    }
    return false;
}

zo::Timestep RaceLayer::RaceStep(const zo::Timestep& step) const
{
    if (m_TimestepScale == 1.0f)
        return debug::DebugOptions::ApplyInEventSlowMotionScale(step);
    const float scaled = std::max(m_TimestepScale * static_cast<float>(step.m_Milliseconds), 1.0f);
    return zo::Timestep{static_cast<int32_t>(scaled)};
}

bool RaceLayer::OnUpdate(const zo::Timestep& step)
{
    if (m_RestartFade)
    {
        if (m_RestartFade->FadeFinished() && m_RestartPending)
            CarryOutRestart();
        else if (m_RestartFade->FadeFinished())
        {
            if (GetStack())
                GetStack()->Remove(m_RestartFade);
            m_RestartFade.reset();
        }
        if (m_RestartPending)
            return false;
    }
    if (!m_Race)
        return false;
    multiplayer::VLMMultiplayer* session =
        m_Race->IsMultiplayer() ? multiplayer::VLMMultiplayer::GetInstance() : nullptr;
    // An agreed rematch restarts the race; its intro reopens the start gate.
    if (session && session->GetState() == multiplayer::VLMMultiplayer::kStateRematch && m_Race->IsInIntro())
        session->SetState(multiplayer::VLMMultiplayer::kStateStartGate);
    if (m_Race->Completed() && m_ResultsShown)
    {
        if (session)
            session->OnUpdate(step);
        return false;
    }
    const zo::Timestep raceStep = RaceStep(step);
    m_Scene->Update(raceStep);
    if (m_DriverActions)
        m_DriverActions->OnUpdate(raceStep);
    m_Race->FrameUpdate(raceStep);
    m_Scene->UpdateDriverSounds(raceStep);
    PlaceListener(*m_Scene);
    // After the physics steps: the session's clock keeping (catching up with an agreement,
    // rejoining the agreed time) sees the race clock with this frame's time in it. Before them,
    // a long frame's steps landed on top of a clock just set to the agreed time, and it ran
    // that far ahead of the peer's.
    if (session)
        session->OnUpdate(step);
    if (m_Race->Completed() && !m_ResultsShown)
    {
        // Shown once: the race stays frozen under it until a restart.
        m_ResultsShown = true;
        general::ui::ScreenFactory* screens = general::ui::ScreenFactory::Get();
        const std::shared_ptr<zo::Layer> screen = screens ? screens->MakeScreen(kRaceResultsScreen) : nullptr;
        if (screen && GetStack())
            GetStack()->Push(screen);
        if (!m_Race->IsMultiplayer())
            PostTracking(kTrackingComplete);
    }
    return false;
}

void RaceLayer::OnFixedUpdate(const zo::Timestep& step)
{
    if (!m_Race)
        return;
    const zo::Timestep fixed = debug::DebugOptions::ApplyInEventSlowMotionScale(step);
    const auto& achievements = event::RaceServices::Get().achievements;
    if (achievements && m_Race->IsInRaceState())
        achievements->UpdateEvent(step);
    m_RaceClock += fixed.m_Milliseconds;
    m_Race->FixedUpdate(fixed);
}

void RaceLayer::BeginRestart()
{
    if (m_RestartFade)
        return;
    m_RestartFade = std::make_shared<general::ui::FadeLayer>();
    if (GetStack())
    {
        if (!m_HUD || !GetStack()->InsertAbove(*m_HUD, m_RestartFade))
            GetStack()->InsertAbove(*this, m_RestartFade);
    }
    m_RestartFade->FadeOut();
    m_RestartPending = true;
    if (!m_Race || !m_Race->IsMultiplayer())
        PostTracking(kTrackingRestart);
}

void RaceLayer::CarryOutRestart()
{
    m_RestartPending = false;
    m_ResultsShown = false;
    m_RaceClock = 0;
    m_TimestepScale = 1.0f;
    if (const auto sound = sound::SoundManager::GetSoundManager())
        sound->SetMasterPitch(0.0f);
    if (m_Race)
        m_Race->Reset();
    // Smoke, sparks and flares of the abandoned attempt would otherwise play on over the new start.
    if (m_Scene && m_Scene->GetEffectsManager())
        m_Scene->GetEffectsManager()->Reset();
    if (m_DriverActions)
        m_DriverActions->Reset();
    if (const auto& achievements = event::RaceServices::Get().achievements)
        achievements->Reset();
    m_MinimapFrameCounter = 0;
    if (m_HUD)
        m_HUD->SetVisible(true);
    m_Paused = false;
    m_RestartFade->FadeIn();
}

void RaceLayer::PlayWhiteFlash(float seconds)
{
    PlayColouredFlash(seconds, 205.0f, 205.0f, 205.0f, 255.0f);
}

void RaceLayer::PlayColouredFlash(float seconds, float red, float green, float blue, float alpha)
{
    auto flash = std::make_shared<general::ui::SFXQuadLayer>(seconds, red, green, blue, alpha);
    flash->m_BlendMode = kFlashBlendMode;
    if (!GetStack())
        return;
    if (!m_HUD || !GetStack()->InsertAbove(*m_HUD, flash))
        GetStack()->InsertAbove(*this, flash);
}

void RaceLayer::PostTracking(int32_t type)
{
    TesselWrapper* tracking = TesselWrapper::GetInstance();
    if (!tracking)
        return;
    // The event's file name stem (after the last '/', before the first '.').
    std::string prefab;
    if (m_RaceDescription)
    {
        const std::string path = zo::StringToStdString(m_RaceDescription->EventPrefabPath);
        const size_t slash = path.rfind('/');
        const size_t start = slash == std::string::npos ? 0 : slash + 1;
        const size_t dot = path.find('.');
        prefab = path.substr(start, dot == std::string::npos || dot < start ? std::string::npos : dot - start);
        const auto& tier = m_RaceDescription->Tier;
        if (!m_Race->IsQuickRace() && tier && !tier->TierName.empty())
            prefab = "T" + zo::StringToStdString(tier->TierName.substr(tier->TierName.size() - 1)) + " " + prefab;
    }
    const std::string description = "QuickRace";
    tracking->LogEvent(type, 15, description.c_str(), 15, prefab.c_str(), -1, nullptr);
}

void RaceLayer::OnDrawOffscreen(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    if (m_HUD && (debug::Tweaks::GetDeviceTier() != 0 || m_MinimapFrameCounter == 0))
        m_HUD->RenderMinimapTexture(renderer);
    m_MinimapFrameCounter = (m_MinimapFrameCounter + 1) % 5;
}

void RaceLayer::OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    if (!m_Scene || !m_Scene->GetScene())
        return;
    const auto& track = m_Scene->GetTrackComponent();
    const auto& cameras = m_Scene->GetCameraControllerManager();
    // The frame starts at the sky's colour under the horizon where the track has one: its dome
    // stops there and leaves the rest, mostly covered by the land, to the clear.
    uint32_t under = 0;
    const bool sky = track && track->GetSkydome() && track->GetSkydome()->GetColourUnderHorizon(under);
    m_DepthClear->SetColorClearEnable(sky);
    if (sky)
        m_DepthClear->SetColor(static_cast<int>(under));
    if (cameras && cameras->GetCameraComponent())
    {
        // The race camera: the composite the camera manager wrote after the physics.
        const Vectormath::Aos::Matrix4& world = cameras->GetCameraWorldTransform();
        const Vectormath::Aos::Matrix4& projection = cameras->GetCameraComponent()->GetProjectionTransform();
        const Vectormath::Aos::Matrix4 view = Vectormath::Aos::inverse(world);
        renderer->Clear(m_DepthClear.get());
        renderer->SetCamera(cameras->GetCameraComponent(), projection, world, view);
        m_ViewProjection = projection * view;
        // The layers above draw later this frame: the HUD's markers and the floating
        // messages project the cars with this camera.
        if (m_HUD)
            m_HUD->SetCameraView(m_ViewProjection, world);
        if (auto* ui = dynamic_cast<GameUILayer*>(m_GameUILayer.get()))
            ui->SetViewProjection(m_ViewProjection);
        UpdateReflectionMaps(*m_Scene, *cameras);
    }
    else if (sky)
    {
        // Under a camera the caller set (a tool's, a test's), over the depth it cleared: the
        // sky's colour alone.
        m_DepthClear->SetDepthClearEnable(false);
        renderer->Clear(m_DepthClear.get());
        m_DepthClear->SetDepthClearEnable(true);
    }
    renderer->SetFog(track && track->GetFog() ? track->GetFog()->GetFog() : nullptr);
    renderer->Render(m_Scene->GetScene());
    // The effect models outside the actors (boost glows, flares, camera streaks), under the
    // same camera and fog, over the scene's depth.
    renderer->Render(static_cast<const ::m3g::Node*>(m_EffectWorld.get()), nullptr);
    renderer->SetFog(nullptr);
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    if (tweaks && tweaks->CollisionsRenderCollisionInfo && m_Scene->GetPhysicsWorld())
        m_Scene->GetPhysicsWorld()->RenderCCDOBBs();
    // The frame's debug lines, unfogged and on top of the scene, under the same camera.
    if (zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(kDebugLineCapacity))
        lines->Flush(renderer);
}

} // namespace layers
} // namespace velmor
