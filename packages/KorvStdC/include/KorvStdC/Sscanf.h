#pragma once
// Formatted scanning in two widths: the 8-bit engine reads UTF-8 text with an 8-bit format,
// the 16-bit engine reads UTF-16 units with a 16-bit format. Both read their input through a
// reader function, so that one engine parses strings and any other character source.
//
// The format language is the C library's scanf, with these rules of our own:
// - modifiers hh h l ll j z t L I8 I16 I32 I64 I128 (no q); l and ll store 64 bits;
// - %b reads binary; %p reads hexadecimal into a pointer-sized (64-bit) field;
// - c, s and [ store the engine's own width unless told otherwise: %C and %S the other width,
//   h 8-bit (UTF-8), l 16-bit, I8/I16/I32 by size;
// - integers accumulate in 64 bits and are truncated to the destination, never clamped;
// - a '*' cannot be followed by a width; an explicit width of 0 fails an integer conversion;
// - an empty input gives 0, not -1.
// All state is on the caller's stack: every function here is reentrant and allocates nothing.

#include <cstdarg>

namespace Korv {
namespace StdC {

// What the engine asks of its reader.
enum ReadAction : int
{
    kReadActionBegin = 0,   // value: the engine's character size in bytes (1 or 2)
    kReadActionEnd = 1,     // the scan is over
    kReadActionRead = 2,    // answer the next character, or -1 at the end of the input
    kReadActionUnread = 3,  // push back the character in value (-1 undoes a read that hit the end)
    kReadActionEOF = 4,     // answer non-zero when a read has hit the end of the input
    kReadActionError = 5,   // answer non-zero when an input error has occurred
};

// Characters are answered as unsigned values: bytes 0..255 for the 8-bit engine, units
// 0..65535 for the 16-bit engine.
typedef int (*ReadFunction)(ReadAction action, int value, void* context);

// The engines. Result: the number of fields assigned; -1 on a malformed UTF-8 sequence in a
// string or set conversion into a 16-bit or 32-bit destination, or when nothing was assigned
// and the reader reports an input error.
int VscanfCore(ReadFunction reader, void* context, const char* format, va_list arguments);
int VscanfCore(ReadFunction reader, void* context, const char16_t* format, va_list arguments);

// Scanning a zero-terminated string.
int Sscanf(const char* input, const char* format, ...);
int Sscanf(const char16_t* input, const char16_t* format, ...);
int Vsscanf(const char* input, const char* format, va_list arguments);
int Vsscanf(const char16_t* input, const char16_t* format, va_list arguments);

} // namespace StdC
} // namespace Korv
