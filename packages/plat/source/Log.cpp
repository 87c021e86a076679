#include "Log.h"

#include <cstdarg>
#include <cstdio>

namespace plat {

void logLine(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // One write a line, so lines of several threads do not interleave.
    fprintf(stderr, "plat: %s\n", text);
}

} // namespace plat
