#pragma once
// Shared parts of the 8-bit and 16-bit printf engines: the parsed conversion, the limits of
// the conversion buffers and the floating-point digit generation.

#include <KorvStdC/Sprintf.h>

namespace Korv {
namespace StdC {
namespace SprintfLocal {

enum Alignment
{
    kAlignmentLeft     = 0, // flag '-'
    kAlignmentRight    = 1, // default
    kAlignmentZeroFill = 2, // flag '0'
};

enum Sign
{
    kSignMinus          = 1, // only '-' (default)
    kSignMinusPlus      = 2, // '+' for non-negative values (flag '+')
    kSignMinusSpace     = 3, // ' ' for non-negative values (flag ' '; '+' wins)
};

// Length modifier codes. For character and string conversions the parser turns the code
// into a character width: kModifierChar or kModifierInt8 (8-bit), kModifierWChar or
// kModifierInt16 (16-bit), kModifierInt32 (32-bit).
enum Modifier
{
    kModifierNone       = 0,
    kModifierChar       = 1,  // hh
    kModifierShort      = 2,  // h
    kModifierLong       = 4,  // l
    kModifierLongLong   = 5,  // ll, q
    kModifierMax_t      = 6,  // j
    kModifierSize_t     = 7,  // z
    kModifierPtrdiff_t  = 8,  // t
    kModifierLongDouble = 10, // L
    kModifierWChar      = 11, // 16-bit character width
    kModifierInt8       = 12,
    kModifierInt16      = 13,
    kModifierInt32      = 14,
    kModifierInt64      = 15,
    kModifierInt128     = 16,
};

constexpr int kNoPrecision = 0x7FFFFFFF;
// Widths and precisions above this make a conversion invalid (precisions except for strings).
constexpr int kMaxWidth     = 1024;
constexpr int kMaxPrecision = 1024;
// Floating-point precisions above this fail the conversion.
constexpr int kMaxFloatPrecision = 1032;

// One conversion is formatted at a time into this many units; integers fill it from its end.
// A converted foreign-width string holds at most kConversionBufferSize - 1 units of it.
constexpr int kConversionBufferSize = 1032;

struct FormatData
{
    int  mnAlignment;         // Alignment
    int  mnSign;              // Sign
    bool mbAlternativeForm;   // flag '#'
    int  mnWidth;             // minimum field width
    int  mnPrecision;         // kNoPrecision when not given
    int  mModifier;           // Modifier
    int  mnType;              // conversion character; 0 marks an invalid conversion
    int  mDecimalPoint;       // '.'
    bool mbDisplayThousands;  // flag '\''
    int  mThousandsSeparator; // ','
};

// Floating-point digit generation. The digit buffer starts with a scratch area in which the
// integer digits are built backwards (a double has at most 309 of them), and then holds the
// digits of the widest accepted conversion: the integer digits, kMaxFloatPrecision fraction
// digits, the rounding digit and a carry.
constexpr int kDigitScratchSize = 350;
constexpr int kDigitBufferSize  = kDigitScratchSize + kMaxFloatPrecision + 8;

// The first nDigitCount significant digits of value, rounded half up from the decimal the
// value stands for (its integer digits and 15 more, see the header); *pDecimalPos receives
// the position of the decimal point (the number of integer digits, negative for leading
// zeros after the point) and *pNegative whether a minus sign is to be printed. "INF" or "NAN"
// for non-finite values. Returns pBuffer (kDigitBufferSize chars).
char* EcvtBuf(double value, int nDigitCount, int* pDecimalPos, int* pNegative, char* pBuffer);
// The same with all integer digits and nDigitCount digits after the point.
char* FcvtBuf(double value, int nDigitCount, int* pDecimalPos, int* pNegative, char* pBuffer);

// The longest text WriteDouble produces: a sign, 309 integer digits with 102 group
// separators, the point and kMaxFloatPrecision digits; a right-aligned fill stops at
// kMaxWidth, below that.
constexpr int kFloatTextSize = 1 + 309 + 103 + 1 + kMaxFloatPrecision + 16;

// Formats value for the e, E, f, F, g, G, a and A conversions into pBuffer (kFloatTextSize
// units), filling with spaces to the width when right-aligned. Returns the length, or -1 when
// the conversion cannot be performed.
template <typename T>
int WriteDouble(const FormatData& fd, double value, T* pBuffer);

// Vsnprintf of the 8-bit engine: the string writer's work done in line, the terminator
// written after the last unit stored (nothing when the capacity is 0). The arguments are read
// from *pArguments.
int FormatToString8(char* pDestination, size_t nCapacity, const char* pFormat, va_list* pArguments);

} // namespace SprintfLocal
} // namespace StdC
} // namespace Korv
