/*
 * Defines the library's two log buffers, each given the zo::log channel of its level.
 */
#include "general/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace general {

zo::log::LogBuffer warn(u"general", &zo::log::warn, true, false);
zo::log::LogBuffer error(u"general", &zo::log::error, true, false);

} // namespace general
