// Encoding steps of the scanf engines, over the library's conversions.

#include "SscanfUtf8.h"

#include <KorvStdC/String.h>

namespace Korv {
namespace StdC {
namespace ScanfLocal {

int Utf8SequenceLength(unsigned char lead)
{
    return utf8lengthTable[lead];
}

int DecodeUtf8Sequence(const char* sequence, int length, int elementSize, uint32_t elements[2])
{
    size_t count;
    if (elementSize == 2)
    {
        char16_t units[3];
        count = Strlcpy(units, sequence, 3, static_cast<size_t>(length));
        if (count == 1 || count == 2)
        {
            elements[0] = units[0];
            elements[1] = units[1];
        }
    }
    else
    {
        char32_t codePoint[2];
        count = Strlcpy(codePoint, sequence, 2, static_cast<size_t>(length));
        if (count == 1)
            elements[0] = codePoint[0];
    }
    // Bit 31 marks a malformed sequence; 0 an overlong form or a value beyond U+10FFFF, which
    // are malformed here too: the sequence was meant as one character and is not one.
    if ((count & 0x80000000u) != 0 || count == 0 || count > 2)
        return 0;
    return static_cast<int>(count);
}

bool IsHighSurrogate(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

int EncodeUtf8(const char16_t* units, int count, char bytes[4])
{
    char text[5];
    const size_t length = Strlcpy(text, units, sizeof text, static_cast<size_t>(count));
    for (size_t i = 0; i < length && i < 4; ++i)
        bytes[i] = text[i];
    return static_cast<int>(length);
}

uint32_t ToCodePoint(const char16_t* units, int count)
{
    char32_t codePoint[2] = {};
    Strlcpy(codePoint, units, 2, static_cast<size_t>(count));
    return codePoint[0];
}

} // namespace ScanfLocal
} // namespace StdC
} // namespace Korv
