#include "velmor/event/ChaseEvents.h"

namespace velmor {
namespace event {

const char16_t _InterceptorTakedownEventName[] = u"InterceptorTakedownEvent";
const char16_t _QuorvaneTakedownEventName[] = u"QuorvaneTakedownEvent";

} // namespace event
} // namespace velmor
