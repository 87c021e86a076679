#pragma once
// Internals of the scanf engines shared by their source files.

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

} // namespace ScanfLocal
} // namespace StdC
} // namespace Korv
