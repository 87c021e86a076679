/*
 * Defines the strings that the header's event aliases take as their name arguments, one for each
 * driving input event.
 */
#include "velmor/car/DrivingInputEvents.h"

namespace velmor {
namespace car {

// A const array at namespace scope has internal linkage unless an extern declaration comes first,
// so the include above is what lets other translation units link to these names. A new name needs
// its extern line in the header too.
const char16_t _StartAcceleratingEventName[] = u"_StartAcceleratingEvent";
const char16_t _StopAcceleratingEventName[] = u"_StopAcceleratingEvent";
const char16_t _StartBrakingEventName[] = u"_StartBrakingEvent";
const char16_t _StopBrakingEventName[] = u"_StopBrakingEvent";
const char16_t _StartHandBrakingEventName[] = u"_StartHandBrakingEvent";
const char16_t _StopHandBrakingEventName[] = u"_StopHandBrakingEvent";
const char16_t _StartNitroEventName[] = u"_StartNitroEvent";
const char16_t _StopNitroEventName[] = u"_StopNitroEvent";
const char16_t _ToggleNitroEventName[] = u"_ToggleNitroEvent";
const char16_t _StartOverdriveEventName[] = u"_StartOverdriveEvent";
const char16_t _StartOilSlickEventName[] = u"_StartOilSlickEvent";
const char16_t _StartJammerEventName[] = u"_StartJammerEvent";
const char16_t _StartRoadblockEventName[] = u"_StartRoadblockEvent";
const char16_t _StartSpikeStripEventName[] = u"_StartSpikeStripEvent";
const char16_t _StartEMPEventName[] = u"_StartEMPEvent";
const char16_t _SteeringEventName[] = u"_SteeringEvent";

} // namespace car
} // namespace velmor
