/*
 * Defines the four channels, which differ in the global channel they chain to and, for error, in
 * the last flag.
 */
#include "zo/componentsold/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace zo {
namespace componentsold {

log::LogBuffer trace(u"zo::components", &log::trace, true, false);
log::LogBuffer info(u"zo::components", &log::info, true, false);
log::LogBuffer warn(u"zo::components", &log::warn, true, false);
log::LogBuffer error(u"zo::components", &log::error, true, true);

} // namespace componentsold
} // namespace zo
