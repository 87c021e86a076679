#include "CallLine.h"

#include <cmath>
#include <cstdio>

namespace audio {

CallLine::CallLine(uint64_t sample, const char* call)
{
    m_Text = "{\"sample\":" + std::to_string(sample) + ",\"call\":\"" + call + "\"";
}

void CallLine::Key(const char* key)
{
    m_Text += ",\"";
    m_Text += key;
    m_Text += "\":";
}

CallLine& CallLine::Text(const char* key, const std::string& value)
{
    Key(key);
    m_Text += '"';
    for (const char c : value)
    {
        if (c == '"' || c == '\\')
        {
            m_Text += '\\';
            m_Text += c;
        }
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            m_Text += escaped;
        }
        else
            m_Text += c;
    }
    m_Text += '"';
    return *this;
}

CallLine& CallLine::Number(const char* key, double value)
{
    char number[32];
    if (std::isfinite(value))
        std::snprintf(number, sizeof number, "%.6g", value);
    else
        std::snprintf(number, sizeof number, "null");
    Key(key);
    m_Text += number;
    return *this;
}

CallLine& CallLine::Integer(const char* key, long long value)
{
    Key(key);
    m_Text += std::to_string(value);
    return *this;
}

} // namespace audio
