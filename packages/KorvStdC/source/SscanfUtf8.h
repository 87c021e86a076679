#pragma once
// The encoding steps of the scanf engines' cross-width string conversions. They use the
// library's own conversions, so that scanned text is encoded exactly as converted text is:
// characters above U+FFFF travel as surrogate pairs in 16-bit text and as four bytes in UTF-8,
// and a lone surrogate becomes U+FFFD.

#include <cstdint>

namespace Korv {
namespace StdC {
namespace ScanfLocal {

// Length of the UTF-8 sequence a lead byte starts: 1 to 4, or 0 for a byte that cannot lead.
int Utf8SequenceLength(unsigned char lead);

// Decodes one whole UTF-8 sequence into elements of elementSize bytes (2 or 4): one element,
// or a surrogate pair of two 16-bit elements. Returns the count, or 0 when the sequence is
// malformed, overlong or beyond U+10FFFF.
int DecodeUtf8Sequence(const char* sequence, int length, int elementSize, uint32_t elements[2]);

bool IsHighSurrogate(int unit);
bool IsLowSurrogate(int unit);

// One 16-bit character (one unit, or a surrogate pair when count is 2) as UTF-8 bytes
// (at most 4); returns the count.
int EncodeUtf8(const char16_t* units, int count, char bytes[4]);

// One 16-bit character (one unit or a surrogate pair) as a code point.
uint32_t ToCodePoint(const char16_t* units, int count);

} // namespace ScanfLocal
} // namespace StdC
} // namespace Korv
