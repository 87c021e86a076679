#pragma once
// Byte-level helpers of the datagram format. Every integer of a packet travels little-endian,
// written and read byte by byte so that nothing depends on the machine's own order; the only
// big-endian values are the port and address inside a socket address.

#include <sockets/Address.h>

#include <cstddef>
#include <cstdint>

namespace multiplayer {
namespace data {

inline void PutU32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void PutU64(uint8_t* out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t GetU32(const uint8_t* in)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}

inline uint64_t GetU64(const uint8_t* in)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}

// A socket address on the wire: length 16, family 2, port and IPv4 address big-endian, eight
// zero bytes. The layout is the BSD one whatever the local socket structure looks like.
constexpr size_t kSocketAddressSize = 16;

void WriteSocketAddress(uint8_t* out, const Korv::Sockets::Address& address);
// Takes the port and the address; the length and family bytes are not trusted, the family of
// the result is always IPv4.
Korv::Sockets::IPAddress ReadSocketAddress(const uint8_t* in);

} // namespace data
} // namespace multiplayer
