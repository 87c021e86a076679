#pragma once
// The log channels of the model-file reader and the object cache. Both run on loader threads
// as well as on the main thread, and a channel collects its line unlocked, so every line goes
// out whole through these functions, which take one module lock.

#include "zo/log/LogBuffer.h"

#include <string>

namespace zo {
namespace m3g {

// "m3g::Loader", chained to the global "trace" (off), "warn" and "error" channels.
extern log::LogBuffer trace;
extern log::LogBuffer warning;
extern log::LogBuffer error;

// One line (a newline is added) on the channel when it is enabled.
void LogLine(log::LogBuffer& channel, const std::string& text);

} // namespace m3g
} // namespace zo
