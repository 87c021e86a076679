/*
 * Defines the two physics log buffers; callers test enabled before they build a message.
 */
#include "velmor/physics/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace physics {

zo::log::LogBuffer warn(u"Physics", &zo::log::warn, true, false);
zo::log::LogBuffer error(u"Physics", &zo::log::error, true, false);

} // namespace physics
} // namespace velmor
