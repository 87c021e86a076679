/*
 * Converts between the text of a discovery datagram and its fields. Building and parsing both work
 * on local values and write the output argument only on success, so a false result leaves the
 * caller's data as it was.
 */
#include "multiplayer/netservice/DiscoveryText.h"

#include <cctype>

namespace Korv {
namespace Bonjour {

std::string DiscoveryTextOf(const uint8_t* bytes, size_t size)
{
    size_t length = 0;
    while (length < size && bytes[length] != 0)
        ++length;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

bool BuildAnswerText(const std::string& type, const std::string& name, uint16_t port, const std::string& host,
                     std::string& out)
{
    std::string text = type;
    text += kDiscoverySeparator;
    text += name;
    text += kDiscoverySeparator;
    text += std::to_string(port);
    text += kDiscoverySeparator;
    if (text.size() > kDiscoveryMaxText)
        return false;
    // With 120 bytes used, 7 remain. If host[7] is a continuation byte, the cut would split a
    // character, so room steps back to that character's first byte and the whole character is
    // dropped.
    size_t room = kDiscoveryMaxText - text.size();
    if (host.size() > room)
    {
        // Never leave half a UTF-8 sequence at the end.
        while (room > 0 && (static_cast<unsigned char>(host[room]) & 0xC0) == 0x80)
            --room;
        text.append(host, 0, room);
    }
    else
        text += host;
    out = text;
    return true;
}

bool ParseAnswerText(const std::string& text, AnswerFields& out)
{
    const size_t first = text.find(kDiscoverySeparator);
    if (first == std::string::npos)
        return false;
    const size_t second = text.find(kDiscoverySeparator, first + 1);
    if (second == std::string::npos)
        return false;
    const size_t third = text.find(kDiscoverySeparator, second + 1);
    if (third == std::string::npos)
        return false;

    // The port field " +08080x" is read as 8080: the space and sign are skipped and the x stops
    // the loop.
    size_t i = second + 1;
    while (i < third && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < third && text[i] == '+')
        ++i;
    uint32_t port = 0;
    bool digits = false;
    while (i < third && std::isdigit(static_cast<unsigned char>(text[i])))
    {
        port = port * 10 + static_cast<uint32_t>(text[i] - '0');
        digits = true;
        // Checking after each digit keeps the value at 655359 or below, so a long run of digits
        // cannot overflow.
        if (port > 65535)
            return false;
        ++i;
    }
    if (!digits || port == 0)
        return false;

    out.type = text.substr(0, first);
    out.name = text.substr(first + 1, second - first - 1);
    out.port = static_cast<uint16_t>(port);
    out.host = text.substr(third + 1);
    return true;
}

} // namespace Bonjour
} // namespace Korv
