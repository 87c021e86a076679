#pragma once
// The race-state module's log channels "EventState/trace" and "EventState/warn".

namespace zo {
namespace log {
class LogBuffer;
}
} // namespace zo

namespace velmor {
namespace event {

extern zo::log::LogBuffer logTrace;
extern zo::log::LogBuffer logWarn;

} // namespace event
} // namespace velmor
