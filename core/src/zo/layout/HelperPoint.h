#pragma once
// A named point of a layout that draws nothing: screens and HUDs ask the layout where it lies
// to place drawings of their own (the minimap's centre, a marker's anchor).

#include "zo/layout/Entity.h"

namespace zo {
namespace layout {

class HelperPoint : public Entity
{
public:
    std::shared_ptr<Entity> Duplicate() override;
    // Whatever the number of vertices.
    bool IsPoint() override { return true; }
};

} // namespace layout
} // namespace zo
