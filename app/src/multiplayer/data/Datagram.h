#pragma once
// One UDP datagram carries one packet: a 9-byte prefix (marker 3, body length L as a signed
// 32-bit value, kind 5), then the L-byte body. This is the one place that turns packets into
// those bytes and back; the socket, the tests and the fuzz target all go through it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace multiplayer {
namespace data {

class Packet;

constexpr size_t kDatagramPrefixSize = 9;
constexpr uint8_t kDatagramMarker = 3;
constexpr int32_t kDatagramKind = 5;
// Body lengths a receiver accepts: a bare header up to a 999-byte payload.
constexpr int32_t kMinBodyLength = 28;
constexpr int32_t kMaxBodyLength = 1027;
constexpr size_t kMaxDatagramSize = kDatagramPrefixSize + kMaxBodyLength;

// The whole datagram of a packet (9 + 28 + n bytes).
std::vector<uint8_t> BuildDatagram(const Packet& packet);

// Why a received datagram was refused; Accepted when it made a packet.
enum class DatagramVerdict
{
    Accepted,
    TooShort,        // fewer than the 9 prefix bytes
    BadBodyLength,   // L outside 28-1027
    LengthMismatch,  // the datagram is not 9 + L bytes long
    BadInnerLength,  // the inner length is not L - 4
};

// The body length L announced by a prefix (at least kDatagramPrefixSize bytes).
int32_t ReadBodyLength(const uint8_t* prefix);

// Checks every length the datagram announces against the bytes that arrived before any is
// used, then builds the packet. Nothing is read beyond `size`.
DatagramVerdict ParseDatagram(const uint8_t* bytes, size_t size, Packet& out);

const char* DescribeVerdict(DatagramVerdict verdict);

} // namespace data
} // namespace multiplayer
