/*
 * Defines the track's warning and error buffers, each given the global channel of its level.
 */
#include "velmor/track/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace track {

zo::log::LogBuffer warn(u"Track", &zo::log::warn, true, false);
zo::log::LogBuffer error(u"Track", &zo::log::error, true, false);

} // namespace track
} // namespace velmor
