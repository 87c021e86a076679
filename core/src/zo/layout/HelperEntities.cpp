/*
 * Each duplicate is a fresh object filled by Entity::DuplicateTo, which suffices because neither
 * class adds fields of its own.
 */
#include "zo/layout/HelperPoint.h"
#include "zo/layout/HelperRect.h"

namespace zo {
namespace layout {

std::shared_ptr<Entity> HelperPoint::Duplicate()
{
    std::shared_ptr<HelperPoint> copy(new HelperPoint());
    DuplicateTo(copy);
    return copy;
}

std::shared_ptr<Entity> HelperRect::Duplicate()
{
    std::shared_ptr<HelperRect> copy(new HelperRect());
    DuplicateTo(copy);
    return copy;
}

} // namespace layout
} // namespace zo
