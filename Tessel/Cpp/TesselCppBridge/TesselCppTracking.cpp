/*
 * Passes each call on to the SDK's tracking component, which one helper looks up afresh by its id;
 * event parameters become a platform map on the way.
 */
#include "TesselCppTracking.h"

#include "TesselBaseCore.h"
#include "TesselCppConversions.h"
#include "TesselTracking.h"

#include <cstdio>
#include <memory>

namespace Korv {
namespace Tessel {
namespace Tracking {

namespace {

// The component for the length of one call.
std::shared_ptr<TesselTracking> getTrackingComponentWeakly()
{
    // The shared pointer keeps the component alive until the caller is done, even if the SDK drops
    // it meanwhile.
    std::shared_ptr<TesselTracking> component = TesselBase::getComponentAs<TesselTracking>(TesselTracking::kComponentId);
    if (!component)
        std::fprintf(stderr, "Unable to get the TesselTracking component - has it been loaded?\n");
    return component;
}

} // namespace

Tracking Tracking::getComponent()
{
    return Tracking();
}

void Tracking::logEvent(std::string type, const std::map<std::string, std::string>& parameters)
{
    // Parameters are converted only once a component is found; a pair that is not UTF-8 is dropped
    // and the event still goes out.
    if (std::shared_ptr<TesselTracking> component = getTrackingComponentWeakly())
        component->logEvent(type, convert(parameters));
}

bool Tracking::isEnabled()
{
    std::shared_ptr<TesselTracking> component = getTrackingComponentWeakly();
    return component && component->enable();
}

void Tracking::setEnabled(bool enabled)
{
    if (std::shared_ptr<TesselTracking> component = getTrackingComponentWeakly())
        component->setEnable(enabled);
}

} // namespace Tracking
} // namespace Tessel
} // namespace Korv
