#include "zo/System.h"

#include "zo/DebugHooks.h"
#include "zo/IThread.h"
#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"
#include "zo/ProcessContext.h"
#include "zo/Symbol.h"
#include "zo/Task.h"

namespace zo {

int s_StaticInitializationCount = 0;
StaticInitializer s_StaticInitializer;

namespace {

class RegistryLock
{
public:
    explicit RegistryLock(Korv::Thread::Futex& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~RegistryLock() { m_Lock.Unlock(); }

private:
    Korv::Thread::Futex& m_Lock;
};

} // namespace

ShutdownRegistry::ShutdownRegistry()
{
    m_Anchor.next = m_Anchor.previous = &m_Anchor;
}

ShutdownRegistry::~ShutdownRegistry()
{
    SystemShutdownListNode* node;
    {
        RegistryLock guard(m_Lock);
        node = m_Anchor.next;
    }
    // The next link is read after each call, so items that the call destroyed (and that
    // unlinked themselves) are skipped. The lock is not held across the call: an item's
    // Shutdown may destroy other items, which take it to unlink. The registry stays in its
    // slot meanwhile: an item made by a call links here and is unlinked below.
    while (node != &m_Anchor)
    {
        static_cast<SystemShutdownItem*>(node)->Shutdown();
        RegistryLock guard(m_Lock);
        node = node->next;
    }
    RegistryLock guard(m_Lock);
    SystemShutdownListNode* item = m_Anchor.next;
    while (item != &m_Anchor)
    {
        SystemShutdownListNode* following = item->next;
        item->next = item->previous = nullptr;
        static_cast<SystemShutdownItem*>(item)->m_Registry = nullptr;
        item = following;
    }
    m_Anchor.next = m_Anchor.previous = &m_Anchor;
}

void ShutdownRegistry::Link(SystemShutdownItem& item)
{
    RegistryLock guard(m_Lock);
    SystemShutdownListNode& node = item;
    node.next = m_Anchor.next;
    node.previous = &m_Anchor;
    m_Anchor.next->previous = &node;
    m_Anchor.next = &node;
    item.m_Registry = this;
}

void ShutdownRegistry::Unlink(SystemShutdownItem& item)
{
    RegistryLock guard(m_Lock);
    SystemShutdownListNode& node = item;
    // An item that outlived a shutdown pass is linked to nothing and leaves nothing to undo.
    if (node.next == nullptr)
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.next = node.previous = nullptr;
    item.m_Registry = nullptr;
}

int ShutdownRegistry::GetItemCount()
{
    RegistryLock guard(m_Lock);
    int count = 0;
    for (SystemShutdownListNode* node = m_Anchor.next; node != &m_Anchor; node = node->next)
        ++count;
    return count;
}

SystemShutdownItem::SystemShutdownItem()
{
    if (ShutdownRegistry* registry = ProcessContext::GetCurrent().Get(kShutdownRegistrySlot))
        registry->Link(*this);
}

SystemShutdownItem::~SystemShutdownItem()
{
    // The registry it was linked in lives until its pass has unlinked every item: a registry
    // pointer still set names a living one (the pass runs with no other thread).
    if (ShutdownRegistry* registry = m_Registry)
        registry->Unlink(*this);
}

int System::GetShutdownItemCount()
{
    ShutdownRegistry* registry = ProcessContext::GetCurrent().Find(kShutdownRegistrySlot);
    return registry ? registry->GetItemCount() : 0;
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
    // The process context's parts, newest first: the game's records, tables and screens, then
    // the engine's services they used, and last the shutdown registry, whose destruction runs
    // the pass over the items still registered.
    ProcessContext::GetCurrent().DestroyParts();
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
