#include "velmor/app/Application.h"
#include "zo/FatalLoadFailure.h"

#include "multiplayer/wifi/Socket.h"

#include "multiplayer/ConnectionManager.h"
#include "general/components/GeneralComponentTypes.h"
#include "velmor/car/CarComponentTypes.h"
#include "velmor/car/GameAccelerometer.h"
#include "velmor/debug/CameraControllerManagerEditor.h"
#include "velmor/debug/CarEditor.h"
#include "velmor/debug/CareerEditor.h"
#include "velmor/debug/Cheats.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/debug/PhysicsWorldEditor.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceComponentTypes.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/layers/DeviceInputLayer.h"
#include "general/ui/FadeLayer.h"
#include "velmor/layers/HUDLayer.h"
#include "velmor/layers/GameUILayer.h"
#include "velmor/layers/IntroSplashLayer.h"
#include "velmor/layers/LoadingScreenLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/layers/debug/TrackPreviewLayerEditor.h"
#include "velmor/mainmenu/MainMenuLayer.h"
#include "velmor/mainmenu/MainMenuLoaderTask.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/multiplayer/GameLobbyNetwork.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/gamedata/MultiplayerEventsDescriptionComponent.h"
#include "velmor/multiplayer/MultiplayerFacade.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/PhysicsComponentTypes.h"
#include "velmor/track/TrackComponentTypes.h"
#include "velmor/traffic/TrafficComponents.h"
#include "velmor/save/SaveGame.h"
#include "velmor/showroom/ShowroomLoaderTask.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "general/ui/LocaleUtilities.h"
#include "velmor/tips/PopUpTipManager.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/menus/MenuScreens.h"
#include "velmor/ui/pause/PauseLayoutLayer.h"
#include "velmor/ui/options/OptionsLayoutLayer.h"
#include "velmor/ui/help/HelpLegalLayoutLayer.h"
#include "velmor/ui/pause/MultiplayerPauseLayoutLayer.h"
#include "velmor/ui/carselect/CarSelectLayoutLayer.h"
#include "velmor/ui/lobby/MultiplayerLayoutLayer.h"
#include "velmor/ui/promo/UpsellLayoutLayer.h"
#include "velmor/ui/quickrace/QuickRaceLayoutLayer.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/results/ResultScreens.h"
#include "zo/BackgroundLayer.h"
#include "zo/Color.h"
#include "zo/IView.h"
#include "zo/LayerStack.h"
#include "zo/Path.h"
#include "zo/Platform.h"
#include "zo/String.h"
#include "zo/VFS.h"
#include "zo/componentsold/EngineComponentTypes.h"
#include "zo/debug/DebugMenu.h"
#include "zo/log/Log.h"
#include "zo/m3g/Loader.h"

#include "microedition/render/Renderer.h"

#include <KorvStdC/Random.h>

#include <mutex>

namespace zo {
namespace app {

namespace {

log::LogBuffer s_ApplicationLog(u"Application", &log::trace, true, false);

// Device types whose screens take the doubled and the tripled interface packs.
bool UsesDoubleSizePacks(int type)
{
    switch (type)
    {
    case 4: case 5: case 6: case 8: case 9: case 18: case 19: case 21:
        return true;
    default:
        return false;
    }
}

bool UsesTripleSizePacks(int type)
{
    return type == 10 || type == 20 || type == 22;
}

// Runs work through the runner, or here when there is none.
bool RunOn(const Application::MainThreadRunner& mainThread, const std::function<void()>& work)
{
    if (mainThread)
        return mainThread(work);
    work();
    return true;
}

// The component types the tracks, cars and race rules are read with (the descriptions'
// own types are GameData's).
void RegisterWorldComponentTypes()
{
    static const bool once = [] {
        componentsold::RegisterEngineComponentTypes();
        ::general::components::RegisterGeneralComponentTypes();
        velmor::physics::RegisterPhysicsComponentTypes();
        velmor::track::RegisterTrackComponentTypes();
        velmor::traffic::RegisterTrafficComponentTypes();
        velmor::car::RegisterCarComponentTypes();
        velmor::event::RegisterRaceComponentTypes();
        return true;
    }();
    (void)once;
}

} // namespace

Application::Application()
{
    // Every event the game loads builds its race scene, driving input and race layer so.
    velmor::layers::RaceLayer::RegisterRaceViewMakers();
    // A screen smaller than the layouts' smallest is laid out at that size and drawn scaled
    // down, so every screen and the HUD read as they do there.
    if (GetLayerStack())
        GetLayerStack()->SetMinimumLayoutSize(velmor::ui::ScreenContext::kSmallestLaidOutWidth,
                                              velmor::ui::ScreenContext::kSmallestLaidOutHeight);
}

Application::~Application()
{
    WaitForStartup();
    WaitForEventLoad();
    velmor::ui::FrontEnd::Detach();
    velmor::event::RaceServices::Get() = velmor::event::RaceServices();
    velmor::gamedata::TierDescriptionComponent::SetLoadEventFunction(nullptr);
    velmor::layers::LoadingScreenLayer::SetReturnToFrontEnd({});
    velmor::layers::IntroSplashLayer::SetMainMenuTaskMaker(nullptr);
    velmor::event::EventLoaderTask::SetCameraEditorMaker(nullptr);
    velmor::ui::CareerStatsLayoutLayer::SetFrontEndLoader(nullptr);
    velmor::ui::CareerStatsLayoutLayer::SetShowroomLoader(nullptr);
    SetMultiplayer(nullptr);
    // Only this application's network is withdrawn: a test may have installed its own.
    if (m_LobbyNetwork && &velmor::ui::GetLobbyNetwork() == m_LobbyNetwork.get())
        velmor::ui::SetLobbyNetwork(nullptr);
    m_LobbyNetwork.reset();
    // The tips and the track preview's editor hold this object's layer stack.
    if (velmor::tips::PopUpTipManager* tips = velmor::tips::PopUpTipManager::GetInstance();
        tips && tips->GetLayerStack() == GetLayerStack())
        tips->SetLayerStack(nullptr);
    if (velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
        editors->Remove(velmor::debug::TrackPreviewLayerEditor::kMenuPath);
    // The loader never keeps the freed cache as its default: loads after it have their own.
    m3g::Loader::ClearDefaultObjectCache(m_ObjectCache);
}

Application* Application::GetApplication()
{
    // The first call is the game module's, on the main thread, before any loader thread runs.
    if (IApplication::GetApplication() == nullptr)
        IApplication::SetFactory([] { return new Application(); });
    return dynamic_cast<Application*>(IApplication::GetApplication());
}

Application* Application::Current()
{
    return dynamic_cast<Application*>(IApplication::GetApplication());
}

Korv::StdC::RandomLinearCongruential* Application::GetRandomFast()
{
    return ProcessContext::GetCurrent().Get(kRandomFastSlot);
}

int32_t Application::GameStep(int32_t rawMilliseconds, bool synchronised)
{
    Timestep step;
    step.m_Milliseconds = RawStep(rawMilliseconds);
    // Both devices of a synchronised race step by the same clock: no slow motion, no cap.
    if (synchronised)
        return step.m_Milliseconds;
    step = velmor::debug::DebugOptions::ApplyGlobalSlowMotionScale(step);
    return step.m_Milliseconds >= kMaxGameStepMilliseconds ? kMaxGameStepMilliseconds : step.m_Milliseconds;
}

const char16_t* Application::LayoutDataForDeviceType(int deviceType)
{
    static constexpr const char16_t* kFiles[] = {
        nullptr,
        u"/published/layoutdata/layouts_iphone4.xml.sb",
        u"/published/layoutdata/layouts_iphone5.xml.sb",
        u"/published/layoutdata/layouts_iphone6.xml.sb",
        u"/published/layoutdata/layouts_iphone6pzoom.xml.sb",
        u"/published/layoutdata/layouts_iphone6p.xml.sb",
        u"/published/layoutdata/layouts_iphonex.xml.sb",
        u"/published/layoutdata/layouts_ipad.xml.sb",
        u"/published/layoutdata/layouts_ipad3.xml.sb",
        u"/published/layoutdata/layouts_ipad3.xml.sb",
        u"/published/layoutdata/layouts_ipadpro.xml.sb",
        u"/published/layoutdata/layouts_h480.xml.sb",
        u"/published/layoutdata/layouts_h540.xml.sb",
        u"/published/layoutdata/layouts_h640.xml.sb",
        u"/published/layoutdata/layouts_h600.xml.sb",
        u"/published/layoutdata/layouts_h720.xml.sb",
        u"/published/layoutdata/layouts_h768.xml.sb",
        u"/published/layoutdata/layouts_h800.xml.sb",
        u"/published/layoutdata/layouts_h1080.xml.sb",
        u"/published/layoutdata/layouts_h1200.xml.sb",
        u"/published/layoutdata/layouts_h1440.xml.sb",
        u"/published/layoutdata/layouts_h1536.xml.sb",
        u"/published/layoutdata/layouts_h1600.xml.sb",
    };
    if (deviceType >= 1 && deviceType <= 22)
        return kFiles[deviceType];
    return kDefaultLayoutData;
}

// ---- creation and life cycle ----

void Application::OnCreate()
{
    M3GApplication::OnCreate(); // mounts, view, renderer, glyph page, debug overlays
    velmor::car::GameAccelerometer::GetGameAccelerometer();
    m3g::Loader::SetDefaultObjectCache(m_ObjectCache);
    GetLayerStack()->Push(std::make_shared<BackgroundLayer>(Color::BLACK.GetARGB(), kBackgroundLayerName));
}

void Application::CreateInitialMounts()
{
    M3GApplication::CreateInitialMounts();
    Platform* platform = Platform::GetPlatform();
    VFS* vfs = VFS::GetVFS();
    if (platform == nullptr || vfs == nullptr)
        return;
    const String resources = platform->GetResourcePath();
    if (resources.empty())
        return;
    // A later mount hides the same-named packs of the bundle's own folder; packs only the
    // bundle has stay reachable.
    const int type = platform->GetDeviceType();
    const char16_t* variant = UsesDoubleSizePacks(type)   ? u"/published/texturepacks_ui.2x"
                              : UsesTripleSizePacks(type) ? u"/published/texturepacks_ui.3x"
                                                          : nullptr;
    if (variant)
        vfs->Mount(platform->GetFileSystem(), Path::Join(resources, variant), u"/published/texturepacks_ui");
}

std::shared_ptr<IView> Application::CreateM3GView()
{
    GLESConfig config;
    if (m_Tier != 0)
    {
        config.m_RedSize = 8;
        config.m_GreenSize = 8;
        config.m_BlueSize = 8;
        config.m_AlphaSize = 8;
    }
    std::shared_ptr<IView> view = IViewGLES::CreateViewGLES(m_EventListener, config);
    if (view)
        view->SetOrientation(CreateInitialOrientation(view));
    return view;
}

bool Application::OnEvent(const Event& event)
{
    if (GetLayerStack())
        GetLayerStack()->OnEvent(event);
    return true;
}

namespace {

void ClearPendingInput()
{
    if (Platform* platform = Platform::GetPlatform())
        if (const std::shared_ptr<IView> view = platform->GetView())
            view->ClearInput();
}

} // namespace

void Application::OnActivate()
{
    M3GApplication::OnActivate();
    m_FocusLost = false;
    ClearPendingInput();
    // The module's sound host sets the sound up and unmutes it on every activation.
    OnEvent(ResumedGameEvent());
    if (!m_Activated && GetLayerStack())
    {
        m_Activated = true;
        PushStartLayer();
    }
}

void Application::PushStartLayer()
{
    GetLayerStack()->Push(std::make_shared<velmor::layers::IntroSplashLayer>());
}

bool Application::OnBackPressed()
{
    if (!GetLayerStack())
        return true;
    // The topmost visible screen that shows a way back takes the key: its button whose entity
    // is the pause's resume, a back or a cancel, drawn on the page the screen is on (a screen
    // of several pages holds the buttons of all of them). A dialog or a tip keeps the key
    // from the screens under it, as it keeps their taps (the tip goes at the key itself).
    const LayerStack::LayerList layers = GetLayerStack()->GetLayers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    {
        const auto screen = std::dynamic_pointer_cast<velmor::ui::LayoutLayer>(*it);
        if (!screen || !screen->IsVisible())
            continue;
        if (screen->TapShownButton({u"HLP_PAUSE", u"BTN_BACK", u"BTN_CANCEL"}))
            return false;
        const int32_t id = screen->GetCurrentScreenId();
        if (velmor::ui::LayoutLayer::IsDialogScreen(id) || id == velmor::ui::kPopupTipScreen)
            return false;
    }
    if (velmor::layers::DeviceInputLayer::Get() == nullptr)
        return true;
    if (m_RaceLayer && !m_RaceLayer->IsPaused() && m_RaceLayer->GetRaceComponent() &&
        m_RaceLayer->GetRaceComponent()->ShouldDrawHUD() && m_RaceLayer->GetHUD())
        m_RaceLayer->GetHUD()->OnPauseTapped();
    return false;
}

void Application::OnStartRestoringOGLContext()
{
    if (!GetLayerStack())
        return;
    if (auto screen = velmor::layers::LoadingScreenLayerRestoreGL::ForRenderer(GetRenderer().get()))
        GetLayerStack()->Push(screen);
}

void Application::OnDeactivate()
{
    ClearPendingInput();
    // The game is saved before anything can end the process in the background; while start-up
    // still fills the game's data on its thread there is nothing of the player's to save yet.
    bool startupRunning = false;
    {
        std::lock_guard<std::mutex> hold(m_StartupLock);
        startupRunning = m_RunningStartup != nullptr;
    }
    if (!startupRunning)
        if (const std::shared_ptr<velmor::save::SaveGame>& save = GetSaveGame())
            save->Save(velmor::save::SaveGame::s_FilepathBin);
    m_FocusLost = true;
    // A two-player session cannot wait in the background: the peer is told at once.
    if (m_Multiplayer)
    {
        m_Multiplayer->PauseMultiplayer();
        m_Multiplayer->ShutdownOnApplicationSuspended();
    }
    M3GApplication::OnDeactivate();
}

void Application::OnSuspend()
{
    ClearPendingInput();
    if (multiplayer::ConnectionManager* connection = multiplayer::ConnectionManager::GetConnectionManager())
        connection->OnSuspended();
    if (m_Multiplayer)
        m_Multiplayer->ShutdownOnApplicationSuspended();
    M3GApplication::OnSuspend();
}

void Application::OnDestroy()
{
    WaitForStartup();
    if (const std::shared_ptr<velmor::save::SaveGame>& save = GetSaveGame())
        save->Save(velmor::save::SaveGame::s_FilepathBin);
    if (velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
        editors->Clear();
    m_RaceLayer.reset();
    m_GameUILayer.reset();
    // The session ends before the connection it runs on.
    SetMultiplayer(nullptr);
    if (multiplayer::ConnectionManager* connection = multiplayer::ConnectionManager::GetConnectionManager())
        connection->Destroy();
    M3GApplication::OnDestroy();
}

void Application::OnUserMusicPlay()
{
    const std::shared_ptr<velmor::gamedata::Options>& options = GetOptions();
    if (const std::shared_ptr<velmor::sound::SoundManager> sound = velmor::sound::SoundManager::GetSoundManager())
        sound->OnUserMusicStarted(options ? options->MusicVolume.GetValue() : -1.0f);
}

void Application::OnUserMusicStop()
{
    const std::shared_ptr<velmor::gamedata::Options>& options = GetOptions();
    if (const std::shared_ptr<velmor::sound::SoundManager> sound = velmor::sound::SoundManager::GetSoundManager())
        sound->OnUserMusicStopped(options ? options->MusicVolume.GetValue() : -1.0f);
}

void Application::OnRunLoopTick()
{
    // Without focus nothing is updated or drawn until the next activation.
    if (m_FocusLost)
        return;
    M3GApplication::OnRunLoopTick();
    // The two-player socket is read here, once a frame after it is drawn, in every run: without
    // it a player who walks to the two-player screens never hears a host's answer or a
    // joiner's request, and no session forms.
    multiplayer::wifi::Socket::_TickNetworking();
}

void Application::OnUpdate()
{
    const multiplayer::ConnectionManager* connection = multiplayer::ConnectionManager::GetConnectionManager();
    const int32_t raw = m_GameTimer.Tick();
    Timestep step;
    step.m_Milliseconds = GameStep(raw, connection && connection->IsSynchronised());
    Step(step);
}

void Application::Step(const Timestep& step)
{
    multiplayer::ConnectionManager* connection = multiplayer::ConnectionManager::GetConnectionManager();
    if (connection)
        connection->OnUpdate(step);
    if (m_LobbyNetwork)
        m_LobbyNetwork->OnUpdate(step);
    TakeCompletedEventLoads();
    velmor::ui::LayoutLayerFactory::GetInstance()->OnUpdate(step);
    if (GetLayerStack())
        GetLayerStack()->OnUpdate(step);
    // The sound's own step (the module's frame clock) is not scaled or capped.
    if (connection)
        connection->FlushOutgoingEvents();
}

void Application::OnFrameNotDrawn()
{
    // The sound's glides go on whether or not the frame is drawn.
    Application::OnPostRender();
}

void Application::OnPostRender()
{
    if (counterall++ % 5 == 0)
        if (const std::shared_ptr<velmor::sound::SoundManager> sound = velmor::sound::SoundManager::GetSoundManager())
            sound->UpdateInterpolatedUserProperties(false);
}

// ---- start-up ----

void Application::PreInit()
{
    m_GameData.PreInit();
    general::ui::LocaleUtilities::LoadStrings(GetOptions()->Locale.GetValue());
}

bool Application::InitLoadingLayout(const MainThreadRunner& mainThread)
{
    Platform* platform = Platform::GetPlatform();
    const String path = LayoutDataForDeviceType(platform ? platform->GetDeviceType() : 0);
    if (s_ApplicationLog.enabled)
        s_ApplicationLog.stream << "Layouts selected: " << StringToStdString(path) << "\n";
    velmor::ui::LayoutLayerFactory* factory = velmor::ui::LayoutLayerFactory::GetInstance();
    // The screen factory belongs to the main thread; the pack cache may load here.
    bool loaded = factory->IsLayoutDataLoaded();
    String tried = path; // the file that failed last: the one the message names
    RunOn(mainThread, [&] {
        if (factory->IsLayoutDataLoaded())
            return;
        loaded = factory->LoadLayoutData(path);
        // A build that ships only the default layouts serves every screen size with them.
        if (!loaded && path != kDefaultLayoutData)
        {
            if (s_ApplicationLog.enabled)
                s_ApplicationLog.stream << "Layouts selected: " << StringToStdString(kDefaultLayoutData) << " (no "
                                        << StringToStdString(path) << ")\n";
            tried = kDefaultLayoutData;
            loaded = factory->LoadLayoutData(kDefaultLayoutData);
        }
    });
    // Without layouts no screen can show: the game cannot start.
    if (!loaded)
        zo::ReportFatalLoadFailure("the layout data " + StringToStdString(tried) + " does not load (missing or damaged)");
    factory->LoadTexturePack(kLoadingTexturePack);
    return loaded;
}

bool Application::Init(const MainThreadRunner& mainThread)
{
    RegisterWorldComponentTypes();
    // Before any race loads: each race car's driver files its editor as it joins.
    velmor::debug::CarEditor::MakeForDrivers();
    if (multiplayer::ConnectionManager* connection = multiplayer::ConnectionManager::GetConnectionManager())
        connection->GetSettings().SetGameIdentifier(kGameIdentifier);
    if (!m_GameData.Init(m_ObjectCache))
    {
        // GameData has named the file; nothing of the game can run without its description.
        zo::ReportFatalLoadFailure("the game description " + StringToStdString(velmor::gamedata::kGamePrefabPath) +
                               " did not load (missing or damaged)");
        return false;
    }
    m_GameUILayer = std::make_shared<velmor::layers::GameUILayer>();

    // The debug menus, the developers' editors and the services the screens and races reach
    // are registered on the main thread, which reads them every frame.
    RunOn(mainThread, [this] {
        velmor::debug::Cheats::OnInitialiseDebugMenu(u"Cheats");
        velmor::debug::DebugOptions::OnInitializeDebugMenu(u"Debug Options");
        velmor::debug::Tweaks::GetInstance()->OnIntialiseDebugMenu(u"Tweaks");
        if (velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
        {
            // One career editor: the program's may have come first, for its command line.
            editors->Remove(velmor::debug::CareerEditor::kMenuPath);
            editors->Add(velmor::debug::CareerEditor::kMenuPath, std::make_shared<velmor::debug::CareerEditor>());
            // The developers' preview of any published track.
            if (GetLayerStack())
                editors->Add(velmor::debug::TrackPreviewLayerEditor::kMenuPath,
                             std::make_shared<velmor::debug::TrackPreviewLayerEditor>(
                                 *GetLayerStack(), velmor::debug::TrackPreviewLayerEditor::kTrackFolder));
        }
        // The editor of every race's physics world, filed by its race layer.
        velmor::layers::RaceLayer::SetPhysicsEditorMaker(velmor::debug::PhysicsWorldEditor::Make);
        // The editor of the cameras of every race the game loads.
        velmor::event::EventLoaderTask::SetCameraEditorMaker(
            [](const std::shared_ptr<velmor::event::RaceScene>& scene) -> std::shared_ptr<velmor::debug::TypeEditor> {
                return std::make_shared<velmor::debug::CameraControllerManagerEditor>(
                    std::static_pointer_cast<velmor::layers::VLMScene>(scene));
            });
        for (const char16_t* menu : {u"Cheats", u"Debug Options", u"Tweaks"})
        {
            debug::DebugMenu::Load(menu);
            debug::DebugMenu::AddAutosaveItem(menu);
        }
        m_ShowroomFromDebugMenu = false;
        // The menu outlives this object: the command reaches whichever application runs.
        debug::DebugMenu::Add(u"Cheats/Showroom", [] {
            if (Application* application = Application::Current())
                application->GoToShowroom();
        });

        velmor::ui::RegisterMenuScreens();
        velmor::ui::RegisterResultScreens();
        velmor::ui::PauseLayoutLayer::RegisterScreen();
        velmor::ui::OptionsLayoutLayer::RegisterScreens();
        velmor::ui::HelpLegalLayoutLayer::RegisterScreens();
        velmor::ui::CarSelectLayoutLayer::RegisterScreens();
        velmor::ui::MultiplayerPauseLayoutLayer::RegisterScreen();
        // Quitting a two-player race ends the session: the application lets go of its facade.
        velmor::ui::MultiplayerPauseLayoutLayer::SetSessionEnder([] {
            if (Application* application = Application::Current())
                application->SetMultiplayer(nullptr);
        });
        velmor::ui::ScreenContext::SetRandomSource(&Application::GetRandomFast);
        // The screens read the player's language (locale-named packs and pictures, the
        // German-only pages) and career (their buttons' colour) from the running game.
        velmor::ui::ScreenContext::SetPlayerChoices(
            []() -> int32_t {
                Application* application = Application::Current();
                const auto options = application ? application->GetOptions() : nullptr;
                return options ? options->Locale.GetValue() : 0;
            },
            []() -> int32_t {
                Application* application = Application::Current();
                const auto progression = application ? application->GetProgressionManager() : nullptr;
                return progression && progression->GetSelectedCareer() == velmor::gamedata::kCareerRacer
                           ? velmor::ui::ScreenContext::kCareerRacer
                           : velmor::ui::ScreenContext::kCareerCop;
            });
        velmor::ui::QuickRaceLayoutLayer::RegisterScreen();
        velmor::ui::MultiplayerLayoutLayer::RegisterScreen();
        // The lobby's network: the connection manager and the session this application owns.
        if (multiplayer::ConnectionManager* manager = multiplayer::ConnectionManager::GetConnectionManager())
        {
            velmor::multiplayer::GameLobbyNetwork::Hooks hooks;
            hooks.getFacade = [this] { return m_Multiplayer; };
            hooks.setFacade = [this](std::shared_ptr<velmor::multiplayer::VLMMultiplayer> facade) {
                SetMultiplayer(std::move(facade));
            };
            hooks.loadRace = [this](const RaceHandle& race, bool host) { return LoadMultiplayerEvent(race, host); };
            hooks.races = [this] {
                std::vector<RaceHandle> races;
                if (const auto& list = m_GameData.GetMultiplayerEventsDescription())
                    for (const auto& race : list->Events.descriptions)
                        races.push_back(race);
                return races;
            };
            m_LobbyNetwork = std::make_unique<velmor::multiplayer::GameLobbyNetwork>(*manager, std::move(hooks));
            velmor::ui::SetLobbyNetwork(m_LobbyNetwork.get());
        }
        // The promotional screens: only the developers' menu asks for them.
        velmor::ui::UpsellLayoutLayer::RegisterScreen([]() -> LayerStack* {
            Application* application = Application::Current();
            return application ? application->GetLayerStack() : nullptr;
        });
        // Leaving the results: to the front end at a menu entry, or into the showroom.
        velmor::ui::CareerStatsLayoutLayer::SetFrontEndLoader([](int32_t menuEntry) {
            if (Application* application = Application::Current())
                application->LoadFrontEnd(menuEntry);
        });
        velmor::ui::CareerStatsLayoutLayer::SetShowroomLoader([] {
            if (Application* application = Application::Current(); application && application->GetLayerStack())
                velmor::showroom::ShowroomLoaderTask::LoadBehindFade(*application->GetLayerStack(),
                                                                    application->GetObjectCache());
        });
        // The splash brings the 3D main menu in at its first screen.
        velmor::layers::IntroSplashLayer::SetMainMenuTaskMaker(
            [] { return std::make_shared<velmor::mainmenu::MainMenuLoaderTask>(velmor::mainmenu::MainMenuLayer::MainMenu); });
        velmor::ui::FrontEnd::Attach(m_GameData);
        // The one-time tips go up on this application's screens.
        if (velmor::tips::PopUpTipManager* tips = velmor::tips::PopUpTipManager::GetInstance())
            tips->SetLayerStack(GetLayerStack());
        velmor::event::RaceServices& services = velmor::event::RaceServices::Get();
        services.progression = m_GameData.GetProgressionManager();
        services.achievements = m_GameData.GetAchievementsObject();
        services.saveGame = m_GameData.GetSaveGameObject();
        services.options = m_GameData.GetOptionsObject();
        services.game = m_GameData.GetGameDescription();
        services.quickRace = m_GameData.GetQuickRaceEventsDescription();
        velmor::gamedata::TierDescriptionComponent::SetLoadEventFunction(
            [](const RaceHandle& race, bool fade) {
                if (Application* application = Application::Current())
                    application->LoadEvent(race, fade);
            });
        velmor::layers::LoadingScreenLayer::SetReturnToFrontEnd(
            [](velmor::layers::LoadingScreenLayer&, const zo::String& message) {
                if (Application* application = Application::Current())
                    application->ReturnFromFailedLoad(message);
            });
    });
    m_SelectedCarIndex = -1;
    return true;
}

void Application::BeginStartup(const std::shared_ptr<Task>& task)
{
    std::lock_guard<std::mutex> hold(m_StartupLock);
    m_RunningStartup = task;
}

void Application::EndStartup()
{
    std::lock_guard<std::mutex> hold(m_StartupLock);
    m_RunningStartup.reset();
}

void Application::WaitForStartup()
{
    // The loader may be waiting for the main thread: its work runs here while it finishes.
    for (;;)
    {
        std::shared_ptr<Task> running;
        {
            std::lock_guard<std::mutex> hold(m_StartupLock);
            running = m_RunningStartup;
        }
        if (!running)
            return;
        running->UpdateRender(m_Renderer.get());
    }
}

void Application::WaitForEventLoad()
{
    // As at start-up: hand-offs the loader waits for run here until its thread is done.
    for (const EventLoad& load : m_EventLoads)
    {
        for (std::shared_ptr<zo::Task> task = load.task.lock(); task && task->IsRunning();)
            task->UpdateRender(m_Renderer.get());
    }
    m_EventLoads.clear();
}

void Application::InitSound()
{
    counterall = 0;
    const std::shared_ptr<velmor::sound::SoundManager> sound = velmor::sound::SoundManager::GetSoundManager();
    if (!sound)
        return;
    sound->Init();
    velmor::sound::SoundLoader::LoadUIEvents();
    velmor::sound::SoundLoader::LoadMusicEventsComposed();
    const std::shared_ptr<velmor::gamedata::Options>& options = GetOptions();
    if (!options)
        return;
    sound->SetCategoryVolume(velmor::sound::kCategorySounds, options->SoundVolume.GetValue());
    sound->SetCategoryVolume(velmor::sound::kCategoryMusic, options->MusicVolume.GetValue() * 0.7f);
    sound->SetCategoryVolume(velmor::sound::kCategoryMaster, options->MasterVolume.GetValue());
    sound->SetCategoryVolume(velmor::sound::kCategoryUI, 0.5f);
}

bool Application::CheckLegalsAccepted() const
{
    const std::shared_ptr<velmor::gamedata::Options>& options = GetOptions();
    return options && options->AASAccepted.GetValue();
}

void Application::SetLegalsAccepted(bool accepted)
{
    const std::shared_ptr<velmor::gamedata::Options>& options = GetOptions();
    if (!options)
        return;
    options->AASAccepted.SetValue(accepted);
    GetSaveGame()->Save(velmor::save::SaveGame::s_FilepathBin);
}

// ---- events and transitions ----

bool Application::LoadEvent(const RaceHandle& race, bool fade)
{
    if (!race || !GetLayerStack())
    {
        if (log::warn.enabled)
            log::warn.stream << "application: no event to load\n";
        return false;
    }
    velmor::track::SpecialObjectManager::Get().Clear();
    auto task = std::make_shared<velmor::event::EventLoaderTask>(race);
    if (m_NextLoadMultiplayer)
    {
        task->SetMultiplayer(true);
        task->SetMultiplayerHost(m_NextLoadMultiplayer == 2);
        m_NextLoadMultiplayer = 0;
    }
    std::erase_if(m_EventLoads, [](const EventLoad& load) { return load.task.expired(); });
    m_EventLoads.push_back({task, false});
    auto loading = std::make_shared<velmor::layers::LoadingScreenLayer>(task, false);
    if (fade)
    {
        auto fadeLayer = std::make_shared<general::ui::FadeLayer>();
        GetLayerStack()->Push(fadeLayer);
        fadeLayer->StartFade(loading, true);
    }
    else
        GetLayerStack()->Push(loading);
    return true;
}

std::shared_ptr<velmor::layers::VLMScene> Application::GetVLMScene() const
{
    return m_RaceLayer ? m_RaceLayer->GetScene() : nullptr;
}

void Application::TakeCompletedEventLoads()
{
    for (EventLoad& load : m_EventLoads)
    {
        if (load.handedOver)
            continue;
        const std::shared_ptr<velmor::event::EventLoaderTask> task = load.task.lock();
        // The base sets 1.0 last, after every member the main thread reads was written.
        if (!task || task->GetProgress() < 1.0f)
            continue;
        load.handedOver = true;
        m_RaceLayer = task->GetRaceLayer();
        FinishLoadEvent(*task);
    }
}

bool Application::LoadMultiplayerEvent(const RaceHandle& race, bool host)
{
    m_NextLoadMultiplayer = host ? 2 : 1;
    const bool started = LoadEvent(race, true);
    m_NextLoadMultiplayer = 0;
    return started;
}

void Application::FinishLoadEvent(velmor::event::EventLoaderTask& task)
{
    // A two-player race: the session samples the local car and (on the client) takes the
    // host's race records from now on.
    auto* facade = dynamic_cast<velmor::multiplayer::MultiplayerFacade*>(m_Multiplayer.get());
    if (!task.IsMultiplayer() || !facade || !m_RaceLayer)
        return;
    const auto& race = m_RaceLayer->GetRaceComponent();
    facade->AttachRace(race, race ? std::dynamic_pointer_cast<velmor::car::RaycastDriver>(race->GetLocalDriver()) : nullptr);
}

void Application::GoToShowroom()
{
    if (!GetLayerStack())
        return;
    m_ShowroomFromDebugMenu = true;
    // The developers' showroom shows the selected car once.
    velmor::showroom::ShowroomLoaderTask::SetShowSelectedCar(true);
    velmor::showroom::ShowroomLoaderTask::LoadBehindFade(*GetLayerStack(), m_ObjectCache);
}

void Application::ReturnFromFailedLoad(const zo::String& message)
{
    // The event never started: nothing is left to continue at the next start, and the player
    // is back on the event's page with the reason, in the player's language.
    if (velmor::gamedata::ProgressionManager* progression = velmor::ui::FrontEnd::Progression())
        progression->SetHasUnfinishedEvent(false);
    velmor::ui::FrontEnd::Save();
    velmor::mainmenu::MainMenuLayer::SetNoticeForFirstScreen(message);
    LoadFrontEnd(velmor::mainmenu::MainMenuLayer::EventMap);
}

void Application::LoadFrontEnd(int32_t menuEntry)
{
    if (!GetLayerStack())
        return;
    auto loading = std::make_shared<velmor::layers::LoadingScreenLayer>(
        std::make_shared<velmor::mainmenu::MainMenuLoaderTask>(menuEntry), true);
    auto fade = std::make_shared<general::ui::FadeLayer>();
    GetLayerStack()->Push(fade);
    fade->StartFade(loading, true);
}

void Application::SetMultiplayer(std::shared_ptr<velmor::multiplayer::VLMMultiplayer> multiplayer)
{
    // Only this application's facade is withdrawn: a test may have published its own.
    if (m_Multiplayer && velmor::multiplayer::VLMMultiplayer::GetInstance() == m_Multiplayer.get())
        velmor::multiplayer::VLMMultiplayer::SetInstance(nullptr);
    m_Multiplayer = std::move(multiplayer);
    if (m_Multiplayer)
        velmor::multiplayer::VLMMultiplayer::SetInstance(m_Multiplayer.get());
}

std::vector<Application::RaceHandle> Application::GetRaceDescriptionComponents() const
{
    const auto& game = m_GameData.GetGameDescription();
    if (!game)
        return {};
    return game->GetRaceDescriptions(velmor::gamedata::CareerType(3));
}

void Application::StartTutorial(velmor::gamedata::CareerType career, bool fade)
{
    const auto& game = m_GameData.GetGameDescription();
    const std::shared_ptr<velmor::gamedata::ProgressionManager>& progression = GetProgressionManager();
    if (!game || !progression)
        return;
    const std::vector<RaceHandle> races = game->GetRaceDescriptions(career);
    if (races.empty() || !races.front())
        return;
    velmor::ui::LayoutLayerFactory* factory = velmor::ui::LayoutLayerFactory::GetInstance();
    for (int32_t screen : {16, 17, 6})
        factory->ChangedToScreen(screen);
    const RaceHandle& first = races.front();
    progression->SetSelectedCareer(career);
    progression->SetSelectedTierID(first->Tier ? first->Tier->ID : zo::String(), career);
    progression->SetSelectedEventID(first->EventID);
    LoadEvent(first, fade);
}

void Application::ClearGameLayers()
{
    if (velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
        editors->Clear();
    m_RaceLayer.reset();
    m_GameUILayer = std::make_shared<velmor::layers::GameUILayer>();
}

} // namespace app
} // namespace zo
