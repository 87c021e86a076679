#pragma once
// The layer's own lines go to standard error, prefixed with "plat: ".

namespace plat {

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace plat
