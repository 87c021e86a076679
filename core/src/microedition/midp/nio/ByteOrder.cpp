/*
 * Converts an int to and from four bytes, either with shifts that give the same result on any
 * processor or by copying the int's own bytes.
 */
#include "microedition/midp/nio/ByteOrder.h"

#include <cstdint>
#include <cstring>

namespace nio {

// Constants without state: one each for the whole process.
const BigEndianByteOrder s_BIgEndianByteOrder;
const NativeByteOrder s_NAtiveByteOrder;

const ByteOrder* const ByteOrder::BIG_ENDIAN = &s_BIgEndianByteOrder;
const ByteOrder* const ByteOrder::NATIVE = &s_NAtiveByteOrder;

ByteOrder::~ByteOrder() = default;

void BigEndianByteOrder::PutInt(signed char* out, int value) const
{
    // Shifts on the unsigned value pick out one byte each: 0x12345678 is stored as 12 34 56 78.
    auto bits = static_cast<uint32_t>(value);
    out[0] = static_cast<signed char>(bits >> 24);
    out[1] = static_cast<signed char>(bits >> 16);
    out[2] = static_cast<signed char>(bits >> 8);
    out[3] = static_cast<signed char>(bits);
}

int BigEndianByteOrder::GetInt(const signed char* in) const
{
    // Each byte passes through uint8_t first: a stored 0xFF is -1 as signed char and would
    // otherwise set all the higher bits too.
    uint32_t bits = (static_cast<uint32_t>(static_cast<uint8_t>(in[0])) << 24) |
                    (static_cast<uint32_t>(static_cast<uint8_t>(in[1])) << 16) |
                    (static_cast<uint32_t>(static_cast<uint8_t>(in[2])) << 8) | static_cast<uint8_t>(in[3]);
    return static_cast<int>(bits);
}

void NativeByteOrder::PutInt(signed char* out, int value) const
{
    std::memcpy(out, &value, sizeof value);
}

int NativeByteOrder::GetInt(const signed char* in) const
{
    int value;
    // memcpy works at any address, so the position need not be a multiple of 4.
    std::memcpy(&value, in, sizeof value);
    return value;
}

} // namespace nio
