// Floating-point text to value, correctly rounded.

#include "SscanfLocal.h"

#include <cerrno>
#include <cstdlib>

namespace Korv {
namespace StdC {
namespace ScanfLocal {

namespace {

// Any written exponent beyond this already gives infinity or zero for every digit count we
// keep, so the reader stops growing it there and the sums below cannot overflow.
constexpr int64_t kExponentBound = 100000;

} // namespace

void DoubleValue::AddIntegerDigit(int digit)
{
    if (mnDigitCount == 0 && digit == 0)
        return; // leading zero
    if (mnDigitCount < kMaxDigits)
        mDigits[mnDigitCount++] = static_cast<char>('0' + digit);
    else
    {
        // A dropped integer digit still scales the value by ten.
        ++mnExponent;
        mbDroppedNonZero |= digit != 0;
    }
}

void DoubleValue::AddFractionDigit(int digit)
{
    if (mnDigitCount == 0 && digit == 0)
    {
        --mnExponent; // a leading zero after the point only moves the point
        return;
    }
    if (mnDigitCount < kMaxDigits)
    {
        mDigits[mnDigitCount++] = static_cast<char>('0' + digit);
        --mnExponent;
    }
    else
        mbDroppedNonZero |= digit != 0;
}

void DoubleValue::AddExponent(int64_t exponent)
{
    mnExponent += exponent;
}

void DoubleValue::WriteText(char* text) const
{
    char* p = text;
    for (int i = 0; i < mnDigitCount; ++i)
        *p++ = mDigits[i];
    int64_t exponent = mnExponent;
    if (mbDroppedNonZero)
    {
        // Stands for the dropped digits: above the kept ones, below the next step of the
        // last kept digit.
        *p++ = '1';
        --exponent;
    }
    if (exponent > kExponentBound)
        exponent = kExponentBound;
    if (exponent < -kExponentBound)
        exponent = -kExponentBound;
    *p++ = 'e';
    if (exponent < 0)
    {
        *p++ = '-';
        exponent = -exponent;
    }
    char reversed[24];
    int n = 0;
    do
    {
        reversed[n++] = static_cast<char>('0' + exponent % 10);
        exponent /= 10;
    } while (exponent != 0);
    while (n > 0)
        *p++ = reversed[--n];
    *p = 0;
}

double DoubleValue::ToDouble() const
{
    if (IsZero())
        return 0.0;
    char text[kDoubleTextSize];
    WriteText(text);
    // strtod reports overflow and underflow through errno; the scanner reports neither, and
    // leaves the caller's errno as it found it.
    const int savedErrno = errno;
    const double value = std::strtod(text, nullptr);
    errno = savedErrno;
    return value;
}

float DoubleValue::ToFloat() const
{
    if (IsZero())
        return 0.0f;
    char text[kDoubleTextSize];
    WriteText(text);
    // Rounded once, straight to single precision: going through a double first could round
    // twice and miss the nearest float.
    const int savedErrno = errno;
    const float value = std::strtof(text, nullptr);
    errno = savedErrno;
    return value;
}

} // namespace ScanfLocal
} // namespace StdC
} // namespace Korv
