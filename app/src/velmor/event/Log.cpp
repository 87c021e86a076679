/*
 * Defines the module's two shared log buffers and binds each to its zo::log function.
 */
#include "velmor/event/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace event {

zo::log::LogBuffer logTrace(u"EventState/trace", &zo::log::trace, true, false);
zo::log::LogBuffer logWarn(u"EventState/warn", &zo::log::warn, true, false);

} // namespace event
} // namespace velmor
