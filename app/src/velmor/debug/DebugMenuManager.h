#pragma once
// The editor registry: the type editors now in the debug menu, in the order they were added
// (the same editor or path may be there twice). An editor that adds inner editors while it is
// being added (a car adds one per axle grip curve) stands after them, and Clear removes them
// first.
//
//     velmor::debug::DebugMenuManager::GetDebugMenuManager()->Add(u"Debug Options/Career/",
//                                                                 std::make_shared<CareerEditor>());
//
// One registry per process, a part of the process context (kDebugMenuManagerSlot): the program
// makes it before any loader runs and the engine's end destroys it, dropping the editors it
// still holds (each takes its items out as it goes), after which GetDebugMenuManager answers
// null.
//
// Threads: editors are added from the start-up loader thread, from the loaders of events and
// track previews and from the main thread. One lock (m_Lock, re-entrant for the inner editors
// an editor adds) orders every change; editors leaving the registry are released after it is
// let go.

#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velmor {
namespace debug {

class TypeEditor;

class DebugMenuManager
{
public:
    // Null after the engine's shutdown pass.
    static DebugMenuManager* GetDebugMenuManager();

    // Registers the editor's items under path, then appends it.
    void Add(zo::String path, const std::shared_ptr<TypeEditor>& editor);
    // Takes every editor whose menu path is exactly path out of the menu and the registry.
    void Remove(zo::String path);
    // Takes this one editor out (an owner that goes, while another editor may have been added
    // at the same path since). Editors at one path share their item paths, so the latest other
    // editor still registered there puts its items back.
    void Remove(const std::shared_ptr<TypeEditor>& editor);
    // Takes every editor out, first to last.
    void Clear();

    // A copy of the list, first to last.
    std::vector<std::shared_ptr<TypeEditor>> GetEditors() const;

private:
    // Under the lock: the matching editors out of the menu and the list, into removed, which the
    // caller releases once the lock is let go.
    void TakeOut(const std::function<bool(const TypeEditor&)>& match,
                 std::vector<std::shared_ptr<TypeEditor>>& removed);

    mutable std::recursive_mutex m_Lock; // guards m_Editors
    std::vector<std::shared_ptr<TypeEditor>> m_Editors;
};

inline constinit const zo::ProcessSlot<DebugMenuManager> kDebugMenuManagerSlot{
    "type editors' registry", "any thread: the loaders add while the main thread does (locked)"};

} // namespace debug
} // namespace velmor
