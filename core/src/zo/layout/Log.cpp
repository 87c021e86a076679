/*
 * Defines the layout module's two log buffers, each chained to a general one.
 */
#include "zo/layout/Log.h"

#include "zo/log/Log.h"

namespace zo {
namespace layout {

log::LogBuffer trace(u"layout", &log::trace, false, false);
log::LogBuffer warning(u"layout data", &log::warn, true, false);

} // namespace layout
} // namespace zo
