#pragma once
// String primitives shared by the foundation libraries and the platform shell, so that 8-bit
// (UTF-8), 16-bit (UTF-16 code units) and 32-bit (code points) text are handled alike:
// lengths, bounded copies, conversions between the three encodings, comparisons and an
// integer formatter. Nothing here keeps state; every function may run on any thread.
//
// Case-insensitive operations are ASCII-only: only 'A'-'Z' and 'a'-'z' change case.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Korv {
namespace StdC {

// ---------------------------------------------------------------------------------------------
// Character tables
// ---------------------------------------------------------------------------------------------

// Class bits of KORVSTDC_WCTYPE_MAP. Bytes 0x80-0xFF belong to no class.
enum CharClass : uint8_t
{
    kCharClassUpper   = 0x01, // 'A'-'Z'
    kCharClassLower   = 0x02, // 'a'-'z'
    kCharClassDigit   = 0x04, // '0'-'9'
    kCharClassSpace   = 0x08, // space, \t \n \v \f \r
    kCharClassPunct   = 0x10, // printable, neither alphanumeric nor space
    kCharClassControl = 0x20, // 0x00-0x1F and 0x7F
    kCharClassHex     = 0x40, // '0'-'9', 'A'-'F', 'a'-'f'
    kCharClassBlank   = 0x80, // space and \t
};

// CharClass bits per byte.
extern const std::array<uint8_t, 256> KORVSTDC_WCTYPE_MAP;
// 'A'-'Z' to 'a'-'z' and 'a'-'z' to 'A'-'Z'; every other byte maps to itself.
extern const std::array<uint8_t, 256> KORVSTDC_WLOWER_MAP;
extern const std::array<uint8_t, 256> KORVSTDC_WUPPER_MAP;

// UTF-8 sequence length by lead byte: 1 for 0x00-0x7F, 2 for 0xC2-0xDF, 3 for 0xE0-0xEF,
// 4 for 0xF0-0xF4, 0 for a byte that cannot lead (continuation bytes, 0xC0, 0xC1, 0xF5-0xFF).
extern const std::array<uint8_t, 256> utf8lengthTable;
// Indexed by sequence length 1 to 4 (entry 0 unused). A decoder accumulates
// value = value * 64 + byte over the whole sequence and subtracts the offset; a result below
// the minimum (overlong form) or at or above the maximum (exclusive) is out of range.
extern const std::array<uint32_t, 5> utf8DecodingOffsetTable;
extern const std::array<uint32_t, 5> utf8MinimumValueTable;
extern const std::array<uint32_t, 5> utf8MaximumValueTable;

// ---------------------------------------------------------------------------------------------
// Lengths, copies and comparisons
// ---------------------------------------------------------------------------------------------

// Units before the terminator.
size_t Strlen(const char* s);
size_t Strlen(const char16_t* s);
size_t Strlen(const char32_t* s);

// Copies through the terminator; returns dst.
char*     Strcpy(char* dst, const char* src);
char16_t* Strcpy(char16_t* dst, const char16_t* src);

// Copies at most n units; the rest of the n units after the terminator are zeroed. No
// terminator is written when src has n or more units. Returns dst.
char*     Strncpy(char* dst, const char* src, size_t n);
char16_t* Strncpy(char16_t* dst, const char16_t* src, size_t n);

// Copies at most capacity - 1 units and terminates when capacity > 0. Returns Strlen(src),
// so a result >= capacity means the copy was cut.
size_t Strlcpy(char* dst, const char* src, size_t capacity);
size_t Strlcpy(char16_t* dst, const char16_t* src, size_t capacity);

// Difference of the first differing units taken unsigned; 0 when equal.
int Strcmp(const char* a, const char* b);
int Strcmp(const char16_t* a, const char16_t* b);

// Compares at most n bytes after ASCII lower-casing; the difference of the lower-cased
// unsigned bytes at the first difference, 0 when equal or when both end together.
int Strnicmp(const char* a, const char* b, size_t n);

// First position of sub in s ignoring ASCII case; s itself for an empty sub; null when absent.
char* Stristr(const char* s, const char* sub);

// True when s begins with prefix; an empty prefix always matches.
bool Strstart(const char16_t* s, const char16_t* prefix);

// Number of decimal digits of value (1 for 0 to 9).
unsigned digits10(uint64_t value);

// Text of value in base 2 to 36, digits '0'-'9' then 'a'-'z', always terminated; returns
// buffer. In base 10 a negative value is written as '-' and its magnitude; in any other base
// the value is taken as unsigned 32-bit and no sign is written. A base outside 2 to 36
// writes the empty text. The buffer needs 33 bytes in base 2, 12 in base 10.
char* I32toa(int value, char* buffer, int base);

// ---------------------------------------------------------------------------------------------
// Encoding conversions
// ---------------------------------------------------------------------------------------------
//
// Every conversion reads source units until a zero unit or until sourceLength units (bytes for
// UTF-8) are consumed, writes at most capacity - 1 units plus a terminator (when capacity > 0
// and dst is not null; a null dst only measures), and returns the number of destination units
// the whole source needs, not counting the terminator.
//
// A character is written whole or not at all: a multi-byte UTF-8 sequence or a surrogate
// pair is stored only when all its units fit with room left for the terminator, and once one
// character does not fit nothing further is written (the needed count still grows).
//
// Reading UTF-8 (to 16-bit and to 32-bit):
//  - an invalid lead byte, a continuation byte missing or out of place, a sequence cut by
//    sourceLength, or a sequence that encodes a surrogate (U+D800-U+DFFF) is malformed: the
//    destination is terminated where it stands and the result is kConversionError;
//  - an overlong form, or a value beyond U+10FFFF, ends the conversion there quietly, as the
//    end of the source would, and the count so far is returned;
//  - a character above U+FFFF becomes a surrogate pair in 16-bit text.
//
// Writing from 16-bit or 32-bit text (to UTF-8, and 16-bit to 32-bit):
//  - a high surrogate followed by a low surrogate is joined into one character;
//  - a lone surrogate, a 32-bit surrogate value and a 32-bit value above U+10FFFF are each
//    written as U+FFFD (EF BF BD in UTF-8); these conversions never fail.
//
// Callers test bit 31 of the result for the error.
constexpr size_t kConversionError = 0xFFFFFFFFu;
// sourceLength meaning "up to the terminator".
constexpr size_t kUntilTerminator = static_cast<size_t>(-1);

size_t Strlcpy(char16_t* dst, const char* src, size_t capacity,
               size_t sourceLength = kUntilTerminator); // UTF-8 to UTF-16
size_t Strlcpy(char32_t* dst, const char* src, size_t capacity,
               size_t sourceLength = kUntilTerminator); // UTF-8 to 32-bit
size_t Strlcpy(char* dst, const char16_t* src, size_t capacity,
               size_t sourceLength = kUntilTerminator); // UTF-16 to UTF-8
size_t Strlcpy(char* dst, const char32_t* src, size_t capacity,
               size_t sourceLength = kUntilTerminator); // 32-bit to UTF-8
size_t Strlcpy(char32_t* dst, const char16_t* src, size_t capacity,
               size_t sourceLength = kUntilTerminator); // UTF-16 to 32-bit

} // namespace StdC
} // namespace Korv
