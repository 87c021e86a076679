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
//    process context's owned parts, newest first (ProcessContext::DestroyParts). The shutdown
//    registry is one of them, the first the program makes, so it goes last: its destruction
//    is the registry pass over every registered item, newest first. Then the allocation
//    metrics' read-outs and the log channels' debug state go, and the debug-menu registry
//    last. With a thread still running it leaves every part and item standing instead. Main
//    thread.
// The debug tools' parts of these steps (the registry, the allocation metrics, which start
// with the tools' own static start) run through DebugHooks: the tools build above this library.

#include "zo/ProcessContext.h"
#include "zo/SystemShutdownItem.h"

#include <KorvThread/Futex.h>

namespace zo {

class System
{
public:
    static void StaticInit();
    static void StaticShutdown();
    static void Init();
    static bool StopThreads();
    static void Shutdown();

    // Items now registered in the current context's registry (for tests and read-outs).
    static int GetShutdownItemCount();
};

// The registry of a process context: the items linked in it while it lives, newest at the
// head. Destroying it is the pass: each item's Shutdown, newest first (an item that a call
// destroys is skipped), then every item left is unlinked. The pass runs on the main thread
// with no other thread running; linking and unlinking take the lock from any thread.
class ShutdownRegistry
{
public:
    ShutdownRegistry();
    ~ShutdownRegistry();
    ShutdownRegistry(const ShutdownRegistry&) = delete;
    ShutdownRegistry& operator=(const ShutdownRegistry&) = delete;

    int GetItemCount();

private:
    friend class SystemShutdownItem;

    void Link(SystemShutdownItem& item);
    void Unlink(SystemShutdownItem& item);

    Korv::Thread::Futex m_Lock;      // guards every link of the list below
    SystemShutdownListNode m_Anchor; // an empty registry points to itself
};

inline constinit const ProcessSlot<ShutdownRegistry> kShutdownRegistrySlot{
    "engine's shutdown registry", "items link and unlink on any thread (locked); the pass on the main thread"};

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
