// The printf engine: the core loop, the parser and the integer, character and string
// conversions, for 8-bit and 16-bit text alike.

#include <KorvStdC/Sprintf.h>
#include <KorvStdC/String.h>

#include "SprintfCore.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace Korv {
namespace StdC {
namespace SprintfLocal {

namespace {

template <typename T>
using WriteFunction = int (*)(const T*, size_t, void*, WriteFunctionState);

// Integers are the widest users of the conversion buffer: 1024 digits of precision, the 12
// group separators of a 39-digit (128-bit) value, a sign and a two-letter prefix.
constexpr int kConversionBufferCapacity = kMaxPrecision + 12 + 3;
static_assert(kConversionBufferCapacity >= kConversionBufferSize);

constexpr char kLowerDigits[] = "0123456789abcdef";
constexpr char kUpperDigits[] = "0123456789ABCDEF";

constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Literal runs between conversions are mostly a few characters ("] ", "): ", "/"): those are
// scanned in line, longer ones by the C library's vectorised search.
const char* FindPercent(const char* p)
{
    for (int i = 0; i < 8; ++i, ++p)
        if (*p == '%' || *p == 0)
            return p;
    return ::strchrnul(p, '%');
}

const char16_t* FindPercent(const char16_t* p)
{
    while (*p && *p != u'%')
        ++p;
    return p;
}

template <typename U>
size_t Strnlen(const U* p, size_t nMax)
{
    size_t n = 0;
    while (n < nMax && p[n])
        ++n;
    return n;
}

size_t Strnlen(const char* p, size_t nMax)
{
    return ::strnlen(p, nMax);
}

// What a format character can be, looked up in one table rather than by a chain of compares.
enum CharClass : uint8_t
{
    kClassFlag    = 1,  // - + space # 0 '
    kClassInteger = 2,  // d i o u x X b
    kClassFloat   = 4,  // e E f F g G a A
    kClassText    = 8,  // c C s S
    kClassPlain   = 16, // no flags, width, precision or size can start here
};

constexpr auto kCharClasses = [] {
    struct Table
    {
        uint8_t v[128] = {};
    } t;
    for (const char c : {'-', '+', ' ', '#', '0', '\''})
        t.v[static_cast<uint8_t>(c)] |= kClassFlag;
    for (const char c : {'d', 'i', 'o', 'u', 'x', 'X', 'b'})
        t.v[static_cast<uint8_t>(c)] |= kClassInteger | kClassPlain;
    for (const char c : {'e', 'E', 'f', 'F', 'g', 'G', 'a', 'A'})
        t.v[static_cast<uint8_t>(c)] |= kClassFloat | kClassPlain;
    for (const char c : {'c', 'C', 's', 'S'})
        t.v[static_cast<uint8_t>(c)] |= kClassText | kClassPlain;
    return t;
}();

inline unsigned CharClassOf(int c)
{
    return (c >= 0 && c < 128) ? kCharClasses.v[c] : 0;
}

bool IsIntegerType(int c)
{
    return CharClassOf(c) & kClassInteger;
}

bool IsFloatType(int c)
{
    return CharClassOf(c) & kClassFloat;
}

// Digits of an integer conversion, written backwards so that they end at pEnd; returns the
// start of the text.
template <typename T, typename U>
T* WriteInteger(const FormatData& fd, U magnitude, bool bNegative, T* pEnd)
{
    T*        p    = pEnd;
    const int type = fd.mnType;

    // Zero or a negative value with precision 0 prints nothing at all, unless '#'.
    if ((magnitude == 0 || bNegative) && fd.mnPrecision <= 0 && !fd.mbAlternativeForm)
        return p;

    int nDigits = 0;
    if (type == 'x' || type == 'X' || type == 'o' || type == 'b')
    {
        const char*    pChars = (type == 'X') ? kUpperDigits : kLowerDigits;
        const unsigned nShift = (type == 'o') ? 3 : (type == 'b') ? 1 : 4;
        const unsigned nMask  = (1u << nShift) - 1;
        do
        {
            *--p = static_cast<T>(pChars[static_cast<unsigned>(magnitude) & nMask]);
            magnitude >>= nShift;
            ++nDigits;
        } while (magnitude);
        if (type == 'o' && fd.mbAlternativeForm && *p != '0')
        {
            *--p = '0';
            ++nDigits;
        }
    }
    else if (fd.mbDisplayThousands)
    {
        do
        {
            if (nDigits > 0 && nDigits % 3 == 0)
                *--p = static_cast<T>(fd.mThousandsSeparator);
            *--p = static_cast<T>('0' + static_cast<int>(magnitude % 10));
            magnitude /= 10;
            ++nDigits;
        } while (magnitude);
    }
    else
    {
        while (magnitude >= 100)
        {
            const unsigned i = static_cast<unsigned>(magnitude % 100) * 2;
            magnitude /= 100;
            *--p = static_cast<T>(kTwoDigits[i + 1]);
            *--p = static_cast<T>(kTwoDigits[i]);
            nDigits += 2;
        }
        if (magnitude >= 10)
        {
            const unsigned i = static_cast<unsigned>(magnitude) * 2;
            *--p = static_cast<T>(kTwoDigits[i + 1]);
            *--p = static_cast<T>(kTwoDigits[i]);
            nDigits += 2;
        }
        else
        {
            *--p = static_cast<T>('0' + static_cast<int>(magnitude));
            ++nDigits;
        }
    }

    // Minimum digits: the precision, or with zero fill the width less the room of a sign or
    // a "0x" prefix.
    const bool bPrefix = fd.mbAlternativeForm && (type == 'x' || type == 'X' || type == 'b');
    int nMinimum = fd.mnPrecision;
    if (fd.mnAlignment == kAlignmentZeroFill)
        nMinimum = fd.mnWidth - ((type == 'd' || type == 'i') ? 1 : bPrefix ? 2 : 0);
    while (nDigits < nMinimum)
    {
        *--p = '0';
        ++nDigits;
    }

    if (type == 'd' || type == 'i')
    {
        if (bNegative)
            *--p = '-';
        else if (fd.mnSign == kSignMinusPlus)
            *--p = '+';
        else if (fd.mnSign == kSignMinusSpace)
            *--p = ' ';
    }
    else if (bPrefix)
    {
        *--p = static_cast<T>(type);
        *--p = '0';
    }
    return p;
}

// A foreign-width string converted into the conversion buffer. The precision limits the
// source units read; more than kConversionBufferSize - 1 of them fail the conversion (-1).
// The converted text is cut at a character boundary where the buffer ends. Returns the
// number of units stored.

// 16-bit or 32-bit text into UTF-8.
template <typename U>
int ConvertToUtf8(const U* pSource, int nPrecision, char* pBuffer)
{
    const size_t nLimit = static_cast<size_t>(nPrecision < kConversionBufferSize ? nPrecision : kConversionBufferSize);
    size_t n = Strnlen(pSource, nLimit);
    if (n > static_cast<size_t>(kConversionBufferSize - 1))
        return -1;
    // A precision that stops right after a high surrogate would leave half a pair.
    if (sizeof(U) == 2 && n > 0 && n == static_cast<size_t>(nPrecision) &&
        pSource[n - 1] >= 0xD800 && pSource[n - 1] < 0xDC00)
        --n;
    Strlcpy(pBuffer, pSource, static_cast<size_t>(kConversionBufferSize), n);
    return static_cast<int>(Strlen(pBuffer));
}

// UTF-8 text into 16-bit text; an undecodable argument fails the conversion.
int ConvertFromUtf8(const char* pSource, int nPrecision, char16_t* pBuffer)
{
    const size_t nLimit = static_cast<size_t>(nPrecision < kConversionBufferSize ? nPrecision : kConversionBufferSize);
    size_t n = Strnlen(pSource, nLimit);
    if (n > static_cast<size_t>(kConversionBufferSize - 1))
        return -1;
    // A precision that stops inside a multi-byte sequence keeps only the whole characters
    // before it.
    if (n > 0 && n == static_cast<size_t>(nPrecision))
    {
        size_t lead = n - 1;
        while (lead > 0 && n - lead < 4 && (static_cast<uint8_t>(pSource[lead]) & 0xC0) == 0x80)
            --lead;
        const size_t nSequence = utf8lengthTable[static_cast<uint8_t>(pSource[lead])];
        if (nSequence > 1 && lead + nSequence > n)
            n = lead;
    }
    const size_t nResult = Strlcpy(pBuffer, pSource, static_cast<size_t>(kConversionBufferSize), n);
    if (nResult & 0x80000000u)
        return -1;
    return static_cast<int>(Strlen(pBuffer));
}

// 32-bit text into 16-bit text, unit by unit.
int ConvertFromUtf32(const char32_t* pSource, int nPrecision, char16_t* pBuffer)
{
    const size_t nLimit = static_cast<size_t>(nPrecision < kConversionBufferSize ? nPrecision : kConversionBufferSize);
    const size_t n = Strnlen(pSource, nLimit);
    if (n > static_cast<size_t>(kConversionBufferSize - 1))
        return -1;
    for (size_t i = 0; i < n; ++i)
        pBuffer[i] = static_cast<char16_t>(pSource[i]);
    return static_cast<int>(n);
}

// Output through a writer function and its context.
template <typename T>
struct WriterSink
{
    WriteFunction<T> mpWriter;
    void*            mpContext;

    bool Begin() { return mpWriter(nullptr, 0, mpContext, kWFSBegin) != -1; }
    void End() { mpWriter(nullptr, 0, mpContext, kWFSEnd); }
    bool Write(const T* p, size_t n) { return mpWriter(p, n, mpContext, kWFSIntermediate) != -1; }

    // One fill character per writer call.
    bool Fill(T c, int n)
    {
        for (int i = 0; i < n; ++i)
            if (!Write(&c, 1))
                return false;
        return true;
    }
};

// The 8-bit string writer, called directly rather than through a function pointer: bounded
// string printing is the engine's commonest use. A piece is copied when it fits; otherwise
// only the whole UTF-8 sequences of it that fit, so that the stored text never ends inside a
// character, and every later piece is refused. It never fails, so the call still counts the
// full length.
struct StringSink8
{
    char*  mpDestination;
    size_t mnPosition;
    size_t mnCapacity; // one unit of it is kept for the terminator
    bool   mbOverflow; // a piece did not fit

    bool Begin() { return true; }
    void End() {}

    bool Write(const char* pData, size_t nCount)
    {
        if (mbOverflow)
            return true;
        const size_t nRoom = mnCapacity ? mnCapacity - 1 - mnPosition : 0;
        if (nCount <= nRoom)
        {
            std::memcpy(mpDestination + mnPosition, pData, nCount);
            mnPosition += nCount;
            return true;
        }
        mbOverflow = true;
        // The lead byte gives the length: below 0xC2 one byte, up to 0xDF two, up to 0xEF
        // three; a lead byte of 0xF0 or more stops the copy.
        size_t n = 0;
        while (n < nRoom)
        {
            const uint8_t lead   = static_cast<uint8_t>(pData[n]);
            const size_t  nBytes = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 0;
            if (nBytes == 0 || n + nBytes > nRoom)
                break;
            n += nBytes;
        }
        if (n)
            std::memcpy(mpDestination + mnPosition, pData, n);
        mnPosition += n;
        return true;
    }

    // Fill characters are single-byte, so a run of them stores what one piece per character
    // would: as many as fit, the rest refused.
    bool Fill(char c, int n)
    {
        if (mbOverflow)
            return true;
        const size_t nRoom  = mnCapacity ? mnCapacity - 1 - mnPosition : 0;
        const size_t nCount = static_cast<size_t>(n);
        const size_t nStore = nCount <= nRoom ? nCount : nRoom;
        std::memset(mpDestination + mnPosition, c, nStore);
        mnPosition += nStore;
        mbOverflow = nCount > nRoom;
        return true;
    }
};

template <typename T, typename Sink>
class Formatter
{
public:
    Formatter(Sink& sink, va_list* pArguments) : mSink(sink), mpArguments(pArguments) {}

    int Run(const T* pFormat);

private:
    const T* Parse(const T* p, FormatData& fd, int& nConversion, bool& bValid);
    // Fetches the argument of the conversion and formats it into mBuffer (or mFloatText).
    // Returns false when the conversion cannot be performed.
    bool Convert(FormatData& fd, int nConversion, bool bValid, const T*& pText, int& nLength);
    bool ConvertInteger(const FormatData& fd, int nConversion, bool bValid, const T*& pText,
                        int& nLength);
    bool ConvertString(const FormatData& fd, bool bValid, const T*& pText, int& nLength);
    void StoreCount(const FormatData& fd, bool bValid);

    bool Write(const T* p, size_t n)
    {
        if (n == 0)
            return true;
        if (!mSink.Write(p, n))
            return false;
        mnCount += static_cast<int64_t>(n);
        return true;
    }

    bool Fill(T c, int n)
    {
        if (n <= 0)
            return true;
        if (!mSink.Fill(c, n))
            return false;
        mnCount += n;
        return true;
    }

    bool WriteField(const FormatData& fd, const T* pText, int nLength);

    Sink&    mSink;
    va_list* mpArguments;
    int64_t          mnCount = 0;

    T mBuffer[kConversionBufferCapacity];
    T mFloatText[kFloatTextSize];
};

template <typename T, typename Sink>
int Formatter<T, Sink>::Run(const T* pFormat)
{
    if (!mSink.Begin() || !pFormat)
    {
        mSink.End();
        return -1;
    }

    const T* p = pFormat;
    while (*p)
    {
        const T* pRun = p;
        p             = FindPercent(p);
        if (!Write(pRun, static_cast<size_t>(p - pRun)))
            goto aborted;
        if (!*p)
            break;

        const T* const pConversion = p++;
        if (*p == '%')
        {
            if (!Write(p++, 1))
                goto aborted;
            continue;
        }

        FormatData fd;
        int        nConversion = 0;
        bool       bValid      = true;
        p = Parse(p, fd, nConversion, bValid);

        const T* pText   = nullptr;
        int      nLength = 0;
        if (Convert(fd, nConversion, bValid, pText, nLength))
        {
            if (!WriteField(fd, pText, nLength))
                goto aborted;
        }
        else if (!Write(pConversion, static_cast<size_t>(p - pConversion)))
            goto aborted;
    }

    mSink.End();
    return mnCount > INT_MAX ? -1 : static_cast<int>(mnCount);

aborted:
    mSink.End();
    return -1;
}

template <typename T, typename Sink>
const T* Formatter<T, Sink>::Parse(const T* p, FormatData& fd, int& nConversion, bool& bValid)
{
    fd.mnAlignment        = kAlignmentRight;
    fd.mnSign             = kSignMinus;
    fd.mbAlternativeForm  = false;
    fd.mnWidth            = 0;
    fd.mnPrecision        = kNoPrecision;
    fd.mModifier          = kModifierNone;
    fd.mnType             = 0;
    fd.mDecimalPoint      = '.';
    fd.mbDisplayThousands = false;
    fd.mThousandsSeparator = ',';

    // The commonest conversions ("%s", "%d") carry nothing between '%' and the letter.
    if (CharClassOf(*p) & kClassPlain)
        goto conversion;

    for (;; ++p)
    {
        if (*p == '-')
            fd.mnAlignment = kAlignmentLeft;
        else if (*p == '+')
            fd.mnSign = kSignMinusPlus;
        else if (*p == ' ')
        {
            if (fd.mnSign != kSignMinusPlus)
                fd.mnSign = kSignMinusSpace;
        }
        else if (*p == '#')
            fd.mbAlternativeForm = true;
        else if (*p == '0')
        {
            if (fd.mnAlignment != kAlignmentLeft)
                fd.mnAlignment = kAlignmentZeroFill;
        }
        else if (*p == '\'')
            fd.mbDisplayThousands = true;
        else
            break;
    }

    // Digit runs saturate above every limit, so that no count overflows.
    if (*p == '*')
    {
        const int nWidth = va_arg(*mpArguments, int);
        ++p;
        if (nWidth < 0)
        {
            fd.mnAlignment = kAlignmentLeft;
            fd.mnWidth     = (nWidth < -kMaxWidth) ? kMaxWidth + 1 : -nWidth;
        }
        else
            fd.mnWidth = nWidth;
    }
    else
    {
        for (; *p >= '0' && *p <= '9'; ++p)
            if (fd.mnWidth <= kMaxWidth)
                fd.mnWidth = fd.mnWidth * 10 + (*p - '0');
    }
    if (fd.mnWidth > kMaxWidth)
        bValid = false;

    if (*p == '.')
    {
        ++p;
        fd.mnPrecision = 0;
        if (*p == '*')
        {
            const int nPrecision = va_arg(*mpArguments, int);
            fd.mnPrecision       = nPrecision < 0 ? 0 : nPrecision;
            ++p;
        }
        else
        {
            for (; *p >= '0' && *p <= '9'; ++p)
                if (fd.mnPrecision < 100000000)
                    fd.mnPrecision = fd.mnPrecision * 10 + (*p - '0');
        }
    }

    switch (*p)
    {
        case 'h':
            ++p;
            fd.mModifier = kModifierShort;
            if (*p == 'h')
            {
                ++p;
                fd.mModifier = kModifierChar;
            }
            break;
        case 'l':
            ++p;
            fd.mModifier = kModifierLong;
            if (*p == 'l')
            {
                ++p;
                fd.mModifier = kModifierLongLong;
            }
            break;
        case 'q': ++p; fd.mModifier = kModifierLongLong; break;
        case 'j': ++p; fd.mModifier = kModifierMax_t; break;
        case 'z': ++p; fd.mModifier = kModifierSize_t; break;
        case 't': ++p; fd.mModifier = kModifierPtrdiff_t; break;
        case 'L': ++p; fd.mModifier = kModifierLongDouble; break;
        case 'I':
            ++p;
            if (p[0] == '8')
            {
                p += 1;
                fd.mModifier = kModifierInt8;
            }
            else if (p[0] == '1' && p[1] == '6')
            {
                p += 2;
                fd.mModifier = kModifierInt16;
            }
            else if (p[0] == '3' && p[1] == '2')
            {
                p += 2;
                fd.mModifier = kModifierInt32;
            }
            else if (p[0] == '6' && p[1] == '4')
            {
                p += 2;
                fd.mModifier = kModifierInt64;
            }
            else if (p[0] == '1' && p[1] == '2' && p[2] == '8')
            {
                p += 3;
                fd.mModifier = kModifierInt128;
            }
            else
            {
                // Unknown size: invalid, but the conversion character is still read so that
                // its argument is consumed.
                bValid = false;
                while (*p >= '0' && *p <= '9')
                    ++p;
            }
            break;
        default: break;
    }

conversion:
    nConversion = *p;
    if (!nConversion)
    {
        bValid = false;
        return p; // the format ends inside the conversion
    }
    ++p;

    int type = nConversion;
    if (IsFloatType(type))
    {
        if (fd.mnPrecision == kNoPrecision)
            fd.mnPrecision = 6;
        else if (fd.mnPrecision == 0 && type != 'e' && type != 'E' && type != 'f' && type != 'F')
            fd.mnPrecision = 1; // g and a count significant digits: at least one
    }
    else if (IsIntegerType(type))
    {
        if (fd.mnPrecision == kNoPrecision)
            fd.mnPrecision = 1;
        else if (fd.mnAlignment == kAlignmentZeroFill)
            fd.mnAlignment = kAlignmentRight;
    }
    else if (type == 'c' || type == 'C' || type == 's' || type == 'S')
    {
        if (fd.mnAlignment == kAlignmentZeroFill)
            fd.mnAlignment = kAlignmentRight;
        int nWidth;
        if (fd.mModifier == kModifierLong)
            nWidth = kModifierWChar;
        else if (fd.mModifier == kModifierShort)
            nWidth = kModifierChar;
        else if (fd.mModifier == kModifierInt8 || fd.mModifier == kModifierInt16 ||
                 fd.mModifier == kModifierInt32)
            nWidth = fd.mModifier;
        else if (sizeof(T) == 1)
            nWidth = (type == 'c' || type == 's') ? kModifierChar : kModifierWChar;
        else
            nWidth = (type == 's') ? kModifierWChar : kModifierChar;
        fd.mModifier = nWidth;
    }
    else if (type == 'p')
    {
        type           = 'x';
        fd.mModifier   = kModifierInt64;
        fd.mnPrecision = 2;
    }
    else if (type != 'n')
    {
        nConversion = 0; // not a conversion: no argument
        bValid      = false;
        return p;
    }

    if (fd.mnPrecision > kMaxPrecision && fd.mnPrecision != kNoPrecision && type != 's' &&
        type != 'S')
        bValid = false;
    fd.mnType = type;
    return p;
}

template <typename T, typename Sink>
bool Formatter<T, Sink>::Convert(FormatData& fd, int nConversion, bool bValid, const T*& pText,
                           int& nLength)
{
    const int type = fd.mnType;
    if (nConversion == 0)
        return false;
    if (IsIntegerType(type))
        return ConvertInteger(fd, nConversion, bValid, pText, nLength);
    if (IsFloatType(type))
    {
        // A double whatever the modifier, L included: callers pass doubles to %Lf.
        const double value = va_arg(*mpArguments, double);
        if (!bValid)
            return false;
        nLength = WriteDouble(fd, value, mFloatText);
        pText   = mFloatText;
        return nLength >= 0;
    }
    if (type == 'c' || type == 'C')
    {
        const int c = va_arg(*mpArguments, int);
        if (sizeof(T) == 1 || fd.mModifier == kModifierChar || fd.mModifier == kModifierInt8)
            mBuffer[0] = static_cast<T>(c & 0xFF);
        else
            mBuffer[0] = static_cast<T>(c & 0xFFFF);
        pText   = mBuffer;
        nLength = 1;
        return bValid;
    }
    if (type == 's' || type == 'S')
        return ConvertString(fd, bValid, pText, nLength);
    // n
    StoreCount(fd, bValid);
    pText   = mBuffer;
    nLength = 0;
    return bValid;
}

template <typename T, typename Sink>
bool Formatter<T, Sink>::ConvertInteger(const FormatData& fd, int nConversion, bool bValid,
                                  const T*& pText, int& nLength)
{
    T* const pEnd = mBuffer + kConversionBufferCapacity;
    const bool bSigned = (fd.mnType == 'd' || fd.mnType == 'i');

    if (fd.mModifier == kModifierInt128)
    {
        const unsigned __int128 value = va_arg(*mpArguments, unsigned __int128);
        const bool bNegative = bSigned && static_cast<__int128>(value) < 0;
        const unsigned __int128 magnitude = bNegative ? 0 - value : value;
        if (!bValid)
            return false;
        pText   = WriteInteger(fd, magnitude, bNegative, pEnd);
        nLength = static_cast<int>(pEnd - pText);
        return true;
    }

    uint64_t bits = 0;
    int      nBits = 32;
    if (nConversion == 'p')
    {
        bits  = reinterpret_cast<uintptr_t>(va_arg(*mpArguments, void*));
        nBits = 64;
    }
    else
    {
        switch (fd.mModifier)
        {
            case kModifierChar:
            case kModifierInt8:
                bits  = static_cast<unsigned>(va_arg(*mpArguments, int));
                nBits = 8;
                break;
            case kModifierShort:
            case kModifierInt16:
                bits  = static_cast<unsigned>(va_arg(*mpArguments, int));
                nBits = 16;
                break;
            // 64-bit values: long, long long, and the sizes of intmax_t, size_t and ptrdiff_t.
            case kModifierLong:
            case kModifierLongLong:
            case kModifierInt64:
            case kModifierMax_t:
            case kModifierSize_t:
            case kModifierPtrdiff_t:
                static_assert(sizeof(size_t) == 8 && sizeof(ptrdiff_t) == 8 && sizeof(long) == 8);
                bits  = va_arg(*mpArguments, unsigned long long);
                nBits = 64;
                break;
            // L: 64 bits for the signed conversions, an int for the unsigned ones.
            case kModifierLongDouble:
                if (bSigned)
                {
                    bits  = va_arg(*mpArguments, unsigned long long);
                    nBits = 64;
                }
                else
                    bits = va_arg(*mpArguments, unsigned);
                break;
            default:
                bits = va_arg(*mpArguments, unsigned);
                break;
        }
    }
    if (!bValid)
        return false;

    bool bNegative = false;
    if (nBits < 64)
    {
        const uint64_t signBit = uint64_t(1) << (nBits - 1);
        bits &= (signBit << 1) - 1;
        if (bSigned && (bits & signBit))
        {
            bNegative = true;
            bits      = (signBit << 1) - bits;
        }
    }
    else if (bSigned && static_cast<int64_t>(bits) < 0)
    {
        bNegative = true;
        bits      = 0 - bits;
    }
    pText   = WriteInteger(fd, bits, bNegative, pEnd);
    nLength = static_cast<int>(pEnd - pText);
    return true;
}

template <typename T, typename Sink>
bool Formatter<T, Sink>::ConvertString(const FormatData& fd, bool bValid, const T*& pText,
                                 int& nLength)
{
    static constexpr T kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    const int nWidth = fd.mModifier;
    const size_t nLimit = static_cast<size_t>(fd.mnPrecision);

    if (nWidth == kModifierChar || nWidth == kModifierInt8)
    {
        const char* pSource = va_arg(*mpArguments, const char*);
        if (!bValid)
            return false;
        if (!pSource)
        {
            pText   = kNull;
            nLength = 6;
            return true;
        }
        if constexpr (sizeof(T) == 1)
        {
            pText   = pSource;
            nLength = static_cast<int>(Strnlen(pSource, nLimit < INT_MAX ? nLimit : INT_MAX));
            return true;
        }
        else
        {
            nLength = ConvertFromUtf8(pSource, fd.mnPrecision, mBuffer);
            pText   = mBuffer;
            return nLength >= 0;
        }
    }
    if (nWidth == kModifierWChar || nWidth == kModifierInt16)
    {
        const char16_t* pSource = va_arg(*mpArguments, const char16_t*);
        if (!bValid)
            return false;
        if (!pSource)
        {
            pText   = kNull;
            nLength = 6;
            return true;
        }
        if constexpr (sizeof(T) == 2)
        {
            pText   = pSource;
            nLength = static_cast<int>(Strnlen(pSource, nLimit < INT_MAX ? nLimit : INT_MAX));
            return true;
        }
        else
        {
            nLength = ConvertToUtf8(pSource, fd.mnPrecision, mBuffer);
            pText   = mBuffer;
            return nLength >= 0;
        }
    }
    // 32-bit
    const char32_t* pSource = va_arg(*mpArguments, const char32_t*);
    if (!bValid)
        return false;
    if (!pSource)
    {
        pText   = kNull;
        nLength = 6;
        return true;
    }
    if constexpr (sizeof(T) == 1)
        nLength = ConvertToUtf8(pSource, fd.mnPrecision, mBuffer);
    else
        nLength = ConvertFromUtf32(pSource, fd.mnPrecision, mBuffer);
    pText = mBuffer;
    return nLength >= 0;
}

template <typename T, typename Sink>
void Formatter<T, Sink>::StoreCount(const FormatData& fd, bool bValid)
{
    void* pTarget = va_arg(*mpArguments, void*);
    if (!bValid || !pTarget)
        return;
    switch (fd.mModifier)
    {
        case kModifierChar:
        case kModifierInt8: *static_cast<int8_t*>(pTarget) = static_cast<int8_t>(mnCount); break;
        case kModifierShort:
        case kModifierInt16: *static_cast<int16_t*>(pTarget) = static_cast<int16_t>(mnCount); break;
        case kModifierLong:
        case kModifierLongLong:
        case kModifierMax_t:
        case kModifierSize_t:
        case kModifierPtrdiff_t:
        case kModifierInt64: *static_cast<int64_t*>(pTarget) = mnCount; break;
        default: *static_cast<int32_t*>(pTarget) = static_cast<int32_t>(mnCount); break;
    }
}

template <typename T, typename Sink>
bool Formatter<T, Sink>::WriteField(const FormatData& fd, const T* pText, int nLength)
{
    const int nFill = fd.mnWidth > nLength ? fd.mnWidth - nLength : 0;
    if (fd.mnType == 'n')
        return true;
    switch (fd.mnAlignment)
    {
        case kAlignmentLeft:
            return Write(pText, static_cast<size_t>(nLength)) && Fill(' ', nFill);
        case kAlignmentZeroFill:
            // A sign goes before the zeros, a "0x" prefix after them.
            if (nFill > 0 && nLength > 0 && (pText[0] == '-' || pText[0] == '+' || pText[0] == ' '))
            {
                if (!Write(pText, 1))
                    return false;
                ++pText;
                --nLength;
            }
            return Fill('0', nFill) && Write(pText, static_cast<size_t>(nLength));
        default:
            return Fill(' ', nFill) && Write(pText, static_cast<size_t>(nLength));
    }
}

template <typename T>
int Vcprintf(WriteFunction<T> pWriter, void* pContext, const T* pFormat, va_list arguments)
{
    WriterSink<T> sink{pWriter, pContext};
    va_list       copy;
    va_copy(copy, arguments);
    Formatter<T, WriterSink<T>> formatter(sink, &copy);
    const int nResult = formatter.Run(pFormat);
    va_end(copy);
    return nResult;
}

} // namespace

int FormatToString8(char* pDestination, size_t nCapacity, const char* pFormat, va_list* pArguments)
{
    StringSink8 sink{pDestination, 0, pDestination ? nCapacity : 0, false};
    Formatter<char, StringSink8> formatter(sink, pArguments);
    const int nResult = formatter.Run(pFormat);
    if (sink.mnCapacity)
        pDestination[sink.mnPosition] = 0;
    return nResult;
}

} // namespace SprintfLocal

int Vcprintf(WriteFunction8 pWriteFunction8, void* pContext, const char* pFormat,
             va_list arguments)
{
    return SprintfLocal::Vcprintf<char>(pWriteFunction8, pContext, pFormat, arguments);
}

int Vcprintf(WriteFunction16 pWriteFunction16, void* pContext, const char16_t* pFormat,
             va_list arguments)
{
    return SprintfLocal::Vcprintf<char16_t>(pWriteFunction16, pContext, pFormat, arguments);
}

} // namespace StdC
} // namespace Korv
