/*
 * Defines the name arrays that the header's event types take as template arguments; the header's
 * extern declarations give these const arrays the external linkage that lets every source file
 * name the same types.
 */
#include "velmor/event/RaceEvents.h"

namespace velmor {
namespace event {

const char16_t _RaceStateChanged[] = u"_RaceStateChanged";
const char16_t _WinEventName[] = u"WinEvent";
const char16_t _WinInterceptorEventName[] = u"WinInterceptorEvent";
const char16_t _WinQuorvaneEventName[] = u"WinQuorvaneEvent";
const char16_t _WinRoadRaceEventName[] = u"WinRoadRaceEvent";
const char16_t _WinEliminatorEventName[] = u"WinEliminatorEvent";
const char16_t _WinCrackdownEventName[] = u"WinCrackdownEvent";
const char16_t _WinCheckpointEventName[] = u"WinCheckpointEvent";
const char16_t _QuorvaneCopTakedownEventName[] = u"QuorvaneCopTakedownEvent";

} // namespace event
} // namespace velmor
