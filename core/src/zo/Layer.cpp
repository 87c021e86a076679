/*
 * Supplies the default layer behaviour: events and updates pass through, while size and visibility
 * changes are recorded before anyone is told.
 */
#include "zo/Layer.h"

#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/Orientation.h"

namespace zo {

bool Layer::OnEvent(const Event&)
{
    return false;
}

bool Layer::OnUpdate(const Timestep&)
{
    return false;
}

void Layer::SetOrientation(const std::shared_ptr<Orientation>& orientation)
{
    if (!orientation)
        return;
    m_Width = orientation->GetWidth();
    m_Height = orientation->GetHeight();
    OnEvent(LayerResizeEvent(m_Width, m_Height));
}

// A visible opaque layer bounds the stack's active range, so a real change must reach the stack.
void Layer::SetVisible(bool visible)
{
    if (visible == m_Visible)
        return;
    m_Visible = visible;
    if (m_Stack)
        m_Stack->Refresh();
}

} // namespace zo
