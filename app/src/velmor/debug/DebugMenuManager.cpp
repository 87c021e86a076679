/*
 * Keeps the list of registered editors in step with the menu: each change to the list goes with
 * adding or removing that editor's items, under one lock. Both Remove overloads share TakeOut,
 * which moves matching editors into a list owned by the caller.
 */
#include "velmor/debug/DebugMenuManager.h"

#include "velmor/debug/TypeEditor.h"

namespace velmor {
namespace debug {

DebugMenuManager* DebugMenuManager::GetDebugMenuManager()
{
    return zo::ProcessContext::GetCurrent().Get(kDebugMenuManagerSlot);
}

void DebugMenuManager::Add(zo::String path, const std::shared_ptr<TypeEditor>& editor)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // Runs before the append, so inner editors registered during this call land ahead of their
    // owner. They re-enter Add on this thread, which is why the lock is recursive.
    editor->AddToDebugMenu(path);
    m_Editors.push_back(editor);
}

void DebugMenuManager::Remove(zo::String path)
{
    // Declared before the guard, so it is destroyed after it: editor destructors then run with the
    // lock released.
    std::vector<std::shared_ptr<TypeEditor>> removed;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    TakeOut([&path](const TypeEditor& editor) { return editor.GetMenuPath() == path; }, removed);
}

void DebugMenuManager::Remove(const std::shared_ptr<TypeEditor>& editor)
{
    std::vector<std::shared_ptr<TypeEditor>> removed;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // Copied before the editor leaves the menu, since the search below still needs it.
    const zo::String path = editor->GetMenuPath();
    TakeOut([&editor](const TypeEditor& registered) { return &registered == editor.get(); }, removed);
    // An editor that was not registered must not cause another one's items to be added again.
    if (removed.empty())
        return;
    for (auto it = m_Editors.rbegin(); it != m_Editors.rend(); ++it)
    {
        if ((*it)->GetMenuPath() == path)
        {
            (*it)->AddToDebugMenu(path);
            return;
        }
    }
}

void DebugMenuManager::TakeOut(const std::function<bool(const TypeEditor&)>& match,
                               std::vector<std::shared_ptr<TypeEditor>>& removed)
{
    for (size_t i = 0; i < m_Editors.size();)
    {
        if (!match(*m_Editors[i]))
        {
            ++i;
            continue;
        }
        m_Editors[i]->RemoveFromDebugMenu();
        removed.push_back(std::move(m_Editors[i]));
        // The next editor moves into slot i, so the index advances only when nothing was erased.
        m_Editors.erase(m_Editors.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void DebugMenuManager::Clear()
{
    std::vector<std::shared_ptr<TypeEditor>> removed;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    while (!m_Editors.empty())
    {
        m_Editors.front()->RemoveFromDebugMenu();
        removed.push_back(std::move(m_Editors.front()));
        m_Editors.erase(m_Editors.begin());
    }
}

std::vector<std::shared_ptr<TypeEditor>> DebugMenuManager::GetEditors() const
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    return m_Editors;
}

} // namespace debug
} // namespace velmor
