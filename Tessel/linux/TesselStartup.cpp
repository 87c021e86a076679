/*
 * Fills the component manager in two steps: factories are stored under class names, then
 * components are registered by pairing an id with one of those names. The names are plain strings,
 * so the compiler does not check that the two lists agree. The registrations run in the order they
 * are written, and that order decides the order of setup.
 */
#include "TesselStartup.h"

#include "TesselFacebookCore.h"
#include "TesselBaseCore.h"
#include "TesselTargetedCrossPromotion.h"
#include "TesselTrackingBrivoxImpl.h"
#include "TesselTrackingEventWrangler.h"
#include "TesselTrackingS2SImpl.h"
#include "TesselTrackingWrangler.h"

namespace Tessel {
namespace BaseInternal {

ComponentRegistrar::ComponentRegistrar(const char* componentId, const char* className)
{
    // The manager takes the class name first and the id second, the reverse of this constructor's
    // parameters. Both are C strings, so swapping them would still compile.
    if (std::shared_ptr<TesselBaseCore> core = TesselBaseCore::getInstance())
        core->componentManager().registerComponentClass(className, componentId);
}

} // namespace BaseInternal

namespace {

// The classes the list names, made with their default constructors.
void addClasses()
{
    // The string, not the C++ type, is what a registration looks up, so renaming a class means
    // changing it here and in registerServices() together.
    TesselComponentManager::addClass("TesselTrackingWrangler", [] { return std::make_shared<TesselTrackingWrangler>(); });
    TesselComponentManager::addClass("TesselTrackingBrivoxComponent", [] { return std::make_shared<TesselTrackingBrivoxComponent>(); });
    TesselComponentManager::addClass("TesselTargetedCrossPromotionImpl",
                                     [] { return std::make_shared<TesselTargetedCrossPromotionImpl>(); });
    TesselComponentManager::addClass("TesselTrackingEventWrangler",
                                     [] { return std::make_shared<TesselTrackingEventWrangler>(); });
    TesselComponentManager::addClass("TesselTrackingS2SComponent", [] { return std::make_shared<TesselTrackingS2SComponent>(); });
    TesselComponentManager::addClass("TesselFacebookCore", [] { return std::make_shared<TesselFacebookCore>(); });
}

} // namespace

void registerServices()
{
    // Has to come first, because a registration makes its component at once from the factory
    // stored under the class name.
    addClasses();
    using BaseInternal::ComponentRegistrar;
    // The work is done in the constructor; the variables are not used afterwards.
    const ComponentRegistrar registrarTracking("com.korv.tessel.tracking", "TesselTrackingWrangler");
    const ComponentRegistrar registrarTrackingBrivox("com.korv.tessel.trackingimpl.brivox", "TesselTrackingBrivoxComponent");
    const ComponentRegistrar registrarTargetedCrossPromotion("com.korv.tessel.tracking.targetedcrosspromotion",
                                                             "TesselTargetedCrossPromotionImpl");
    const ComponentRegistrar registrarBrivoxTrackingWrangler("com.korv.tessel.tracking.eventwrangler",
                                                             "TesselTrackingEventWrangler");
    const ComponentRegistrar registrarTrackingS2S("com.korv.tessel.trackingimpl.s2s", "TesselTrackingS2SComponent");
    // The id must equal TesselFacebookCore::kComponentId, which TesselFacebook::getComponent()
    // searches for.
    const ComponentRegistrar registrarFacebook("com.korv.tessel.facebook", "TesselFacebookCore");
}

} // namespace Tessel
