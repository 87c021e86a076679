#pragma once
// The particle library's error channel "particles", chained to the global "error" channel.
// Definitions load on several loader threads at once, so every line goes out whole through
// LogError.

#include <string>

namespace zo {
namespace log {
class LogBuffer;
}
} // namespace zo

namespace particles {

extern zo::log::LogBuffer error;

// One line (a newline is added) when the channel is enabled.
void LogError(const std::string& text);

} // namespace particles
