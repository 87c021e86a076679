// Entry point of the program: the platform host starts the shell through the application
// delegate, and the shell hosts the application module. The game module (velmor/PlarnApplication)
// hosts the engine application; until the game's own application exists, the program's module
// clears the screen to one colour.
//
// Headless (the default) the program runs a fixed number of frames on a virtual clock and
// writes the last frame as a PNG; with --window it opens a window and runs until closed.
//
// The services SDK registers its components first thing; the host's launch then starts them,
// and the end of the run (the frame limit, a quit, the window's close) takes them through the
// background to their end.

#include "ClearScreenModule.h"
#include "TesselStartup.h"

#include <KorvMCore/host/AppDelegate.h>
#include <KorvMCore/system/Bootstrap.h>
#include <plat/AppHost.h>
#include <plat/HostConfig.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

namespace Korv {
namespace Plarn {

// The application's registration hook, called while the shell starts.
void Init()
{
    VELMOR::ClearScreenModule::Register();
}

} // namespace Plarn
} // namespace Korv

namespace {

// Headless runs stop after this many frames unless told otherwise.
constexpr uint64_t kDefaultHeadlessFrames = 120;

void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
        "usage: velmor [--window] [--gles2] [--frames N] [--output DIR] [--timeline FILE] [--size WxH]\n"
        "              [--colour RRGGBB]\n"
        "  --window         open a window (mouse = touch, arrows = tilt, close = quit)\n"
        "  --gles2          draw with an OpenGL ES 2.0 context (generated shaders) instead of 1.1\n"
        "  --frames N       frames to run, 0 for no limit (headless default %llu; window: no limit)\n"
        "  --output DIR     folder of the headless last-frame.png (default out)\n"
        "  --timeline FILE  scripted input: one event a line, \"<frame> <event> [arguments]\"\n"
        "  --size WxH       screen pixels (default 1136x640)\n"
        "  --colour RRGGBB  the colour the screen is cleared to\n",
        static_cast<unsigned long long>(kDefaultHeadlessFrames));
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

} // namespace

int main(int argc, char** argv)
{
    plat::HostConfig config;
    config.outputDir = "out";
    bool framesGiven = false;
    unsigned long long frames = kDefaultHeadlessFrames;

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
        else if (option == "--colour" && ParseNumber(value, number, 16) && number <= 0xFFFFFF)
            Korv::VELMOR::ClearScreenModule::SetColour(static_cast<uint32_t>(number));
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
    config.frameLimit = headless || framesGiven ? frames : 0;
    config.pngLastFrame = headless;

    Tessel::registerServices();
    Korv::Plarn::AppDelegate delegate;
    plat::AppHost host(delegate);
    const int code = host.run(config);

    std::printf("velmor: %llu frames drawn", static_cast<unsigned long long>(Korv::VELMOR::ClearScreenModule::GetFramesDrawn()));
    if (!host.lastFramePath().empty())
        std::printf(", last frame in %s", host.lastFramePath().c_str());
    std::printf(", exit code %d\n", code);
    return code;
}
