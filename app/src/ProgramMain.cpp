// The program's command line and its run: ProgramApplication::Main reads the options, chooses
// the run's mode (RunMode.h: the game from its start, a race, a replay, a two-player session),
// lets it set the run up, and runs the shell in the platform's host, which hosts the game
// module (velmor/PlarnApplication), which hosts the program's application.
//
// The services SDK registers its components first thing; the host's launch then starts them,
// and the end of the run (the frame limit, a quit, the window's close) takes them through the
// background to their end.

#include "ProgramApplication.h"

#include "MultiplayerRun.h"
#include "ProgramContext.h"
#include "RaceRun.h"
#include "ReplayRun.h"
#include "RunMode.h"
#include "TesselNetwork.h"
#include "TesselStartup.h"
#include "velmor/app/Application.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/PlarnApplication.h"
#include "velmor/save/SaveGame.h"
#include "velmor/ui/UIEvents.h"
#include "WalkRun.h"
#include "zo/layout/TextRecord.h"
#include "zo/TextMisses.h"

#include <KorvMCore/host/AppDelegate.h>
#include <KorvMCore/system/Bootstrap.h>
#include <plat/AppHost.h>
#include <plat/Bundle.h>
#include <plat/HostConfig.h>
#include <plat/Paths.h>
#include <plat/PlayerFiles.h>
#include <KorvMIO/StorageDirectory.h>
#include <KorvMIO/PathString.h>
#include <KorvStdC/Random.h>

#include "microedition/midp/JRandom.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Korv {
namespace Plarn {

// The application's registration hook, called while the shell starts.
void Init()
{
    VELMOR::PlarnApplication::Register(ModuleRegistryEntry::kInstantiationModeOnInit);
}

} // namespace Plarn
} // namespace Korv

namespace {

// Headless runs of the game with a timeline of their own (or a start screen) stop after this
// many frames unless told otherwise; the bundled walk ends itself, a race runs to its results.
constexpr uint64_t kDefaultHeadlessFrames = 120;
// A run whose last save failed ends with this code, unless it had already failed otherwise.
constexpr int kSaveFailureExitCode = 1;
// Replays without a seed take this one, so two runs of a timeline repeat each other.
constexpr uint32_t kDefaultReplaySeed = 1;

void PrintUsage(std::FILE* out)
{
    std::fprintf(
        out,
        "usage: velmor [--window] [--menu] [--event ID] [--input FILE] [--replay FILE] [--seed N]\n"
        "              [--race-seconds S] [--no-draw] [--gles2] [--frames N] [--every N] [--audit N] [--output DIR]\n"
        "              [--timeline FILE] [--size WxH] [--colour RRGGBB] [--debug PATH[=VALUE]]...\n"
        "              [--debug-dump] [--backend URL] [--backend-ca FILE] [--screen N]\n"
        "  (no option)      the whole game from its start: splash, notice, terms, 3D main menu;\n"
        "                   headless it plays the bundled walk (the parts in %s that the\n"
        "                   save's state asks for: terms, tutorial, continue, walk): the menus, an\n"
        "                   event raced on the autopilot, the results and back to the menu, then it ends\n"
        "  --window         open a window and play (mouse = touch, arrows = tilt, a accelerate,\n"
        "                   z brake, s hand brake, n nitro, b back camera, Esc pause; close = quit)\n"
        "  --menu           the same as no option (the game from its start)\n"
        "  --event ID       straight into a race of that event (default %s), for\n"
        "                   example cop_e06_coast_crackdown, past the splash and the menus; the\n"
        "                   results go to results.json; headless the run then ends\n"
        "  --input FILE     a race (--event's) whose player's car follows this timeline's input\n"
        "                   instead of its autopilot\n"
        "  --replay FILE    as --input, and print a hash of every car's transform each physics\n"
        "                   substep and the results as one line (\"substep N HASH\", \"results {...}\")\n"
        "  --seed N         the seed of every generator that would read the clock (replays: 1)\n"
        "  --race-seconds S a race run: end the race after S seconds of race time, write its results\n"
        "  --no-draw        a headless race run draws nothing (no GL library, no frames, no last\n"
        "                   frame): the same substeps and results, far sooner\n"
        "  --gles2          draw with an OpenGL ES 2.0 context (generated shaders) instead of 1.1\n"
        "  --frames N       frames to run, 0 for no limit; headless the game then runs without\n"
        "                   the walk (default: the walk and a race until they end, a timeline\n"
        "                   of your own or --screen %llu frames; window: no limit)\n"
        "  --every N        headless: also write every Nth frame as frame-<number>.png\n"
        "  --audit N        race runs: every Nth race frame, the shares of the screen that the\n"
        "                   player's car and the particle effects take, into audit.jsonl\n"
        "  --output DIR     folder of the frames, audio.wav, sound.jsonl, screens.jsonl and\n"
        "                   results.json (default out)\n"
        "  --timeline FILE  scripted input instead of the walk: one event a line,\n"
        "                   \"<frame> <event> [arguments]\"; in a window the game's races then\n"
        "                   drive on the autopilot too\n"
        "  --size WxH       screen pixels (default 1136x640; on a screen under 960x640 the screens\n"
        "                   are laid out at that size and drawn scaled down)\n"
        "  --colour RRGGBB  the colour of the background under the game (default black)\n"
        "  --debug PATH     before the first frame, choose the debug-menu item at PATH (a switch\n"
        "                   flips, a command runs, a choice steps on), for example \"Core/HUD/Enable HUD\"\n"
        "  --debug PATH=VALUE  set it instead: a number, on or off, or a choice's label\n"
        "  --debug-dump     print every debug-menu item with its value before the first frame\n"
        "  --backend URL    the services' backend director (https only; none by default, so\n"
        "                   nothing is sent), for example a tools/fakebackend on 127.0.0.1\n"
        "  --backend-ca FILE  the only certificates the services trust (PEM), with --backend\n"
        "  --screen N       start on screen N (1 to %d) of the screen table, above the splash;\n"
        "                   timelines wait for screens and tap their names\n"
        "  F1 in the window opens the debug menu: Up, Down, Return, Backspace, Left, Right, Escape\n",
        Korv::VELMOR::WalkRun::kWalkFolder, Korv::VELMOR::ProgramApplication::kDefaultEvent,
        static_cast<unsigned long long>(kDefaultHeadlessFrames), int(velmor::ui::kHighestScreenId));
    std::fputs(Korv::VELMOR::MultiplayerRun::Usage(), out);
}

// The program's own options that take a value (the two-player ones are parsed apart).
bool TakesValue(std::string_view option)
{
    static constexpr std::string_view kOptions[] = {"--frames", "--output", "--timeline", "--event", "--input",
                                                    "--replay", "--seed", "--race-seconds", "--every", "--audit", "--colour",
                                                    "--debug", "--backend", "--backend-ca", "--screen", "--size"};
    return std::find(std::begin(kOptions), std::end(kOptions), option) != std::end(kOptions);
}

// The platform's host and the shell's delegate it runs. Members go in the reverse of their
// order here: the delegate first, whose end terminates the shell (and with it the game, in the
// end's one order) while the host still lives, as its view holds the host's touch and motion
// sources; then the host. The host only keeps a reference to the delegate, which it reads
// during its run alone.
struct HostedShell
{
    // The delegate is made first; the host is bound to it, then it is taken over.
    explicit HostedShell(std::unique_ptr<Korv::Plarn::AppDelegate> made) : host(*made), delegate(std::move(made)) {}

    plat::AppHost host;
    std::unique_ptr<Korv::Plarn::AppDelegate> delegate;
};

// Six hexadecimal digits, RRGGBB, and nothing else.
bool ParseColour(std::string_view text, unsigned long long& value)
{
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    return text.size() == 6 && std::all_of(text.begin(), text.end(), hex) &&
           std::from_chars(text.data(), text.data() + text.size(), value, 16).ec == std::errc();
}

// A whole number of the base and nothing else: no sign, no spaces, no trailing text.
bool ParseNumber(std::string_view text, unsigned long long& value, int base = 10)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// "WxH", both sides whole numbers from 1 to INT_MAX.
bool ParseSize(std::string_view text, int& width, int& height)
{
    const size_t x = text.find('x');
    unsigned long long w = 0;
    unsigned long long h = 0;
    if (x == std::string_view::npos || !ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h) ||
        w == 0 || h == 0 || w > INT_MAX || h > INT_MAX)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Seconds: a positive decimal number such as 5 or 2.5.
bool ParseSeconds(std::string_view text, double& seconds)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && seconds > 0.0 &&
           seconds < 1e6;
}

} // namespace

namespace Korv {
namespace VELMOR {

std::string ProgramApplication::ShownArgument(std::string_view word)
{
    constexpr size_t kLongest = 64;
    if (word.size() <= kLongest)
        return std::string(word);
    return std::string(word.substr(0, kLongest)) + "... (" + std::to_string(word.size()) + " characters)";
}

namespace {

// What the command line asked for, before the run's mode sets the run up.
struct ParsedCommandLine
{
    plat::HostConfig config;
    ProgramApplication::Options options;
    bool framesGiven = false;
    unsigned long long frames = kDefaultHeadlessFrames;
    bool menu = false;
    bool seedGiven = false;
    uint32_t seed = kDefaultReplaySeed;
    std::string inputPath;
    bool eventGiven = false;
    bool raceSecondsGiven = false;
    bool backendGiven = false;
    bool backendCaGiven = false;

    ParsedCommandLine() { config.outputDir = "out"; }
    bool Headless() const { return config.backend == plat::Backend::Headless; }
};

// An option without a value taken into the line; false when the option is none of them.
bool TakeFlag(const std::string& option, ParsedCommandLine& line)
{
    if (option == "--window")
        line.config.backend = plat::Backend::Window;
    else if (option == "--gles2")
        line.config.api = plat::GLApi::ES2;
    else if (option == "--debug-dump")
        line.options.debugDump = true;
    else if (option == "--menu")
        line.menu = true;
    else if (option == "--no-draw")
        line.options.draw = false;
    else
        return false;
    return true;
}

// An option and its value taken into the line; false for a value the option does not take.
bool TakeValue(const std::string& option, const char* value, ParsedCommandLine& line)
{
    plat::HostConfig& config = line.config;
    ProgramApplication::Options& options = line.options;
    unsigned long long number = 0;
    if (option == "--frames" && ParseNumber(value, number))
    {
        line.frames = number;
        line.framesGiven = true;
    }
    else if (option == "--output")
        config.outputDir = value;
    else if (option == "--timeline")
        config.timelinePath = value;
    else if (option == "--event" && *value != '\0')
    {
        options.event = value;
        line.eventGiven = true;
    }
    else if ((option == "--input" || option == "--replay") && *value != '\0' && line.inputPath.empty())
    {
        line.inputPath = value;
        options.autopilot = false;
        options.printHashes = options.printHashes || option == "--replay";
    }
    else if (option == "--seed" && ParseNumber(value, number) && number <= UINT32_MAX)
    {
        line.seed = static_cast<uint32_t>(number);
        line.seedGiven = true;
    }
    else if (option == "--race-seconds" && ParseSeconds(value, options.raceSeconds))
        line.raceSecondsGiven = true;
    else if (option == "--every" && ParseNumber(value, number) && number > 0 && number <= UINT_MAX)
        config.pngEveryNth = static_cast<unsigned>(number);
    else if (option == "--audit" && ParseNumber(value, number) && number > 0 && number <= UINT_MAX)
        options.auditEvery = static_cast<unsigned>(number);
    else if (option == "--colour" && ParseColour(value, number))
        options.colour = static_cast<uint32_t>(number);
    else if (option == "--debug" && *value != '\0' && *value != '=')
        options.debugCommands.push_back(value);
    else if (option == "--backend" && TesselNetwork::isAcceptedUrl(value))
    {
        plat::Bundle::setInfoOverride(TesselNetworkSettings::kDirectorUrlKey, plat::Value::string(value));
        line.backendGiven = true;
    }
    else if (option == "--backend-ca" && *value != '\0')
    {
        plat::Bundle::setInfoOverride(TesselNetworkSettings::kCAFileKey, plat::Value::string(value));
        line.backendCaGiven = true;
    }
    else if (option == "--screen" && ParseNumber(value, number) && number > 0 &&
             number <= static_cast<unsigned long long>(velmor::ui::kHighestScreenId))
        options.screen = static_cast<int32_t>(number);
    else if (option == "--size" && ParseSize(value, config.width, config.height))
    {}
    else
        return false;
    return true;
}

// The command line read into the line: -1 to go on, else the process's exit code (0 after
// --help, 2 after a line on standard error).
int ParseCommandLine(int argc, char** argv, ParsedCommandLine& line)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--help" || option == "-h")
        {
            PrintUsage(stdout);
            return 0;
        }
        if (const int taken = MultiplayerRun::ParseOption(argc, argv, i); taken != 0)
        {
            if (taken < 0)
                return 2;
            continue;
        }
        if (TakeFlag(option, line))
            continue;
        if (!TakesValue(option))
        {
            std::fprintf(stderr, "velmor: unknown option %s\n", ProgramApplication::ShownArgument(option).c_str());
            PrintUsage(stderr);
            return 2;
        }
        // The next word is another option, not this one's value ("--event --output X").
        if (!value || std::string_view(value).rfind("--", 0) == 0)
        {
            std::fprintf(stderr, "velmor: %s needs a value\n", option.c_str());
            return 2;
        }
        ++i;
        if (!TakeValue(option, value, line))
        {
            std::fprintf(stderr, "velmor: bad option %s %s\n", option.c_str(),
                         ProgramApplication::ShownArgument(value).c_str());
            PrintUsage(stderr);
            return 2;
        }
    }
    // A race run: an event, a timeline for the player's car or a two-player session; else the
    // game from its start.
    line.options.race = line.eventGiven || !line.inputPath.empty() || MultiplayerRun::IsActive();
    return -1;
}

// 0 when the options fit together, else the exit code 2 after a line on standard error.
int CheckCombinations(const ParsedCommandLine& line)
{
    const ProgramApplication::Options& options = line.options;
    const plat::HostConfig& config = line.config;
    const bool headless = line.Headless();
    const bool twoPlayer = MultiplayerRun::IsActive();
    if (options.race && (line.menu || options.screen != 0))
    {
        std::fprintf(stderr, twoPlayer ? "velmor: --host and --join start at the two-player screens; not with --menu or --screen\n"
                                       : "velmor: --event, --input and --replay go straight into a race; not with --menu or --screen\n");
        return 2;
    }
    if (!options.draw && (!options.race || !headless || twoPlayer || config.pngEveryNth != 0 || options.auditEvery != 0))
    {
        std::fprintf(stderr, "velmor: --no-draw is for headless race runs (--event, --input, --replay) without --every or --audit\n");
        return 2;
    }
    if (!options.race && line.raceSecondsGiven)
    {
        std::fprintf(stderr, "velmor: --race-seconds ends a race run (--event, --input, --replay); the game's races run to their end\n");
        return 2;
    }
    // Options that would do nothing are refused rather than taken quietly.
    if (!options.race && options.auditEvery != 0)
    {
        std::fprintf(stderr, "velmor: --audit measures a race run (--event, --input, --replay)\n");
        return 2;
    }
    if (line.backendCaGiven && !line.backendGiven)
    {
        std::fprintf(stderr,
                     "velmor: --backend-ca names the certificates of --backend's director; not without --backend\n");
        return 2;
    }
    return 0;
}

// The run's mode: a two-player session, a replay, a race, or the game from its start; none
// (after a line on standard error) when two-player options came without a session.
std::unique_ptr<RunMode> ChooseRunMode(const ParsedCommandLine& line)
{
    if (MultiplayerRun::IsActive())
        return std::make_unique<MultiplayerRun>();
    if (!MultiplayerRun::NoTwoPlayerOptions())
        return nullptr;
    if (line.options.printHashes)
        return std::make_unique<ReplayRun>();
    if (line.options.race)
        return std::make_unique<RaceRun>();
    return std::make_unique<WalkRun>();
}

// The host's frames and drawing, and the generators' seeds, as the run's mode left the line.
void ApplyRunSettings(ParsedCommandLine& line)
{
    plat::HostConfig& config = line.config;
    ProgramApplication::Options& options = line.options;
    const bool headless = line.Headless();
    config.frameLimit = headless || line.framesGiven ? line.frames : 0;
    config.pngLastFrame = headless && options.draw;
    // With nothing drawn no GL library is started at all (no context, no textures or buffers
    // behind the renderer); the context that stands in speaks OpenGL ES 1.1.
    config.draw = options.draw;
    if (!options.draw)
        config.api = plat::GLApi::ES1;
    options.outputDir = config.outputDir;
    options.endAfterResults = headless;
    if (line.seedGiven || options.printHashes)
    {
        Korv::StdC::RandomLinearCongruential::SetClockSeedOverride(line.seed);
        midp::JRandom::SetSeedOverride(line.seed);
        // The process context's generators were made with it, before the seed was known.
        using Korv::StdC::RandomLinearCongruential;
        if (RandomLinearCongruential* random = zo::app::Application::GetRandomFast())
            random->SetSeed(RandomLinearCongruential::kSeedFromClock);
        velmor::car::GetAIRandomGenerators().SeedFromClock();
    }
}

// The player's files are private: the save's folder and what it holds (the save, its
// damaged copies) are tightened if an earlier run or a person left them looser. Only
// others' permissions go: what the player made read-only stays so, and is said, since
// the saves there will fail.
void TightenPlayerFiles()
{
    Korv::IO::Path::PathString8 documents;
    Korv::IO::Path::PathString8 caches;
    std::vector<std::string> readOnly;
    if (Korv::IO::StorageDirectory::GetDocumentsDirectory(documents))
    {
        readOnly.push_back(plat::PlayerFiles::readOnly(documents));
        const std::vector<std::string> below = plat::PlayerFiles::tighten(documents + "var");
        readOnly.insert(readOnly.end(), below.begin(), below.end());
    }
    if (Korv::IO::StorageDirectory::GetCachesDirectory(caches))
        readOnly.push_back(plat::PlayerFiles::readOnly(caches));
    for (const std::string& entry : readOnly)
        if (!entry.empty())
            std::fprintf(stderr,
                         "velmor: %s is read-only as its owner made it and stays so; what the game saves there fails\n",
                         entry.c_str());
}

// The process's files and services, before the shell starts.
void PrepareProcess(const plat::HostConfig& config)
{
    TightenPlayerFiles();
    Tessel::registerServices();
    // The engine reads the same resources the host serves: the sample data unless told otherwise.
    Korv::IO::StorageDirectory::SetResourceDirectory(plat::Paths::resourceDirectory(config.resourceDir).c_str());
}

// The text record written; a strict run (KORV_STRICT_TEXTS=1) fails when any text was drawn
// as its missing-text marker: the walks, the screen gallery and the race audit run this way.
int CheckTexts(int code)
{
    if (!zo::layout::textrecord::WriteLastFrame())
        std::fprintf(stderr, "velmor: the text record (KORV_TEXT_LOG) cannot be written\n");
    if (!zo::textmisses::IsRecordingMisses())
        return code;
    for (const zo::String& id : zo::textmisses::GetMisses())
        std::fprintf(stderr, "velmor: text id %s has no text in the language's table\n",
                     zo::StringToStdString(id).c_str());
    return !zo::textmisses::GetMisses().empty() && code == 0 ? 1 : code;
}

// A save that did not get through, by the end: the player's progress since the last good one
// is lost, which the run's last lines and its exit code say (never that it is kept).
int CheckSave(int code)
{
    std::string why;
    if (!velmor::save::SaveGame::LastWriteFailed(why))
        return code;
    std::fprintf(stderr,
                 "velmor: the game's progress is not saved: %s; what was won since the last good save is lost\n",
                 why.c_str());
    return code == 0 ? kSaveFailureExitCode : code;
}

// The shell in the platform's host, to the end of the run; the run's exit code.
int RunShell(const plat::HostConfig& config, bool headlessGame)
{
    // The end's one order (PlarnApplication::Shutdown): the threads stop, the application goes
    // with its layers and caches, then the shell, then the host. The shell ends with its
    // delegate, which goes first for that (declared after the host it is run by).
    const auto started = std::chrono::steady_clock::now();
    int code = 0;
    std::string lastFramePath;
    {
        HostedShell shell(std::make_unique<Korv::Plarn::AppDelegate>());
        code = shell.host.run(config);
        lastFramePath = shell.host.lastFramePath();
    }
    code = CheckSave(CheckTexts(code));
    // A headless game run's speed against the game's own clock (a race run reports its race).
    if (headlessGame && config.frameStep > 0.0)
    {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double game = double(ProgramApplication::GetFramesDrawn()) * config.frameStep;
        std::fprintf(stderr, "velmor: %.1f s of game in %.1f s (%.2fx real time)\n", game, wall, wall > 0.0 ? game / wall : 0.0);
    }
    std::printf("velmor: %llu frames drawn", static_cast<unsigned long long>(ProgramApplication::GetFramesDrawn()));
    if (!lastFramePath.empty())
        std::printf(", last frame in %s", lastFramePath.c_str());
    std::printf(", exit code %d\n", code);
    return code;
}

} // namespace

int ProgramApplication::Main(int argc, char** argv)
{
    // A signal however early ends the run through the game's own end, never in mid-start.
    plat::AppHost::holdTerminateSignals();
    // The process's parts, first of all and to the end of the run (ProgramContext.h).
    ProgramContext context;
    ParsedCommandLine line;
    if (const int code = ParseCommandLine(argc, argv, line); code >= 0)
        return code;
    if (const int code = CheckCombinations(line); code != 0)
        return code;
    std::unique_ptr<RunMode> mode = ChooseRunMode(line);
    if (!mode)
        return 2;
    CommandLine command{line.config, line.options, line.inputPath, line.frames, line.framesGiven, line.Headless()};
    if (const int code = mode->Configure(command); code != 0)
        return code;
    ApplyRunSettings(line);
    PrepareProcess(line.config);
    const bool headlessGame = !line.options.race && line.Headless();
    SetOptions(std::move(line.options));
    SetRunMode(std::move(mode));
    zo::IApplication::SetFactory([] { return new ProgramApplication(); });
    return RunShell(line.config, headlessGame);
}

} // namespace VELMOR
} // namespace Korv
