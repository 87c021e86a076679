#pragma once
// How the services SDK starts in this program: one explicit, ordered list of registrations,
// run once at the program's start, before the host launches the application. The first
// registration creates the services core (which makes and registers its ten core components,
// and whose life-cycle component then waits for the application's launch); each registration
// makes its component by class name and registers it. The launch then sets up and restores the
// sixteen components in this order:
//   the ten core components, then
//   "com.korv.tessel.tracking"                        TesselTrackingWrangler
//   "com.korv.tessel.trackingimpl.brivox"             TesselTrackingBrivoxComponent
//   "com.korv.tessel.tracking.targetedcrosspromotion" TesselTargetedCrossPromotionImpl
//   "com.korv.tessel.tracking.eventwrangler"          TesselTrackingEventWrangler
//   "com.korv.tessel.trackingimpl.s2s"                TesselTrackingS2SComponent
//   "com.korv.tessel.facebook"                        TesselFacebookCore
// and the application's end cleans up and tears down in the reverse order.

namespace Tessel {
namespace BaseInternal {

// Registers a component by class name with the core (creating the core when there is none
// yet). A missing class or an empty id leaves that component out, with the manager's fatal
// line; a destroyed core loses the registration.
class ComponentRegistrar
{
public:
    ComponentRegistrar(const char* componentId, const char* className);
};

} // namespace BaseInternal

// The program's list; once, at the start.
void registerServices();

} // namespace Tessel
