// The scanf engine loop, the format parser and the text fields: one template for the 8-bit
// and the 16-bit form.

#include <KorvStdC/Sscanf.h>

#include "SscanfLocal.h"
#include "SscanfUtf8.h"

#include <cstdint>

namespace Korv {
namespace StdC {

using namespace ScanfLocal;

namespace {

// Outcome of one conversion.
enum class Outcome
{
    kConverted,  // characters read; a field assigned unless suppressed (or %n)
    kFailed,     // nothing (valid) read: the scan stops
    kUtf8Error,  // malformed UTF-8 into a wide destination: the whole call answers -1
};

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
