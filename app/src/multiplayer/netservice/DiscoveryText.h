#pragma once
// The discovery datagrams: exactly 128 bytes of ASCII text padded with zeros. A query is the
// service type alone, sent to the group 224.0.1.255:3007; an answer is "type|name|port|host",
// sent back to the querier.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Korv {
namespace Bonjour {

constexpr size_t kDiscoveryDatagramSize = 128;
// At least one zero byte ends the text.
constexpr size_t kDiscoveryMaxText = kDiscoveryDatagramSize - 1;
constexpr uint32_t kDiscoveryGroup = 0xE00001FFu; // 224.0.1.255
constexpr uint16_t kDiscoveryPort = 3007;
constexpr char kDiscoverySeparator = '|';

// The text of a received datagram: up to its first zero byte, or all of it.
std::string DiscoveryTextOf(const uint8_t* bytes, size_t size);

// "type|name|port|host", with the host name cut (at a character boundary) so that the whole
// text fits in 127 bytes. False when even an empty host name would not fit.
bool BuildAnswerText(const std::string& type, const std::string& name, uint16_t port, const std::string& host,
                     std::string& out);

struct AnswerFields
{
    std::string type;
    std::string name;
    uint16_t port = 0;
    std::string host; // everything after the third separator
};

// False for a text without three separators or whose port is not a number in 1-65535
// (leading white space, a plus sign and leading zeros are allowed; digits end the number).
bool ParseAnswerText(const std::string& text, AnswerFields& out);

} // namespace Bonjour
} // namespace Korv
