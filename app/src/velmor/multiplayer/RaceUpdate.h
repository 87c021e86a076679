#pragma once
// The running mode's part of the host's periodic race message (after the host's race time):
// 16 bytes that the mode fills on the host and reads on the client. The chase modes use a
// float at byte 0, a flag at byte 4, a float at byte 8 and flags at bytes 12 and 13; floats
// are IEEE-754 single precision, little-endian. The bytes come from the peer: readers check
// what they take.

#include <array>
#include <cstdint>
#include <cstring>

namespace velmor {
namespace multiplayer {

struct RaceUpdate
{
    static constexpr size_t kSize = 16;
    std::array<uint8_t, kSize> bytes{};

    float GetFloat(size_t offset) const
    {
        const uint32_t bits = uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
                              uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    void SetFloat(size_t offset, float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (size_t i = 0; i < 4; ++i)
            bytes[offset + i] = uint8_t(bits >> (8 * i));
    }
    uint8_t GetByte(size_t offset) const { return bytes[offset]; }
    void SetByte(size_t offset, uint8_t value) { bytes[offset] = value; }
};

} // namespace multiplayer
} // namespace velmor
