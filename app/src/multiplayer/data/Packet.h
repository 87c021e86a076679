#pragma once
// The in-memory packet: one header and an optional payload of up to 999 bytes held in place,
// and its packed form (the datagram body: inner length, header, payload).

#include "multiplayer/data/Header.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace multiplayer {
namespace data {

// A datagram body: `size` bytes in `buffer`. A packed packet holds 28 + n bytes: the inner
// length 24 + n, the header and the payload.
struct VELMORDatagram
{
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> buffer;
};

class Packet
{
public:
    static constexpr unsigned kMaxPayload = 999;
    static constexpr unsigned kPayloadRoom = 1000;
    // The body of a packet: inner length (4) and header, then the payload.
    static constexpr unsigned kBodyHeaderSize = 4 + Header::kWireSize;
    static constexpr unsigned kMaxBodySize = kBodyHeaderSize + kMaxPayload;

    // Keeps the payload when 1 <= length <= 999 and data is not null; otherwise none. The
    // header is kept exactly as given.
    Packet(const Header& header, unsigned length, const void* data);
    // Header-only: adds HeaderOnly to the flags.
    explicit Packet(const Header& header);
    // A received body: the header from body bytes 4-27, the payload from byte 28 on when the
    // count lies in 29-1027. A body shorter than a header gives a zero header (magic 0), which
    // every receiver drops.
    explicit Packet(const VELMORDatagram& datagram);
    Packet(const Packet& other);
    Packet& operator=(const Packet& other);
    virtual ~Packet();

    Header& GetHeader() { return m_Header; }
    const Header& GetHeader() const { return m_Header; }
    // Null when the packet has no payload.
    const uint8_t* GetPayload() const { return m_PayloadLength ? m_Payload : nullptr; }
    unsigned GetPayloadLength() const { return m_PayloadLength; }

    // The packed body, owned by the caller.
    std::unique_ptr<VELMORDatagram> Pack() const;

private:
    void SetPayload(unsigned length, const void* data);

    Header m_Header;
    uint8_t m_Payload[kPayloadRoom];
    unsigned m_PayloadLength = 0;
};

} // namespace data
} // namespace multiplayer
