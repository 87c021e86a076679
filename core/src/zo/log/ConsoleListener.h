#pragma once

#include "zo/log/ILogListener.h"

namespace zo {
namespace log {

// Writes each line unchanged to standard error: exactly the bytes given, in one write, with
// no prefix and nothing added. Stateless; any thread.
class ConsoleListener : public ILogListener
{
public:
    void OnMessage(LogBuffer& source, LogBuffer& channel, const char* text, int length) override;

    // The process-wide instance, made on first use and never freed.
    static ConsoleListener* GetConsoleListener();
};

} // namespace log
} // namespace zo
