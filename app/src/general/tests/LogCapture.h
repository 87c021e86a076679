#pragma once
// Test helper: the lines of a warning and an error channel (the library's unless others are
// given) while it lives, each prefixed "warn: " or "error: ".

#include "general/Log.h"
#include "zo/log/ILogListener.h"
#include "zo/log/LogBuffer.h"

#include <string>
#include <vector>

namespace general::test {

class LogCapture : public zo::log::ILogListener
{
public:
    LogCapture() : LogCapture(general::warn, general::error) {}
    LogCapture(zo::log::LogBuffer& warn, zo::log::LogBuffer& error)
        : m_WarnChannel(warn), m_ErrorChannel(error), m_Warn(warn.listener), m_Error(error.listener)
    {
        warn.listener = this;
        error.listener = this;
    }
    ~LogCapture() override
    {
        m_WarnChannel.listener = m_Warn;
        m_ErrorChannel.listener = m_Error;
    }
    void OnMessage(zo::log::LogBuffer& source, zo::log::LogBuffer&, const char* text, int length) override
    {
        lines.emplace_back(std::string(&source == &m_ErrorChannel ? "error: " : "warn: ") +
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
    zo::log::LogBuffer& m_WarnChannel;
    zo::log::LogBuffer& m_ErrorChannel;
    zo::log::ILogListener* m_Warn;
    zo::log::ILogListener* m_Error;
};

} // namespace general::test
