/*
 * Builds one JSON object as text from left to right: the constructor writes the opening brace and
 * the first two members, each adder appends a comma, a key and a value and returns the line for
 * chaining, and Done closes a copy.
 */
#include "CallLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace audio {

CallLine::CallLine(uint64_t sample, const char* call)
{
    m_Text = "{\"sample\":" + std::to_string(sample) + ",\"call\":\"" + call + "\"";
}

// The leading comma is right because the constructor has already written two members. Keys go in
// unescaped, so they must need no escaping.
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
    Key(key);
    // JSON has no NaN or infinity.
    if (!std::isfinite(value))
    {
        m_Text += "null";
        return *this;
    }
    // printf's "%.6g", without its locale and stream machinery: a race records thousands of
    // parameter values a second.
    char number[32];
    const std::to_chars_result written =
        std::to_chars(number, number + sizeof number, value, std::chars_format::general, 6);
    m_Text.append(number, written.ptr);
    return *this;
}

CallLine& CallLine::Integer(const char* key, long long value)
{
    Key(key);
    m_Text += std::to_string(value);
    return *this;
}

} // namespace audio
