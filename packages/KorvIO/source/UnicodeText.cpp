/*
 * Converts text between UTF-8, UTF-16 and UTF-32 one code point at a time. The Convert overloads
 * differ only in the decoder and encoder they hand to ConvertWith, which owns the capacity,
 * termination and counting rules. Decoders report units used, 0 for the end of the text or a
 * negative number for malformed input, and that result alone steers the loop. No state is kept
 * between calls.
 */
#include "UnicodeText.h"

namespace Korv {
namespace IO {
namespace UnicodeText {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Sequence length by lead byte: 0 marks a byte that cannot start a sequence.
int Utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 or 0xC1 could only begin an overlong form of a
    // value below 0x80.
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    // Lead bytes from 0xF5 up would encode values above U+10FFFF.
    if (lead < 0xF5)
        return 4;
    return 0;
}

// Both tables are indexed by sequence length: a decoded value must be at least the minimum and
// below the limit. E0 80 80 gives 0, under 0x800, and F4 90 80 80 gives 0x110000, which is the
// limit itself.
constexpr char32_t kMinimumValue[5] = {0, 0, 0x80, 0x800, 0x10000};
constexpr char32_t kLimitValue[5] = {0, 0x80, 0x800, 0x10000, 0x110000};

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Shared shape of the bounded conversions: decode one source character at a time with
// `decode(position, remaining, c)` (returns units used, 0 at the end, -1 when malformed) and
// encode it with `encode(c, units)`.
template <typename Dst, int MaxUnits, typename Decode, typename Encode>
size_t ConvertWith(Dst* dst, size_t capacity, size_t srcLength, Decode decode, Encode encode)
{
    size_t needed = 0;
    size_t consumed = 0;
    bool writing = dst && capacity > 0;
    for (;;)
    {
        char32_t c = 0;
        // The sentinel is passed on unreduced, so a terminated source ends only when the decoder
        // meets its zero unit.
        const size_t remaining = srcLength == kNullTerminated ? kNullTerminated : srcLength - consumed;
        if (remaining == 0)
            break;
        const int used = decode(consumed, remaining, c);
        if (used < 0)
        {
            // While writing is true, needed is below capacity, so the terminator has room; the
            // characters before the malformed one stay in dst.
            if (writing)
                dst[needed] = 0;
            return kConversionError;
        }
        if (used == 0)
            break;
        consumed += static_cast<size_t>(used);
        Dst units[MaxUnits];
        const int count = encode(c, units);
        // The strict comparison keeps one unit for the terminator. With capacity 7 and 5 units
        // written, a surrogate pair makes 5 + 2 = 7 and is left out.
        if (writing && needed + static_cast<size_t>(count) < capacity)
        {
            for (int i = 0; i < count; ++i)
                dst[needed + static_cast<size_t>(i)] = units[i];
        }
        else if (writing)
        {
            // Terminates at the last whole character and stops writing for good, so a shorter
            // character later cannot slip in after the gap; the loop goes on only to count.
            dst[needed] = 0;
            writing = false;
        }
        needed += static_cast<size_t>(count);
    }
    if (writing)
        dst[needed] = 0;
    return needed;
}

} // namespace

int DecodeUtf8(const char* text, size_t avail, char32_t& c)
{
    if (avail == 0)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (p[0] < 0x80)
    {
        c = p[0];
        return p[0] ? 1 : 0;
    }
    const int length = Utf8Length(p[0]);
    // In a terminated text avail is huge, so a cut sequence is caught below instead: the zero byte
    // is no continuation byte, and the loop stops there without reading beyond it.
    if (length == 0 || static_cast<size_t>(length) > avail)
        return -1;
    // The shift leaves only the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3 and
    // 0x07 for 4.
    char32_t value = p[0] & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i)
    {
        if (p[i] < 0x80 || p[i] >= 0xC0)
            return -1;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < kMinimumValue[length] || value >= kLimitValue[length])
        return 0;
    c = value;
    return length;
}

int EncodeUtf8(char32_t c, char* out)
{
    if (c > kMaxCodePoint)
        c = kReplacement;
    if (c < 0x80)
    {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800)
    {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000)
    {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

int EncodeUtf16(char32_t c, char16_t* out)
{
    if (c > kMaxCodePoint)
        c = kReplacement;
    if (c < 0x10000)
    {
        out[0] = static_cast<char16_t>(c);
        return 1;
    }
    // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give 0xD83D and lower ten bits 0x200 give
    // 0xDE00.
    c -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 | (c >> 10));
    out[1] = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    return 2;
}

int DecodeUtf16(const char16_t* text, size_t avail, char32_t& c)
{
    if (avail == 0 || text[0] == 0)
        return 0;
    c = text[0];
    // The avail test comes first so that text[1] is not read past a bounded source. An unpaired
    // surrogate falls through and is returned as its own value.
    if (IsHighSurrogate(c) && avail > 1 && IsLowSurrogate(text[1]))
    {
        c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[1]) - 0xDC00);
        return 2;
    }
    return 1;
}

size_t Convert(char* dst, const char16_t* src, size_t capacity, size_t srcLength)
{
    if (!src)
        return 0;
    return ConvertWith<char, 4>(
        dst, capacity, srcLength,
        [src](size_t at, size_t remaining, char32_t& c) { return DecodeUtf16(src + at, remaining, c); },
        EncodeUtf8);
}

size_t Convert(char* dst, const char32_t* src, size_t capacity, size_t srcLength)
{
    if (!src)
        return 0;
    return ConvertWith<char, 4>(
        dst, capacity, srcLength,
        [src](size_t at, size_t, char32_t& c) {
            // No range check is needed here, as EncodeUtf8 replaces values above U+10FFFF.
            c = src[at];
            return c ? 1 : 0;
        },
        EncodeUtf8);
}

size_t Convert(char16_t* dst, const char* src, size_t capacity, size_t srcLength)
{
    if (!src)
        return 0;
    return ConvertWith<char16_t, 2>(
        dst, capacity, srcLength,
        [src](size_t at, size_t remaining, char32_t& c) { return DecodeUtf8(src + at, remaining, c); },
        EncodeUtf16);
}

size_t Convert(char32_t* dst, const char* src, size_t capacity, size_t srcLength)
{
    if (!src)
        return 0;
    return ConvertWith<char32_t, 1>(
        dst, capacity, srcLength,
        [src](size_t at, size_t remaining, char32_t& c) { return DecodeUtf8(src + at, remaining, c); },
        [](char32_t c, char32_t* out) {
            out[0] = c;
            return 1;
        });
}

size_t Convert(char* dst, const char* src, size_t capacity, size_t srcLength)
{
    if (!src)
        return 0;
    // Whole characters only, so a cut copy is still valid UTF-8; bytes that do not decode are
    // copied one by one as they stand.
    return ConvertWith<char, 4>(
        dst, capacity, srcLength,
        [src](size_t at, size_t remaining, char32_t& c) {
            // The zero byte is tested before decoding because DecodeUtf8 also returns 0 for
            // overlong forms, which must be copied here and not end the text.
            if (src[at] == 0)
                return 0;
            const int used = DecodeUtf8(src + at, remaining, c);
            if (used > 0)
                return used;
            // The top bit marks a raw byte for the encoder. Decoded characters stay below
            // 0x110000, so they cannot carry it: byte 0xC0 travels as 0x800000C0 and comes out as
            // 0xC0.
            c = 0x80000000u | static_cast<unsigned char>(src[at]);
            return 1;
        },
        [](char32_t c, char* out) {
            if (c & 0x80000000u)
            {
                out[0] = static_cast<char>(c & 0xFF);
                return 1;
            }
            return EncodeUtf8(c, out);
        });
}

} // namespace UnicodeText
} // namespace IO
} // namespace Korv
