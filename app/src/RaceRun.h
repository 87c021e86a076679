#pragma once
// A race run (--event, --input): start-up loads behind a plain loading layer, then the event
// named by the options loads at once, past the splash and the menus. The player's car drives on
// its autopilot unless --input's timeline (or a person at the window's keys) drives it. Once
// the race shows its results (or has run its given race time) they are written as JSON to the
// output folder; a headless run then ends.
//
// Main thread.

#include "RunMode.h"

namespace Korv {
namespace VELMOR {

class RaceRun : public RunMode
{
public:
    // A headless race's frames are 16 ms each, exactly: the game reads the clock in whole
    // milliseconds, and 1/60 s would give steps of 16 and 17 ms in an order that depends on
    // how many frames the load took, so two runs of one replay would step differently. (The
    // hair above 16 ms keeps the sum of the steps from falling below a whole millisecond.)
    static constexpr double kRaceFrameSeconds = 0.016000001;

    // Every race run's clock: no frame limit unless one is given (the race ends the run), and
    // headless, the race's frames.
    static void ConfigureRaceClock(CommandLine& line);

    // The input timeline drives the player's car.
    int Configure(CommandLine& line) override;
    // The event's load.
    void Begin(ProgramApplication& application) override;
    // The load's hand-over, the autopilot, the race's end.
    void Update(ProgramApplication& application) override;
};

} // namespace VELMOR
} // namespace Korv
