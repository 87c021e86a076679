/*
 * Prints text and a newline straight to standard error, bypassing the channels.
 */
#include "zo/log/NSLogWrapper.h"

#include <cstdio>

namespace zo {
namespace log {

void NSLogWrapper(const char* text)
{
    // Passing null to %s would be undefined behaviour.
    std::fprintf(stderr, "%s\n", text != nullptr ? text : "(null)");
}

} // namespace log
} // namespace zo
