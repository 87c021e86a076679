#pragma once
// Test helper: the lines of the library's warning and error channels while it lives, each
// prefixed "warn: " or "error: ".

#include "general/Log.h"
#include "zo/log/ILogListener.h"
#include "zo/log/LogBuffer.h"

#include <string>
#include <vector>

namespace general::test {

class LogCapture : public zo::log::ILogListener
{
public:
    LogCapture() : m_Warn(general::warn.listener), m_Error(general::error.listener)
    {
        general::warn.listener = this;
        general::error.listener = this;
    }
    ~LogCapture() override
    {
        general::warn.listener = m_Warn;
        general::error.listener = m_Error;
    }
    void OnMessage(zo::log::LogBuffer& source, zo::log::LogBuffer&, const char* text, int length) override
    {
        lines.emplace_back(std::string(&source == &general::error ? "error: " : "warn: ") +
                           std::string(text, static_cast<size_t>(length)));
    }
    bool Has(const std::string& part) const
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    zo::log::ILogListener* m_Warn;
    zo::log::ILogListener* m_Error;
};

} // namespace general::test
