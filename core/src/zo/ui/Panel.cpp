/*
 * Hands both layout passes to the panel's algorithm; without one, size and children's bounds stay
 * as they are.
 */
#include "zo/ui/Panel.h"

#include "zo/ui/ILayoutAlgorithm.h"

namespace zo {
namespace ui {

void Panel::UpdateSizeConstraints()
{
    if (layout)
        layout->UpdateSizeConstraints(*this);
}

void Panel::OnRepack(const BaseRectangle<int>& rect)
{
    if (layout)
        layout->Repack(*this, rect);
}

} // namespace ui
} // namespace zo
