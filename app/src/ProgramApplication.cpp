#include "ProgramApplication.h"

#include "CopPilot.h"
#include "MultiplayerRun.h"
#include "ProgramContext.h"
#include "RaceAudit.h"
#include "RacePilot.h"
#include "RunMode.h"
#include "TutorialPilot.h"

#include "general/ui/FadeLayer.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/car/ai/BrakeAssistController.h"
#include "velmor/car/ai/CopAIAction.h"
#include "velmor/car/ai/InterceptorCopAIController.h"
#include "velmor/car/ai/SteeringAssistController.h"
#include "velmor/car/Controller.h"
#include "velmor/car/Driver.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/CareerEditor.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/CheckpointRaceComponent.h"
#include "velmor/event/CrackdownComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/EliminatorComponent.h"
#include "velmor/event/InterceptorBaseComponent.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/state/ResultStateComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/gamedata/DescriptionLoading.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/QuickRaceEventsDescriptionComponent.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/layers/DeviceInputLayer.h"
#include "velmor/layers/LoadingScreenLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/StartupLoaderTask.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/PlarnApplication.h"
#include "velmor/rendering/EffectsManager.h"
#include "velmor/track/TrackCarDirection.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/traffic/TrafficDriver.h"
#include "velmor/traffic/TrafficManager.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "velmor/ui/PostRaceLayoutLayer.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/ScreenTimelineNames.h"
#include "velmor/ui/UIEvents.h"
#include "zo/BackgroundLayer.h"
#include "zo/debug/DebugMenuNavigator.h"
#include "zo/FatalLoadFailure.h"
#include "zo/Format.h"
#include "zo/LayerStack.h"
#include "zo/layout/TextRecord.h"
#include "zo/String.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/VFS.h"

#include <plat/AppHost.h>
#include <plat/AudioOutput.h>
#include <plat/FrameClock.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include <time.h>

namespace Korv {
namespace VELMOR {

namespace {

// The program's run, which the program's context holds (ProgramContext.h).
ProgramRun& Run()
{
    return *ProgramContext::CurrentRun();
}
// For the run's own timing report only: nothing the game does reads it.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();

// CPU seconds of the whole process so far, every thread's (Mesa's drawing threads included).
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Start-up alone: the game's start-up loader on its thread, its main-thread work served in
// this layer's draw. Nothing below it updates or hears events until it is done.
class StartupLayer : public zo::Layer
{
public:
    enum State
    {
        Loading,
        Done,
        Failed
    };

    StartupLayer() : zo::Layer("StartupLayer") {}

    bool OnUpdate(const zo::Timestep&) override
    {
        if (!m_Task)
        {
            m_Task = std::make_shared<velmor::layers::StartupLoaderTask>();
            if (!m_Task->Start())
                m_State = Failed;
        }
        else if (!m_Task->IsRunning() && m_State == Loading)
        {
            m_State = m_Task->GetProgress() >= velmor::layers::StartupLoaderTask::ProgressComplete && !m_Task->HasFailed()
                          ? Done
                          : Failed;
        }
        return true;
    }
    bool OnEvent(const zo::Event&) override { return true; }
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override
    {
        if (m_Task && m_Task->IsRunning())
            m_Task->UpdateRender(renderer.get());
    }

    State GetState() const { return m_State; }

private:
    std::shared_ptr<velmor::layers::StartupLoaderTask> m_Task;
    State m_State = Loading;
};


std::string JsonNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace

// A JSON string of the text: quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        }
        else
            out += c;
    }
    return out + "\"";
}

// What a race run follows from start-up to the results.
struct ProgramApplication::RaceWatch
{
    std::shared_ptr<StartupLayer> startup;
    RaceHandle race;
    std::shared_ptr<velmor::layers::LoadingScreenLayer> loading; // the race's, until it has finished
    std::weak_ptr<velmor::layers::RaceLayer> layer; // the load's, once handed over
    bool prepared = false;                          // autopilot and hashes set up for the layer
    bool finished = false;                          // the results are out
    int framesLeft = -1;                            // headless frames after the results
    int framesSinceFinish = 0; // frames since the player's race ended
    int framesOfResults = 0;   // headless frames since the results screen came up
    std::weak_ptr<velmor::ui::PostRaceLayoutLayer> resultsScreen; // the race's, once up
    bool onScreen = false;     // the race layer has been on the stack
    std::shared_ptr<velmor::car::Controller> playerController; // set aside for the autopilot
    std::chrono::steady_clock::time_point firstRaceFrame;
    double startupSeconds = 0.0; // process start to the first race frame
    double cpuAtFirstRaceFrame = 0.0; // the process's CPU seconds then, every thread's
};

// The screens' events as they are posted (any thread: screens are built on loader threads
// too), written out on the main thread once a frame with the frame and the sound's sample
// count of that moment, so they line up with "sound.jsonl".
struct ProgramApplication::ScreenLog
{
    std::mutex lock;
    std::vector<std::string> pending; // lines without their frame and sample
    std::ofstream file;
};

std::string ProgramApplication::ScreenEventLine(const zo::Event& event)
{
    std::ostringstream line;
    line << "\"event\":" << event.GetId();
    if (const auto* transition = dynamic_cast<const velmor::ui::ScreenTransitionEventType*>(&event))
        line << ",\"from\":" << transition->mFromScreenId << ",\"to\":" << transition->mToScreenId;
    else if (const auto* state = dynamic_cast<const velmor::ui::ScreenStateEventType*>(&event))
        line << ",\"screen\":" << state->mScreenId << ",\"state\":" << state->mState;
    else
        return std::string();
    return line.str();
}

void ProgramApplication::SetOptions(Options options)
{
    Run().options = std::move(options);
}

void ProgramApplication::SetRunMode(std::unique_ptr<RunMode> mode)
{
    Run().mode = std::move(mode);
}

const ProgramApplication::Options& ProgramApplication::GetRunOptions() const
{
    return Run().options;
}

uint64_t ProgramApplication::GetFramesDrawn()
{
    return Run().framesDrawn;
}

uint64_t ProgramApplication::HashTransforms(const std::vector<std::array<float, 16>>& transforms)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::array<float, 16>& transform : transforms)
    {
        for (float value : transform)
        {
            // -0 and +0 are one position.
            if (value == 0.0f)
                value = 0.0f;
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            for (int i = 0; i < 4; ++i)
            {
                hash ^= (bits >> (8 * i)) & 0xFFu;
                hash *= 0x100000001b3ull;
            }
        }
    }
    return hash;
}

ProgramApplication::~ProgramApplication()
{
    velmor::ui::LayoutLayerFactory::GetInstance()->SetEventObserver(nullptr);
    FlushScreenLog();
    // The answers read this application's layer stack.
    if (plat::AppHost* host = plat::AppHost::running())
        host->setTimelineNames({});
    if (velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
        editors->Clear();
}

void ProgramApplication::OnCreate()
{
    zo::app::Application::OnCreate();
    // The background the game pushed takes the program's colour.
    if (Run().options.colour != 0 && !GetLayerStack()->GetLayers().empty())
        GetLayerStack()->Replace(
            GetLayerStack()->GetLayers().front(),
            std::make_shared<zo::BackgroundLayer>(0xFF000000u | Run().options.colour, kBackgroundLayerName));
    if (velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
        editors->Add(velmor::debug::CareerEditor::kMenuPath, std::make_shared<velmor::debug::CareerEditor>());
    plat::AppHost* host = plat::AppHost::running();
    if (host)
    {
        plat::TimelineNames names = velmor::ui::MakeScreenTimelineNames(*GetLayerStack());
        // "wait screen 0": the race is on the stack and takes input, so the steps after it
        // count from the race's start whatever the load took.
        names.screenShown = [this, screens = std::move(names.screenShown)](int screenId) {
            if (screenId != kRaceRunningScreen)
                return screens && screens(screenId);
            const std::shared_ptr<velmor::layers::RaceLayer>& layer = GetRaceLayer();
            if (!layer || !GetLayerStack()->Contains(layer) || !velmor::layers::DeviceInputLayer::Get())
                return false;
            // The fade that brought the race in takes the input until it has gone.
            for (const std::shared_ptr<zo::Layer>& candidate : GetLayerStack()->GetLayers())
                if (std::dynamic_pointer_cast<general::ui::FadeLayer>(candidate))
                    return false;
            return true;
        };
        // A race's loading screen waits for a tap once the race has loaded (a release
        // anywhere continues).
        names.locate = [this, screens = std::move(names.locate)](const std::string& name, float& x, float& y) {
            // The two-player screens, walked to: their list and buttons answer as in a
            // two-player run.
            if (!MultiplayerRun::LobbyTapLands(velmor::ui::ScreenTakingInput(*GetLayerStack()), name))
                return false;
            if (name == kResultsOkName)
            {
                // The career results' OK, and the achievements' after them when the race
                // brought new ones; back on the event page, its title (a tap that does nothing).
                const velmor::ui::LayoutLayer* top = velmor::ui::ScreenTakingInput(*GetLayerStack());
                if (!top || top->GetScreenState() != velmor::ui::ScreenState::Active)
                    return false;
                const int32_t id = top->GetCurrentScreenId();
                // The career results' OK once the rank bar has filled and the OK has come in;
                // a tap before only skips the count-up, and the walk's tap for OK is spent.
                if (id == kCareerResultsScreen)
                {
                    const auto* results = dynamic_cast<const velmor::ui::CareerStatsLayoutLayer*>(top);
                    if (results && results->GetRankAnimStage() != 0)
                        return false;
                }
                if (id == kCareerResultsScreen || id == kAchievementResultsScreen)
                    return screens && screens("BTN_OK", x, y);
                // Racing again after a race without a medal: no, on to the menus.
                if (id == velmor::ui::kConfirmationDialogScreen)
                    return screens && screens("BTN_CANCEL", x, y);
                // A car the race unlocked, shown in the showroom: keep the car, back to the menus.
                if (id == kShowroomScreen)
                    return screens && screens("BTN_CANCEL", x, y);
                return velmor::ui::EventSelectLayoutLayer::IsEventSelectScreen(id) && screens && screens("UI_TITLE", x, y);
            }
            if (name != kLoadingContinueName)
                return screens && screens(name, x, y);
            const zo::LayerStack::LayerList& layers = GetLayerStack()->GetLayers();
            for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
            {
                if (std::dynamic_pointer_cast<general::ui::FadeLayer>(*layer))
                    return false;
                const auto loading = std::dynamic_pointer_cast<velmor::layers::LoadingScreenLayer>(*layer);
                if (!loading)
                    continue;
                const std::shared_ptr<velmor::layers::RaceLayer>& race = GetRaceLayer();
                if (loading->GetState() != velmor::layers::LoadingScreenLayer::Loading || !race ||
                    GetLayerStack()->Contains(race))
                    return false;
                const zo::BaseRectangle<float> screen = velmor::ui::ScreenContext::GetScreenRect();
                x = screen.x + screen.width / 2;
                y = screen.y + screen.height / 2;
                return true;
            }
            return screens && screens(name, x, y);
        };
        host->setTimelineNames(velmor::ui::TapsInDevicePixels(std::move(names), *GetLayerStack()));
    }
    // The screens' log, beside the frames.
    std::error_code error;
    const std::filesystem::path folder =
        Run().options.outputDir.empty() ? std::filesystem::path(".") : std::filesystem::path(Run().options.outputDir);
    std::filesystem::create_directories(folder, error);
    m_ScreenLog = std::make_shared<ScreenLog>();
    m_ScreenLog->file.open(folder / kScreensFile);
    if (!m_ScreenLog->file)
        std::fprintf(stderr, "velmor: the screens' log cannot be written to %s\n", (folder / kScreensFile).string().c_str());
    std::weak_ptr<ScreenLog> weakLog = m_ScreenLog;
    velmor::ui::LayoutLayerFactory::GetInstance()->SetEventObserver([weakLog](const zo::Event& event) {
        std::string line = ScreenEventLine(event);
        if (line.empty())
            return;
        if (const auto log = weakLog.lock())
        {
            std::lock_guard<std::mutex> guard(log->lock);
            log->pending.push_back(std::move(line));
        }
    });
    // A command that does not fit ends the run before its first frame.
    if (!RunDebugCommands())
        Quit(kCommandFailureExitCode);
}

void ProgramApplication::PushStartLayer()
{
    if (!Run().options.race)
    {
        zo::app::Application::PushStartLayer();
        return;
    }
    m_Race = std::make_shared<RaceWatch>();
    m_Race->startup = std::make_shared<StartupLayer>();
    GetLayerStack()->Push(m_Race->startup);
}

void ProgramApplication::OnActivate()
{
    const bool first = !m_StartScreenTried;
    zo::app::Application::OnActivate();
    // The start screen goes above the splash once start-up has registered the game's screens
    // (OnUpdate); one that cannot be built then ends the run.
    if (!first)
        return;
    m_StartScreenTried = true;
    m_StartScreenPending = Run().options.screen > 0;
}

namespace {

constexpr const char* kStartScreenBackgroundName = "StartScreenBackground";

// A dialog of the kind its layout id stands for, with one of the game's own messages of that
// kind, as the game opens it (the dialog's callbacks choose its layout). Its buttons close it.
std::shared_ptr<velmor::ui::LayoutLayer> SampleDialog(int32_t screenId)
{
    const zo::TextManager* texts = zo::TextManager::GetInstance();
    const auto text = [texts](const char16_t* id) { return texts ? texts->GetString(id) : zo::String(id); };
    std::shared_ptr<velmor::ui::DialogOptions> options;
    switch (screenId)
    {
    case 51: // a notice that a tap anywhere closes
        options = std::make_shared<velmor::ui::DialogOptions>(text(u"UI_NO_INTERNET"), false);
        options->mConfirmCallback = [] {};
        break;
    case 52: // a wait that its update ends
        options = std::make_shared<velmor::ui::DialogOptions>(text(u"MULTI_SYNCHRONISING"), true);
        options->mUpdateCallback = [](const zo::Timestep&) { return false; };
        break;
    case 53: // a question
        options = std::make_shared<velmor::ui::DialogOptions>(text(u"UI_CONTINUE_PREVIOUS_EVENT_RACER"), false);
        options->mConfirmCallback = [] {};
        options->mDeclineCallback = [] {};
        break;
    case 54: // a notice with its OK
        options = std::make_shared<velmor::ui::DialogOptions>(text(u"UI_NO_INTERNET"), false);
        options->mConfirmCallback = [] {};
        options->mShowOkButton = true;
        break;
    case 55: // a wait the player may cancel
    {
        zo::String waiting = text(u"MULTI_CLIENT_REQUEST");
        zo::_internal::Replace(zo::FormatOptions::Default, waiting, 0, text(u"MULTI_PLAYER"));
        options = std::make_shared<velmor::ui::DialogOptions>(waiting, false);
        options->mDeclineCallback = [] {};
        break;
    }
    default: return nullptr;
    }
    return velmor::ui::LayoutLayerFactory::GetInstance()->CreateDialog(options);
}

} // namespace

bool ProgramApplication::ShowStartScreen()
{
    if (Run().options.screen <= 0)
        return true;
    velmor::ui::LayoutLayerFactory* factory = velmor::ui::LayoutLayerFactory::GetInstance();
    if (!factory->IsLayoutDataLoaded())
        factory->LoadLayoutData(kDefaultLayoutData);
    // A screen of one career (its pages, cars and stats) is reached in the game only with that
    // career chosen; opened alone it shows that career too, not the one the start chose.
    static const std::map<int32_t, velmor::gamedata::CareerType> kCareerScreens = {
        {8, velmor::gamedata::kCareerCop},     {9, velmor::gamedata::kCareerCop},
        {10, velmor::gamedata::kCareerCop},    {11, velmor::gamedata::kCareerCop},
        {21, velmor::gamedata::kCareerCop},    {22, velmor::gamedata::kCareerCop},
        {25, velmor::gamedata::kCareerCop},    {12, velmor::gamedata::kCareerRacer},
        {13, velmor::gamedata::kCareerRacer},  {14, velmor::gamedata::kCareerRacer},
        {15, velmor::gamedata::kCareerRacer},  {23, velmor::gamedata::kCareerRacer},
        {24, velmor::gamedata::kCareerRacer},  {26, velmor::gamedata::kCareerRacer},
    };
    const auto career = kCareerScreens.find(Run().options.screen);
    if (career != kCareerScreens.end() && GetProgressionManager())
        GetProgressionManager()->SetSelectedCareer(career->second);
    const std::shared_ptr<velmor::ui::LayoutLayer> screen = velmor::ui::IsDialogScreenId(Run().options.screen)
                                                                ? SampleDialog(Run().options.screen)
                                                                : factory->CreateLayoutLayer(Run().options.screen);
    if (!screen)
    {
        std::fprintf(stderr, "velmor: --screen %d: no screen of the game has that id (the log says why)\n",
                     int(Run().options.screen));
        return false;
    }
    // The splash goes on under a screen opened alone (its notice, its spinner): the screen
    // stands over the start's plain background instead, as it would over nothing else.
    GetLayerStack()->Push(
        std::make_shared<zo::BackgroundLayer>(0xFF000000u | Run().options.colour, kStartScreenBackgroundName));
    GetLayerStack()->Push(screen);
    return true;
}

bool ProgramApplication::RunDebugCommands()
{
    // The game's own menus come with its start-up, after the first frames: a command for one
    // of their items waits for them, and every command after it too, so they run in order.
    static const std::string kStartupMenus[] = {"Cheats/", "Debug Options/", "Tweaks/"};
    for (const std::string& command : Run().options.debugCommands)
    {
        if (!m_LaterDebugCommands.empty())
        {
            m_LaterDebugCommands.push_back(command);
            continue;
        }
        std::string error;
        if (zo::debug::DebugMenuNavigator::RunCommand(command, error))
            continue;
        const bool startupMenu = std::any_of(std::begin(kStartupMenus), std::end(kStartupMenus),
                                             [&](const std::string& root) { return command.starts_with(root); });
        if (startupMenu && error.starts_with("no debug-menu item"))
        {
            m_LaterDebugCommands.push_back(command);
            continue;
        }
        std::fprintf(stderr, "velmor: --debug %s: %s\n", command.c_str(), error.c_str());
        return false;
    }
    if (Run().options.debugDump && m_LaterDebugCommands.empty())
        DumpDebugMenu();
    return true;
}

bool ProgramApplication::RunLaterDebugCommands()
{
    if (m_LaterDebugCommands.empty())
        return true;
    const std::vector<std::string> commands = std::exchange(m_LaterDebugCommands, {});
    for (const std::string& command : commands)
    {
        std::string error;
        if (!zo::debug::DebugMenuNavigator::RunCommand(command, error))
        {
            std::fprintf(stderr, "velmor: --debug %s: %s\n", command.c_str(), error.c_str());
            return false;
        }
    }
    if (Run().options.debugDump)
        DumpDebugMenu();
    return true;
}

void ProgramApplication::DumpDebugMenu()
{
    const std::string dump = zo::debug::DebugMenuNavigator::Dump();
    std::fwrite(dump.data(), 1, dump.size(), stdout);
    std::fflush(stdout);
}

void ProgramApplication::Quit(int exitCode)
{
    std::fflush(stdout);
    if (plat::AppHost* host = plat::AppHost::running())
        host->quit(exitCode);
}

void ProgramApplication::OnUpdate()
{
    zo::app::Application::OnUpdate();
    FlushScreenLog();
    // A load the game cannot go on without failed: the run ends now, naming it, rather than
    // when a step of its script times out.
    if (const std::string fatal = zo::TakeFatalLoadFailure(); !fatal.empty())
    {
        std::fprintf(stderr, "velmor: %s; the run cannot go on\n", fatal.c_str());
        Quit(kLoadFailureExitCode);
        return;
    }
    // Start-up registers the game's menus and then its screens on this thread, the main
    // menu's among the first.
    if ((m_StartScreenPending || !m_LaterDebugCommands.empty()) &&
        velmor::ui::LayoutLayerFactory::GetInstance()->HasScreenMaker(velmor::ui::kMainMenuScreen))
    {
        if (!RunLaterDebugCommands())
        {
            Quit(kCommandFailureExitCode);
            return;
        }
        if (m_StartScreenPending)
        {
            m_StartScreenPending = false;
            if (!ShowStartScreen())
                Quit(kCommandFailureExitCode);
        }
    }
    if (m_Race && m_Race->startup)
        FinishStartup();
    else if (Run().mode)
        Run().mode->Update(*this);
}

void ProgramApplication::FlushScreenLog()
{
    if (!m_ScreenLog)
        return;
    std::vector<std::string> events;
    {
        std::lock_guard<std::mutex> guard(m_ScreenLog->lock);
        events.swap(m_ScreenLog->pending);
    }
    if (events.empty())
        return;
    uint64_t frame = 0;
    uint64_t sample = 0;
    if (plat::AppHost* host = plat::AppHost::running())
    {
        frame = host->frameClock().currentHeartbeat();
        sample = host->audioOutput().framesWritten();
    }
    for (const std::string& event : events)
    {
        m_ScreenLog->file << "{\"frame\":" << frame << ",\"sample\":" << sample << "," << event << "}\n";
        // The run's own timing report: the process's start to the main menu taking input.
        if (!m_MenuReported && event.find("\"screen\":16,\"state\":2") != std::string::npos)
        {
            m_MenuReported = true;
            std::fprintf(stderr, "velmor: start-up to the active main menu %.2f s\n", SecondsSince(gProcessStart));
        }
    }
    m_ScreenLog->file.flush();
}

namespace {

// The player's own controller gives way to the car's autopilot wherever the race hands the
// car its own controller; the own one is answered (it stays alive: the input layer still
// tells it its events), or null when the race has no player's car with an autopilot.
void KeepHunting(velmor::layers::RaceLayer& layer);
void KeepOnTheRoad(velmor::layers::RaceLayer& layer);

std::shared_ptr<velmor::car::Controller> HandToAutopilot(velmor::layers::RaceLayer& layer)
{
    const auto& race = layer.GetRaceComponent();
    const std::shared_ptr<velmor::car::Driver>& player = race ? race->GetLocalDriver() : nullptr;
    if (!player || !player->m_AIController)
        return nullptr;
    std::shared_ptr<velmor::car::Controller> own = player->m_DefaultController;
    // The guided tutorial waits for a person's gestures on the player's own controls: its pilot
    // gives them.
    if (race->HasTutorialState())
    {
        player->m_DefaultController =
            std::make_shared<velmor::TutorialPilot>(velmor::event::RaceServices::Get().options, race->IsPathBackwards() ? 1 : 0);
        return own;
    }
    // It races as the opponents do (lanes, other cars, its power-ups) rather than holding its
    // grid lane as the coasting after the finish does, and keeps its pace to the bends.
    {
        const auto& scene = layer.GetScene();
        player->m_DefaultController = std::make_shared<velmor::RacePilot>(
            scene ? scene->GetTrafficManager() : nullptr, race->IsPathBackwards() ? 1 : 0);
    }
    // A police car that hunts racers (interceptor, crackdown) goes after the racer of the
    // moment as a player would, to make its takedowns.
    const auto* raycast = dynamic_cast<const velmor::car::RaycastDriver*>(player.get());
    if (dynamic_cast<const velmor::event::InterceptorBaseComponent*>(race.get()) && raycast && raycast->IsPoliceCar())
    {
        const auto& scene = layer.GetScene();
        auto hunter = std::make_shared<velmor::CopPilot>(scene ? scene->GetTrafficManager() : nullptr,
                                                         race->IsPathBackwards() ? 1 : 0);
        hunter->SetDifficulty(1.0f);
        player->m_DefaultController = hunter;
        KeepHunting(layer);
    }
    return own;
}

// The police autopilot's target follows the pursuit's racer of the moment (a crackdown brings
// its racers one after another) while that racer is in play and within reach; without one it
// drives on round the track, where the next racer is brought in ahead of it.
void KeepHunting(velmor::layers::RaceLayer& layer)
{
    constexpr float kReach = 250.0f; // metres
    const auto& race = layer.GetRaceComponent();
    const auto* pursuit = dynamic_cast<const velmor::event::InterceptorBaseComponent*>(race.get());
    const std::shared_ptr<velmor::car::Driver>& player = race ? race->GetLocalDriver() : nullptr;
    auto* hunter = player ? dynamic_cast<velmor::car::InterceptorCopAIController*>(player->m_DefaultController.get()) : nullptr;
    const auto* own = dynamic_cast<const velmor::car::RaycastDriver*>(player.get());
    if (!pursuit || !hunter || !own)
        return;
    std::shared_ptr<velmor::car::RaycastDriver> target = pursuit->GetOpponent();
    if (target && (!target->IsEnabled() || target->IsWrecked() ||
                   Vectormath::Aos::length(target->GetCarPosition() - own->GetCarPosition()) > kReach))
        target.reset();
    if (hunter->GetTarget() != target)
        hunter->SetTarget(target);
}

// A checkpoint race (time attack, speed trap) and a chase (the player's car the police car or the
// racer) have no one to put a stuck car back on the road, as a road race does for its AI racers:
// the player's car on its autopilot that gets no more than kMoved metres along the track in
// kStuckMs of race is put back on the road where it stands, facing the race, as a person would
// reverse out and drive on. A police car that keeps landing blows on the racer it hunts, a
// racer stopped within a few metres of track, is at work there, not stuck: each blow starts the
// count again. Pushing it too slowly to do damage, or sat against a bank, it lands none.
void KeepOnTheRoad(velmor::layers::RaceLayer& layer)
{
    constexpr float kMoved = 15.0f;    // metres along the main path
    constexpr int32_t kStuckMs = 8000; // race milliseconds
    constexpr float kBlowReach = 10.0f; // metres between the cars' centres: the racer's damage is a blow's
    struct Progress
    {
        const velmor::layers::RaceLayer* layer = nullptr;
        float mark = 0.0f;
        int32_t since = 0;
        float racerHealth = -1.0f; // the hunted racer's, while it is within a blow's reach
    };
    static Progress progress;
    const auto& race = layer.GetRaceComponent();
    const auto player = std::dynamic_pointer_cast<velmor::car::RaycastDriver>(race ? race->GetLocalDriver() : nullptr);
    // In a chase the racer too: pinned against the police car that brakes in front of it to block
    // it, or held by it against a hillside, it would stand there as long as the police car does.
    const bool chase = dynamic_cast<const velmor::event::InterceptorBaseComponent*>(race.get()) != nullptr;
    if (!dynamic_cast<const velmor::event::CheckpointRaceComponent*>(race.get()) && !chase)
        return;
    if (!player)
        return;
    const auto& position = player->GetTrackPositionComponent();
    const int32_t now = layer.GetRaceClock();
    float racerHealth = -1.0f;
    if (chase && player->IsPoliceCar())
    {
        const std::shared_ptr<velmor::car::RaycastDriver>& racer =
            static_cast<const velmor::event::InterceptorBaseComponent*>(race.get())->GetOpponent();
        if (racer && racer->GetHealth() &&
            Vectormath::Aos::length(racer->GetCarPosition() - player->GetCarPosition()) < kBlowReach)
            racerHealth = racer->GetHealth()->GetHealth();
    }
    if (!position || !player->IsEnabled() || !player->IsOnTrack() || !race->IsInRaceState() ||
        race->RaceCompleteFlagSet() ||
        !dynamic_cast<const velmor::car::AICarController*>(player->GetCurrentController().get()))
    {
        progress = Progress{&layer, position ? position->GetMainPathDistance() : 0.0f, now, racerHealth};
        return;
    }
    const float at = position->GetMainPathDistance();
    const bool blow = racerHealth >= 0.0f && progress.racerHealth >= 0.0f && racerHealth < progress.racerHealth;
    if (progress.layer != &layer || std::fabs(at - progress.mark) > kMoved || blow)
    {
        progress = Progress{&layer, at, now, racerHealth};
        return;
    }
    progress.racerHealth = racerHealth;
    if (now - progress.since < kStuckMs)
        return;
    // Said, as a person would have had to take over: a competent driver never needs it.
    std::fprintf(stderr, "velmor: the autopilot's car got no more than %.0f m in %.0f s (%.0f m along the track at %.1f s of race); put back on the road\n",
                 kMoved, kStuckMs / 1000.0, at, now / 1000.0);
    position->UpdateFromSplineCoordinate(velmor::track::TrackSplineCoordinate(position->GetLocalPathCoordinate().distance, 0.0f));
    race->RespawnDriver(player, position->GetSplinePoint());
    progress = Progress{&layer, position->GetMainPathDistance(), now, -1.0f};
}

} // namespace

void ProgramApplication::WatchGameRaces()
{
    const std::shared_ptr<velmor::layers::RaceLayer>& layer = GetRaceLayer();
    if (!layer || !layer->GetRaceComponent())
        return;
    if (m_AutopilotLayer.lock() == layer)
    {
        KeepHunting(*layer);
        KeepOnTheRoad(*layer);
        return;
    }
    m_AutopilotLayer = layer;
    m_SetAsideController = HandToAutopilot(*layer);
}

void ProgramApplication::StartRace()
{
    const auto& game = GetGameData().GetGameDescription();
    const std::shared_ptr<velmor::gamedata::ProgressionManager>& progression = GetProgressionManager();
    if (!game || !progression)
    {
        std::fprintf(stderr, "velmor: the game's data did not load\n");
        Quit(kLoadFailureExitCode);
        return;
    }
    // The careers' events by their ids, then the tutorial (the cop career's first event as a
    // new player races it) as "tutorial".
    std::string known;
    bool tutorial = false;
    auto offer = [&](const RaceHandle& candidate, const std::string& id, velmor::gamedata::CareerType career) {
        known += " " + id;
        if (id != Run().options.event || m_Race->race)
            return;
        m_Race->race = candidate;
        progression->SetSelectedCareer(career);
        progression->SetSelectedTierID(candidate->Tier ? candidate->Tier->ID : zo::String(), career);
        progression->SetSelectedEventID(candidate->EventID);
    };
    for (const velmor::gamedata::CareerType career : {velmor::gamedata::kCareerRacer, velmor::gamedata::kCareerCop})
        for (const RaceHandle& candidate : game->GetRaceDescriptions(career))
            if (candidate)
                offer(candidate, zo::StringToStdString(candidate->EventID), career);
    // The quick-race list's events ("quick:" and the event's id) as the quick-race screen starts
    // them: the side's selected car, the race paid as a quick race.
    if (const auto& quick = GetGameData().GetQuickRaceEventsDescription())
        for (const RaceHandle& candidate : quick->GetEvents())
        {
            if (!candidate)
                continue;
            const std::string id = "quick:" + zo::StringToStdString(candidate->EventID);
            known += " " + id;
            if (id != Run().options.event || m_Race->race)
                continue;
            const velmor::gamedata::CareerType career =
                candidate->IsCopEvent ? velmor::gamedata::kCareerCop : velmor::gamedata::kCareerRacer;
            m_Race->race = candidate;
            progression->SetSelectedCareer(career);
            quick->SelectedRace = candidate;
            quick->SelectedCar = game->GetCarDescription(progression->GetSelectedCar(career), career);
        }
    const std::vector<RaceHandle> copEvents = game->GetRaceDescriptions(velmor::gamedata::kCareerCop);
    if (!copEvents.empty() && copEvents.front())
    {
        offer(copEvents.front(), kTutorialEvent, velmor::gamedata::kCareerCop);
        tutorial = m_Race->race && Run().options.event == kTutorialEvent;
    }
    if (!m_Race->race)
    {
        // An event the game lists whose own file did not load is a failed load, not a typo.
        const std::string asked =
            Run().options.event.rfind("quick:", 0) == 0 ? Run().options.event.substr(6) : Run().options.event;
        if (const zo::String path = velmor::gamedata::DescriptionNotLoaded(zo::StringFromCString(asked.c_str()));
            !path.empty())
        {
            std::fprintf(stderr, "velmor: --event %s: its description %s did not load (missing or damaged)\n",
                         ShownArgument(Run().options.event).c_str(), zo::VFS::RealPath(path).c_str());
            Quit(kLoadFailureExitCode);
            return;
        }
        std::fprintf(stderr, "velmor: --event %s: no such event; the events are:%s\n",
                     ShownArgument(Run().options.event).c_str(), known.c_str());
        Quit(kCommandFailureExitCode);
        return;
    }
    // The race is the event itself, not the tutorial's forced track, unless it is the tutorial.
    progression->SetTutorialComplete(!tutorial);
    if (const std::shared_ptr<velmor::gamedata::Options>& options = GetOptions())
        options->TutorialActive = tutorial;
    InitSound();
    // A race run ends on a failed load (below); it does not go back to the menus.
    velmor::layers::LoadingScreenLayer::SetReturnToFrontEnd({});
    if (!LoadEvent(m_Race->race, false))
    {
        Quit(kLoadFailureExitCode);
        return;
    }
    // The load's screen is the one it has just pushed.
    for (const std::shared_ptr<zo::Layer>& layer : GetLayerStack()->GetLayers())
        if (const auto screen = std::dynamic_pointer_cast<velmor::layers::LoadingScreenLayer>(layer))
            m_Race->loading = screen;
}

void ProgramApplication::FinishStartup()
{
    RaceWatch& watch = *m_Race;
    const StartupLayer::State state = watch.startup->GetState();
    if (state == StartupLayer::Loading)
        return;
    GetLayerStack()->Remove(watch.startup);
    watch.startup.reset();
    if (state == StartupLayer::Failed)
    {
        std::fprintf(stderr, "velmor: start-up failed (the log names the file)\n");
        Quit(kLoadFailureExitCode);
        return;
    }
    if (Run().mode)
        Run().mode->Begin(*this);
}

void ProgramApplication::WatchRace()
{
    RaceWatch& watch = *m_Race;
    // The loading screen: a failed load ends the run (the screen leaves its stack at once, so
    // the run keeps it); a completed one goes on without a tap.
    if (const std::shared_ptr<velmor::layers::LoadingScreenLayer> screen = watch.loading)
    {
        if (screen->GetState() == velmor::layers::LoadingScreenLayer::Failed)
        {
            std::fprintf(stderr, "velmor: the event %s did not load: %s\n", Run().options.event.c_str(),
                         zo::StringToStdString(screen->GetShownText()).c_str());
            watch.loading.reset();
            Quit(kLoadFailureExitCode);
            return;
        }
        if (screen->GetState() == velmor::layers::LoadingScreenLayer::Loading && GetRaceLayer())
            screen->LoadFinished();
        if (screen->GetState() == velmor::layers::LoadingScreenLayer::Finished)
            watch.loading.reset();
    }

    const std::shared_ptr<velmor::layers::RaceLayer>& layer = GetRaceLayer();
    if (!layer || !layer->GetRaceComponent())
        return;
    if (!watch.prepared)
    {
        watch.prepared = true;
        watch.layer = layer;
        if (Run().options.autopilot)
            watch.playerController = HandToAutopilot(*layer);
        if (Run().mode)
            Run().mode->OnRacePrepared(*this, layer);
    }

    if (Run().options.autopilot)
    {
        KeepHunting(*layer);
        KeepOnTheRoad(*layer);
    }
    if (!watch.onScreen && GetLayerStack()->Contains(layer))
    {
        watch.onScreen = true;
        watch.firstRaceFrame = std::chrono::steady_clock::now();
        watch.startupSeconds = SecondsSince(gProcessStart);
        watch.cpuAtFirstRaceFrame = ProcessCpuSeconds();
        // The race runs on undrawn: its simulation never reads what was drawn, so its substeps
        // and results are those of a drawn race.
        if (!Run().options.draw)
        {
            SetDrawing(false);
            if (const std::shared_ptr<velmor::layers::VLMScene>& scene = layer->GetScene())
            {
                scene->SetDrawn(false);
                if (const std::shared_ptr<velmor::rendering::EffectsManager>& effects = scene->GetEffectsManager())
                    effects->SetDrawn(false);
            }
        }
    }
    if (watch.finished)
    {
        if (watch.framesLeft > 0 && --watch.framesLeft == 0)
            Quit(0);
        return;
    }
    // A race is over once its results are on screen (the player's results, or the race's
    // after them), or, should no results screen come, 10 s after the player's finish.
    const auto& race = layer->GetRaceComponent();
    bool resultsUp = layer->IsResultsShown();
    if (const auto* state = dynamic_cast<const velmor::event::state::ResultStateComponent*>(race->GetCurrentState().get()))
        if (state->GetResultsScreen() && GetLayerStack()->Contains(state->GetResultsScreen()))
        {
            resultsUp = true;
            if (const auto screen = std::dynamic_pointer_cast<velmor::ui::PostRaceLayoutLayer>(state->GetResultsScreen()))
                watch.resultsScreen = screen;
        }
    if (race->RaceCompleteFlagSet())
        ++watch.framesSinceFinish;
    else
        watch.framesSinceFinish = 0;
    // The results are taken once the screen shows its final figures (its bounty counted up,
    // its stars landed), so the last frame and the results agree with what a player reads, in
    // the window as headless; a screen that never settles is taken as it is after
    // kFramesForResults.
    if (resultsUp)
    {
        const auto screen = watch.resultsScreen.lock();
        if (screen && !screen->IsSettled() && ++watch.framesOfResults < kFramesForResults)
            return;
    }
    const bool completed = resultsUp || watch.framesSinceFinish > kFramesWithoutResults;
    const bool timeUp = Run().options.raceSeconds > 0.0 && layer->GetRaceClock() >= Run().options.raceSeconds * 1000.0;
    if (completed || timeUp)
        FinishRace(completed);
}

std::string ProgramApplication::ResultsJson(bool completed) const
{
    const std::shared_ptr<velmor::layers::RaceLayer> layer = m_Race ? m_Race->layer.lock() : nullptr;
    std::ostringstream out;
    out << "{\"event\":" << JsonString(Run().options.event) << ",\"completed\":" << (completed ? "true" : "false");
    if (!layer || !layer->GetRaceComponent())
    {
        out << ",\"cars\":[]}";
        return out.str();
    }
    const auto& race = layer->GetRaceComponent();
    out << ",\"race_ms\":" << layer->GetRaceClock()
        << ",\"autopilot\":" << (Run().options.autopilot ? "true" : "false");
    // What the race awarded, what the mode's own timer reads (a time attack's countdown) and
    // what the results screen showed of the award when the run took the results.
    out << ",\"bounty\":" << race->GetReward().GetBountyEarned()
        << ",\"rating_bounty\":" << race->GetReward().GetRatingReward()
        << ",\"action_bounty\":" << race->GetReward().GetDriverActionPoints()
        << ",\"achievement_bounty\":" << race->GetReward().GetAchievementBounty()
        << ",\"quick_race_bounty\":" << race->GetReward().GetQuickRaceBounty()
        << ",\"playing_ms\":" << std::lround(double(race->GetRacePlayingTime()) * 1000.0);
    if (const auto* crackdown = dynamic_cast<const velmor::event::CrackdownComponent*>(race.get()))
        out << ",\"takedowns\":" << crackdown->GetNumTakedowns();
    if (race->GetRaceTimer())
        out << ",\"timer_ms\":" << std::lround(double(race->GetRaceTimer()->GetSeconds()) * 1000.0);
    if (const auto screen = m_Race->resultsScreen.lock())
        out << ",\"results_screen\":{\"bounty\":" << screen->GetShownBounty()
            << ",\"settled\":" << (screen->IsSettled() ? "true" : "false") << "}";
    // An eliminator rates its winner by the laps it led, not by its place.
    auto* eliminator = dynamic_cast<velmor::event::EliminatorComponent*>(race.get());
    int traffic = 0;
    if (layer->GetScene() && layer->GetScene()->GetTrafficManager())
        traffic = static_cast<int>(layer->GetScene()->GetTrafficManager()->GetPool().size());
    out << ",\"traffic\":" << traffic << ",\"cars\":[";
    bool first = true;
    for (const std::shared_ptr<velmor::car::Driver>& driver : race->GetDrivers())
    {
        if (!driver)
            continue;
        const auto* raycast = dynamic_cast<const velmor::car::RaycastDriver*>(driver.get());
        // The name as the game would show it: a driver named by a text id goes by that text.
        zo::String name = raycast ? raycast->GetName() : zo::String();
        zo::TextManager::GetInstance()->GetStringIfExists(name, name);
        out << (first ? "" : ",") << "{\"name\":" << JsonString(zo::StringToStdString(name))
            << ",\"player\":" << (driver == race->GetLocalDriver() ? "true" : "false")
            << ",\"police\":" << (raycast && raycast->IsPoliceCar() ? "true" : "false");
        first = false;
        const std::shared_ptr<velmor::event::EventResult> result = race->GetEventResult(driver);
        // In a ranked race (road race, eliminator) every car that gets through is "finished"
        // and only the first of them has won; elsewhere the result says who won.
        const int ranking = race->GetRanking(*driver);
        const bool finished = result && result->m_ResultType == velmor::event::EventResult::kWin;
        out << ",\"result\":"
            << (!result ? "null" : !finished ? "\"loss\"" : ranking > 0 ? "\"finished\"" : "\"win\"");
        if (ranking >= 0)
            out << ",\"place\":" << ranking + 1;
        if (const auto* rated = dynamic_cast<const velmor::event::RatedEventResult*>(result.get()))
            out << ",\"rating\":" << static_cast<int>(rated->m_Rating);
        if (eliminator)
            if (const auto* info = eliminator->GetInfoForDriver(driver))
                out << ",\"laps_led\":" << info->lapsLed;
        if (const auto& position = driver->GetTrackPositionComponent())
            out << ",\"distance\":" << JsonNumber(position->GetMainPathDistance());
        if (raycast)
        {
            const Vectormath::Aos::Vector3 p = raycast->GetCarPosition();
            out << ",\"position\":[" << JsonNumber(p.getX()) << "," << JsonNumber(p.getY()) << "," << JsonNumber(p.getZ())
                << "],\"speed\":" << JsonNumber(raycast->GetSpeed()) << ",\"wrecked\":" << (raycast->IsWrecked() ? "true" : "false");
        }
        out << "}";
    }
    out << "]}";
    return out.str();
}

void ProgramApplication::FinishRace(bool completed)
{
    RaceWatch& watch = *m_Race;
    watch.finished = true;
    const std::string results = ResultsJson(completed);
    if (Run().options.printHashes)
        std::printf("results %s\n", results.c_str());
    std::error_code error;
    const std::filesystem::path folder =
        Run().options.outputDir.empty() ? std::filesystem::path(".") : std::filesystem::path(Run().options.outputDir);
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / kResultsFile;
    std::ofstream stream(file);
    stream << results << "\n";
    stream.close();
    if (!stream)
    {
        std::fprintf(stderr, "velmor: the results could not be written to %s\n", file.string().c_str());
        Quit(kLoadFailureExitCode);
        return;
    }
    std::fprintf(stderr, "velmor: race %s, results in %s\n", completed ? "finished" : "stopped", file.string().c_str());
    if (const auto layer = watch.layer.lock(); layer && watch.onScreen)
    {
        const double race = layer->GetRaceClock() / 1000.0;
        const double wall = SecondsSince(watch.firstRaceFrame);
        std::fprintf(stderr, "velmor: start-up to the first race frame %.2f s; %.1f s of race in %.1f s (%.2fx real time)\n",
                     watch.startupSeconds, race, wall, wall > 0.0 ? race / wall : 0.0);
        // The benchmarks' figure: the race's own CPU time, start-up and loading left out.
        const double cpu = ProcessCpuSeconds() - watch.cpuAtFirstRaceFrame;
        std::fprintf(stderr, "velmor: the race took %.3f s of CPU, every thread's (%.2f ms a second of race)\n", cpu,
                     race > 0.0 ? cpu * 1000.0 / race : 0.0);
    }
    std::fflush(stdout);
    // In the window the game goes on after a finished race: the person leaves the results
    // through the game's own screens. A race stopped by its time ends.
    if (!Run().options.endAfterResults && completed)
        return;
    // A finished race shows its results screen for a moment; a stopped one ends at once.
    watch.framesLeft = completed ? kFramesAfterResults : 0;
    if (watch.framesLeft == 0)
        Quit(0);
}

void ProgramApplication::OnPostRender()
{
    zo::app::Application::OnPostRender();
    ++Run().framesDrawn;
    zo::layout::textrecord::EndFrame();
    if (Run().options.auditEvery > 0 && m_Race)
    {
        const auto layer = m_Race->layer.lock();
        if (layer && m_Race->onScreen && GetLayerStack()->Contains(layer))
        {
            if (!m_Audit)
                m_Audit = std::make_shared<RaceAudit>(Run().options.auditEvery, Run().options.outputDir.empty()
                                                                                    ? std::string(".")
                                                                                    : Run().options.outputDir);
            m_Audit->OnFrameDrawn(Run().framesDrawn, *layer);
        }
    }
}

} // namespace VELMOR
} // namespace Korv
