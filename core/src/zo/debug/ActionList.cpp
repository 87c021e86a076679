/*
 * Holds the debug-menu registry and ties it to the engine base through a table of function
 * pointers installed during static start. Registering an item drops what was at or below its path,
 * appends the new entry, adds missing ancestor branches and applies matching stored values.
 * Changes run under the allocation metrics' lock, and the singleton pointer is swapped under it
 * too. Add, Remove and ClearAll let go of the old actions only after their own lock is released.
 */
#include "zo/debug/ActionList.h"

#include "zo/DebugHooks.h"
#include "zo/debug/AllocationMetrics.h"
#include "zo/debug/DebugMenu.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/Handles.h"

namespace zo {
namespace debug {

// Constant-initialised, so static initialisers in other files that run earlier already see null.
std::atomic<ActionList*> ActionList::s_ActionList{nullptr};

// Destroys a registry still there at program exit.
struct ActionListHolder
{
    // The struct stands outside the unnamed namespace because ActionList befriends it by name,
    // which gives it access to the private destructor. After a normal Shutdown the pointer is null
    // and the delete does nothing.
    ~ActionListHolder()
    {
        AllocationMetricsLock lock;
        delete ActionList::s_ActionList.exchange(nullptr);
    }
};

namespace {

void AddSwitch(const String& path, bool* value)
{
    DebugMenu::Add(path, value);
}

void AddCommand(const String& path, std::function<void()> command)
{
    DebugMenu::Add(path, std::move(command));
}

void StartMetricsItems()
{
    if (AllocationMetrics* metrics = AllocationMetrics::GetAllocationMetrics())
        metrics->DebugInit();
}

void StopMetricsItems()
{
    if (AllocationMetrics* metrics = AllocationMetrics::GetAllocationMetrics())
        metrics->DebugShutdown();
}

void StaticStop()
{
    AllocationMetrics::Shutdown();
    StringTable::Shutdown();
}

// Filled by position, and the first five entries share one signature, so swapping two of them
// would still compile.
constexpr DebugHooks kDebugHooks{&ActionList::Init, &StartMetricsItems, &StopMetricsItems, &ActionList::Shutdown,
                                 &StaticStop,       &AddSwitch,         &AddCommand,       &DebugMenu::Remove};

// The tools' static start: the allocation metrics from the very start of the process, then the
// engine base's way to the registry. Made before the registry's holder, so the metrics (whose
// lock the holder takes) are destroyed after it.
struct DebugToolsStart
{
    DebugToolsStart()
    {
        AllocationMetrics::Init();
        DebugHooks::Install(&kDebugHooks);
    }
};

DebugToolsStart s_DebugToolsStart;
ActionListHolder s_ActionListHolder;

// The entry at path, or one below it: path is followed by nothing or by '/'.
bool NamedActionMatchesPath(const NamedAction& entry, const String& path)
{
    // For path "Core/HUD" this accepts "Core/HUD" and "Core/HUD/Enable HUD" but not "Core/HUD2",
    // which fails the check on the next character.
    if (entry.path.size() < path.size() || entry.path.compare(0, path.size(), path) != 0)
        return false;
    return entry.path.size() == path.size() || entry.path[path.size()] == u'/';
}

} // namespace

ActionList::~ActionList() = default;

void ActionList::Init()
{
    ActionList* fresh = new ActionList();
    ActionList* old;
    {
        AllocationMetricsLock lock;
        // Only the swap needs the lock; the new registry is built before it and the old one
        // destroyed after it.
        old = s_ActionList.exchange(fresh);
    }
    delete old;
}

void ActionList::Shutdown()
{
    ActionList* list;
    {
        // Registrants check for the registry under this lock, so none is inside it while it goes.
        AllocationMetricsLock lock;
        list = s_ActionList.exchange(nullptr);
        // ClearAll takes the lock again while it is held here, so the lock has to be re-entrant.
        if (list)
            list->ClearAll();
    }
    delete list;
}

// The action must not be null, as Dump calls it without a check.
void ActionList::Add(const String& path, const std::shared_ptr<IAction>& action)
{
    // Declared before the lock, so it is destroyed after it: replaced actions die outside the
    // lock.
    ActionGraveyard removed;
    AllocationMetricsLock lock;
    RemoveMatching(path, removed);
    NamedAction entry{path, action};
    AddAction(entry);
    for (const auto& [prefix, database] : m_LoadedValues)
    {
        // Compared character by character, with no need for a '/' after the prefix. Every set that
        // matches is applied, in list order.
        if (prefix.size() > path.size() || path.compare(0, prefix.size(), prefix) != 0)
            continue;
        const serialization::Object stored = database->GetRoot().Get<serialization::Object>(u"actions");
        action->Deserialize(stored, path);
    }
    m_Changed = true;
}

void ActionList::Remove(const String& path)
{
    ActionGraveyard removed;
    AllocationMetricsLock lock;
    RemoveMatching(path, removed);
    m_Changed = true;
}

void ActionList::ClearAll()
{
    // Outlives the lock in the same way, so the swap is the only work done under it here.
    EntryList cleared;
    AllocationMetricsLock lock;
    cleared.swap(m_Entries);
    m_Changed = true;
}

// Compacts in place: survivors slide down to kept and the tail is erased. With A, A/B and C,
// removing A moves C to the first slot and erases the other two.
void ActionList::RemoveMatching(const String& path, ActionGraveyard& removed)
{
    auto kept = m_Entries.begin();
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (NamedActionMatchesPath(*it, path))
            removed.push_back(std::move(it->action));
        else
        {
            if (kept != it)
                *kept = std::move(*it);
            ++kept;
        }
    }
    m_Entries.erase(kept, m_Entries.end());
}

// Calls itself through EnsureBranchExists until an ancestor exists or no '/' is left:
// "Core/HUD/Enable HUD" in an empty list adds that entry, then "Core/HUD", then "Core".
void ActionList::AddAction(NamedAction& entry)
{
    m_Entries.push_back(entry);
    String leaf, parent;
    if (SplitPath(entry.path, leaf, parent))
        EnsureBranchExists(parent);
}

void ActionList::EnsureBranchExists(const String& path)
{
    // Just the path is compared, so an ordinary item at an ancestor path serves as the branch.
    for (const NamedAction& entry : m_Entries)
    {
        if (entry.path == path)
            return;
    }
    NamedAction branch{path, std::make_shared<NodeAction>()};
    AddAction(branch);
}

// "a/b/c" gives parent "a/b" and leaf "c"; "/x" gives an empty parent and leaf "x". The parent is
// written before path is read again, so the two must be different strings.
bool ActionList::SplitPath(const String& path, String& leaf, String& parent)
{
    const size_t slash = path.rfind(u'/');
    if (slash == String::npos)
    {
        leaf = path;
        return false;
    }
    parent.assign(path, 0, slash);
    leaf.assign(path, slash + 1, String::npos);
    return true;
}

// Takes no lock, so it must not run while another thread registers or removes items.
std::string ActionList::Dump() const
{
    std::string text;
    for (const NamedAction& entry : m_Entries)
    {
        text += StringToStdString(entry.path);
        text += " = ";
        text += StringToStdString(entry.action->GetAnnotation());
        text += '\n';
    }
    return text;
}

} // namespace debug
} // namespace zo
