/*
 * Keeps the registered tracking component in one file-local pointer, null until set; replacing it
 * deletes nothing.
 */
#include "TesselTracking.h"

namespace Korv {
namespace Tessel {
namespace Tracking {

namespace {
Tracking* s_Component = nullptr;
}

Tracking* Tracking::getComponent()
{
    return s_Component;
}

void Tracking::setComponent(Tracking* component)
{
    s_Component = component;
}

} // namespace Tracking
} // namespace Tessel
} // namespace Korv
