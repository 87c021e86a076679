#pragma once
// Internals of the scanf engines shared by their source files.

#include <KorvStdC/Sscanf.h>

#include <cstdint>

namespace Korv {
namespace StdC {
namespace ScanfLocal {

// Length modifier codes.
enum Modifier : int
{
    kModifierNone = 0,
    kModifierhh = 1,
    kModifierh = 2,
    kModifierl = 4,
    kModifierll = 5,
    kModifierj = 6,
    kModifierz = 7,
    kModifiert = 8,
    kModifierL = 10,
    kModifierI8 = 12,
    kModifierI16 = 13,
    kModifierI32 = 14,
    kModifierI64 = 15,
    kModifierI128 = 16,
};

// One parsed conversion.
struct FormatData
{
    static constexpr int kWidthNone = 0x7FFFFFFF;

    int mnWidth = kWidthNone;       // at most this many characters (elements for s and [)
    bool mbWidthSpecified = false;
    bool mbSkipAssignment = false;  // '*': read and discard
    int mnModifier = kModifierNone;
    int mnType = 0;                 // conversion character; 0 = invalid
    int mnElementSize = 1;          // bytes per stored element of c, s and [
    // Membership of the characters 0..255 in the set of s or [, already negated when the
    // set is; a character above 255 is a member exactly when the set is negated.
    uint32_t mCharBitmap[8] = {};
    bool mbSetNegated = false;
    char mDecimalPoint = '.';

    bool InSet(int c) const
    {
        if (c > 255)
            return mbSetNegated;
        return (mCharBitmap[c >> 5] >> (c & 31)) & 1u;
    }
    void AddToSet(unsigned c)
    {
        if (c <= 255)
            mCharBitmap[c >> 5] |= 1u << (c & 31);
    }
};

// The decimal text of a floating-point field, reduced to its significant digits and a
// decimal exponent: value = (mDigits read as an integer) x 10^mnExponent.
//
// Halfway points between adjacent doubles (subnormals included) have at most 767 significant
// decimal digits. Keeping the first 768 digits and standing in for everything dropped after
// them with one non-zero digit therefore rounds exactly as the whole text would.
class DoubleValue
{
public:
    static constexpr int kMaxDigits = 768;

    void AddIntegerDigit(int digit);   // digit is 0..9
    void AddFractionDigit(int digit);
    void AddExponent(int64_t exponent); // the written exponent, already bounded by the reader
    bool IsZero() const { return mnDigitCount == 0 && !mbDroppedNonZero; }

    // Correctly rounded (to nearest, ties to even) magnitudes.
    double ToDouble() const;
    float ToFloat() const;

private:
    // Writes the digits, 'e' and the exponent; no decimal point, so no locale can change
    // how the text is read.
    void WriteText(char* text) const;

    char mDigits[kMaxDigits] = {};
    int mnDigitCount = 0;
    int64_t mnExponent = 0;
    bool mbDroppedNonZero = false;
};

// Room for the digits, the stand-in digit, 'e', a sign, the bounded exponent and a zero.
constexpr int kDoubleTextSize = DoubleValue::kMaxDigits + 16;

// The reader with the count of characters consumed, which %n reports. Every character the
// engine reads is either consumed or pushed back at once, so the reader needs to hold back
// only one character; pushing back -1 undoes a read that hit the end of the input.
class Input
{
public:
    Input(ReadFunction reader, void* context, int unitMask)
        : mReader(reader), mpContext(context), mnUnitMask(unitMask)
    {
    }

    int Read()
    {
        int c = mReader(kReadActionRead, 0, mpContext);
        if (c < 0)
            return -1;
        ++mnConsumed;
        return c & mnUnitMask; // one unit of the engine's width, whatever the reader answers
    }
    void Unread(int c)
    {
        mReader(kReadActionUnread, c, mpContext);
        if (c >= 0)
            --mnConsumed;
    }
    bool EndReached() { return mReader(kReadActionEOF, 0, mpContext) != 0; }
    bool ErrorOccurred() { return mReader(kReadActionError, 0, mpContext) != 0; }
    int64_t Consumed() const { return mnConsumed; }

private:
    ReadFunction mReader;
    void* mpContext;
    int mnUnitMask;
    int64_t mnConsumed = 0;
};

// Whitespace: the classes "space" (0x09-0x0D) and "blank" (0x20 and 0xA0).
inline bool IsSpace(int c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0;
}

inline bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

inline bool IsAlnum(int c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Value of c as a digit of any base up to 36; 99 for anything else.
inline int DigitValue(int c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

inline int LowerAscii(int c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

inline void SkipSpace(Input& input)
{
    int c;
    do
        c = input.Read();
    while (IsSpace(c));
    input.Unread(c);
}

struct IntegerValue
{
    uint64_t value = 0;  // accumulated modulo 2^64, negated for '-'
    bool negative = false;
};

struct FloatValue
{
    enum Kind
    {
        kNumber,
        kInfinity,
        kNaN,
    } kind = kNumber;
    bool negative = false;
    DoubleValue digits;
};

// Reads an integer in the given base (0: chosen by its prefix). Fails on a bad base, a width
// of 0, or when no digit was read.
bool ReadUint64(Input& input, int base, int width, IntegerValue& out);
// Stores an integer by modifier; values wider than the destination are truncated.
void StoreInteger(void* dest, int modifier, const IntegerValue& v);

// Reads INF, INFINITY, NAN (with its optional tail) or a decimal number, within the width.
bool ReadDouble(Input& input, int width, char decimalPoint, FloatValue& out);
// Stores by modifier: no modifier a float, l a double, L a long double.
void StoreFloat(void* dest, int modifier, const FloatValue& v);

} // namespace ScanfLocal
} // namespace StdC
} // namespace Korv
