#pragma once
// How a panel arranges its children: a size pass (bottom-up) and a placement pass.

#include "zo/BaseRectangle.h"

namespace zo {
namespace ui {

class Widget;

class ILayoutAlgorithm
{
public:
    virtual ~ILayoutAlgorithm() = default;
    // The widget's size requirement from its children's.
    virtual void UpdateSizeConstraints(Widget& widget) = 0;
    // The children's bounds inside the rectangle.
    virtual void Repack(Widget& widget, const BaseRectangle<int>& rect) = 0;
};

} // namespace ui
} // namespace zo
