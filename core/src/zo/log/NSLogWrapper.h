#pragma once

namespace zo {
namespace log {

// One line to the platform's system log (standard error here), for the start-up lines of the
// game module.
void NSLogWrapper(const char* text);

} // namespace log
} // namespace zo
