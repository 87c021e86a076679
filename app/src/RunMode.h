#pragma once
// The program's ways to run, one unit each, chosen from the command line by the program's
// application (ProgramApplication::Main):
//   WalkRun         the game from its start as a player meets it; headless, the bundled walk
//   RaceRun         straight into a race of an event (--event, --input), run to its results
//   ReplayRun       a race replayed from a timeline (--replay), one hash line a physics substep
//   MultiplayerRun  a two-player session (--host, --join)
// A mode sets the run up from the command line (Configure, before the shell starts), takes
// over once start-up has completed (Begin) and follows every frame after it (Update).
//
// Main thread.

#include "ProgramApplication.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plat {
struct HostConfig;
}

namespace Korv {
namespace VELMOR {

// The command line as read, for the modes to set the run up from.
struct CommandLine
{
    plat::HostConfig& config;
    ProgramApplication::Options& options;
    std::string& inputPath;  // --input's or --replay's timeline; a mode may take it over
    unsigned long long& frames; // the frame limit (0: none)
    bool framesGiven = false;
    bool headless = false;
};

class RunMode
{
public:
    virtual ~RunMode() = default;

    // The run's set-up from the command line, before the shell starts: 0, or the program's
    // exit code (with a line on standard error) when the options do not fit the mode or the
    // run cannot start.
    virtual int Configure(CommandLine& line) = 0;
    // Once start-up has completed (race runs, which start with the start-up loader alone; the
    // game's own start runs the splash and the menus).
    virtual void Begin(ProgramApplication& application) = 0;
    // Every frame after start-up (the game's own start: every frame).
    virtual void Update(ProgramApplication& application) = 0;
    // The race's layer is there for the first time (race runs).
    virtual void OnRacePrepared(ProgramApplication&, const std::shared_ptr<velmor::layers::RaceLayer>&) {}
};

} // namespace VELMOR
} // namespace Korv
