// Conversions between UTF-8, UTF-16 and 32-bit text (declared in String.h). Each one is a
// reader of the source encoding, giving one character at a time, and a writer of the
// destination encoding that applies the capacity rule.

#include <KorvStdC/String.h>

namespace Korv {
namespace StdC {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

inline bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
inline bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

enum class ReadResult
{
    kCharacter, // one character read
    kEnd,       // end of the source: terminator, sourceLength consumed or a quiet stop
    kMalformed, // malformed UTF-8
};

// UTF-8 source. Bytes are examined one at a time and the first bad one stops the reading, so
// a sequence cut by the terminator is never read past it.
class Utf8Reader
{
public:
    Utf8Reader(const char* src, size_t length)
        : mp(reinterpret_cast<const uint8_t*>(src)), mLeft(length)
    {
    }

    ReadResult Next(char32_t& c)
    {
        if (mLeft == 0 || *mp == 0)
            return ReadResult::kEnd;
        const uint8_t lead = *mp;
        if (lead < 0x80)
        {
            c = lead;
            ++mp;
            --mLeft;
            return ReadResult::kCharacter;
        }
        const unsigned length = utf8lengthTable[lead];
        if (length == 0 || mLeft < length)
            return ReadResult::kMalformed;
        uint32_t value = lead;
        for (unsigned i = 1; i < length; ++i)
        {
            const uint8_t b = mp[i];
            if ((b & 0xC0) != 0x80)
                return ReadResult::kMalformed;
            value = value * 64 + b;
        }
        value -= utf8DecodingOffsetTable[length];
        // Overlong forms and values beyond U+10FFFF end the text where they stand.
        if (value < utf8MinimumValueTable[length] || value >= utf8MaximumValueTable[length])
            return ReadResult::kEnd;
        // A surrogate is half of a UTF-16 pair, never a character of its own.
        if (IsSurrogate(value))
            return ReadResult::kMalformed;
        c = value;
        mp += length;
        mLeft -= length;
        return ReadResult::kCharacter;
    }

private:
    const uint8_t* mp;
    size_t mLeft;
};

// UTF-16 source: pairs are joined, a lone surrogate reads as U+FFFD.
class Utf16Reader
{
public:
    Utf16Reader(const char16_t* src, size_t length) : mp(src), mLeft(length) {}

    ReadResult Next(char32_t& c)
    {
        if (mLeft == 0 || *mp == 0)
            return ReadResult::kEnd;
        const char32_t unit = *mp++;
        --mLeft;
        if (IsHighSurrogate(unit) && mLeft > 0 && IsLowSurrogate(*mp))
        {
            c = 0x10000 + ((unit - 0xD800) << 10) + (*mp - 0xDC00);
            ++mp;
            --mLeft;
        }
        else
        {
            c = IsSurrogate(unit) ? kReplacementCharacter : unit;
        }
        return ReadResult::kCharacter;
    }

private:
    const char16_t* mp;
    size_t mLeft;
};

// 32-bit source: surrogates and values beyond U+10FFFF read as U+FFFD.
class Utf32Reader
{
public:
    Utf32Reader(const char32_t* src, size_t length) : mp(src), mLeft(length) {}

    ReadResult Next(char32_t& c)
    {
        if (mLeft == 0 || *mp == 0)
            return ReadResult::kEnd;
        const char32_t unit = *mp++;
        --mLeft;
        c = (IsSurrogate(unit) || unit > kMaxCodePoint) ? kReplacementCharacter : unit;
        return ReadResult::kCharacter;
    }

private:
    const char32_t* mp;
    size_t mLeft;
};

// Destination with the capacity rule: the units of one character are stored only when all of
// them fit with room for the terminator; after the first that does not fit, nothing more is
// stored, while the needed count keeps growing.
template <typename T>
class Writer
{
public:
    Writer(T* dst, size_t capacity) : mpDst(dst), mCapacity(capacity) {}

    void Put(const T* units, size_t count)
    {
        if (mpDst && mOpen && mNeeded + count < mCapacity)
        {
            for (size_t i = 0; i < count; ++i)
                mpDst[mNeeded + i] = units[i];
            mWritten = mNeeded + count;
        }
        else
        {
            mOpen = false;
        }
        mNeeded += count;
    }

    void Terminate()
    {
        if (mpDst && mCapacity > 0)
            mpDst[mWritten] = 0;
    }

    size_t Needed() const { return mNeeded; }

private:
    T* mpDst;
    size_t mCapacity;
    size_t mNeeded = 0;  // units the whole source needs so far
    size_t mWritten = 0; // units stored; always below mCapacity
    bool mOpen = true;
};

void PutUtf8(Writer<char>& out, char32_t c)
{
    char bytes[4];
    size_t n;
    if (c < 0x80)
    {
        bytes[0] = static_cast<char>(c);
        n = 1;
    }
    else if (c < 0x800)
    {
        bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        n = 2;
    }
    else if (c < 0x10000)
    {
        bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        n = 3;
    }
    else
    {
        bytes[0] = static_cast<char>(0xF0 | (c >> 18));
        bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
        n = 4;
    }
    out.Put(bytes, n);
}

void PutUtf16(Writer<char16_t>& out, char32_t c)
{
    if (c < 0x10000)
    {
        const char16_t unit = static_cast<char16_t>(c);
        out.Put(&unit, 1);
        return;
    }
    const char16_t pair[2] = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                              static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
    out.Put(pair, 2);
}

void PutUtf32(Writer<char32_t>& out, char32_t c) { out.Put(&c, 1); }

template <typename Reader, typename T>
size_t Convert(Reader reader, Writer<T> out, void (*put)(Writer<T>&, char32_t))
{
    char32_t c;
    for (;;)
    {
        switch (reader.Next(c))
        {
        case ReadResult::kCharacter:
            put(out, c);
            break;
        case ReadResult::kEnd:
            out.Terminate();
            return out.Needed();
        case ReadResult::kMalformed:
            out.Terminate();
            return kConversionError;
        }
    }
}

} // namespace

size_t Strlcpy(char16_t* dst, const char* src, size_t capacity, size_t sourceLength)
{
    return Convert(Utf8Reader(src, sourceLength), Writer<char16_t>(dst, capacity), PutUtf16);
}

size_t Strlcpy(char32_t* dst, const char* src, size_t capacity, size_t sourceLength)
{
    return Convert(Utf8Reader(src, sourceLength), Writer<char32_t>(dst, capacity), PutUtf32);
}

size_t Strlcpy(char* dst, const char16_t* src, size_t capacity, size_t sourceLength)
{
    return Convert(Utf16Reader(src, sourceLength), Writer<char>(dst, capacity), PutUtf8);
}

size_t Strlcpy(char* dst, const char32_t* src, size_t capacity, size_t sourceLength)
{
    return Convert(Utf32Reader(src, sourceLength), Writer<char>(dst, capacity), PutUtf8);
}

size_t Strlcpy(char32_t* dst, const char16_t* src, size_t capacity, size_t sourceLength)
{
    return Convert(Utf16Reader(src, sourceLength), Writer<char32_t>(dst, capacity), PutUtf32);
}

} // namespace StdC
} // namespace Korv
