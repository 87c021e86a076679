#include "zo/serialization/Log.h"

#include "zo/log/Log.h"

namespace zo {
namespace serialization {

log::LogBuffer logTrace(u"serialization/trace", &log::trace, false, false);
log::LogBuffer logWarning(u"serialization/warning", &log::warn, true, false);
log::LogBuffer logError(u"serialization/error", &log::error, true, false);

} // namespace serialization
} // namespace zo
