#pragma once
// The engine's start and stop steps.
//  - Static start (the symbol pool) runs once during static initialisation; static stop at
//    process exit, when the last static initialiser goes.
//  - Init runs while the game module initialises: the debug-menu registry, then the log
//    channels' switches in it, then the allocation metrics' menu items and read-outs.
//  - Shutdown stops the render hand-offs and waits (bounded) for the worker threads, then runs
//    the registry pass: every registered item, newest first, then the allocation metrics'
//    read-outs and the log channels' debug state, and destroys the debug-menu registry last.
//    Main thread.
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
