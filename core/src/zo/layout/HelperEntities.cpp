#include "zo/layout/HelperPoint.h"
#include "zo/layout/HelperRect.h"

namespace zo {
namespace layout {

boost::shared_ptr<Entity> HelperPoint::Duplicate()
{
    boost::shared_ptr<HelperPoint> copy(new HelperPoint());
    DuplicateTo(copy);
    return copy;
}

boost::shared_ptr<Entity> HelperRect::Duplicate()
{
    boost::shared_ptr<HelperRect> copy(new HelperRect());
    DuplicateTo(copy);
    return copy;
}

} // namespace layout
} // namespace zo
