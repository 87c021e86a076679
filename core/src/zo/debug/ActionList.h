#pragma once
// The debug-menu registry: the one process-wide list of debug-menu items, each an action
// under a slash path such as "Core/HUD/Enable HUD". Engine and game code bind their tuning
// values, switches and commands into it through the facade (zo::debug::DebugMenu); there is
// no menu screen, and a front end would walk the entries.
//
// Paths are wide strings used exactly as given: '/' separates levels, nothing is trimmed,
// folded or collapsed, and empty levels are legal. Registering an item also registers a
// branch entry (NodeAction) for every missing ancestor, after the item and nearest first.
// Registering at a path replaces the item there and everything below it; the entry then
// moves to the end of the list.
//
// Life: Init at the engine's start, Shutdown last at its end (main thread). Add, Remove and
// ClearAll run under the allocation metrics' lock (the loader and main threads register at
// once); reading the entries is not locked.

#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/debug/IAction.h"

#include <boost/container/small_vector.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace zo {
namespace serialization {
class Database;
}

namespace debug {

// One registry entry. Copies share the action.
struct NamedAction
{
    String path;
    std::shared_ptr<IAction> action;
};

// The branch entry made for a parent path.
class NodeAction : public IAction
{
public:
    String GetAnnotation() override { return u"..."; }
    void OnAction() override {}
    bool Actionable() override { return false; }
};

class ActionList
{
public:
    // The first kInlineEntries entries live inside the registry; past them the list moves to
    // the heap and doubles each time it grows. The engine and game register several hundred.
    static constexpr size_t kInlineEntries = 64;
    using EntryList = boost::container::small_vector<
        NamedAction, kInlineEntries, KorvSTLAllocator<NamedAction>,
        boost::container::small_vector_options<boost::container::growth_factor<boost::container::growth_factor_100>>::type>;

    // The ordering rule of one branch's children, for a front end.
    struct SorterEntry
    {
        std::function<bool(const NamedAction&, const NamedAction&)> sort;
    };

    // Makes a new, empty registry the singleton; one that existed is destroyed afterwards.
    static void Init();
    // Clears and destroys the registry; nothing without one.
    static void Shutdown();
    // The registry; null before Init and after Shutdown.
    static ActionList* GetActionList() { return s_ActionList; }
    static bool isNULL() { return s_ActionList == nullptr; }

    // Registers action under path, replacing the item there and the subtree below it.
    void Add(const String& path, const std::shared_ptr<IAction>& action);
    // Removes the entry at path and every entry below it (path followed by '/'). Branches
    // left empty stay.
    void Remove(const String& path);
    void ClearAll();

    // Appends the entry and makes sure its parent branch exists. Takes no lock: Add's.
    void AddAction(NamedAction& entry);
    // Adds a branch entry for path unless an entry with exactly that path exists.
    void EnsureBranchExists(const String& path);
    // Splits at the last '/': true with both parts (either may be empty). Without one: false,
    // leaf is the whole path and parent is left as it was.
    static bool SplitPath(const String& path, String& leaf, String& parent);

    // Stored values are neither read nor written in this game: both do nothing.
    void Load(const String& path, bool flag) {}
    void Save(const String& path) {}

    const EntryList& GetEntries() const { return m_Entries; }
    // Set by every change; for a front end that redraws what it shows.
    bool HasChanged() const { return m_Changed; }
    // One line per entry, in list order: the path, " = " and the annotation, as UTF-8.
    std::string Dump() const;

    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;

private:
    ActionList() = default;
    ~ActionList();

    friend struct ActionListHolder;

    using ActionGraveyard = korvstl::vector<std::shared_ptr<IAction>>;
    // Moves the matching entries' actions into removed, keeping the others' order.
    void RemoveMatching(const String& path, ActionGraveyard& removed);

    EntryList m_Entries;
    // Stored value sets by path prefix, applied to items as they register. Nothing fills it.
    korvstl::vector<std::pair<String, std::shared_ptr<serialization::Database>>> m_LoadedValues;
    bool m_Changed = true;
    std::map<String, SorterEntry> m_Sorters; // by branch path; nothing registers one

    static std::atomic<ActionList*> s_ActionList;
};

} // namespace debug
} // namespace zo
