/*
 * Defines the name strings that the header's three takedown event types take as their second
 * template argument.
 */
#include "velmor/event/ChaseEvents.h"

namespace velmor {
namespace event {

const char16_t _InterceptorTakedownEventName[] = u"InterceptorTakedownEvent";
const char16_t _QuorvaneTakedownEventName[] = u"QuorvaneTakedownEvent";
const char16_t _CrackdownTakedownEventName[] = u"CrackdownTakedownEvent";

} // namespace event
} // namespace velmor
