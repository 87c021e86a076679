#include "microedition/midp/System.h"

#include <cstring>

namespace midp {

namespace {

// Whole blocks of blockSize elements go through memcpy when the ranges are apart; the rest
// (and any overlapping call) element by element, which gives the same result as a forward
// copy of single elements.
template <class T, int blockSize>
void CopyForward(const T* src, T* dst, int n)
{
    if (n <= 0)
        return;
    bool apart = dst + n <= src || src + n <= dst;
    int i = 0;
    if (apart && n >= blockSize)
    {
        int whole = n - n % blockSize;
        std::memcpy(dst, src, static_cast<size_t>(whole) * sizeof(T));
        i = whole;
    }
    for (; i < n; ++i)
        dst[i] = src[i];
}

} // namespace

void System::Arraycopy(const unsigned short* src, int srcPos, unsigned short* dst, int dstPos, int n)
{
    if (n > 0)
        CopyForward<unsigned short, 8>(src + srcPos, dst + dstPos, n);
}

void System::Arraycopy(const float* src, int srcPos, float* dst, int dstPos, int n)
{
    if (n > 0)
        CopyForward<float, 4>(src + srcPos, dst + dstPos, n);
}

} // namespace midp
