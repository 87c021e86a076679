/*
 * Passes two signed numbers through unsigned wire fields, so the default stage of -1 travels as
 * 0xFFFFFFFF and is read back as -1.
 */
#include "multiplayer/data/Proceed.h"

#include "multiplayer/data/Wire.h"

namespace multiplayer {
namespace data {

void Proceed::Write(uint8_t* out) const
{
    PutU32(out, static_cast<uint32_t>(readyMode));
    PutU32(out + 4, static_cast<uint32_t>(stage));
}

void Proceed::Read(const uint8_t* in)
{
    readyMode = static_cast<int32_t>(GetU32(in));
    stage = static_cast<int32_t>(GetU32(in + 4));
}

} // namespace data
} // namespace multiplayer
