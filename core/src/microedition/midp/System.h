#pragma once
// Array copy of the platform library.

namespace midp {

class System
{
public:
    // Copies n elements from src[srcPos] to dst[dstPos] in ascending order; n <= 0 copies
    // nothing. Bounds are the caller's; overlapping ranges are not supported.
    static void Arraycopy(const unsigned short* src, int srcPos, unsigned short* dst, int dstPos, int n);
    static void Arraycopy(const float* src, int srcPos, float* dst, int dstPos, int n);
};

} // namespace midp
