/*
 * Defines the global channels; the null listener sends their lines to the console.
 */
#include "zo/log/Log.h"

namespace zo {
namespace log {

// Constructed top to bottom, which fixes the order of their debug-menu switches.
LogBuffer trace(u"trace", nullptr, true, false);
LogBuffer info(u"info", nullptr, true, false);
LogBuffer warn(u"warn", nullptr, true, false);
LogBuffer error(u"error", nullptr, true, false);
LogBuffer fatal(u"fatal", nullptr, true, true);

} // namespace log
} // namespace zo
