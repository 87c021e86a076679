// Floating-point conversions of the printf engines: digit generation and the e, f and g
// styles.

#include "SprintfCore.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Korv {
namespace StdC {
namespace SprintfLocal {

namespace {

// Digits are those of the exact binary value, rounded once at the requested precision (half
// up). Past its integer digits (past the leading zeros of a value below 1) a value shows at
// most this many digits; a precision beyond them rounds there and prints '0' for the rest.
constexpr int kMaxFractionDigits = 15;

// Largest exponent of ten a double reaches (DBL_MAX has 309 integer digits).
constexpr int kMaxIntegerDigits = 309;
static_assert(kMaxIntegerDigits < kDigitScratchSize);

// Writes the exact decimal digits of an integral value (1 <= value <= DBL_MAX) backwards so
// that they end at pEnd; returns their number. Values from 2^53 on have more integer digits
// than a double holds significant ones, so they are expanded in integer arithmetic rather
// than by dividing in double precision.
int WriteIntegerDigits(double value, char* pEnd)
{
    char* p = pEnd;
    if (value < 18446744073709551616.0) // 2^64
    {
        uint64_t n = static_cast<uint64_t>(value);
        do
        {
            *--p = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n);
        return static_cast<int>(pEnd - p);
    }

    // value = mantissa * 2^shift with a 53-bit integer mantissa; shift is 11 to 971.
    int exponent = 0;
    const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(std::frexp(value, &exponent), 53));
    const int shift = exponent - 53;

    // Little-endian 32-bit limbs of the value: at most 1024 bits.
    uint32_t limbs[34] = {};
    const int word = shift / 32;
    const unsigned __int128 shifted = static_cast<unsigned __int128>(mantissa) << (shift % 32);
    limbs[word]     = static_cast<uint32_t>(shifted);
    limbs[word + 1] = static_cast<uint32_t>(shifted >> 32);
    limbs[word + 2] = static_cast<uint32_t>(shifted >> 64);
    int count = word + 3;
    while (count > 0 && limbs[count - 1] == 0)
        --count;

    // Nine digits per division by 10^9; the most significant chunk without leading zeros.
    while (count > 0)
    {
        uint64_t remainder = 0;
        for (int i = count - 1; i >= 0; --i)
        {
            const uint64_t current = (remainder << 32) | limbs[i];
            limbs[i]  = static_cast<uint32_t>(current / 1000000000u);
            remainder = current % 1000000000u;
        }
        while (count > 0 && limbs[count - 1] == 0)
            --count;
        for (int i = 0; i < 9 && (count > 0 || remainder != 0); ++i)
        {
            *--p = static_cast<char>('0' + remainder % 10);
            remainder /= 10;
        }
    }
    return static_cast<int>(pEnd - p);
}

// The exact decimal digits of the fraction of a double, one at a time. The fraction is
// numerator / 2^bits with bits up to 1126 (the smallest denormal), so each digit is the part
// of numerator * 10 above the binary point.
class FractionDigits
{
public:
    explicit FractionDigits(double value)
    {
        int exponent = 0;
        const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(std::frexp(value, &exponent), 53));
        mnBits = 53 - exponent; // value = mantissa / 2^mnBits
        if (mnBits <= 0)
            return; // an integer
        if (mnBits <= 124) // numerator * 10 stays below 2^128
        {
            mnSmall = mantissa & ((Wide(1) << mnBits) - 1);
            return;
        }
        mbLarge = true;
        mnLimbs = mnBits / 32 + 2;
        std::memset(mLimbs, 0, sizeof mLimbs);
        mLimbs[0] = static_cast<uint32_t>(mantissa);
        mLimbs[1] = static_cast<uint32_t>(mantissa >> 32);
    }

    bool IsZero() const
    {
        if (!mbLarge)
            return mnSmall == 0;
        for (int i = mnLow; i < mnLimbs; ++i)
            if (mLimbs[i])
                return false;
        return true;
    }

    int Next()
    {
        if (mnBits <= 0)
            return 0;
        if (!mbLarge)
        {
            mnSmall *= 10;
            const int digit = static_cast<int>(mnSmall >> mnBits);
            mnSmall &= (Wide(1) << mnBits) - 1;
            return digit;
        }
        while (mnLow < mnLimbs && mLimbs[mnLow] == 0)
            ++mnLow;
        uint64_t carry = 0;
        for (int i = mnLow; i < mnLimbs; ++i)
        {
            const uint64_t t = uint64_t(mLimbs[i]) * 10 + carry;
            mLimbs[i]        = static_cast<uint32_t>(t);
            carry            = t >> 32;
        }
        const int word = mnBits / 32;
        const int bit  = mnBits % 32;
        uint64_t above = mLimbs[word] >> bit;
        if (bit > 28)
            above |= uint64_t(mLimbs[word + 1]) << (32 - bit);
        mLimbs[word] &= (uint32_t(1) << bit) - 1;
        for (int i = word + 1; i < mnLimbs; ++i)
            mLimbs[i] = 0;
        return static_cast<int>(above & 0xF);
    }

private:
    using Wide = unsigned __int128;

    int      mnBits  = 0;
    bool     mbLarge = false;
    Wide     mnSmall = 0;
    int      mnLimbs = 0;
    int      mnLow   = 0;        // limbs below this are zero
    uint32_t mLimbs[38];         // little-endian, 1126 bits and four above for the digit
};

// Adds one to the digits [0, n) from the last, carrying; true on a carry out of the first
// digit (the digits are then all '0').
bool Increment(char* pDigits, int n)
{
    int i = n - 1;
    while (i >= 0 && pDigits[i] == '9')
        pDigits[i--] = '0';
    if (i < 0)
        return true;
    ++pDigits[i];
    return false;
}

// Shared body of EcvtBuf (bExponentStyle: nDigitCount significant digits) and FcvtBuf
// (nDigitCount digits after the point).
char* ConvertDigits(double value, int nDigitCount, int* pDecimalPos, int* pNegative,
                    char* pBuffer, bool bExponentStyle)
{
    *pNegative   = std::signbit(value) ? 1 : 0;
    *pDecimalPos = 0;
    if (std::isnan(value))
        return std::strcpy(pBuffer, "NAN");
    if (std::isinf(value))
        return std::strcpy(pBuffer, "INF");

    if (nDigitCount < 0)
        nDigitCount = 0;
    if (nDigitCount > kMaxFloatPrecision + 1)
        nDigitCount = kMaxFloatPrecision + 1;

    const double magnitude = std::fabs(value);
    double whole = 0;
    std::modf(magnitude, &whole);
    int nDecimalPos = 0;
    int n           = 0; // digits in pBuffer
    if (whole != 0)
    {
        n = WriteIntegerDigits(whole, pBuffer + kDigitScratchSize);
        std::memmove(pBuffer, pBuffer + kDigitScratchSize - n, static_cast<size_t>(n));
        nDecimalPos = n;
    }
    FractionDigits fraction(magnitude);
    if (whole == 0 && !fraction.IsZero())
    {
        int digit = fraction.Next();
        for (; digit == 0; digit = fraction.Next())
            --nDecimalPos; // leading zeros after the point
        pBuffer[n++] = static_cast<char>('0' + digit);
    }
    *pDecimalPos = nDecimalPos;

    // Index of the rounding digit, the one after the last digit requested.
    const int nRound = nDigitCount + (bExponentStyle ? 0 : nDecimalPos);
    if (nRound < 0) // every requested digit lies before the first significant one
    {
        pBuffer[0] = 0;
        *pNegative = 0;
        return pBuffer;
    }
    // Rounded where the requested digits end, or where the shown ones do when that is sooner.
    const int nShown = (whole != 0 ? nDecimalPos : 0) + kMaxFractionDigits;
    const int nLast  = nRound < nShown ? nRound : nShown;
    while (n <= nLast)
        pBuffer[n++] = static_cast<char>('0' + (fraction.IsZero() ? 0 : fraction.Next()));
    const bool bCarry = pBuffer[nLast] > '4' && Increment(pBuffer, nLast);
    for (int i = nLast; i < nRound; ++i)
        pBuffer[i] = '0';

    int nEnd = nRound;
    if (bCarry)
    {
        // A carry out of the first digit: "1" and one more integer digit. The fixed style
        // keeps its digit count after the point, so it gains a digit.
        pBuffer[0] = '1';
        ++*pDecimalPos;
        if (!bExponentStyle)
        {
            if (nRound > 0)
                pBuffer[nRound] = '0';
            ++nEnd;
        }
    }
    pBuffer[nEnd] = 0;

    if (*pNegative) // a negative value that prints as zero gets no minus sign
    {
        bool bAllZero = true;
        for (int i = 0; i < nEnd && bAllZero; ++i)
            bAllZero = (pBuffer[i] == '0');
        if (bAllZero)
            *pNegative = 0;
    }
    return pBuffer;
}

char DigitAt(const char* pDigits, int nLength, int i)
{
    return (i >= 0 && i < nLength) ? pDigits[i] : '0';
}

// Drops trailing zeros after the point and then the point itself when nothing follows it.
template <typename T>
T* StripZeros(T* pPoint, T* pEnd)
{
    if (pEnd == pPoint) // no point written
        return pEnd;
    while (pEnd > pPoint + 1 && pEnd[-1] == '0')
        --pEnd;
    if (pEnd == pPoint + 1)
        --pEnd;
    return pEnd;
}

// Fixed style: integer digits ("0" when there are none), grouped when asked, then the
// point and nFraction digits.
template <typename T>
T* WriteFixed(T* p, const FormatData& fd, const char* pDigits, int nDecimalPos, int nFraction,
              bool bStrip)
{
    const int nLength = static_cast<int>(std::strlen(pDigits));
    if (nDecimalPos <= 0)
        *p++ = '0';
    else
    {
        for (int i = 0; i < nDecimalPos; ++i)
        {
            if (fd.mbDisplayThousands && i > 0 && (nDecimalPos - i) % 3 == 0)
                *p++ = static_cast<T>(fd.mThousandsSeparator);
            *p++ = static_cast<T>(DigitAt(pDigits, nLength, i));
        }
    }
    T* const pPoint = p;
    if (nFraction > 0 || fd.mbAlternativeForm)
        *p++ = static_cast<T>(fd.mDecimalPoint);
    for (int i = 0; i < nFraction; ++i)
        *p++ = static_cast<T>(DigitAt(pDigits, nLength, nDecimalPos + i));
    return (bStrip && !fd.mbAlternativeForm) ? StripZeros(pPoint, p) : p;
}

// Exponent style: one digit, the point, nAfterPoint digits, the letter, the exponent's sign
// and at least two exponent digits. The exponent of 0 is 0.
template <typename T>
T* WriteExponent(T* p, const FormatData& fd, const char* pDigits, int nDecimalPos,
                 int nAfterPoint, int letter, bool bStrip)
{
    const int nLength = static_cast<int>(std::strlen(pDigits));
    bool bZero = true;
    for (int i = 0; i < nLength && bZero; ++i)
        bZero = (pDigits[i] == '0');

    *p++ = static_cast<T>(DigitAt(pDigits, nLength, 0));
    T* const pPoint = p;
    if (nAfterPoint > 0 || fd.mbAlternativeForm)
        *p++ = static_cast<T>(fd.mDecimalPoint);
    for (int i = 1; i <= nAfterPoint; ++i)
        *p++ = static_cast<T>(DigitAt(pDigits, nLength, i));
    if (bStrip && !fd.mbAlternativeForm)
        p = StripZeros(pPoint, p);

    int exponent = bZero ? 0 : nDecimalPos - 1;
    *p++ = static_cast<T>(letter);
    *p++ = exponent < 0 ? '-' : '+';
    if (exponent < 0)
        exponent = -exponent;
    if (exponent >= 100)
        *p++ = static_cast<T>('0' + exponent / 100);
    *p++ = static_cast<T>('0' + exponent / 10 % 10);
    *p++ = static_cast<T>('0' + exponent % 10);
    return p;
}

} // namespace

char* EcvtBuf(double value, int nDigitCount, int* pDecimalPos, int* pNegative, char* pBuffer)
{
    return ConvertDigits(value, nDigitCount, pDecimalPos, pNegative, pBuffer, true);
}

char* FcvtBuf(double value, int nDigitCount, int* pDecimalPos, int* pNegative, char* pBuffer)
{
    return ConvertDigits(value, nDigitCount, pDecimalPos, pNegative, pBuffer, false);
}

template <typename T>
int WriteDouble(const FormatData& fd, double value, T* pBuffer)
{
    const int nPrecision = fd.mnPrecision;
    if (nPrecision < 0 || nPrecision > kMaxFloatPrecision)
        return -1;

    const int  type   = fd.mnType;
    const bool bUpper = (type == 'E' || type == 'F' || type == 'G' || type == 'A');

    // The text goes after a place kept for the sign, which is known only once the digits are.
    T* const pBody = pBuffer + 1;
    T*  p          = pBody;
    int negative = 0;
    char digits[kDigitBufferSize];
    int  nDecimalPos = 0;

    if (!std::isfinite(value))
    {
        negative = std::signbit(value) ? 1 : 0;
        const char* pName = std::isnan(value) ? (bUpper ? "NAN" : "nan") : (bUpper ? "INF" : "inf");
        while (*pName)
            *p++ = static_cast<T>(*pName++);
    }
    else if (type == 'e' || type == 'E')
    {
        EcvtBuf(value, nPrecision + 1, &nDecimalPos, &negative, digits);
        p = WriteExponent(p, fd, digits, nDecimalPos, nPrecision, type, false);
    }
    else if (type == 'f' || type == 'F')
    {
        FcvtBuf(value, nPrecision, &nDecimalPos, &negative, digits);
        p = WriteFixed(p, fd, digits, nDecimalPos, nPrecision, false);
    }
    else // g, G, a, A: the point position after rounding to nPrecision digits picks the style
    {
        EcvtBuf(value, nPrecision, &nDecimalPos, &negative, digits);
        if (value == 0)
            nDecimalPos = 1; // zero counts as one integer digit
        if (nDecimalPos < -3 || nDecimalPos > nPrecision)
            p = WriteExponent(p, fd, digits, nDecimalPos, nPrecision - 1, type == 'g' ? 'e' : 'E',
                              true);
        else
        {
            // Fixed style with nPrecision significant digits.
            const int nFraction = nPrecision - nDecimalPos;
            FcvtBuf(value, nFraction, &nDecimalPos, &negative, digits);
            p = WriteFixed(p, fd, digits, nDecimalPos, nFraction, true);
        }
    }

    int nLength = static_cast<int>(p - pBuffer);
    if (negative)
        pBuffer[0] = '-';
    else if (fd.mnSign == kSignMinusPlus)
        pBuffer[0] = '+';
    else if (fd.mnSign == kSignMinusSpace)
        pBuffer[0] = ' ';
    else
    {
        std::memmove(pBuffer, pBody, static_cast<size_t>(nLength - 1) * sizeof(T));
        --nLength;
    }

    // Infinity and NaN are filled with spaces even when zero fill is asked: zeros before
    // them would read as a number.
    const bool bFill = fd.mnAlignment == kAlignmentRight ||
                       (fd.mnAlignment == kAlignmentZeroFill && !std::isfinite(value));
    if (bFill && nLength < fd.mnWidth)
    {
        const int nFill = fd.mnWidth - nLength;
        std::memmove(pBuffer + nFill, pBuffer, static_cast<size_t>(nLength) * sizeof(T));
        for (int i = 0; i < nFill; ++i)
            pBuffer[i] = ' ';
        nLength = fd.mnWidth;
    }
    return nLength;
}

template int WriteDouble<char>(const FormatData&, double, char*);
template int WriteDouble<char16_t>(const FormatData&, double, char16_t*);

} // namespace SprintfLocal

char* FcvtBuf(double value, int nDigitCount, int* pDecimalPos, int* pSign, char* pBuffer)
{
    if (nDigitCount < 0)
        nDigitCount = 0;
    if (nDigitCount > SprintfLocal::kMaxFloatPrecision)
        nDigitCount = SprintfLocal::kMaxFloatPrecision;
    char scratch[SprintfLocal::kDigitBufferSize];
    int nPosition = 0;
    int nNegative = 0;
    const char* pDigits = SprintfLocal::FcvtBuf(value, nDigitCount, &nPosition, &nNegative, scratch);
    if (!std::isfinite(value))
    {
        std::strcpy(pBuffer, pDigits);
        *pDecimalPos = 0;
        *pSign = nNegative;
        return pBuffer;
    }
    const int nIntegerDigits = nPosition > 0 ? nPosition : 0;
    if (nIntegerDigits + nDigitCount > kFcvtBufferSize - 1)
    {
        // Only fraction digits are given up: round again to the digits that fit.
        nDigitCount = kFcvtBufferSize - 1 - nIntegerDigits;
        pDigits = SprintfLocal::FcvtBuf(value, nDigitCount, &nPosition, &nNegative, scratch);
    }
    // The digit generator drops the zeros between the point and the first significant digit
    // (its position is then negative) and stops at the last requested digit: put the zeros
    // back and fill to the requested count.
    const int nTotal = (nPosition > 0 ? nPosition : 0) + nDigitCount;
    int n = 0;
    for (int i = nPosition; i < 0 && n < nTotal; ++i)
        pBuffer[n++] = '0';
    for (const char* p = pDigits; *p && n < nTotal; ++p)
        pBuffer[n++] = *p;
    while (n < nTotal)
        pBuffer[n++] = '0';
    pBuffer[n] = 0;
    *pDecimalPos = nPosition > 0 ? nPosition : 0;
    *pSign = nNegative;
    return pBuffer;
}

} // namespace StdC
} // namespace Korv
