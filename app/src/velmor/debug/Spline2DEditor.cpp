/*
 * Gives each node of a 2D curve an X and a Y slider in the debug menu. The node count taken at
 * registration is kept and drives the removal, so the same branches are taken out even if the
 * curve's node count has changed since.
 */
#include "velmor/debug/Spline2DEditor.h"

#include "general/math/Spline2D.h"
#include "zo/debug/DebugMenu.h"

#include <string>

namespace velmor {
namespace debug {

Spline2DEditor::Spline2DEditor(std::shared_ptr<general::math::Spline2D> spline) : m_Spline(std::move(spline)) {}

Spline2DEditor::~Spline2DEditor()
{
    RemoveIfAdded();
}

zo::String Spline2DEditor::GetNodePath(const zo::String& path, int index)
{
    // Path "Car/Grip" and index 2 give "Car/Grip/Node 2/".
    return path + u"/Node " + zo::StringFromCString(std::to_string(index).c_str()) + u"/";
}

void Spline2DEditor::OnAddedToDebugMenu(const zo::String& path)
{
    using zo::debug::DebugMenu;
    // The callbacks hold this raw pointer; m_Spline keeps the curve alive for them. A null curve
    // counts as zero nodes, so no callback is made with a null pointer.
    general::math::Spline2D* spline = m_Spline.get();
    m_RegisteredNodes = spline ? static_cast<int>(spline->GetNodes().size()) : 0;
    for (int i = 0; i < m_RegisteredNodes; ++i)
    {
        const zo::String node = GetNodePath(path, i);
        DebugMenu::Add(node + u"X", [spline, i] { return spline->GetXOfNode(i); },
                       [spline, i](float value) { spline->SetXOfNode(i, value); }, 0.0f, 90.0f);
        DebugMenu::Add(node + u"Y", [spline, i] { return spline->GetYOfNode(i); },
                       [spline, i](float value) { spline->SetYOfNode(i, value); }, 0.0f, 500.0f);
    }
}

void Spline2DEditor::OnRemovedFromDebugMenu(const zo::String& path)
{
    // The node's branch with its two items: "<path>/Node i" without the trailing '/'.
    for (int i = 0; i < m_RegisteredNodes; ++i)
    {
        zo::String node = GetNodePath(path, i);
        node.pop_back();
        zo::debug::DebugMenu::Remove(node);
    }
    // A second removal then has nothing to do.
    m_RegisteredNodes = 0;
}

} // namespace debug
} // namespace velmor
