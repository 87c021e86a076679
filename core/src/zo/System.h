#pragma once
// The engine's start and stop steps.
//  - Static start (the symbol pool) runs once during static initialisation; static stop at
//    process exit, when the last static initialiser goes.
//  - Init runs while the game module initialises: the debug-menu registry, then the log
//    channels' switches in it, then the allocation metrics' menu items and read-outs.
//  - StopThreads is the first step of the program's end, before the application goes: no
//    thread starts any more, the render hand-offs close (a loader waiting for a draw is
//    released), the running threads are told to stop and are waited for (IThread::StopThreads).
//    False when one is still running when the wait gives up.
//  - Shutdown stops the threads (when StopThreads has not already), then destroys the current
//    process context's owned parts, newest first (ProcessContext::DestroyParts), then runs the
//    registry pass: every registered item, newest first, then the allocation metrics' read-outs and the
//    log channels' debug state, and destroys the debug-menu registry last. With a thread still
//    running it leaves every item standing instead. Main thread.
// The debug tools' parts of these steps (the registry, the allocation metrics, which start
// with the tools' own static start) run through DebugHooks: the tools build above this library.

namespace zo {

struct SystemShutdownListNode;

class System
{
public:
    static void StaticInit();
    static void StaticShutdown();
    static void Init();
    static bool StopThreads();
    static void Shutdown();

    // The registry's anchor: an empty registry points to itself.
    static SystemShutdownListNode& GetShutdownList();

    // Items now registered (for tests and read-outs).
    static int GetShutdownItemCount();
};

// Counts the static initialisers of the engine; the first runs StaticInit, the last to be
// destroyed runs StaticShutdown.
class StaticInitializer
{
public:
    StaticInitializer();
    ~StaticInitializer();
};

extern int s_StaticInitializationCount;

} // namespace zo
