#include "MultiplayerRun.h"

#include "RaceRun.h"

#include "multiplayer/ConnectionManager.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/event/Events.h"
#include "multiplayer/Peer.h"
#include "multiplayer/wifi/Interface.h"
#include "multiplayer/wifi/Socket.h"
#include "velmor/car/Driver.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/InterceptorComponent.h"
#include "velmor/event/QuorvaneComponent.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/layers/LoadingScreenLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/multiplayer/Settings.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/ui/ArrowBox.h"
#include "velmor/ui/DialogLayoutLayer.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/lobby/MultiplayerLayoutLayer.h"
#include "velmor/ui/pause/MultiplayerPauseLayoutLayer.h"
#include "velmor/ui/PostRaceLayoutLayer.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/ScreenTimelineNames.h"
#include "zo/LayerStack.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"
#include "zo/Platform.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"
#include "zo/TextManager.h"

#include <plat/AppHost.h>
#include <plat/FrameClock.h>
#include <plat/HostConfig.h>
#include <plat/Paths.h>
#include <plat/PointerSource.h>
#include <plat/Timeline.h>

#include <arpa/inet.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace Korv {
namespace VELMOR {

namespace {

struct RunOptions
{
    MultiplayerRun::Role role = MultiplayerRun::Role::None;
    int rounds = 1;
    bool roundsGiven = false;
    uint32_t address = 0; // host byte order; 0: the connection's own choice
    bool addressGiven = false;
    int multicastTtl = -1; // -1: the connection's own
    std::string event;     // --event as given; empty: the lobby's own race
    bool headless = true;
    std::string outputDir = "out";
};

// The run's options as the command line gave them and, from Begin on, what it follows: a part
// of the program's context (MakeProcessPart), main thread.
struct TwoPlayerRun
{
    RunOptions options;
    std::unique_ptr<MultiplayerRun::State> state;

    TwoPlayerRun();
    ~TwoPlayerRun();
};

constinit const zo::ProcessSlot<TwoPlayerRun> kTwoPlayerRunSlot{"the two-player run", "main thread"};

TwoPlayerRun& TheRun()
{
    return *zo::ProcessContext::GetCurrent().Get(kTwoPlayerRunSlot);
}

uint64_t WallMs()
{
    const zo::Platform* platform = zo::Platform::GetPlatform();
    return platform ? platform->GetTime() : 0;
}

std::string Json(const std::string& text)
{
    return JsonString(text);
}

std::string Json(const zo::String& text)
{
    return Json(zo::StringToStdString(text));
}

std::string Number(double value, int decimals = 3)
{
    if (!std::isfinite(value))
        return "null";
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Position(const Vectormath::Aos::Vector3& p)
{
    return "[" + Number(p.getX()) + "," + Number(p.getY()) + "," + Number(p.getZ()) + "]";
}

const char* RoleName(MultiplayerRun::Role role)
{
    return role == MultiplayerRun::Role::Host ? "host" : role == MultiplayerRun::Role::Join ? "join" : "none";
}

// Whether a localised text was made from the text id's template, whatever took the place of its
// "{0}".
bool MadeFrom(const zo::String& text, const char16_t* id)
{
    const zo::TextManager* texts = zo::TextManager::GetInstance();
    const zo::String pattern = texts ? texts->GetString(zo::String(id)) : zo::String(id);
    const size_t hole = pattern.find(u"{0}");
    if (hole == zo::String::npos)
        return text == pattern;
    const zo::String before = pattern.substr(0, hole);
    const zo::String after = pattern.substr(hole + 3);
    return text.size() >= before.size() + after.size() && text.compare(0, before.size(), before) == 0 &&
           text.compare(text.size() - after.size(), after.size(), after) == 0;
}

// "A/B/C": the entity C of sub-layout B of sub-layout A of the layout, in screen pixels.
bool LocatePath(const std::shared_ptr<zo::layout::Layout>& layout, const std::string& path, float& x, float& y)
{
    const zo::BaseRectangle<float> screen = velmor::ui::ScreenContext::GetScreenRect();
    zo::BaseRectangle<float> frame = screen;
    std::shared_ptr<zo::layout::Layout> current = layout;
    size_t start = 0;
    while (current)
    {
        const size_t slash = path.find('/', start);
        const zo::String name = zo::StringFromCString(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start).c_str());
        if (!current->GetEntity(name))
            return false;
        frame = current->GetEntityRect(name, frame.x, frame.y, frame.width, frame.height);
        if (slash == std::string::npos)
        {
            x = frame.x + frame.width / 2;
            y = frame.y + frame.height / 2;
            return true;
        }
        const auto sub = current->GetSubLayout(name);
        current = sub ? sub->referencedLayout : nullptr;
        start = slash + 1;
    }
    return false;
}

// The pages after a two-player race that wait for the player's tap.
bool IsAfterRaceScreen(int32_t screen)
{
    using Results = velmor::ui::PostRaceLayoutLayer;
    using Stats = velmor::ui::CareerStatsLayoutLayer;
    return screen == Results::kMultiplayerResultsScreen || screen == Results::kBustedScreen ||
           screen == Results::kEscapedScreen || screen == Stats::kResultsScreen || screen == Stats::kResultsAchievementsScreen;
}

} // namespace

// What the run follows from the lobby to the last race.
struct MultiplayerRun::State : public zo::IEventListener
{
    ProgramApplication* application = nullptr;
    std::ofstream log;
    bool listening = false;
    bool socketLogged = false;

    // What was last logged, so that changes are logged once.
    int32_t topScreen = -1;
    const void* topLayer = nullptr;
    int32_t facadeState = -1;
    std::string layerNames; // the stack's layers while no screen is on top

    // Dialogs already answered (or left to the script), by object.
    std::weak_ptr<velmor::ui::LayoutLayer> handledDialog;
    uint64_t dialogSeenMs = 0;
    // The run's own taps on the pages after a race.
    bool touchDown = false;
    float touchX = 0.0f;
    float touchY = 0.0f;
    uint64_t lastTapMs = 0;

    // Races.
    std::weak_ptr<velmor::layers::RaceLayer> raceLayer;
    int roundsRaced = 0;  // races whose results are written
    bool roundOpen = false; // a race is running whose results are not written
    bool raceTracked = false;
    bool inRaceLogged = false;
    std::string raceState;
    std::vector<std::string> rounds; // each race's JSON
    std::map<uint32_t, uint64_t> received; // game data received by type, this race
    bool wentToLobby = false; // the run chose the lobby (the rounds are done)
    bool sessionLost = false; // the session ended under the run
    bool everConnected = false;
    bool finished = false;
    int framesToQuit = -1;
    int exitCode = 0;

    ~State() override { StopListening(); }

    void Line(const std::string& body)
    {
        if (!log)
            return;
        log << "{\"w\":" << WallMs() << "," << body << "}\n";
        log.flush();
    }

    void StopListening()
    {
        if (!listening)
            return;
        listening = false;
        if (multiplayer::ConnectionManager* manager = multiplayer::ConnectionManager::GetConnectionManager())
            manager->RemoveListener(this);
    }

    bool OnEvent(const zo::Event& e) override
    {
        using namespace multiplayer::event;
        const int id = e.GetId();
        std::string body = "\"k\":\"net\",\"id\":" + std::to_string(id);
        std::shared_ptr<multiplayer::Peer> peer;
        switch (id)
        {
        case 1044: peer = static_cast<const PeerAddEvent&>(e).GetPeer(); break;
        case 1045: peer = static_cast<const PeerRemoveEvent&>(e).GetPeer(); break;
        case 1047: peer = static_cast<const PeerConnectRequestEvent&>(e).GetPeer(); break;
        case 1049: peer = static_cast<const PeerConnectDenyEvent&>(e).GetPeer(); break;
        case 1050: peer = static_cast<const PeerConnectAcceptEvent&>(e).GetPeer(); break;
        case 1051: peer = static_cast<const PeerStatusChangedEvent&>(e).GetPeer(); break;
        case 1055:
            if (const auto* data = As<PeerDataEvent>(e); data && data->GetPacket())
                ++received[data->GetPacket()->GetHeader().type];
            return false; // counted, not logged: they come every few frames
        default: break;
        }
        if (id < 1044)
            return false; // the backend's own traffic
        if (peer)
            body += ",\"peer\":" + Json(peer->GetName().GetText()) + ",\"level\":" + std::to_string(peer->GetStatus().level);
        // Synchronisation: the agreed time line and the local clock when the event came.
        const auto syncTimes = [&body](const auto* sync) {
            if (sync)
                body += ",\"target\":" + std::to_string(sync->GetTarget()) + ",\"clock\":" + std::to_string(sync->GetClock());
        };
        syncTimes(As<SyncEnterEvent>(e));
        syncTimes(As<SyncSuccessEvent>(e));
        syncTimes(As<SyncNowEvent>(e));
        syncTimes(As<SyncFailedEvent>(e));
        if (id == 1050)
            everConnected = true;
        Line(body);
        return false;
    }

    void LogSocket()
    {
        multiplayer::ConnectionManager* manager = multiplayer::ConnectionManager::GetConnectionManager();
        auto* backend = manager ? dynamic_cast<multiplayer::wifi::Interface*>(manager->GetBackend()) : nullptr;
        if (!backend)
        {
            socketLogged = false;
            return;
        }
        if (socketLogged)
            return;
        Korv::Sockets::IPAddress address;
        if (!backend->GetSocket() || !backend->GetSocket()->GetAddress(address) || address.GetPort() == 0)
            return;
        socketLogged = true;
        const uint32_t ip = address.GetIPv4();
        Line("\"k\":\"socket\",\"port\":" + std::to_string(address.GetPort()) + ",\"address\":\"" +
             std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 255) + "." + std::to_string((ip >> 8) & 255) +
             "." + std::to_string(ip & 255) + "\",\"own\":" + std::to_string(manager->GetSettings().ownAddress));
    }
};

TwoPlayerRun::TwoPlayerRun() = default;
TwoPlayerRun::~TwoPlayerRun() = default;

void MultiplayerRun::MakeProcessPart(zo::ProcessContext& context)
{
    context.Make(kTwoPlayerRunSlot);
}

const char* MultiplayerRun::Usage()
{
    return "  --host           two players: host a session on the local network; the lobby's path is\n"
           "                   scripted (published/multiplayer/host.timeline, or --timeline) or yours\n"
           "                   with --window; --event ID names the race (default: the lobby's first)\n"
           "  --join           two players: join the first host found (join.timeline, or --timeline)\n"
           "  --rounds N       two players: race N times (rematches), then back to the lobby and end\n"
           "                   (default 1); results.json and multiplayer.jsonl go to the output folder\n"
           "  --address A.B.C.D  two players: the own IPv4 address of the game's sockets\n"
           "  --multicast-ttl N  two players: hops of the host search (0 stays on this machine)\n";
}

int MultiplayerRun::ParseOption(int argc, char** argv, int& i)
{
    const std::string option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (option == "--host" || option == "--join")
    {
        const Role role = option == "--host" ? Role::Host : Role::Join;
        if (TheRun().options.role != Role::None && TheRun().options.role != role)
        {
            std::fprintf(stderr, "velmor: --host and --join: one process is one player; give one\n");
            return -1;
        }
        TheRun().options.role = role;
        return 1;
    }
    // Seen, not taken: the program's own parsing keeps --event.
    if (option == "--event" && value)
    {
        TheRun().options.event = value;
        return 0;
    }
    if (option != "--rounds" && option != "--address" && option != "--multicast-ttl")
        return 0;
    if (!value || std::string_view(value).rfind("--", 0) == 0)
    {
        std::fprintf(stderr, "velmor: %s needs a value\n", option.c_str());
        return -1;
    }
    const std::string_view text(value);
    bool good = false;
    if (option == "--address")
    {
        in_addr parsed = {};
        good = inet_pton(AF_INET, value, &parsed) == 1;
        TheRun().options.address = ntohl(parsed.s_addr);
        TheRun().options.addressGiven = good;
    }
    else
    {
        int number = -1;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        good = !text.empty() && error == std::errc() && end == text.data() + text.size();
        if (option == "--rounds")
        {
            good = good && number >= 1 && number <= kMaxRounds;
            TheRun().options.rounds = number;
            TheRun().options.roundsGiven = true;
        }
        else
        {
            good = good && number >= 0 && number <= 255;
            TheRun().options.multicastTtl = number;
        }
    }
    if (!good)
    {
        std::fprintf(stderr, "velmor: bad option %s %s\n", option.c_str(),
                     ProgramApplication::ShownArgument(value).c_str());
        return -1;
    }
    ++i;
    return 1;
}

bool MultiplayerRun::NoTwoPlayerOptions()
{
    const RunOptions& run = TheRun().options;
    if (run.role == Role::None && (run.roundsGiven || run.addressGiven || run.multicastTtl >= 0))
    {
        std::fprintf(stderr, "velmor: --rounds, --address and --multicast-ttl belong to --host or --join\n");
        return false;
    }
    return true;
}

int MultiplayerRun::Configure(CommandLine& line)
{
    plat::HostConfig& config = line.config;
    ProgramApplication::Options& options = line.options;
    std::string& inputPath = line.inputPath;
    RunOptions& run = TheRun().options;
    if (!options.race)
    {
        std::fprintf(stderr, "velmor: --host and --join start at the two-player screens; not with --menu or --screen\n");
        return 2;
    }
    if (options.printHashes)
    {
        std::fprintf(stderr, "velmor: --replay repeats a race alone; a two-player race follows its peer\n");
        return 2;
    }
    run.headless = config.backend == plat::Backend::Headless;
    run.outputDir = config.outputDir;
    // The peer's clock does not wait for a virtual one.
    config.realTime = true;
    // Two windows of one session may share a desktop: the focus moving to the other one is no
    // interruption. Minimising still is, and ends the session as a phone's suspension does.
    config.focusLossDeactivates = false;

    // The lobby's path: the bundled script, or the one given; a person at the window needs none.
    if (config.timelinePath.empty() && run.headless)
        config.timelinePath = (std::filesystem::path(plat::Paths::resourceDirectory(config.resourceDir)) /
                               (run.role == Role::Host ? kHostTimeline : kJoinTimeline))
                                  .string();
    if (!inputPath.empty())
    {
        // The car's input follows the lobby's steps: its frames count on from the lobby's last.
        plat::Timeline lobby;
        plat::Timeline input;
        std::string error;
        if (!config.timelinePath.empty() && !lobby.load(config.timelinePath, error))
        {
            std::fprintf(stderr, "velmor: %s: %s\n", config.timelinePath.c_str(), error.c_str());
            return 2;
        }
        if (!input.load(inputPath, error))
        {
            std::fprintf(stderr, "velmor: %s: %s\n", inputPath.c_str(), error.c_str());
            return 2;
        }
        const uint64_t shift = lobby.empty() ? 0 : lobby.events().back().frame + 1;
        for (const plat::TimelineEvent& event : lobby.events())
            config.timeline.add(event);
        for (plat::TimelineEvent event : input.events())
        {
            event.frame += shift;
            config.timeline.add(event);
        }
        config.timelinePath.clear();
        inputPath.clear();
        options.autopilot = false;
    }
    else
    {
        // Nobody at the keys of a headless run: the two-player test driver races.
        velmor::multiplayer::Settings::GetInstance().testAIForLocalPlayer = run.headless;
    }
    // The race component's drivers are the session's; the program's autopilot stays out.
    options.autopilot = false;
    RaceRun::ConfigureRaceClock(line);
    return 0;
}

bool MultiplayerRun::IsActive()
{
    return TheRun().options.role != Role::None;
}

bool MultiplayerRun::LobbyTapLands(const velmor::ui::LayoutLayer* top, const std::string& name)
{
    using Lobby = velmor::ui::MultiplayerLayoutLayer;
    const auto* lobby = dynamic_cast<const Lobby*>(top);
    if (!lobby)
        return true;
    const int32_t page = lobby->GetCurrentScreenId();
    const bool okShown = lobby->GetOkButtonState() == Lobby::kOkShown;
    if (page == Lobby::kJoinListScreen && name.rfind("HOST_", 0) == 0)
    {
        int row = 0;
        const auto [end, error] = std::from_chars(name.data() + 5, name.data() + name.size(), row);
        if (error != std::errc() || end != name.data() + name.size() || lobby->GetRowHost(row - 1) < 0)
            return false;
    }
    // The OK and ready buttons answer only once they are in and may be pressed.
    if (page == Lobby::kJoinListScreen && (name == "BTN_OK" || name.rfind("UI_BUTTON_OK", 0) == 0) && !okShown)
        return false;
    if (page == Lobby::kLobbyScreen && (name == "BTN_OK" || name == "UI_BUTTON_MULTIPLAYER/BTN_OK") &&
        (!okShown || !lobby->IsLobbyReady()))
        return false;
    return true;
}

void MultiplayerRun::Begin(ProgramApplication& application)
{
    TheRun().state = std::make_unique<State>();
    State& state = *TheRun().state;
    state.application = &application;
    const RunOptions& run = TheRun().options;

    std::error_code error;
    const std::filesystem::path folder = run.outputDir.empty() ? std::filesystem::path(".") : std::filesystem::path(run.outputDir);
    std::filesystem::create_directories(folder, error);
    state.log.open(folder / kLogFile, std::ios::trunc);
    if (!state.log)
        std::fprintf(stderr, "velmor: %s cannot be written; the run goes on without its log\n", (folder / kLogFile).string().c_str());
    state.Line(std::string("\"k\":\"start\",\"role\":\"") + RoleName(run.role) + "\",\"rounds\":" + std::to_string(run.rounds));

    if (multiplayer::ConnectionManager* manager = multiplayer::ConnectionManager::GetConnectionManager())
    {
        if (run.addressGiven)
            manager->GetSettings().ownAddress = run.address;
        if (run.multicastTtl >= 0)
            manager->GetSettings().multicastTtl = run.multicastTtl;
        manager->AddListener(&state, u"MultiplayerRun");
        state.listening = true;
    }

    // The race is the session's, not a tutorial's.
    if (const auto& progression = application.GetProgressionManager())
        progression->SetTutorialComplete(true);
    if (const std::shared_ptr<velmor::gamedata::Options>& options = application.GetOptions())
        options->TutorialActive = false;
    application.InitSound();

    const std::shared_ptr<velmor::ui::LayoutLayer> lobby =
        velmor::ui::LayoutLayerFactory::GetInstance()->CreateLayoutLayer(velmor::ui::MultiplayerLayoutLayer::kHostJoinScreen);
    if (!lobby)
    {
        std::fprintf(stderr, "velmor: the two-player screens are not in the layout data\n");
        application.Quit(ProgramApplication::kLoadFailureExitCode);
        return;
    }
    application.GetLayerStack()->Push(lobby);

    // The script's named steps: the screens' own answers, and beside them:
    // - "wait screen 0": the race runs (the start gate has gone);
    // - "tap HOST_n" on the host list: only once row n lists a host;
    // - the host list's OK and the lobby's ready button: only once they can be pressed;
    // - "tap A/B": the entity B of the top screen's sub-layout A (the lobby's ready button is
    //   "UI_BUTTON_MULTIPLAYER/BTN_OK", an arrow "UI_BUTTON_LEFT_RIGHT_3/BTN_RIGHT").
    if (plat::AppHost* host = plat::AppHost::running())
    {
        // Between frames the socket is read as datagrams come, so the clock synchronisation's
        // time stamps are those of arrival rather than of the next frame.
        if (host->frameClock().mode() == plat::FrameClock::Mode::RealTime)
            host->frameClock().setIdleWork([] { multiplayer::wifi::Socket::_TickNetworking(); }, kNetworkPollSeconds);
        zo::LayerStack& stack = *application.GetLayerStack();
        plat::TimelineNames names = velmor::ui::MakeScreenTimelineNames(stack);
        names.screenShown = [&application, screens = std::move(names.screenShown)](int screenId) {
            if (screenId != ProgramApplication::kRaceRunningScreen)
                return screens && screens(screenId);
            const auto& layer = application.GetRaceLayer();
            const auto* facade = velmor::multiplayer::VLMMultiplayer::GetInstance();
            return layer && layer->GetRaceComponent() && application.GetLayerStack()->Contains(layer) &&
                   (!facade || facade->GetState() == velmor::multiplayer::VLMMultiplayer::kStateRacing);
        };
        names.locate = [&stack, locate = std::move(names.locate)](const std::string& name, float& x, float& y) {
            velmor::ui::LayoutLayer* top = velmor::ui::ScreenTakingInput(stack);
            if (!LobbyTapLands(top, name))
                return false;
            if (name.find('/') != std::string::npos)
                return top && top->GetCurrentLayout() && LocatePath(top->GetCurrentLayout(), name, x, y);
            return locate && locate(name, x, y);
        };
        host->setTimelineNames(velmor::ui::TapsInDevicePixels(std::move(names), stack));
    }
}

namespace {

using RaceComponentPtr = zo::componentsold::component_ptr<velmor::event::RaceComponent>;

std::shared_ptr<velmor::car::RaycastDriver> PeerDriver(const velmor::event::RaceComponent& race)
{
    for (const std::shared_ptr<velmor::car::Driver>& driver : race.GetDrivers())
        if (driver && driver != race.GetLocalDriver())
            if (auto raycast = std::dynamic_pointer_cast<velmor::car::RaycastDriver>(driver))
                return raycast;
    return nullptr;
}

std::string CarJson(const velmor::event::RaceComponent& race, const std::shared_ptr<velmor::car::Driver>& driver)
{
    if (!driver)
        return "null";
    std::ostringstream out;
    const auto* raycast = dynamic_cast<const velmor::car::RaycastDriver*>(driver.get());
    out << "{\"name\":" << Json(raycast ? raycast->GetName() : zo::String())
        << ",\"police\":" << (raycast && raycast->IsPoliceCar() ? "true" : "false");
    const std::shared_ptr<velmor::event::EventResult> result = race.GetEventResult(driver);
    out << ",\"result\":"
        << (!result ? "null" : result->m_ResultType == velmor::event::EventResult::kWin ? "\"win\"" : "\"loss\"");
    if (result)
        out << ",\"result_type\":" << static_cast<int>(result->m_ResultType);
    if (const auto* rated = dynamic_cast<const velmor::event::RatedEventResult*>(result.get()))
        out << ",\"rating\":" << static_cast<int>(rated->m_Rating);
    if (raycast)
        out << ",\"position\":" << Position(raycast->GetCarPosition()) << ",\"speed\":" << Number(raycast->GetSpeed())
            << ",\"wrecked\":" << (raycast->IsWrecked() ? "true" : "false");
    out << "}";
    return out.str();
}

// The stages of a frame of the run, in the order Update calls them.

using Role = MultiplayerRun::Role;
constexpr uint64_t kTouchId = MultiplayerRun::kTouchId;
constexpr double kNoticeSeconds = MultiplayerRun::kNoticeSeconds;
constexpr int kSessionEndedExitCode = MultiplayerRun::kSessionEndedExitCode;

// The game's datagrams wait in its socket until the run loop turns it; each turn takes at most
// one. A few turns a frame keep up with the peer's records, pings and answers.
void TurnNetwork(MultiplayerRun::State& state)
{
    for (int turn = 0; turn < MultiplayerRun::kNetworkTurnsPerFrame; ++turn)
        multiplayer::wifi::Socket::_TickNetworking();
    state.LogSocket();
}

// Screens, dialogs and the session's flow, as they change; the session's flow state.
int32_t LogScreenAndFlow(MultiplayerRun::State& state, zo::LayerStack& stack, velmor::ui::LayoutLayer* top,
                         int32_t screen)
{
    std::string layerNames;
    if (!top)
        for (const std::shared_ptr<zo::Layer>& layer : stack.GetLayers())
            layerNames += std::string(layerNames.empty() ? "" : " ") + (layer && layer->GetName() ? layer->GetName() : "?");
    if (top != state.topLayer || screen != state.topScreen || layerNames != state.layerNames)
    {
        state.layerNames = layerNames;
        state.topLayer = top;
        state.topScreen = screen;
        std::string body = "\"k\":\"screen\",\"id\":" + std::to_string(screen);
        if (const auto* dialog = dynamic_cast<const velmor::ui::DialogLayoutLayer*>(top); dialog && dialog->GetOptions())
            body += ",\"dialog\":" + Json(dialog->GetOptions()->mText);
        // Without a screen on top: what is there instead (a load, a fade).
        if (!top)
            body += ",\"layers\":" + Json(layerNames);
        state.Line(body);
    }
    const auto* facade = velmor::multiplayer::VLMMultiplayer::GetInstance();
    const int32_t flow = facade ? facade->GetState() : -1;
    // A session reached its lobby: the host never hears the accept event the joiner does.
    if (flow >= velmor::ui::LobbyFacade::kStateLobby)
        state.everConnected = true;
    if (flow != state.facadeState)
    {
        state.facadeState = flow;
        state.Line("\"k\":\"flow\",\"state\":" + std::to_string(flow));
    }
    return flow;
}

// Only a race's load waits for the tap: the front end's, after a race was left, finishes on
// its own, and cutting it short would leave the player on a black screen.
void LiftRaceLoad(zo::LayerStack& stack)
{
    for (const std::shared_ptr<zo::Layer>& candidate : stack.GetLayers())
        if (const auto loading = std::dynamic_pointer_cast<velmor::layers::LoadingScreenLayer>(candidate))
            if (loading->GetState() == velmor::layers::LoadingScreenLayer::Loading && !loading->IsFrontEnd())
                loading->LoadFinished();
}

// A race's round opens with its intro; every frame of it logs both cars and the host's clocks.
void LogCars(MultiplayerRun::State& state, const velmor::layers::RaceLayer& layer, const RaceComponentPtr& race)
{
    const std::shared_ptr<velmor::car::Driver>& local = race->GetLocalDriver();
    const std::shared_ptr<velmor::car::RaycastDriver> peer = PeerDriver(*race);
    if (!state.roundOpen && !race->RaceCompleteFlagSet() && race->IsInIntro())
    {
        state.roundOpen = true;
        state.inRaceLogged = false;
        state.received.clear();
        state.Line("\"k\":\"round\",\"round\":" + std::to_string(state.roundsRaced + 1));
    }
    if (race->IsInRaceState() && !state.inRaceLogged)
    {
        state.inRaceLogged = true;
        state.Line("\"k\":\"inrace\",\"rc\":" + std::to_string(layer.GetRaceClock()));
    }
    if (state.roundOpen)
    {
        std::ostringstream car;
        car << "\"k\":\"car\",\"rc\":" << layer.GetRaceClock();
        if (const auto* raycast = dynamic_cast<const velmor::car::RaycastDriver*>(local.get()))
            car << ",\"lp\":" << Position(raycast->GetCarPosition()) << ",\"ls\":" << Number(raycast->GetSpeed());
        if (peer)
            car << ",\"rp\":" << Position(peer->GetCarPosition()) << ",\"rs\":" << Number(peer->GetSpeed());
        // The count-downs the host sends: the chase's escape timer, Quorvane's win timer.
        velmor::event::TimerComponent* countdown = nullptr;
        if (const auto* quorvane = dynamic_cast<const velmor::event::QuorvaneComponent*>(race.get()))
            countdown = quorvane->GetWinTimer().get();
        else if (const auto* chase = dynamic_cast<const velmor::event::InterceptorComponent*>(race.get()))
            countdown = chase->GetEscapeTimer().get();
        if (countdown)
            car << ",\"win\":" << Number(countdown->GetSeconds()) << ",\"winrun\":" << (countdown->m_Running ? 1 : 0);
        if (const auto& timer = race->GetRaceTimer())
            car << ",\"timer\":" << Number(timer->GetSeconds());
        state.Line(car.str());
    }
}

// The round's results, once, when the race is complete and its results are up.
void WriteRoundResult(MultiplayerRun::State& state, const velmor::layers::RaceLayer& layer,
                      const RaceComponentPtr& race, int32_t screen)
{
    const auto* facade = velmor::multiplayer::VLMMultiplayer::GetInstance();
    const std::shared_ptr<velmor::car::Driver>& local = race->GetLocalDriver();
    const std::shared_ptr<velmor::car::RaycastDriver> peer = PeerDriver(*race);
    const bool resultsUp = layer.IsResultsShown() || IsAfterRaceScreen(screen);
    if (state.roundOpen && race->RaceCompleteFlagSet() && resultsUp)
    {
        state.roundOpen = false;
        ++state.roundsRaced;
        std::ostringstream out;
        out << "{\"round\":" << state.roundsRaced << ",\"race_ms\":" << layer.GetRaceClock()
            << ",\"event\":" << Json(race->GetRaceDescription() ? race->GetRaceDescription()->EventID : zo::String())
            << ",\"host\":" << (race->IsHost() ? "true" : "false")
            << ",\"result_known\":" << (facade && facade->HasRaceResult() ? "true" : "false")
            << ",\"local\":" << CarJson(*race, local) << ",\"peer\":" << CarJson(*race, peer) << ",\"received\":{";
        bool first = true;
        for (const auto& [type, count] : state.received)
        {
            out << (first ? "" : ",") << "\"" << type << "\":" << count;
            first = false;
        }
        out << "}}";
        state.rounds.push_back(out.str());
        state.Line("\"k\":\"result\",\"race\":" + out.str());
    }
}

// The race: the load's screen goes once the race is built (a person taps it in a window),
// every frame both cars are logged, each finished race is written once.
void FollowRace(MultiplayerRun::State& state, ProgramApplication& application, zo::LayerStack& stack, int32_t screen)
{
    const std::shared_ptr<velmor::layers::RaceLayer>& layer = application.GetRaceLayer();
    if (layer && TheRun().options.headless)
        LiftRaceLoad(stack);
    const RaceComponentPtr race = layer ? layer->GetRaceComponent() : RaceComponentPtr();
    if (!layer || !race || !stack.Contains(layer))
        return;
    if (state.raceLayer.lock() != layer)
    {
        state.raceLayer = layer;
        state.Line("\"k\":\"race\",\"multiplayer\":" + std::string(race->IsMultiplayer() ? "true" : "false") +
                   ",\"host\":" + (race->IsHost() ? "true" : "false"));
    }
    LogCars(state, *layer, race);
    WriteRoundResult(state, *layer, race, screen);
}

// The pages after a race, as a player's taps take them (headless): a tap anywhere on the
// result pages completes their count and then leaves, OK leaves the statistics.
void TapThroughResults(MultiplayerRun::State& state, zo::LayerStack& stack, velmor::ui::LayoutLayer* top,
                       int32_t screen)
{
    const RunOptions& run = TheRun().options;
    if (state.touchDown)
    {
        state.touchDown = false;
        if (plat::AppHost* host = plat::AppHost::running())
            host->pointerSource().touchUp(kTouchId, state.touchX, state.touchY);
    }
    else if (run.headless && top && top->GetScreenState() == velmor::ui::ScreenState::Active &&
             IsAfterRaceScreen(screen) && WallMs() - state.lastTapMs >= uint64_t(kNoticeSeconds * 1000))
    {
        const zo::BaseRectangle<float> rect = velmor::ui::ScreenContext::GetScreenRect();
        float x = rect.x + rect.width / 2;
        float y = rect.y + rect.height / 2;
        if (top->GetCurrentLayout())
            LocatePath(top->GetCurrentLayout(), "UI_BUTTON_OK/BTN_OK", x, y);
        stack.LayoutToDevice(x, y); // the touch lands in the device's pixels
        if (plat::AppHost* host = plat::AppHost::running(); host && host->pointerSource().touchDown(kTouchId, x, y))
        {
            state.touchDown = true;
            state.touchX = x;
            state.touchY = y;
            state.lastTapMs = WallMs();
            state.Line("\"k\":\"tap\",\"screen\":" + std::to_string(screen));
        }
    }
}

// A race paused by the session (a failed clock synchronisation, the peer's pause) goes on
// only when both players resume: a headless run resumes, as its player would. So does a
// start gate whose synchronisation gave up and showed the pause menu.
void ResumeSessionPause(MultiplayerRun::State& state, velmor::ui::LayoutLayer* top, int32_t flow)
{
    const RunOptions& run = TheRun().options;
    if (auto* pause = dynamic_cast<velmor::ui::MultiplayerPauseLayoutLayer*>(top);
        pause && run.headless && pause->GetScreenState() == velmor::ui::ScreenState::Active &&
        (flow == velmor::multiplayer::VLMMultiplayer::kStateRacing ||
         flow == velmor::multiplayer::VLMMultiplayer::kStateStartGate) &&
        WallMs() - state.lastTapMs >= 2000)
    {
        state.lastTapMs = WallMs();
        state.Line("\"k\":\"resume\"");
        pause->OnResumePressed();
    }
}

// Dialogs a person would answer. The rematch question: again until the rounds are raced,
// then the lobby. A notice with one button (the peer left, was lost, the session failed) is
// confirmed after a moment. The host's join request is the script's (or the person's).
void AnswerDialogs(MultiplayerRun::State& state, zo::LayerStack& stack)
{
    const RunOptions& run = TheRun().options;
    const auto dialogLayer = [&]() -> std::shared_ptr<velmor::ui::LayoutLayer> {
        for (auto it = stack.GetLayers().rbegin(); it != stack.GetLayers().rend(); ++it)
            if (auto screen = std::dynamic_pointer_cast<velmor::ui::LayoutLayer>(*it))
                return std::dynamic_pointer_cast<velmor::ui::DialogLayoutLayer>(screen) ? screen : nullptr;
        return nullptr;
    }();
    auto* dialog = dynamic_cast<velmor::ui::DialogLayoutLayer*>(dialogLayer.get());
    if (dialog && dialog->GetOptions() && state.handledDialog.lock() != dialogLayer &&
        dialog->GetScreenState() == velmor::ui::ScreenState::Active)
    {
        const velmor::ui::DialogOptions& options = *dialog->GetOptions();
        if (state.dialogSeenMs == 0)
            state.dialogSeenMs = WallMs();
        const bool rematch = MadeFrom(options.mText, u"MULTI_REMATCH");
        const bool notice = !rematch && options.mConfirmCallback && !options.mDeclineCallback;
        if (rematch && run.headless)
        {
            state.handledDialog = dialogLayer;
            state.dialogSeenMs = 0;
            const bool again = state.roundsRaced < run.rounds;
            state.wentToLobby = !again;
            state.Line(std::string("\"k\":\"answer\",\"rematch\":") + (again ? "true" : "false"));
            if (again)
                dialog->OnConfirmPressed();
            else
                dialog->OnDeclinePressed();
        }
        else if (notice && run.headless && WallMs() - state.dialogSeenMs >= uint64_t(kNoticeSeconds * 1000))
        {
            state.handledDialog = dialogLayer;
            state.dialogSeenMs = 0;
            // A notice after a race ended the session, unless the run had chosen the lobby.
            if (state.everConnected && !state.wentToLobby)
                state.sessionLost = true;
            state.Line("\"k\":\"answer\",\"confirm\":" + Json(options.mText));
            dialog->OnConfirmPressed();
        }
    }
    else if (!dialog)
        state.dialogSeenMs = 0;
}

// The host's race, when --event names one: chosen in the lobby as its arrows would. False
// when the event is not a two-player race (the run then ends at once).
bool ChooseHostRace(MultiplayerRun::State& state, velmor::ui::MultiplayerLayoutLayer* lobby)
{
    const RunOptions& run = TheRun().options;
    if (run.role == Role::Host && !run.event.empty() && lobby &&
        lobby->GetCurrentScreenId() == velmor::ui::MultiplayerLayoutLayer::kLobbyScreen && lobby->GetLobbyData() &&
        lobby->GetLobbyData()->IsHost() && lobby->GetRaceBox())
    {
        const velmor::ui::LobbyData& data = *lobby->GetLobbyData();
        const velmor::ui::LobbyRaceHandle chosen = data.GetChosenRace();
        if (!chosen || zo::StringToStdString(chosen->EventID) != run.event)
        {
            std::string known;
            int index = -1;
            for (size_t i = 0; i < data.GetRaces().size(); ++i)
                if (const velmor::ui::LobbyRaceHandle& candidate = data.GetRaces()[i])
                {
                    const std::string id = zo::StringToStdString(candidate->EventID);
                    known += " " + id;
                    if (id == run.event && index < 0)
                        index = int(i);
                }
            if (index >= 0)
                lobby->GetRaceBox()->SetCurrentItem(index);
            else if (!data.GetRaces().empty())
            {
                std::fprintf(stderr, "velmor: --event %s: not a two-player race; they are:%s\n", run.event.c_str(), known.c_str());
                state.exitCode = ProgramApplication::kCommandFailureExitCode;
                state.finished = true;
                state.framesToQuit = 0;
                return false;
            }
        }
    }

    return true;
}

// Back in the lobby after the races, or after the session ended under the run: the end.
// The way back from a race goes through the front end's load, which ends at the two-player
// screens: the run ends once they are on screen.
void EndBackInLobby(MultiplayerRun::State& state, ProgramApplication& application, zo::LayerStack& stack,
                    velmor::ui::MultiplayerLayoutLayer* lobby)
{
    const RunOptions& run = TheRun().options;
    const auto lastRace = state.raceLayer.lock();
    const bool raceLeft = lastRace && !stack.Contains(lastRace);
    const bool inLobby = lobby && (!application.GetRaceLayer() || raceLeft);
    if (!state.finished && inLobby && (!state.roundOpen || state.sessionLost) && (state.roundsRaced > 0 || state.sessionLost) &&
        (state.wentToLobby || state.sessionLost || state.roundsRaced >= run.rounds))
    {
        state.finished = true;
        // Once every round is raced, the peer leaving for the lobby first is the normal end.
        const bool complete = state.roundsRaced >= run.rounds;
        state.exitCode = complete ? 0 : kSessionEndedExitCode;
        std::ostringstream out;
        out << "{\"role\":\"" << RoleName(run.role) << "\",\"rounds_wanted\":" << run.rounds
            << ",\"rounds_raced\":" << state.roundsRaced << ",\"session\":\"" << (complete ? "finished" : "ended")
            << "\",\"rounds\":[";
        for (size_t i = 0; i < state.rounds.size(); ++i)
            out << (i ? "," : "") << state.rounds[i];
        out << "]}";
        const std::filesystem::path file = std::filesystem::path(run.outputDir.empty() ? "." : run.outputDir) /
                                           ProgramApplication::kResultsFile;
        std::ofstream stream(file, std::ios::trunc);
        stream << out.str() << "\n";
        stream.close();
        if (!stream)
        {
            std::fprintf(stderr, "velmor: the results could not be written to %s\n", file.string().c_str());
            state.exitCode = ProgramApplication::kLoadFailureExitCode;
        }
        state.Line("\"k\":\"end\",\"exit\":" + std::to_string(state.exitCode));
        std::fprintf(stderr, "velmor: %d of %d races, %s; results in %s\n", state.roundsRaced, run.rounds,
                     complete ? "back in the lobby" : "the session ended before", file.string().c_str());
        // The lobby shows for a moment before the end.
        state.framesToQuit = 30;
    }
}

} // namespace

void MultiplayerRun::Update(ProgramApplication& application)
{
    if (!TheRun().state)
        return;
    State& state = *TheRun().state;
    zo::LayerStack& stack = *application.GetLayerStack();
    TurnNetwork(state);
    if (state.framesToQuit >= 0)
    {
        if (state.framesToQuit-- == 0)
        {
            state.StopListening();
            application.Quit(state.exitCode);
        }
        return;
    }
    velmor::ui::LayoutLayer* top = velmor::ui::TopScreen(stack);
    const int32_t screen = top ? top->GetCurrentScreenId() : -1;
    const int32_t flow = LogScreenAndFlow(state, stack, top, screen);
    FollowRace(state, application, stack, screen);
    TapThroughResults(state, stack, top, screen);
    ResumeSessionPause(state, top, flow);
    AnswerDialogs(state, stack);
    auto* lobby = dynamic_cast<velmor::ui::MultiplayerLayoutLayer*>(top);
    if (!ChooseHostRace(state, lobby))
        return;
    EndBackInLobby(state, application, stack, lobby);
}

} // namespace VELMOR
} // namespace Korv
