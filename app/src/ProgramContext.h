#pragma once
// The program's process context: the one owner of the process-wide parts of a run of the
// program, created first in Main and destroyed last (docs/ownership.md has the whole table).
//
// Order of making, all on the main thread before the shell starts (so before any other thread
// runs): the device tier, the tuning record, the texts, the layout data, the race's services,
// the pop-up tips, the screen factory, the two-player run's options and state, the shell
// module's state. The engine's end (zo::System::Shutdown, once every thread has stopped and
// the application has gone) destroys them newest first, before the engine's own singletons;
// with a thread that does not stop they stay standing, as the engine's do. The program's own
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
    // Whatever parts are left, newest first; the context before is current again.
    ~ProgramContext();
    ProgramContext(const ProgramContext&) = delete;
    ProgramContext& operator=(const ProgramContext&) = delete;

    ProgramRun& Run() { return m_Run; }

    // The current context's run (the program's; a test's own context has none: null).
    static ProgramRun* CurrentRun();

private:
    zo::ProcessContext m_Context{zo::ProcessContext::kOnlyWhatIsMade};
    ProgramRun m_Run;
    zo::ProcessContext* m_Previous = nullptr;
};

} // namespace VELMOR
} // namespace Korv
