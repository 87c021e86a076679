#include "RaceRun.h"

#include <plat/HostConfig.h>

#include <cstdio>

namespace Korv {
namespace VELMOR {

void RaceRun::ConfigureRaceClock(CommandLine& line)
{
    if (!line.framesGiven)
        line.frames = 0; // until the results
    if (line.headless)
        line.config.frameStep = kRaceFrameSeconds;
}

int RaceRun::Configure(CommandLine& line)
{
    if (!line.inputPath.empty())
    {
        if (!line.config.timelinePath.empty())
        {
            std::fprintf(stderr, "velmor: --timeline and --input/--replay both name the input; give one\n");
            return 2;
        }
        line.config.timelinePath = line.inputPath;
    }
    else
    {
        // A person at the window drives the race; headless, or with a script of taps and waits,
        // the autopilot does.
        line.options.autopilot = line.headless || !line.config.timelinePath.empty();
    }
    ConfigureRaceClock(line);
    return 0;
}

void RaceRun::Begin(ProgramApplication& application)
{
    application.StartRace();
}

void RaceRun::Update(ProgramApplication& application)
{
    application.WatchRace();
}

} // namespace VELMOR
} // namespace Korv
