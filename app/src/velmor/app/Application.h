#pragma once
// The game's one application object: the engine application the game module drives. It owns
// the game's data (save game, options, progression, achievements and the descriptions, held
// by GameData), the game UI and race layers, the model cache and the game timer, and it is
// reached from everywhere in the game through GetApplication().
//
// Start-up: OnCreate (main thread) mounts, makes the view and pushes the black background; the
// first activation pushes the start-up splash, whose loader thread runs PreInit,
// InitLoadingLayout and Init; the splash then brings in the main menu or the tutorial.
//
// Threads: created, ticked and destroyed on the main thread; PreInit, InitLoadingLayout and
// Init fill their members on the start-up loader thread, which hands the work that must run
// on the main thread (screen-factory and debug-menu registration) over through its task.

#include "velmor/event/EventForward.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/GameData.h"
#include "velmor/layers/GameHost.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Event.h"
#include "zo/Forward.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/M3GApplication.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"
#include "zo/Timer.h"

#include <KorvStdC/Random.h>

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Korv {
namespace StdC {
class RandomLinearCongruential;
}
} // namespace Korv

namespace m3g {
class Renderer;
} // namespace m3g

namespace velmor {
namespace event {
namespace description {
class RaceDescriptionComponent;
}
} // namespace event
namespace layers {
class GameUILayer;
class RaceLayer;
class VLMScene;
} // namespace layers
namespace multiplayer {
class GameLobbyNetwork;
class VLMMultiplayer;
} // namespace multiplayer
} // namespace velmor

namespace zo {
namespace app {

// ResumedGameEvent (velmor/layers/GameHost.h) is sent to the layers on every activation.

class Application : public M3GApplication, public velmor::layers::GameHost
{
public:
    using RaceHandle = componentsold::component_ptr<velmor::event::description::RaceDescriptionComponent>;

    // The layer's frame step never exceeds this (a stall is not one huge step).
    static constexpr int32_t kMaxGameStepMilliseconds = 200;
    // Layout data by device type: index 1-22; any other type takes the default file.
    static constexpr const char16_t* kDefaultLayoutData = u"/published/layoutdata/layouts.xml.sb";
    static constexpr const char16_t* kLoadingTexturePack = u"/published/texturepacks_ui/loading.m3g";
    static constexpr const char16_t* kGameIdentifier = u"velmor";
    static constexpr const char* kBackgroundLayerName = "BackgroundLayer";

    Application();
    ~Application() override;

    // The one application, made on the first call (main thread, by the game module).
    static Application* GetApplication();
    // The application if the process has made one (null otherwise, or when the process runs
    // another engine application): for the layers and loaders that may run without it. Both
    // read the current process context's engine application (zo::kApplicationSlot).
    static Application* Current();
    // The shared fast generator of the main thread (AI, effects, screens' random choices);
    // seeded from the clock unless the seed override is set. A part of the process context
    // (kRandomFastSlot); null once the engine's end has destroyed the context's parts.
    static Korv::StdC::RandomLinearCongruential* GetRandomFast();

    int GetTier() const { return m_Tier; }
    bool UseReducedPhysics() const { return m_Tier == 0; }
    int GetMaxSamples() override { return 0; }

    // The step the layers get for a raw timer reading: a negative reading counts as 1 ms;
    // unless the two-device connection is synchronised, the debug slow motion applies and the
    // result is capped at kMaxGameStepMilliseconds.
    static int32_t GameStep(int32_t rawMilliseconds, bool synchronised);
    static int32_t RawStep(int32_t rawMilliseconds) { return rawMilliseconds < 0 ? 1 : rawMilliseconds; }
    // The layout data file of a device type.
    static const char16_t* LayoutDataForDeviceType(int deviceType);

    // Creation and life cycle (main thread).
    void OnCreate() override;
    void OnDestroy() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnSuspend() override;
    void OnMusicPlayerStateChange() override {}
    void OnUserMusicStop() override;
    void OnUserMusicPlay() override;
    // Nothing runs while the focus is away: the game is saved and its frames stop.
    void OnRunLoopTick() override;
    // The back keys: a visible screen's pause, back or cancel button is tapped (false); in a
    // race whose HUD shows, the HUD's pause (false); outside a race with no such button, true.
    bool OnBackPressed() override;
    // The renderer has lost its context and starts restoring it: the restore screen covers the
    // game until the renderer is done (nothing when the renderer cannot restore a context).
    void OnStartRestoringOGLContext() override;
    // One frame by the game clock's step (slowed or capped as GameStep says), through Step.
    void OnUpdate() override;
    // One frame by the given step: the link's and the lobby's updates, the loads that completed,
    // the layouts, then the layers. Tests step by a fixed step here, so a race repeats however
    // loaded the machine is.
    void Step(const Timestep& step);
    void OnPostRender() override;
    void OnFrameNotDrawn() override;
    void CreateInitialMounts() override;
    std::shared_ptr<IView> CreateM3GView() override;
    // Hands the event to the layer stack; always true.
    virtual bool OnEvent(const Event& event);

    // Start-up, in this order, on the start-up loader thread. Init returns false, with an
    // error naming the file, when the game description does not load: start-up stops there.
    // mainThread runs work that must not run on the loader thread (null: run it here).
    using MainThreadRunner = velmor::layers::GameHost::MainThreadRunner;
    void PreInit() override;
    bool InitLoadingLayout(const MainThreadRunner& mainThread = nullptr) override;
    bool Init(const MainThreadRunner& mainThread = nullptr) override;
    // The start-up loader announces itself while it runs: the application does not go while a
    // loader fills it (its end serves the loader's main-thread work until the loader is done).
    void BeginStartup(const std::shared_ptr<Task>& task) override;
    void EndStartup() override;
    // When the notice screen starts (main thread).
    void InitSound() override;
    bool CheckLegalsAccepted() const override;
    void SetLegalsAccepted(bool accepted);

    // Loads a race event behind the loading screen; with fade, a fade brings the screen in.
    // False when the event cannot start (no description, no game data yet). Once the load has
    // completed, the frame that follows takes its race layer as the application's race layer
    // (GetRaceLayer, and the race's scene through it) and finishes the load.
    bool LoadEvent(const RaceHandle& race, bool fade);
    // A two-player race: as LoadEvent with a fade, the load marked as the session's (host or
    // client).
    bool LoadMultiplayerEvent(const RaceHandle& race, bool host);
    // The loader's end of a load; a single-player load changes nothing.
    void FinishLoadEvent(velmor::event::EventLoaderTask& task);
    // The first event of the career's tutorial; nothing when the career has none.
    void StartTutorial(velmor::gamedata::CareerType career, bool fade) override;
    // The showroom of the selected car, from the developers' menu ("Cheats/Showroom").
    void GoToShowroom();
    // The 3D main menu at a menu entry, behind a fade and the front end's loading screen.
    void LoadFrontEnd(int32_t menuEntry);
    // After an event load failed: no unfinished event is kept, and the front end comes back at
    // the event's page with a notice of the message (a text id).
    void ReturnFromFailedLoad(const zo::String& message);
    // The race descriptions of both careers.
    std::vector<RaceHandle> GetRaceDescriptionComponents() const;
    void ClearGameLayers();

    velmor::gamedata::GameData& GetGameData() override { return m_GameData; }
    const std::shared_ptr<velmor::save::SaveGame>& GetSaveGame() const { return m_GameData.GetSaveGameObject(); }
    const std::shared_ptr<velmor::gamedata::Options>& GetOptions() const override { return m_GameData.GetOptionsObject(); }
    const std::shared_ptr<velmor::gamedata::ProgressionManager>& GetProgressionManager() const
    {
        return m_GameData.GetProgressionManager();
    }
    const std::shared_ptr<velmor::layers::GameUILayer>& GetGameUILayer() const { return m_GameUILayer; }
    const std::shared_ptr<velmor::layers::RaceLayer>& GetRaceLayer() const { return m_RaceLayer; }
    void SetRaceLayer(std::shared_ptr<velmor::layers::RaceLayer> layer) { m_RaceLayer = std::move(layer); }
    // The scene of the race layer; empty without one.
    std::shared_ptr<velmor::layers::VLMScene> GetVLMScene() const;
    m3g::ObjectCache& GetObjectCache() override { return m_ObjectCache; }
    // Whether a main menu has run in this application (the first one after start-up shows its
    // first screen and may offer to continue an event). Read by the menu's layer.
    bool IsMainMenuShown() const override { return m_MainMenuShown.load(); }
    void SetMainMenuShown(bool shown) override { m_MainMenuShown.store(shown); }
    int GetSelectedCarIndex() const { return m_SelectedCarIndex; }
    void SetSelectedCarIndex(int index) { m_SelectedCarIndex = index; }
    bool IsShowroomFromDebugMenu() const { return m_ShowroomFromDebugMenu; }
    void SetShowroomFromDebugMenu(bool fromDebugMenu) { m_ShowroomFromDebugMenu = fromDebugMenu; }
    // The two-device facade while a two-device game is set up (set and cleared by the
    // multiplayer code and the main menu); published for the screens that read the session.
    const std::shared_ptr<velmor::multiplayer::VLMMultiplayer>& GetMultiplayer() const { return m_Multiplayer; }
    void SetMultiplayer(std::shared_ptr<velmor::multiplayer::VLMMultiplayer> multiplayer);
    void DropMultiplayer() override { SetMultiplayer(nullptr); }
    // False from a focus loss until the next activation.
    bool HasFocus() const { return !m_FocusLost; }

protected:
    // The first activation's layer: the start-up splash (a program may start otherwise).
    virtual void PushStartLayer();

private:
    // Frames since the sound was set up; every fifth frame refreshes the sound's interpolated
    // properties. The application's own count: there is one application a process.
    int counterall = 0;
    int m_Tier = 3;
    // The display link's clock: virtual time in a headless run, so a run's steps repeat.
    FrameTimer m_GameTimer;
    m3g::ObjectCache m_ObjectCache;
    std::shared_ptr<velmor::layers::GameUILayer> m_GameUILayer;
    std::shared_ptr<velmor::layers::RaceLayer> m_RaceLayer;
    std::shared_ptr<velmor::multiplayer::VLMMultiplayer> m_Multiplayer;
    // The lobby's network (installed for the lobby screen while this application lives).
    std::unique_ptr<velmor::multiplayer::GameLobbyNetwork> m_LobbyNetwork;
    // The next event load is a two-player race: 0 no, 1 as client, 2 as host.
    int m_NextLoadMultiplayer = 0;
    velmor::gamedata::GameData m_GameData;
    std::atomic<bool> m_MainMenuShown{false};
    int m_SelectedCarIndex = -1;
    bool m_ShowroomFromDebugMenu = false;
    bool m_Activated = false; // the first activation has pushed the splash
    bool m_FocusLost = false;
    std::mutex m_StartupLock; // guards m_RunningStartup
    std::shared_ptr<Task> m_RunningStartup;

    void WaitForStartup();
    // Events being loaded read their descriptions and the game data until their threads end
    // (a load left behind by a cleared stack still runs). A completed load is handed over once.
    struct EventLoad
    {
        std::weak_ptr<velmor::event::EventLoaderTask> task;
        bool handedOver = false;
    };
    std::vector<EventLoad> m_EventLoads;
    void WaitForEventLoad();
    // Main thread, each frame: the race layer of a load that has just completed.
    void TakeCompletedEventLoads();
};

inline constinit const ProcessSlot<Korv::StdC::RandomLinearCongruential> kRandomFastSlot{"application's fast generator",
                                                                                         "main thread"};

} // namespace app
} // namespace zo
