// UTF-8 steps of the scanf engines.

#include "SscanfUtf8.h"

namespace Korv {
namespace StdC {
namespace ScanfLocal {

bool DecodeUtf8Sequence(const char* sequence, int length, int elementSize, uint32_t& element)
{
    static const uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (length < 1 || length > 4)
        return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(sequence);
    if (Utf8SequenceLength(bytes[0]) != length)
        return false;
    uint32_t value = length == 1 ? bytes[0] : bytes[0] & (0x7Fu >> length);
    for (int i = 1; i < length; ++i)
    {
        if (bytes[i] < 0x80 || bytes[i] >= 0xC0)
            return false;
        value = (value << 6) | (bytes[i] & 0x3Fu);
    }
    if (length > 1 && value < kMinimum[length])
        return false;
    if (value > 0x10FFFF)
        return false;
    element = elementSize == 2 ? (value & 0xFFFFu) : value;
    return true;
}

int EncodeUtf8Unit(char16_t unit, char* bytes)
{
    const unsigned u = unit;
    if (u < 0x80)
    {
        bytes[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800)
    {
        bytes[0] = static_cast<char>(0xC0 | (u >> 6));
        bytes[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    bytes[0] = static_cast<char>(0xE0 | (u >> 12));
    bytes[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}

} // namespace ScanfLocal
} // namespace StdC
} // namespace Korv
