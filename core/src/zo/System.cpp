#include "zo/System.h"

#include "zo/DebugHooks.h"
#include "zo/IThread.h"
#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"
#include "zo/ProcessContext.h"
#include "zo/Symbol.h"
#include "zo/SystemShutdownItem.h"
#include "zo/Task.h"

#include <KorvThread/Futex.h>

namespace zo {

int s_StaticInitializationCount = 0;
StaticInitializer s_StaticInitializer;

namespace {

struct ShutdownRegistry
{
    Korv::Thread::Futex lock; // guards every link of the list below
    SystemShutdownListNode anchor;

    ShutdownRegistry() { anchor.next = anchor.previous = &anchor; }
};

// Made on first use and never destroyed: items register from static initialisers and unlink
// from static destructors in any order.
ShutdownRegistry& GetRegistry()
{
    static ShutdownRegistry* registry = new ShutdownRegistry();
    return *registry;
}

class RegistryLock
{
public:
    explicit RegistryLock(ShutdownRegistry& registry) : m_Registry(registry) { m_Registry.lock.Lock(); }
    ~RegistryLock() { m_Registry.lock.Unlock(); }

private:
    ShutdownRegistry& m_Registry;
};

} // namespace

SystemShutdownItem::SystemShutdownItem()
{
    ShutdownRegistry& registry = GetRegistry();
    RegistryLock guard(registry);
    next = registry.anchor.next;
    previous = &registry.anchor;
    registry.anchor.next->previous = this;
    registry.anchor.next = this;
}

SystemShutdownItem::~SystemShutdownItem()
{
    ShutdownRegistry& registry = GetRegistry();
    RegistryLock guard(registry);
    // An item that outlived a shutdown pass is linked to nothing and leaves nothing to undo.
    if (next == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    next = previous = nullptr;
}

SystemShutdownListNode& System::GetShutdownList()
{
    return GetRegistry().anchor;
}

int System::GetShutdownItemCount()
{
    ShutdownRegistry& registry = GetRegistry();
    RegistryLock guard(registry);
    int count = 0;
    for (SystemShutdownListNode* node = registry.anchor.next; node != &registry.anchor; node = node->next)
        ++count;
    return count;
}

void System::StaticInit()
{
    // The allocation metrics start with the debug tools' own static start.
    Symbol::Init();
}

void System::StaticShutdown()
{
    Symbol::Shutdown();
    if (const DebugHooks* hooks = DebugHooks::Get())
        hooks->StaticStop();
}

void System::Init()
{
    const DebugHooks* hooks = DebugHooks::Get();
    if (hooks)
        hooks->Start();
    log::LogBuffer::DebugInit();
    if (hooks)
        hooks->StartItems();
}

bool System::StopThreads()
{
    // A loader waiting for a draw is released (the main thread draws no more), so each can run
    // to its end.
    Task::CloseRenderHandOffs();
    return IThread::StopThreads();
}

void System::Shutdown()
{
    // Threads first: one still running would use the singletons the pass destroys, so a thread
    // that does not end leaves them standing.
    if (!StopThreads())
        return;
    // The process context's parts before the registry's items: they are the game's records,
    // tables and screens, made after the engine's services and using them until they go.
    ProcessContext::GetCurrent().DestroyParts();
    ShutdownRegistry& registry = GetRegistry();
    SystemShutdownListNode* node;
    {
        RegistryLock guard(registry);
        node = registry.anchor.next;
    }
    // The next link is read after each call, so items that the call destroyed (and that
    // unlinked themselves) are skipped. The lock is not held across the call: an item's
    // Shutdown may destroy other items, which take it to unlink.
    while (node != &registry.anchor)
    {
        static_cast<SystemShutdownItem*>(node)->Shutdown();
        RegistryLock guard(registry);
        node = node->next;
    }
    {
        RegistryLock guard(registry);
        SystemShutdownListNode* item = registry.anchor.next;
        while (item != &registry.anchor)
        {
            SystemShutdownListNode* following = item->next;
            item->next = item->previous = nullptr;
            item = following;
        }
        registry.anchor.next = registry.anchor.previous = &registry.anchor;
    }
    const DebugHooks* hooks = DebugHooks::Get();
    if (hooks)
        hooks->StopItems();
    log::LogBuffer::DebugShutdown();
    // Last, after every other step: whatever items are left go with the registry.
    if (hooks)
        hooks->Stop();
}

StaticInitializer::StaticInitializer()
{
    if (s_StaticInitializationCount++ == 0)
        System::StaticInit();
}

StaticInitializer::~StaticInitializer()
{
    if (--s_StaticInitializationCount == 0)
        System::StaticShutdown();
}

} // namespace zo
