/*
 * Wraps the concrete editors' registration hooks with a stored path and an added flag, so that
 * removal uses the path given at registration.
 */
#include "velmor/debug/TypeEditor.h"

namespace velmor {
namespace debug {

void TypeEditor::AddToDebugMenu(const zo::String& path)
{
    m_MenuPath = path;
    OnAddedToDebugMenu(path);
    m_Added = true;
}

void TypeEditor::RemoveFromDebugMenu()
{
    OnRemovedFromDebugMenu(m_MenuPath);
    m_Added = false;
}

void TypeEditor::RemoveIfAdded()
{
    if (m_Added)
        RemoveFromDebugMenu();
}

} // namespace debug
} // namespace velmor
