#pragma once
// The UTF-8 steps of the scanf engines' cross-width string conversions.

#include <cstdint>

namespace Korv {
namespace StdC {
namespace ScanfLocal {

// Length of the sequence a lead byte starts: 1 to 4, or 0 for a byte that cannot lead.
inline int Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF5)
        return 4;
    return 0;
}

// Decodes one whole sequence into one element of elementSize bytes (2: a code point above
// 0xFFFF keeps its low 16 bits). False when the sequence is malformed, overlong or beyond
// U+10FFFF.
bool DecodeUtf8Sequence(const char* sequence, int length, int elementSize, uint32_t& element);

// Writes one 16-bit unit as 1 to 3 UTF-8 bytes (a surrogate unit like any other); returns
// the count.
int EncodeUtf8Unit(char16_t unit, char* bytes);

} // namespace ScanfLocal
} // namespace StdC
} // namespace Korv
