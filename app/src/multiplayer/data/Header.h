#pragma once
// The 24-byte packet header, its flags and the protocol's packet types.

#include <cstddef>
#include <cstdint>

namespace multiplayer {
namespace data {

// Bits of Header::flags.
enum HeaderFlags : uint8_t
{
    HeaderOnly = 0x01,  // built from a header alone; nobody tests it
    Reliable = 0x02,    // queued, resent until acknowledged, acknowledged by the receiver
    Handshake = 0x04,   // details request and answer, sent before either side lists the other
    Ack = 0x08,         // acknowledges the reliable packet with the same type and sequence
    NoTimestamp = 0x10, // not stamped by the sender, not checked by the receiver
};

// Packet types. 7, 12-15, 0 and 24-1000 are never sent; 1001 and up are game data.
namespace PacketType {
enum : uint32_t
{
    DetailsRequest = 1,
    Details = 2,
    ConnectRequest = 3,
    ConnectCancel = 4,
    ConnectAccept = 5,
    ConnectDeny = 6,
    Quit = 8,
    Ready = 9,
    Unready = 10,
    Proceed = 11,
    Ping = 16,
    Pong = 17,
    SyncEnter = 18,
    SyncSample = 19,
    SyncAcknowledged = 20,
    SyncCalculate = 21,
    SyncFailed = 22,
    SyncLeave = 23,
    FirstGameDataType = 1001,
};
} // namespace PacketType

constexpr uint32_t kPacketMagic = 0xECAFECAFu;

struct Header
{
    static constexpr size_t kWireSize = 24;

    uint8_t flags = 0;
    uint8_t padding[3] = {}; // written as zeros, ignored on receipt
    uint32_t type = 0;
    uint32_t sequence = 0;   // the sender's packet counter, given at send time
    uint32_t magic = kPacketMagic;
    uint64_t timestamp = 0;  // the sender's synchronised clock in ms; 0 while unsynchronised

    // Little-endian wire form, kWireSize bytes.
    void Write(uint8_t* out) const;
    void Read(const uint8_t* in);
};

} // namespace data
} // namespace multiplayer
