/*
 * Turns packets into datagram bytes and back. On the way out, Pack lays the inner length, header
 * and payload into a body, and BuildDatagram puts the prefix before it. On the way in,
 * ParseDatagram checks the announced lengths, copies the body into a record and lets the Packet
 * constructor split it. Both directions share the same fixed offsets, so a change to one needs the
 * same change in the other.
 */
#include "multiplayer/data/Packet.h"

#include "multiplayer/data/Datagram.h"
#include "multiplayer/data/Wire.h"

#include <cstring>

namespace multiplayer {
namespace data {

void Header::Write(uint8_t* out) const
{
    out[0] = flags;
    out[1] = out[2] = out[3] = 0;
    PutU32(out + 4, type);
    PutU32(out + 8, sequence);
    PutU32(out + 12, magic);
    PutU64(out + 16, timestamp);
}

void Header::Read(const uint8_t* in)
{
    flags = in[0];
    padding[0] = padding[1] = padding[2] = 0;
    type = GetU32(in + 4);
    sequence = GetU32(in + 8);
    magic = GetU32(in + 12);
    timestamp = GetU64(in + 16);
}

// Port and address go most significant byte first, unlike the little-endian header fields: port
// 0x1234 gives the bytes 12 34. The bytes after the first eight stay zero from the memset.
void WriteSocketAddress(uint8_t* out, const Korv::Sockets::Address& address)
{
    std::memset(out, 0, kSocketAddressSize);
    out[0] = static_cast<uint8_t>(kSocketAddressSize);
    out[1] = 2; // IPv4
    const uint16_t port = address.GetPort();
    out[2] = static_cast<uint8_t>(port >> 8);
    out[3] = static_cast<uint8_t>(port);
    const uint32_t ip = address.GetIPv4();
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<uint8_t>(ip >> (24 - 8 * i));
}

// Takes the port from bytes 2-3 and the address from bytes 4-7; the size and family bytes have no
// influence on the result.
Korv::Sockets::IPAddress ReadSocketAddress(const uint8_t* in)
{
    const uint16_t port = static_cast<uint16_t>((in[2] << 8) | in[3]);
    const uint32_t ip = (uint32_t(in[4]) << 24) | (uint32_t(in[5]) << 16) | (uint32_t(in[6]) << 8) | in[7];
    return Korv::Sockets::IPAddress(ip, port);
}

Packet::Packet(const Header& header, unsigned length, const void* data) : m_Header(header)
{
    SetPayload(length, data);
}

Packet::Packet(const Header& header) : m_Header(header)
{
    m_Header.flags |= HeaderOnly;
}

Packet::Packet(const VELMORDatagram& datagram)
{
    if (datagram.size < kBodyHeaderSize || !datagram.buffer)
    {
        // A fresh header already carries the valid magic, so it has to be cleared here or a short
        // body would pass for a real packet.
        m_Header.magic = 0;
        return;
    }
    m_Header.Read(datagram.buffer.get() + 4);
    // With 28 bytes there is no payload, and 1027 bytes give the full 999. A larger body still
    // yields its header, but without a payload.
    if (datagram.size > kBodyHeaderSize && datagram.size <= kMaxBodySize)
        SetPayload(datagram.size - kBodyHeaderSize, datagram.buffer.get() + kBodyHeaderSize);
}

Packet::Packet(const Packet& other) : m_Header(other.m_Header)
{
    // Copies just the bytes in use; the rest of the payload array is never initialised, and
    // m_PayloadLength tells how far it may be read.
    SetPayload(other.m_PayloadLength, other.m_Payload);
}

Packet& Packet::operator=(const Packet& other)
{
    if (this != &other)
    {
        m_Header = other.m_Header;
        SetPayload(other.m_PayloadLength, other.m_Payload);
    }
    return *this;
}

Packet::~Packet() = default;

void Packet::SetPayload(unsigned length, const void* data)
{
    // A length out of range is refused, not cut: 1000 bytes leave the packet with no payload at
    // all, and any earlier payload is dropped as well.
    if (length >= 1 && length <= kMaxPayload && data)
    {
        std::memmove(m_Payload, data, length);
        m_PayloadLength = length;
    }
    else
        m_PayloadLength = 0;
}

std::unique_ptr<VELMORDatagram> Packet::Pack() const
{
    auto datagram = std::make_unique<VELMORDatagram>();
    // For a 16-byte payload the body is 28 + 16 = 44 bytes, its inner length says 40, and the
    // finished datagram has 9 + 44 = 53.
    datagram->size = kBodyHeaderSize + m_PayloadLength;
    datagram->buffer = std::make_unique<uint8_t[]>(datagram->size);
    uint8_t* out = datagram->buffer.get();
    PutU32(out, Header::kWireSize + m_PayloadLength);
    m_Header.Write(out + 4);
    if (m_PayloadLength)
        std::memcpy(out + kBodyHeaderSize, m_Payload, m_PayloadLength);
    return datagram;
}

std::vector<uint8_t> BuildDatagram(const Packet& packet)
{
    const std::unique_ptr<VELMORDatagram> body = packet.Pack();
    std::vector<uint8_t> bytes(kDatagramPrefixSize + body->size);
    bytes[0] = kDatagramMarker;
    PutU32(bytes.data() + 1, body->size);
    PutU32(bytes.data() + 5, static_cast<uint32_t>(kDatagramKind));
    std::memcpy(bytes.data() + kDatagramPrefixSize, body->buffer.get(), body->size);
    return bytes;
}

int32_t ReadBodyLength(const uint8_t* prefix)
{
    return static_cast<int32_t>(GetU32(prefix + 1));
}

DatagramVerdict ParseDatagram(const uint8_t* bytes, size_t size, Packet& out)
{
    // The order of the checks matters: nine bytes must be present before the body length can be
    // read, and a body of at least 28 bytes must be present before its inner length can.
    if (size < kDatagramPrefixSize)
        return DatagramVerdict::TooShort;
    // The marker and the kind are not checked: senders always write 3 and 5 and nothing
    // depends on them.
    const int32_t bodyLength = ReadBodyLength(bytes);
    // The length is compared while still signed, so 0xFFFFFFFF reads as -1 and fails the lower
    // bound before the cast to size_t below.
    if (bodyLength < kMinBodyLength || bodyLength > kMaxBodyLength)
        return DatagramVerdict::BadBodyLength;
    if (size != kDatagramPrefixSize + static_cast<size_t>(bodyLength))
        return DatagramVerdict::LengthMismatch;
    const uint8_t* body = bytes + kDatagramPrefixSize;
    if (GetU32(body) != static_cast<uint32_t>(bodyLength - 4))
        return DatagramVerdict::BadInnerLength;

    VELMORDatagram record;
    record.size = static_cast<uint32_t>(bodyLength);
    record.buffer = std::make_unique<uint8_t[]>(record.size);
    std::memcpy(record.buffer.get(), body, record.size);
    // `out` is assigned only here; after any refusal it still holds what the caller had in it.
    out = Packet(record);
    return DatagramVerdict::Accepted;
}

const char* DescribeVerdict(DatagramVerdict verdict)
{
    switch (verdict)
    {
    case DatagramVerdict::Accepted:
        return "accepted";
    case DatagramVerdict::TooShort:
        return "shorter than its 9-byte prefix";
    case DatagramVerdict::BadBodyLength:
        return "body length outside 28-1027";
    case DatagramVerdict::LengthMismatch:
        return "size differs from the announced body length";
    case DatagramVerdict::BadInnerLength:
        return "inner length is not the body length less 4";
    }
    // Reached only by a value that is none of the enumerators, as each of those returns above.
    return "unknown";
}

} // namespace data
} // namespace multiplayer
