#include "zo/log/ConsoleListener.h"

#include <cerrno>
#include <unistd.h>

namespace zo {
namespace log {

void ConsoleListener::OnMessage(LogBuffer& /*source*/, LogBuffer& /*channel*/, const char* text, int length)
{
    // One write for the whole line, so lines of different threads do not interleave; the loop
    // only finishes a write that a signal or a full pipe cut short.
    while (length > 0)
    {
        const ssize_t written = ::write(STDERR_FILENO, text, static_cast<size_t>(length));
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        text += written;
        length -= static_cast<int>(written);
    }
}

ConsoleListener* ConsoleListener::GetConsoleListener()
{
    static ConsoleListener* listener = new ConsoleListener();
    return listener;
}

} // namespace log
} // namespace zo
