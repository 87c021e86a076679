#pragma once
// The program's process context: the one owner of the process-wide parts of a run of the
// program, created first in Main and destroyed last (docs/ownership.md has the whole table).
//
// Order of making, all on the main thread before the shell starts (so before any other thread
// runs): the engine's shutdown registry, the sound manager's holder, the virtual file system,
// the 2D drawing context, the debug line batch, the engine application's holder, the fatal load
// failure, the engine accelerometer, the loader's default object cache and texture validator;
// the profiler, the type editors, the drivers' editor maker, the developer options, the cheats,
// the career menu's settings, the connection manager, the discovery's network facts; the device
// tier, the tuning record, the texts, the layout data, the application's and the AI's fast
// generators, the game accelerometer, the two-device race's tuning, the physics' ram status
// query, the special objects on the road, the race's services, the race view makers, the tiers'
// event loading, the two-device race clock, the pop-up tips, the UI event listeners, the
// libraries' hooks and makers, the screen factory, the two-player run's options and state, the
// shell module's state. The engine's end (zo::System::Shutdown, once every thread has stopped and
// the application has gone) destroys them newest first, the registry last (its destruction is
// the registry pass); with a thread that does not stop they stay standing. The program's own
// run (its options, its mode, the frames drawn) is a view the context holds for the program's
// whole life: the run's last lines read it after the shell.
//
// Views attached and detached by their owners while they live: the running race's stage and
// display (the race layer), the two-device session (the game's application).

#include "ProgramApplication.h"

#include "zo/ProcessContext.h"

#include <cstdint>
#include <memory>

namespace Korv {
namespace VELMOR {

class RunMode;

// What the program decided for this run and what the run counts: set before the shell
// starts, read by the application and the run's mode (main thread).
struct ProgramRun
{
    ProgramApplication::Options options;
    std::unique_ptr<RunMode> mode; // chosen from the command line
    uint64_t framesDrawn = 0;      // by the applications of this process

    ProgramRun();
    ~ProgramRun();
};

inline constinit const zo::ProcessViewSlot<ProgramRun> kProgramRunSlot{"the program's run", "main thread"};

class ProgramContext
{
public:
    // Creates the context and makes it current; then makes its parts in their order.
    ProgramContext();
    // Whatever parts are left, newest first; the context before is current again. With a
    // thread still running (the engine's end gave up waiting for it) the context and its parts
    // stay standing and current instead: the thread may still use them.
    ~ProgramContext();
    ProgramContext(const ProgramContext&) = delete;
    ProgramContext& operator=(const ProgramContext&) = delete;

    ProgramRun& Run() { return m_Run; }

    // The current context's run (the program's; a test's own context has none: null).
    static ProgramRun* CurrentRun();

private:
    // On the heap: left standing, and current, when a thread is still running at the end.
    std::unique_ptr<zo::ProcessContext> m_Owned{
        std::make_unique<zo::ProcessContext>(zo::ProcessContext::kOnlyWhatIsMade)};
    zo::ProcessContext& m_Context = *m_Owned;
    ProgramRun m_Run;
    zo::ProcessContext* m_Previous = nullptr;
};

} // namespace VELMOR
} // namespace Korv
