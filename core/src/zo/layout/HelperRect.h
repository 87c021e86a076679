#pragma once
// A named rectangle of a layout (vertices 0 and 1) that draws nothing: screens ask for its
// place and size. Vertex 0 is the top-left corner and vertex 1 the bottom-right one; a pair
// given the other way round has a negative width or height.

#include "zo/layout/Entity.h"

namespace zo {
namespace layout {

class HelperRect : public Entity
{
public:
    std::shared_ptr<Entity> Duplicate() override;
    float GetWidth(float left, float layoutWidth) override { return GetSpanWidth(left, layoutWidth); }
    float GetHeight(float top, float layoutHeight) override { return GetSpanHeight(top, layoutHeight); }
    using Entity::GetWidth;
    using Entity::GetHeight;
    // Whatever the number of vertices.
    bool IsRectangle() override { return true; }
};

} // namespace layout
} // namespace zo
