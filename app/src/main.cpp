// Entry point of the program: the platform host starts the shell through the application
// delegate, and the shell hosts the game module (velmor/PlarnApplication), which hosts the
// game's application (velmor/app/Application) with the program's additions
// (ProgramApplication): the start-up splash, loading, the terms and the main menu.
//
// By default the program races: headless (on a virtual clock) it runs the sample road race (or
// --event's) to its results, writes frames as PNG and the results as JSON, and exits; with
// --window a person drives until the window closes. --menu starts the game as a player meets
// it (splash, notice, terms, 3D main menu) instead.
//
// The services SDK registers its components first thing; the host's launch then starts them,
// and the end of the run (the frame limit, a quit, the window's close) takes them through the
// background to their end.

#include "MultiplayerRun.h"
#include "ProgramApplication.h"
#include "TesselNetwork.h"
#include "TesselStartup.h"
#include "velmor/PlarnApplication.h"

#include <KorvMCore/host/AppDelegate.h>
#include <KorvMCore/system/Bootstrap.h>
#include <plat/AppHost.h>
#include <plat/Bundle.h>
#include <plat/HostConfig.h>
#include <plat/Paths.h>
#include <KorvMIO/StorageDirectory.h>
#include <KorvStdC/Random.h>

#include "microedition/midp/JRandom.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <string_view>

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

// Headless runs of the game's own start stop after this many frames unless told otherwise; a
// race runs to its results.
constexpr uint64_t kDefaultHeadlessFrames = 120;
constexpr double kRaceFrameSeconds = 0.016000001;
// Replays without a seed take this one, so two runs of a timeline repeat each other.
constexpr uint32_t kDefaultReplaySeed = 1;

void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
        "usage: velmor [--event ID] [--input FILE] [--replay FILE] [--seed N] [--race-seconds S]\n"
        "              [--menu] [--window] [--gles2] [--frames N] [--every N] [--output DIR]\n"
        "              [--timeline FILE] [--size WxH] [--colour RRGGBB] [--debug PATH[=VALUE]]...\n"
        "              [--debug-dump] [--backend URL] [--backend-ca FILE] [--screen N]\n"
        "  --event ID       the race to run (default %s), for example cop_e06_coast_crackdown\n"
        "  --input FILE     the player's car follows this timeline's input instead of its autopilot\n"
        "  --replay FILE    as --input, and print a hash of every car's transform each physics\n"
        "                   substep and the results as one line (\"substep N HASH\", \"results {...}\")\n"
        "  --seed N         the seed of every generator that would read the clock (replays: 1)\n"
        "  --race-seconds S end the race after S seconds of race time and write its results\n"
        "  --menu           start as a player does: splash, notice, terms, 3D main menu\n"
        "  --window         open a window (mouse = touch, arrows = tilt, a accelerate, z brake,\n"
        "                   s hand brake, n nitro, b back camera, Esc pause; after the results\n"
        "                   Return races again and Esc quits; close = quit)\n"
        "  --gles2          draw with an OpenGL ES 2.0 context (generated shaders) instead of 1.1\n"
        "  --frames N       frames to run, 0 for no limit (headless race: until its results;\n"
        "                   headless --menu or --screen: %llu; window: no limit)\n"
        "  --every N        headless: also write every Nth frame as frame-<number>.png\n"
        "  --output DIR     folder of the frames and results.json (default out)\n"
        "  --timeline FILE  scripted input: one event a line, \"<frame> <event> [arguments]\"\n"
        "  --size WxH       screen pixels (default 1136x640)\n"
        "  --colour RRGGBB  the colour of the background under the game (default black)\n"
        "  --debug PATH     before the first frame, choose the debug-menu item at PATH (a switch\n"
        "                   flips, a command runs, a choice steps on), for example \"Core/HUD/Enable HUD\"\n"
        "  --debug PATH=VALUE  set it instead: a number, on or off, or a choice's label\n"
        "  --debug-dump     print every debug-menu item with its value before the first frame\n"
        "  --backend URL    the services' backend director (https only; none by default, so\n"
        "                   nothing is sent), for example a tools/fakebackend on 127.0.0.1\n"
        "  --backend-ca FILE  the only certificates the services trust (PEM)\n"
        "  --screen N       start on screen N of the screen table (a stand-in panel while its\n"
        "                   screen is not built); timelines wait for screens and tap their names\n"
        "  F1 in the window opens the debug menu: Up, Down, Return, Backspace, Left, Right, Escape\n",
        Korv::VELMOR::ProgramApplication::kDefaultEvent, static_cast<unsigned long long>(kDefaultHeadlessFrames));
    std::fputs(Korv::VELMOR::MultiplayerRun::Usage(), out);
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

int main(int argc, char** argv)
{
    plat::HostConfig config;
    config.outputDir = "out";
    Korv::VELMOR::ProgramApplication::Options options;
    bool framesGiven = false;
    unsigned long long frames = kDefaultHeadlessFrames;
    bool menu = false;
    bool seedGiven = false;
    uint32_t seed = kDefaultReplaySeed;
    std::string inputPath;

    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long number = 0;
        if (option == "--help" || option == "-h")
        {
            PrintUsage(stdout);
            return 0;
        }
        if (const int taken = Korv::VELMOR::MultiplayerRun::ParseOption(argc, argv, i); taken != 0)
        {
            if (taken < 0)
                return 2;
            continue;
        }
        if (option == "--window")
        {
            config.backend = plat::Backend::Window;
            continue;
        }
        if (option == "--gles2")
        {
            config.api = plat::GLApi::ES2;
            continue;
        }
        if (option == "--debug-dump")
        {
            options.debugDump = true;
            continue;
        }
        if (option == "--menu")
        {
            menu = true;
            continue;
        }
        if (!value)
        {
            std::fprintf(stderr, "velmor: %s needs a value\n", option.c_str());
            return 2;
        }
        ++i;
        if (option == "--frames" && ParseNumber(value, number))
        {
            frames = number;
            framesGiven = true;
        }
        else if (option == "--output")
            config.outputDir = value;
        else if (option == "--timeline")
            config.timelinePath = value;
        else if (option == "--event" && *value != '\0')
            options.event = value;
        else if ((option == "--input" || option == "--replay") && *value != '\0' && inputPath.empty())
        {
            inputPath = value;
            options.autopilot = false;
            options.printHashes = options.printHashes || option == "--replay";
        }
        else if (option == "--seed" && ParseNumber(value, number) && number <= UINT32_MAX)
        {
            seed = static_cast<uint32_t>(number);
            seedGiven = true;
        }
        else if (option == "--race-seconds" && ParseSeconds(value, options.raceSeconds))
        {
        }
        else if (option == "--every" && ParseNumber(value, number) && number > 0 && number <= UINT_MAX)
            config.pngEveryNth = static_cast<unsigned>(number);
        else if (option == "--colour" && ParseNumber(value, number, 16) && number <= 0xFFFFFF)
            options.colour = static_cast<uint32_t>(number);
        else if (option == "--debug" && *value != '\0' && *value != '=')
            options.debugCommands.push_back(value);
        else if (option == "--backend" && TesselNetwork::isAcceptedUrl(value))
            plat::Bundle::setInfoOverride(TesselNetworkSettings::kDirectorUrlKey, plat::Value::string(value));
        else if (option == "--backend-ca" && *value != '\0')
            plat::Bundle::setInfoOverride(TesselNetworkSettings::kCAFileKey, plat::Value::string(value));
        else if (option == "--screen" && ParseNumber(value, number) && number > 0 && number <= INT_MAX)
            options.screen = static_cast<int32_t>(number);
        else if (option == "--size" && ParseSize(value, config.width, config.height))
        {
        }
        else
        {
            std::fprintf(stderr, "velmor: bad option %s %s\n", option.c_str(), value);
            PrintUsage(stderr);
            return 2;
        }
    }

    const bool headless = config.backend == plat::Backend::Headless;
    options.race = !menu && options.screen == 0;
    if (!Korv::VELMOR::MultiplayerRun::Configure(config, options, inputPath))
        return 2;
    if (!inputPath.empty())
    {
        if (!config.timelinePath.empty())
        {
            std::fprintf(stderr, "velmor: --timeline and --input/--replay both name the input; give one\n");
            return 2;
        }
        if (!options.race)
        {
            std::fprintf(stderr, "velmor: --input and --replay drive a race; not with --menu or --screen\n");
            return 2;
        }
        config.timelinePath = inputPath;
    }
    if (options.race && !framesGiven)
        frames = 0; // until the results
    // A headless race's frames are 16 ms each, exactly: the game reads the clock in whole
    // milliseconds, and 1/60 s would give steps of 16 and 17 ms in an order that depends on
    // how many frames the load took, so two runs of one replay would step differently. (The
    // hair above 16 ms keeps the sum of the steps from falling below a whole millisecond.)
    if (options.race && headless)
        config.frameStep = kRaceFrameSeconds;
    config.frameLimit = headless || framesGiven ? frames : 0;
    config.pngLastFrame = headless;
    options.outputDir = config.outputDir;
    options.waitAfterResults = !headless;
    if (seedGiven || options.printHashes)
    {
        Korv::StdC::RandomLinearCongruential::SetClockSeedOverride(seed);
        midp::JRandom::SetSeedOverride(seed);
    }

    Tessel::registerServices();
    // The engine reads the same resources the host serves: the sample data unless told otherwise.
    Korv::IO::StorageDirectory::SetResourceDirectory(plat::Paths::resourceDirectory(config.resourceDir).c_str());
    Korv::VELMOR::ProgramApplication::SetOptions(std::move(options));
    zo::IApplication::SetFactory([] { return new Korv::VELMOR::ProgramApplication(); });
    Korv::Plarn::AppDelegate delegate;
    plat::AppHost host(delegate);
    const int code = host.run(config);

    std::printf("velmor: %llu frames drawn", static_cast<unsigned long long>(Korv::VELMOR::ProgramApplication::GetFramesDrawn()));
    if (!host.lastFramePath().empty())
        std::printf(", last frame in %s", host.lastFramePath().c_str());
    std::printf(", exit code %d\n", code);
    return code;
}
