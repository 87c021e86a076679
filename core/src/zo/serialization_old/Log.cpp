/*
 * Defines the three buffers the header declares, each constructed with the address of the global
 * buffer of its own level.
 */
#include "zo/serialization_old/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace zo {
namespace serialization_old {

log::LogBuffer info(u"serialization_old/info", &log::info, true, false);
log::LogBuffer warn(u"serialization_old/warn", &log::warn, true, false);
log::LogBuffer error(u"serialization_old/error", &log::error, true, false);

} // namespace serialization_old
} // namespace zo
