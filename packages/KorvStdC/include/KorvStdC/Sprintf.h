#pragma once
// The printf engine of the foundation libraries, in an 8-bit (UTF-8) and a 16-bit (UTF-16)
// width. Formatting behaves the same on every platform and hands every piece of output to a
// writer function, so one engine serves bounded and unbounded string printing, the platform
// log and writers of other libraries.
//
// The format language is the C printf language with these house rules:
//  - 'b' prints base 2; '\'' groups decimal digits by three with ','; the length modifiers
//    I8, I16, I32, I64 and I128 name sizes in bits; q is ll;
//  - %p prints the hexadecimal digits of the 64-bit address, at least two, without "0x"
//    unless '#' is given;
//  - hh, h, I8 and I16 keep 8 or 16 bits of an int; l, ll, q, j, z, t, L and I64 take
//    64-bit values; I128 a 128-bit value; none and I32 an int;
//  - an integer conversion of zero or a negative value with precision 0 (and no '#') prints
//    nothing, not even the sign; "%#x" of 0 is "0x0";
//  - a negative precision from '*' counts as 0;
//  - floating point takes a value as the decimal it stands for: all its integer digits and
//    15 more digits (after the leading zeros of a value below 1) rounded half up from the
//    exact binary value, later digits being '0'; that decimal is then rounded half up to the
//    requested digits. A value that prints as zero has no minus sign. Infinity and NaN are
//    filled with spaces. %a and %A print like %g with 'E' as exponent letter (there is no
//    hexadecimal output); an L argument is a long double narrowed to double;
//  - in the 8-bit engine %c, %s are 8-bit and %C, %S 16-bit; in the 16-bit engine %s is
//    16-bit and %c, %C, %S 8-bit; 'l' makes a character or string 16-bit, 'h' 8-bit, I8, I16
//    and I32 8, 16 and 32-bit; strings of the other width are converted, at most 1031 source
//    units and 1031 converted units;
//  - a conversion the engine cannot perform (width or precision above 1024, an unknown
//    conversion character or I size, an over-long or undecodable foreign-width string) is
//    written as its own text; the call goes on.
//
// The functions carry no compiler format checking: the house conversions above are not C's.
//
// Every function keeps its state on the caller's stack, allocates nothing and may run on any
// thread.

#include <cstdarg>
#include <cstddef>

namespace Korv {
namespace StdC {

// The state a writer is called in: once with kWFSBegin before any output and once with
// kWFSEnd after the last, both with null data and count 0; kWFSIntermediate for every piece.
enum WriteFunctionState
{
    kWFSBegin        = 0,
    kWFSIntermediate = 1,
    kWFSEnd          = 2,
};

// A writer returns the number of units it accepted; -1 aborts the whole call.
typedef int (*WriteFunction8)(const char* pData, size_t nCount, void* pContext,
                              WriteFunctionState wfs);
typedef int (*WriteFunction16)(const char16_t* pData, size_t nCount, void* pContext,
                               WriteFunctionState wfs);

// Formats through the writer. Returns the number of units produced (all of them, whether the
// writer kept them or not), or -1 when the writer returned -1 (or the format is null).
int Vcprintf(WriteFunction8 pWriteFunction8, void* pContext, const char* pFormat,
             va_list arguments);
int Vcprintf(WriteFunction16 pWriteFunction16, void* pContext, const char16_t* pFormat,
             va_list arguments);

// Bounded string printing. Returns the length the whole output needs; stores what fits,
// never part of a UTF-8 sequence, and terminates when the capacity is above 0. A null buffer
// only measures.
int Snprintf(char* pDestination, size_t nCapacity, const char* pFormat, ...);
int Vsnprintf(char* pDestination, size_t nCapacity, const char* pFormat, va_list arguments);
int Snprintf(char16_t* pDestination, size_t nCapacity, const char16_t* pFormat, ...);
int Vsnprintf(char16_t* pDestination, size_t nCapacity, const char16_t* pFormat,
              va_list arguments);

// Unbounded string printing (capacity 0x7FFFFFFF).
int Sprintf(char* pDestination, const char* pFormat, ...);

// Writes to the platform log (standard output), flushing every piece.
int Printf(const char* pFormat, ...);

// Bytes FcvtBuf may write, its terminator included.
constexpr int kFcvtBufferSize = 350;

// The digits of the magnitude of value rounded half up to nDigitCount digits after the point
// (negative counts as 0), with no sign and no point: the integer digits (none below 1), then
// exactly nDigitCount fraction digits, the ones past the 15 the value is taken to stand for
// being '0'. *pDecimalPos receives the number of integer digits (0 below 1, one more when
// rounding carries into a new digit: 0.999 with two digits gives "100" and 1); *pSign is 1
// for a negative value unless every digit is '0'. Infinity gives "INF", NaN "NAN" (position
// 0). The fraction digits are cut so that the text fits kFcvtBufferSize bytes. Returns
// pBuffer.
char* FcvtBuf(double value, int nDigitCount, int* pDecimalPos, int* pSign, char* pBuffer);

} // namespace StdC
} // namespace Korv
