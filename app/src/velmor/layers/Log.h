#pragma once
// The game layers' log channel "Layers".

namespace zo {
namespace log {
class LogBuffer;
}
} // namespace zo

namespace velmor {
namespace layers {

extern zo::log::LogBuffer warn;

} // namespace layers
} // namespace velmor
