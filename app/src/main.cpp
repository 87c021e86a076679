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

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

bool ParseNumber(const char* text, unsigned long long& value, int base = 10)
{
    if (!text || !*text || *text == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, base);
    return errno == 0 && end && *end == '\0';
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
        else if (option == "--size" && std::sscanf(value, "%dx%d", &config.width, &config.height) == 2 &&
                 config.width > 0 && config.height > 0)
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
    if (headless && Korv::VELMOR::ClearScreenModule::GetFramesDrawn() > 0)
        std::printf(", last frame in %s/last-frame.png", config.outputDir.c_str());
    std::printf(", exit code %d\n", code);
    return code;
}
