#pragma once
// Number rules shared by the scene graph: 16.16 fixed point and the engine's non-zero test
// for floats.

#include <bit>
#include <cstdint>

namespace m3g {

// A float truncated toward zero to a signed 32-bit integer. Out-of-range values saturate and
// NaN gives 0, as the conversion instruction of the engine's target processors does.
inline int32_t TruncateToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// 16.16 fixed point from a float: times 65536, truncated toward zero.
inline int32_t FloatToFixed(float value)
{
    return TruncateToInt(value * 65536.0f);
}

// A 16.16 value as a float: times 2^-16.
inline float FixedToFloat(int32_t value)
{
    return static_cast<float>(value) * (1.0f / 65536.0f);
}

// The engine's test for a non-zero float (animation weights, the texture rotation angle):
// bit 29 or bit 30 of the single-precision pattern is set. Magnitudes below 2^-63 count as
// zero; infinities and NaNs count as non-zero.
inline bool IsNonZero(float value)
{
    return (std::bit_cast<uint32_t>(value) & 0x60000000u) != 0;
}

} // namespace m3g
