#pragma once
// The traffic's log channels, named "Traffic" and chained to the global channels of the same
// level: traffic data that cannot be used is reported here and left out.

namespace zo {
namespace log {
class LogBuffer;
}
} // namespace zo

namespace velmor {
namespace traffic {

extern zo::log::LogBuffer warn;
extern zo::log::LogBuffer error;

} // namespace traffic
} // namespace velmor
