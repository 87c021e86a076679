#pragma once
// The host's proceed record, the 8-byte payload of the proceed packet.

#include <cstddef>
#include <cstdint>

namespace multiplayer {
namespace data {

struct Proceed
{
    static constexpr size_t kWireSize = 8;

    // 0 leaves readiness as it is, 1 makes everybody ready, any other value nobody.
    int32_t readyMode = 0;
    // Chosen by the game and read back after the proceed signal; not interpreted here.
    int32_t stage = -1;

    void Write(uint8_t* out) const;
    void Read(const uint8_t* in);
};

} // namespace data
} // namespace multiplayer
