#pragma once
// Conversions between UTF-8, UTF-16 and UTF-32 text for paths and ini lines. Unlike a
// unit-by-unit widening, every character survives: characters above U+FFFF become surrogate
// pairs in UTF-16 and one four-byte sequence in UTF-8. A lone surrogate unit is carried as
// the code point of the same value, so it too survives a round trip.
//
// The bounded forms follow the library's copy rule: at most capacity - 1 units are written
// and terminated (nothing when capacity is 0 or the destination null), a character is written
// only when all of its units fit, nothing is written after the first character that does not
// fit, and the result is the number of units the whole source needs.

#include <cstddef>

namespace Korv {
namespace IO {
namespace UnicodeText {

// Malformed UTF-8 (an invalid lead byte, a bad continuation byte, a cut sequence).
constexpr size_t kConversionError = ~size_t(0);

// No source length: the source ends at its first zero unit.
constexpr size_t kNullTerminated = ~size_t(0);

// Decodes one character from at most avail bytes. Returns its byte length, 0 at a zero byte
// or at an overlong or out-of-range form (both end the text quietly), -1 for malformed input.
int DecodeUtf8(const char* text, size_t avail, char32_t& c);

// Appends c to out as UTF-8 (1 to 4 bytes; values above U+10FFFF become U+FFFD); returns the
// number of bytes. out has room for 4.
int EncodeUtf8(char32_t c, char* out);

// Appends c to out as UTF-16 (1 unit, or a surrogate pair above U+FFFF; values above U+10FFFF
// become U+FFFD); returns the number of units. out has room for 2.
int EncodeUtf16(char32_t c, char16_t* out);

// Reads one character of UTF-16 from at most avail units, joining a surrogate pair; returns
// the number of units used (1 or 2), 0 at a zero unit or when avail is 0.
int DecodeUtf16(const char16_t* text, size_t avail, char32_t& c);

size_t Convert(char* dst, const char16_t* src, size_t capacity, size_t srcLength = kNullTerminated);
size_t Convert(char* dst, const char32_t* src, size_t capacity, size_t srcLength = kNullTerminated);
size_t Convert(char16_t* dst, const char* src, size_t capacity, size_t srcLength = kNullTerminated);
size_t Convert(char32_t* dst, const char* src, size_t capacity, size_t srcLength = kNullTerminated);
size_t Convert(char* dst, const char* src, size_t capacity, size_t srcLength = kNullTerminated);

} // namespace UnicodeText
} // namespace IO
} // namespace Korv
