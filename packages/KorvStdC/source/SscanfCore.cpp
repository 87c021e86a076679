// The scanf engine, one template for the 8-bit and the 16-bit form.

#include <KorvStdC/Sscanf.h>

#include "SscanfLocal.h"
#include "SscanfUtf8.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace Korv {
namespace StdC {

using namespace ScanfLocal;

namespace {

// A NaN read from text: all payload bits set; a '-' sets the sign bit too.
constexpr uint64_t kNaNBits = 0x7FFFFFFFFFFFFFFFull;

// Outcome of one conversion.
enum class Outcome
{
    kConverted,  // characters read; a field assigned unless suppressed (or %n)
    kFailed,     // nothing (valid) read: the scan stops
    kUtf8Error,  // malformed UTF-8 into a wide destination: the whole call answers -1
};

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
bool IsSpace(int c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0;
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool IsAlnum(int c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Value of c as a digit of any base up to 36; 99 for anything else.
int DigitValue(int c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

int LowerAscii(int c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

void SkipSpace(Input& input)
{
    int c;
    do
        c = input.Read();
    while (IsSpace(c));
    input.Unread(c);
}

template <typename Char>
unsigned Unit(Char c)
{
    if constexpr (sizeof(Char) == 1)
        return static_cast<unsigned char>(c);
    else
        return static_cast<char16_t>(c);
}

// Width of the c, s and [ elements in bytes, by modifier; ownSize is the engine's own.
int ElementSize(int modifier, bool upperCase, int ownSize)
{
    switch (modifier)
    {
    case kModifierh:
    case kModifierI8:
        return 1;
    case kModifierl:
    case kModifierI16:
        return 2;
    case kModifierI32:
        return 4;
    default:
        // Without a modifier lower case is the engine's own width and upper case the other.
        if (upperCase)
            return ownSize == 1 ? 2 : 1;
        return ownSize;
    }
}

// The set of a '[' conversion, from just after the '[' to just after its ']'. Returns null
// when the closing ']' is missing.
template <typename Char>
const Char* ParseSet(const Char* p, FormatData& fd)
{
    bool negated = false;
    if (Unit(*p) == '^')
    {
        negated = true;
        ++p;
    }
    if (Unit(*p) == ']') // a ']' first is a member
    {
        fd.AddToSet(']');
        ++p;
    }
    while (*p != 0 && Unit(*p) != ']')
    {
        const unsigned first = Unit(*p++);
        // A '-' between two members makes a range; first, last or before ']' it is a member.
        if (Unit(p[0]) == '-' && p[1] != 0 && Unit(p[1]) != ']')
        {
            const unsigned last = Unit(p[1]);
            p += 2;
            if (last < first)
                fd.AddToSet(first); // a reversed range stands for its first character only
            else
                for (unsigned c = first; c <= last && c <= 255; ++c)
                    fd.AddToSet(c);
        }
        else
            fd.AddToSet(first);
    }
    if (*p == 0)
        return nullptr;
    if (negated)
    {
        for (uint32_t& word : fd.mCharBitmap)
            word = ~word;
        fd.mbSetNegated = true;
    }
    return p + 1;
}

// Parses one conversion from just after its '%'; returns the format position after it.
// fd.mnType stays 0 when the conversion is invalid.
template <typename Char>
const Char* ParseFormat(const Char* p, FormatData& fd)
{
    if (Unit(*p) == '%')
    {
        fd.mnType = '%';
        return p + 1;
    }

    if (Unit(*p) == '*')
    {
        // Suppression takes the place of a width: a '*' cannot be followed by one.
        fd.mbSkipAssignment = true;
        ++p;
    }
    else if (IsDigit(Unit(*p)))
    {
        int64_t width = 0;
        while (IsDigit(Unit(*p)))
        {
            width = width * 10 + (Unit(*p++) - '0');
            if (width > FormatData::kWidthNone)
                width = FormatData::kWidthNone;
        }
        fd.mnWidth = static_cast<int>(width);
        fd.mbWidthSpecified = true;
    }

    switch (Unit(*p))
    {
    case 'h':
        ++p;
        fd.mnModifier = kModifierh;
        if (Unit(*p) == 'h')
        {
            ++p;
            fd.mnModifier = kModifierhh;
        }
        break;
    case 'l':
        ++p;
        fd.mnModifier = kModifierl;
        if (Unit(*p) == 'l')
        {
            ++p;
            fd.mnModifier = kModifierll;
        }
        break;
    case 'j':
        ++p;
        fd.mnModifier = kModifierj;
        break;
    case 'z':
        ++p;
        fd.mnModifier = kModifierz;
        break;
    case 't':
        ++p;
        fd.mnModifier = kModifiert;
        break;
    case 'L':
        ++p;
        fd.mnModifier = kModifierL;
        break;
    case 'I':
    {
        static const struct
        {
            const char* digits;
            int modifier;
        } kSized[] = {{"8", kModifierI8},   {"16", kModifierI16},   {"32", kModifierI32},
                      {"64", kModifierI64}, {"128", kModifierI128}};
        ++p;
        for (const auto& sized : kSized)
        {
            int n = 0;
            while (sized.digits[n] != 0 && Unit(p[n]) == static_cast<unsigned>(sized.digits[n]))
                ++n;
            if (sized.digits[n] == 0)
            {
                p += n;
                fd.mnModifier = sized.modifier;
                break;
            }
        }
        if (fd.mnModifier == kModifierNone)
            return p; // 'I' without its size: invalid
        break;
    }
    default:
        break;
    }

    const unsigned type = Unit(*p);
    switch (type)
    {
    case 'a': case 'A': case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
    case 'n':
        fd.mnType = static_cast<int>(type);
        return p + 1;

    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'b':
        if (fd.mnModifier == kModifierL)
            fd.mnModifier = kModifierNone; // L means nothing to an integer
        fd.mnType = static_cast<int>(type);
        return p + 1;

    case 'p':
        fd.mnModifier = kModifierI64;
        fd.mnType = 'p';
        return p + 1;

    case 'c': case 'C':
        fd.mnElementSize = ElementSize(fd.mnModifier, type == 'C', sizeof(Char));
        fd.mnType = 'c';
        return p + 1;

    case 's': case 'S':
        fd.mnElementSize = ElementSize(fd.mnModifier, type == 'S', sizeof(Char));
        // Everything but the whitespace 0x09-0x0D and 0x20, and every unit above 255.
        for (uint32_t& word : fd.mCharBitmap)
            word = ~0u;
        for (unsigned c = 0x09; c <= 0x0D; ++c)
            fd.mCharBitmap[c >> 5] &= ~(1u << (c & 31));
        fd.mCharBitmap[0x20 >> 5] &= ~(1u << (0x20 & 31));
        fd.mbSetNegated = true;
        fd.mnType = 's';
        return p + 1;

    case '[':
    {
        fd.mnElementSize = ElementSize(fd.mnModifier, false, sizeof(Char));
        const Char* next = ParseSet(p + 1, fd);
        if (next == nullptr)
            return p;
        fd.mnType = '[';
        return next;
    }

    default:
        return p; // unknown conversion: invalid
    }
}

// ---- Integers -------------------------------------------------------------------------

struct IntegerValue
{
    uint64_t value = 0;  // accumulated modulo 2^64, negated for '-'
    bool negative = false;
};

// Reads an integer in the given base (0: chosen by prefix). Fails on a bad base, a width of
// 0, or when no digit was read.
bool ReadUint64(Input& input, int base, int width, IntegerValue& out)
{
    if (base == 1 || base > 36 || width == 0)
        return false;

    SkipSpace(input); // leading whitespace does not count against the width

    int c = input.Read();
    if (c == '+' || c == '-')
    {
        out.negative = c == '-';
        if (--width == 0)
            return false;
        c = input.Read();
    }

    bool anyDigit = false;
    if ((base == 0 || base == 16) && c == '0')
    {
        anyDigit = true; // a lone '0' is a number of its own
        if (--width == 0)
            return true;
        c = input.Read();
        if (c == 'x' || c == 'X')
        {
            base = 16;
            anyDigit = false; // the prefix needs a digit after it
            if (--width == 0)
                return false;
            c = input.Read();
        }
        else if (base == 0)
            base = 8;
    }
    if (base == 0)
        base = 10;

    // No clamping: the value wraps modulo 2^64 and is later truncated to its destination.
    uint64_t value = 0;
    bool widthUsed = false;
    for (;;)
    {
        const int digit = DigitValue(c);
        if (digit >= base)
            break;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        anyDigit = true;
        if (--width == 0)
        {
            widthUsed = true;
            break;
        }
        c = input.Read();
    }
    if (!widthUsed)
        input.Unread(c);
    out.value = out.negative ? 0 - value : value;
    return anyDigit;
}

// Stores an integer by modifier; values wider than the destination are truncated.
void StoreInteger(void* dest, int modifier, const IntegerValue& v)
{
    switch (modifier)
    {
    case kModifierNone:
    case kModifierI32:
        *static_cast<int32_t*>(dest) = static_cast<int32_t>(v.value);
        break;
    case kModifierhh:
    case kModifierI8:
        *static_cast<int8_t*>(dest) = static_cast<int8_t>(v.value);
        break;
    case kModifierh:
    case kModifierI16:
        *static_cast<int16_t*>(dest) = static_cast<int16_t>(v.value);
        break;
    case kModifierl:
    case kModifierll:
    case kModifierI64:
    // intmax_t, size_t and ptrdiff_t are all 64 bits wide here.
    case kModifierj:
    case kModifierz:
    case kModifiert:
        *static_cast<int64_t*>(dest) = static_cast<int64_t>(v.value);
        break;
    case kModifierI128:
    {
        // The 64-bit value, widened as signed after a '-' and as unsigned otherwise, so that
        // every magnitude the 64-bit accumulation holds keeps its value.
        const unsigned __int128 wide =
            v.negative ? static_cast<unsigned __int128>(static_cast<__int128>(static_cast<int64_t>(v.value)))
                       : static_cast<unsigned __int128>(v.value);
        *static_cast<unsigned __int128*>(dest) = wide;
        break;
    }
    default:
        break;
    }
}

int BaseOf(int type)
{
    switch (type)
    {
    case 'x': case 'X': case 'p':
        return 16;
    case 'b':
        return 2;
    case 'o':
        return 8;
    case 'i':
        return 0;
    default:
        return 10;
    }
}

// ---- Floating point ------------------------------------------------------------------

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

// Reads characters while the width lasts; -2 once it has run out (nothing is read then).
class WidthReader
{
public:
    static constexpr int kWidthOut = -2;

    WidthReader(Input& input, int width) : mInput(input), mnWidth(width) {}

    int Next()
    {
        if (mnWidth <= 0)
            return kWidthOut;
        --mnWidth;
        return mInput.Read();
    }
    // Pushes back the last character read, unless the width had run out before it.
    void PushBack(int c)
    {
        if (c != kWidthOut)
            mInput.Unread(c);
    }

private:
    Input& mInput;
    int mnWidth;
};

// Matches the rest of a word (lower case) without regard to case; pushes back a mismatch.
bool MatchWord(WidthReader& reader, const char* rest)
{
    for (; *rest != 0; ++rest)
    {
        const int c = reader.Next();
        if (LowerAscii(c) != *rest)
        {
            reader.PushBack(c);
            return false;
        }
    }
    return true;
}

bool ReadDouble(Input& input, int width, char decimalPoint, FloatValue& out)
{
    SkipSpace(input);
    WidthReader reader(input, width);

    int c = reader.Next();
    if (c == '+' || c == '-')
    {
        out.negative = c == '-';
        c = reader.Next();
    }

    if (LowerAscii(c) == 'i')
    {
        // INF or INFINITY; a partial word fails.
        if (!MatchWord(reader, "nf"))
            return false;
        c = reader.Next();
        if (LowerAscii(c) == 'i')
        {
            if (!MatchWord(reader, "nity"))
                return false;
        }
        else
            reader.PushBack(c);
        out.kind = FloatValue::kInfinity;
        return true;
    }
    if (LowerAscii(c) == 'n')
    {
        // NAN, optionally with up to 32 letters and digits in parentheses.
        if (!MatchWord(reader, "an"))
            return false;
        c = reader.Next();
        if (c == '(')
        {
            int count = 0;
            for (;;)
            {
                c = reader.Next();
                if (c == ')')
                    break;
                if (!IsAlnum(c) || ++count > 32)
                {
                    reader.PushBack(c);
                    return false;
                }
            }
        }
        else
            reader.PushBack(c);
        out.kind = FloatValue::kNaN;
        return true;
    }

    bool anyDigit = false;
    while (IsDigit(c))
    {
        out.digits.AddIntegerDigit(c - '0');
        anyDigit = true;
        c = reader.Next();
    }
    if (c == decimalPoint)
    {
        c = reader.Next();
        while (IsDigit(c))
        {
            out.digits.AddFractionDigit(c - '0');
            anyDigit = true;
            c = reader.Next();
        }
    }
    if (!anyDigit)
    {
        reader.PushBack(c);
        return false;
    }
    if (c == 'e' || c == 'E')
    {
        c = reader.Next();
        bool negativeExponent = false;
        if (c == '+' || c == '-')
        {
            negativeExponent = c == '-';
            c = reader.Next();
        }
        if (!IsDigit(c)) // an exponent needs a digit
        {
            reader.PushBack(c);
            return false;
        }
        // Beyond a million the value is infinity or zero whatever the digits; stop growing
        // there so that no length of input can overflow the exponent.
        int64_t exponent = 0;
        while (IsDigit(c))
        {
            if (exponent < 1000000)
                exponent = exponent * 10 + (c - '0');
            c = reader.Next();
        }
        out.digits.AddExponent(negativeExponent ? -exponent : exponent);
    }
    reader.PushBack(c);
    return true;
}

template <typename T>
T FloatResult(const FloatValue& v)
{
    T magnitude;
    switch (v.kind)
    {
    case FloatValue::kInfinity:
        magnitude = std::numeric_limits<T>::infinity();
        break;
    case FloatValue::kNaN:
        return static_cast<T>(std::bit_cast<double>(v.negative ? kNaNBits | (1ull << 63) : kNaNBits));
    default:
        if constexpr (sizeof(T) == sizeof(float))
            magnitude = v.digits.ToFloat();
        else
            magnitude = static_cast<T>(v.digits.ToDouble());
        break;
    }
    return v.negative ? -magnitude : magnitude; // the sign is applied last
}

void StoreFloat(void* dest, int modifier, const FloatValue& v)
{
    switch (modifier)
    {
    case kModifierl:
        *static_cast<double*>(dest) = FloatResult<double>(v);
        break;
    case kModifierL:
        // The double-precision result, in the caller's long double.
        *static_cast<long double*>(dest) = FloatResult<long double>(v);
        break;
    default:
        *static_cast<float*>(dest) = FloatResult<float>(v);
        break;
    }
}

// ---- Characters, strings and sets ----------------------------------------------------

void StoreElement(void* dest, int elementSize, int64_t index, uint32_t value)
{
    switch (elementSize)
    {
    case 1:
        static_cast<char*>(dest)[index] = static_cast<char>(value);
        break;
    case 2:
        static_cast<char16_t*>(dest)[index] = static_cast<char16_t>(value);
        break;
    default:
        static_cast<char32_t*>(dest)[index] = static_cast<char32_t>(value);
        break;
    }
}

// c: exactly width characters (default 1), no whitespace skipped, no decoding, no terminator.
Outcome ReadChars(Input& input, const FormatData& fd, void* dest)
{
    const int width = fd.mbWidthSpecified ? fd.mnWidth : 1;
    int count = 0;
    while (count < width)
    {
        const int c = input.Read();
        if (c < 0)
        {
            input.Unread(c);
            break;
        }
        if (dest != nullptr)
            StoreElement(dest, fd.mnElementSize, count, static_cast<uint32_t>(c));
        ++count;
    }
    return count > 0 ? Outcome::kConverted : Outcome::kFailed;
}

// s and [: characters of the set while the width (in stored elements) lasts, then a
// terminator.
template <typename Char>
Outcome ReadString(Input& input, const FormatData& fd, void* dest)
{
    if (fd.mnType == 's')
        SkipSpace(input);

    int64_t stored = 0; // elements
    while (stored < fd.mnWidth)
    {
        const int c = input.Read();
        if (c < 0 || !fd.InSet(c))
        {
            input.Unread(c);
            break;
        }

        if constexpr (sizeof(Char) == 1)
        {
            if (fd.mnElementSize == 1 || c < 0x80)
            {
                if (dest != nullptr)
                    StoreElement(dest, fd.mnElementSize, stored, static_cast<uint32_t>(c));
                ++stored;
                continue;
            }
            // A UTF-8 sequence becomes one wide element, or a surrogate pair of 16-bit ones;
            // only its lead byte met the set. A pair that would overrun the width stays in
            // the input.
            const int length = Utf8SequenceLength(static_cast<unsigned char>(c));
            if (length == 0)
                return Outcome::kUtf8Error;
            if (length == 4 && fd.mnElementSize == 2 && stored + 2 > fd.mnWidth)
            {
                input.Unread(c);
                break;
            }
            char sequence[4];
            sequence[0] = static_cast<char>(c);
            for (int i = 1; i < length; ++i)
            {
                const int next = input.Read();
                if (next < 0)
                    return Outcome::kUtf8Error;
                sequence[i] = static_cast<char>(next);
            }
            uint32_t elements[2];
            const int count = DecodeUtf8Sequence(sequence, length, fd.mnElementSize, elements);
            if (count == 0)
                return Outcome::kUtf8Error;
            for (int i = 0; i < count; ++i)
            {
                if (dest != nullptr)
                    StoreElement(dest, fd.mnElementSize, stored, elements[i]);
                ++stored;
            }
        }
        else
        {
            if (fd.mnElementSize == 2)
            {
                if (dest != nullptr)
                    StoreElement(dest, 2, stored, static_cast<uint32_t>(c));
                ++stored;
                continue;
            }
            // Into UTF-8 or 32-bit text a surrogate pair is one character (4 UTF-8 bytes, one
            // code point); only its first unit met the set. A character whose UTF-8 bytes
            // would overrun the width stays in the input, so that no more than width bytes
            // are ever stored; a high surrogate is taken only with room for a whole pair.
            if (fd.mnElementSize == 1)
            {
                const int64_t room = fd.mnWidth - stored;
                const int need = c < 0x80 ? 1 : c < 0x800 ? 2 : IsHighSurrogate(c) ? 4 : 3;
                if (need > room)
                {
                    input.Unread(c);
                    break;
                }
            }
            char16_t units[2] = {static_cast<char16_t>(c), 0};
            int count = 1;
            if (IsHighSurrogate(c))
            {
                const int next = input.Read();
                if (IsLowSurrogate(next))
                    units[count++] = static_cast<char16_t>(next);
                else
                    input.Unread(next); // a lone high surrogate: U+FFFD
            }
            if (fd.mnElementSize == 1)
            {
                char bytes[4];
                const int length = EncodeUtf8(units, count, bytes);
                if (dest != nullptr)
                    for (int i = 0; i < length; ++i)
                        static_cast<char*>(dest)[stored + i] = bytes[i];
                stored += length;
            }
            else
            {
                if (dest != nullptr)
                    StoreElement(dest, 4, stored, ToCodePoint(units, count));
                ++stored;
            }
        }
    }

    if (stored == 0)
        return Outcome::kFailed;
    if (dest != nullptr)
        StoreElement(dest, fd.mnElementSize, stored, 0);
    return Outcome::kConverted;
}

// ---- The engine ----------------------------------------------------------------------

template <typename Char>
Outcome Convert(Input& input, const FormatData& fd, void* dest)
{
    switch (fd.mnType)
    {
    case 'n':
        if (dest != nullptr && fd.mnModifier != kModifierL)
        {
            IntegerValue consumed;
            consumed.value = static_cast<uint64_t>(input.Consumed());
            StoreInteger(dest, fd.mnModifier, consumed);
        }
        return Outcome::kConverted;

    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'b': case 'p':
    {
        IntegerValue v;
        if (!ReadUint64(input, BaseOf(fd.mnType), fd.mnWidth, v))
            return Outcome::kFailed;
        if (dest != nullptr)
            StoreInteger(dest, fd.mnModifier, v);
        return Outcome::kConverted;
    }

    case 'a': case 'A': case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
    {
        FloatValue v;
        if (!ReadDouble(input, fd.mnWidth, fd.mDecimalPoint, v))
            return Outcome::kFailed;
        if (dest != nullptr)
            StoreFloat(dest, fd.mnModifier, v);
        return Outcome::kConverted;
    }

    case 'c':
        return ReadChars(input, fd, dest);

    default: // 's' and '['
        return ReadString<Char>(input, fd, dest);
    }
}

template <typename Char>
int ScanCore(ReadFunction reader, void* context, const Char* format, va_list* arguments)
{
    Input input(reader, context, sizeof(Char) == 1 ? 0xFF : 0xFFFF);
    reader(kReadActionBegin, static_cast<int>(sizeof(Char)), context);

    int assigned = 0;
    bool utf8Error = false;
    while (format != nullptr && *format != 0)
    {
        const unsigned f = Unit(*format);

        if (IsSpace(static_cast<int>(f)))
        {
            // Any run of format whitespace matches any run of input whitespace, or none.
            while (*format != 0 && IsSpace(static_cast<int>(Unit(*format))))
                ++format;
            SkipSpace(input);
            continue;
        }

        if (f != '%')
        {
            const int c = input.Read();
            if (c != static_cast<int>(f))
            {
                input.Unread(c);
                break;
            }
            ++format;
            continue;
        }

        FormatData fd;
        const Char* next = ParseFormat(format + 1, fd);
        if (fd.mnType == 0)
            break;
        if (fd.mnType == '%')
        {
            SkipSpace(input);
            const int c = input.Read();
            if (c != '%')
            {
                input.Unread(c);
                break;
            }
            format = next;
            continue;
        }

        void* dest = fd.mbSkipAssignment ? nullptr : va_arg(*arguments, void*);
        if (fd.mnType != 'n' && (input.ErrorOccurred() || input.EndReached()))
            break;

        const Outcome outcome = Convert<Char>(input, fd, dest);
        if (outcome == Outcome::kFailed)
            break;
        if (outcome == Outcome::kUtf8Error)
        {
            utf8Error = true;
            break;
        }
        if (dest != nullptr && fd.mnType != 'n')
            ++assigned;
        format = next;
    }

    const bool inputError = assigned == 0 && input.ErrorOccurred();
    reader(kReadActionEnd, 0, context);
    if (utf8Error || inputError)
        return -1;
    return assigned;
}

} // namespace

int VscanfCore(ReadFunction reader, void* context, const char* format, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    const int result = ScanCore(reader, context, format, &copy);
    va_end(copy);
    return result;
}

int VscanfCore(ReadFunction reader, void* context, const char16_t* format, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    const int result = ScanCore(reader, context, format, &copy);
    va_end(copy);
    return result;
}

} // namespace StdC
} // namespace Korv
