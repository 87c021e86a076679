/*
 * Defines the buffers that traffic code streams into, each handed the global one of its level.
 */
#include "velmor/traffic/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace traffic {

zo::log::LogBuffer warn(u"Traffic", &zo::log::warn, true, false);
zo::log::LogBuffer error(u"Traffic", &zo::log::error, true, false);

} // namespace traffic
} // namespace velmor
