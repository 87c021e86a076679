#pragma once

namespace zo {
namespace log {

class LogBuffer;

// Receives the lines of a log channel. source is the channel the line was written to, channel
// the one delivering it now; text is NUL-terminated and length counts its bytes without the
// terminator.
class ILogListener
{
public:
    virtual ~ILogListener() = default;
    virtual void OnMessage(LogBuffer& source, LogBuffer& channel, const char* text, int length) = 0;
};

} // namespace log
} // namespace zo
