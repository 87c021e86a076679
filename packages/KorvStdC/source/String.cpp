#include <KorvStdC/String.h>

#include <cstring>

// Strlen and Strcmp read a machine word at a time once their pointers are 8-byte aligned. An
// aligned word never crosses a page, so reading the bytes after the terminator in the same
// word cannot fault; the address sanitizer would still report them, so those functions are
// kept out of its instrumentation, and the loads go through a may_alias type.
#if defined(__GNUC__) || defined(__clang__)
#define KORVSTDC_WORD_READER __attribute__((no_sanitize_address))
typedef uint64_t __attribute__((may_alias)) KorvStdCWord;
#else
#define KORVSTDC_WORD_READER
typedef uint64_t KorvStdCWord;
#endif

namespace Korv {
namespace StdC {

namespace {

constexpr uint8_t ClassOf(unsigned c)
{
    uint8_t bits = 0;
    if (c >= 'A' && c <= 'Z')
        bits |= kCharClassUpper;
    if (c >= 'a' && c <= 'z')
        bits |= kCharClassLower;
    if (c >= '0' && c <= '9')
        bits |= kCharClassDigit | kCharClassHex;
    if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
        bits |= kCharClassHex;
    if (c == ' ' || (c >= '\t' && c <= '\r'))
        bits |= kCharClassSpace;
    if (c == ' ' || c == '\t')
        bits |= kCharClassBlank;
    if (c < 0x20 || c == 0x7F)
        bits |= kCharClassControl;
    if (c > 0x20 && c < 0x7F && !(bits & (kCharClassUpper | kCharClassLower | kCharClassDigit)))
        bits |= kCharClassPunct;
    return bits;
}

template <typename F>
constexpr std::array<uint8_t, 256> MakeByteTable(F f)
{
    std::array<uint8_t, 256> table{};
    for (unsigned c = 0; c < 256; ++c)
        table[c] = f(c);
    return table;
}

constexpr uint8_t Utf8LengthOf(unsigned lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF5)
        return 4;
    return 0;
}

// "00" "01" ... "99": two decimal digits per division by 100.
constexpr std::array<char, 200> MakeDigitPairs()
{
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i)
    {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}
constexpr std::array<char, 200> kDigitPairs = MakeDigitPairs();

constexpr char kDigits36[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Has-zero-unit tests: a unit is zero exactly when its borrow reaches its top bit.
constexpr uint64_t kOnes8 = 0x0101010101010101ull;
constexpr uint64_t kHighs8 = 0x8080808080808080ull;
constexpr uint64_t kOnes16 = 0x0001000100010001ull;
constexpr uint64_t kHighs16 = 0x8000800080008000ull;

inline bool HasZeroByte(uint64_t x) { return ((x - kOnes8) & ~x & kHighs8) != 0; }
inline bool HasZeroUnit16(uint64_t x) { return ((x - kOnes16) & ~x & kHighs16) != 0; }

inline bool IsWordAligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 7) == 0; }

inline uint8_t Lower(char c) { return KORVSTDC_WLOWER_MAP[static_cast<uint8_t>(c)]; }

} // namespace

constinit const std::array<uint8_t, 256> KORVSTDC_WCTYPE_MAP = MakeByteTable(ClassOf);
constinit const std::array<uint8_t, 256> KORVSTDC_WLOWER_MAP = MakeByteTable(
    [](unsigned c) { return static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
constinit const std::array<uint8_t, 256> KORVSTDC_WUPPER_MAP = MakeByteTable(
    [](unsigned c) { return static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c); });

constinit const std::array<uint8_t, 256> utf8lengthTable = MakeByteTable(Utf8LengthOf);
constinit const std::array<uint32_t, 5> utf8DecodingOffsetTable = {0, 0, 0x3080, 0xE2080,
                                                                   0x3C82080};
constinit const std::array<uint32_t, 5> utf8MinimumValueTable = {0, 0, 0x80, 0x800, 0x10000};
constinit const std::array<uint32_t, 5> utf8MaximumValueTable = {0, 0x80, 0x800, 0x10000,
                                                                 0x110000};

// ---------------------------------------------------------------------------------------------

KORVSTDC_WORD_READER size_t Strlen(const char* s)
{
    const char* p = s;
    while (!IsWordAligned(p))
    {
        if (*p == 0)
            return static_cast<size_t>(p - s);
        ++p;
    }
    const KorvStdCWord* w = reinterpret_cast<const KorvStdCWord*>(p);
    while (!HasZeroByte(*w))
        ++w;
    p = reinterpret_cast<const char*>(w);
    while (*p)
        ++p;
    return static_cast<size_t>(p - s);
}

KORVSTDC_WORD_READER size_t Strlen(const char16_t* s)
{
    // A pointer at an odd address never becomes word-aligned in steps of two bytes; it is
    // then measured unit by unit to the end.
    const char16_t* p = s;
    while (!IsWordAligned(p))
    {
        if (*p == 0)
            return static_cast<size_t>(p - s);
        ++p;
    }
    const KorvStdCWord* w = reinterpret_cast<const KorvStdCWord*>(p);
    while (!HasZeroUnit16(*w))
        ++w;
    p = reinterpret_cast<const char16_t*>(w);
    while (*p)
        ++p;
    return static_cast<size_t>(p - s);
}

size_t Strlen(const char32_t* s)
{
    const char32_t* p = s;
    while (*p)
        ++p;
    return static_cast<size_t>(p - s);
}

char* Strcpy(char* dst, const char* src)
{
    char* d = dst;
    while ((*d++ = *src++) != 0)
    {
    }
    return dst;
}

char16_t* Strcpy(char16_t* dst, const char16_t* src)
{
    char16_t* d = dst;
    while ((*d++ = *src++) != 0)
    {
    }
    return dst;
}

namespace {
template <typename T>
T* StrncpyT(T* dst, const T* src, size_t n)
{
    size_t i = 0;
    for (; i < n && src[i] != 0; ++i)
        dst[i] = src[i];
    for (; i < n; ++i)
        dst[i] = 0;
    return dst;
}

template <typename T>
size_t StrlcpyT(T* dst, const T* src, size_t capacity)
{
    const size_t length = Strlen(src);
    if (capacity > 0)
    {
        const size_t n = length < capacity ? length : capacity - 1;
        std::memcpy(dst, src, n * sizeof(T));
        dst[n] = 0;
    }
    return length;
}
} // namespace

char* Strncpy(char* dst, const char* src, size_t n) { return StrncpyT(dst, src, n); }
char16_t* Strncpy(char16_t* dst, const char16_t* src, size_t n) { return StrncpyT(dst, src, n); }

size_t Strlcpy(char* dst, const char* src, size_t capacity)
{
    return StrlcpyT(dst, src, capacity);
}
size_t Strlcpy(char16_t* dst, const char16_t* src, size_t capacity)
{
    return StrlcpyT(dst, src, capacity);
}

KORVSTDC_WORD_READER int Strcmp(const char* a, const char* b)
{
    const uint8_t* pa = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* pb = reinterpret_cast<const uint8_t*>(b);
    if (((reinterpret_cast<uintptr_t>(pa) ^ reinterpret_cast<uintptr_t>(pb)) & 7) == 0)
    {
        // Same offset within a word: step to the boundary, then compare whole words until
        // one differs or holds the terminator; the unit loop below finishes that word.
        for (; !IsWordAligned(pa); ++pa, ++pb)
        {
            if (*pa != *pb || *pa == 0)
                return *pa - *pb;
        }
        const KorvStdCWord* wa = reinterpret_cast<const KorvStdCWord*>(pa);
        const KorvStdCWord* wb = reinterpret_cast<const KorvStdCWord*>(pb);
        while (*wa == *wb && !HasZeroByte(*wa))
        {
            ++wa;
            ++wb;
        }
        pa = reinterpret_cast<const uint8_t*>(wa);
        pb = reinterpret_cast<const uint8_t*>(wb);
    }
    for (; *pa == *pb && *pa != 0; ++pa, ++pb)
    {
    }
    return *pa - *pb;
}

KORVSTDC_WORD_READER int Strcmp(const char16_t* a, const char16_t* b)
{
    const char16_t* pa = a;
    const char16_t* pb = b;
    if (((reinterpret_cast<uintptr_t>(pa) ^ reinterpret_cast<uintptr_t>(pb)) & 7) == 0 &&
        (reinterpret_cast<uintptr_t>(pa) & 1) == 0)
    {
        for (; !IsWordAligned(pa); ++pa, ++pb)
        {
            if (*pa != *pb || *pa == 0)
                return static_cast<int>(*pa) - static_cast<int>(*pb);
        }
        const KorvStdCWord* wa = reinterpret_cast<const KorvStdCWord*>(pa);
        const KorvStdCWord* wb = reinterpret_cast<const KorvStdCWord*>(pb);
        while (*wa == *wb && !HasZeroUnit16(*wa))
        {
            ++wa;
            ++wb;
        }
        pa = reinterpret_cast<const char16_t*>(wa);
        pb = reinterpret_cast<const char16_t*>(wb);
    }
    for (; *pa == *pb && *pa != 0; ++pa, ++pb)
    {
    }
    return static_cast<int>(*pa) - static_cast<int>(*pb);
}

int Strnicmp(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const uint8_t ca = Lower(a[i]);
        const uint8_t cb = Lower(b[i]);
        if (ca != cb)
            return static_cast<int>(ca) - static_cast<int>(cb);
        if (ca == 0)
            return 0;
    }
    return 0;
}

char* Stristr(const char* s, const char* sub)
{
    if (*sub == 0)
        return const_cast<char*>(s);
    const uint8_t first = Lower(*sub);
    for (; *s; ++s)
    {
        if (Lower(*s) != first)
            continue;
        size_t i = 1;
        while (sub[i] != 0 && Lower(s[i]) == Lower(sub[i]))
            ++i;
        if (sub[i] == 0)
            return const_cast<char*>(s);
    }
    return nullptr;
}

bool Strstart(const char16_t* s, const char16_t* prefix)
{
    for (; *prefix; ++s, ++prefix)
    {
        if (*s != *prefix)
            return false;
    }
    return true;
}

unsigned digits10(uint64_t value)
{
    // Above 10^12 count twelve digits at once; the rest is below 10^12 since 2^64 < 10^20.
    unsigned digits = 0;
    if (value >= 1000000000000ull)
    {
        digits = 12;
        value /= 1000000000000ull;
    }
    unsigned n = 1;
    for (uint64_t limit = 10; n < 12 && value >= limit; limit *= 10)
        ++n;
    return digits + n;
}

char* I32toa(int value, char* buffer, int base)
{
    char* out = buffer;
    if (base < 2 || base > 36)
    {
        *out = 0;
        return buffer;
    }
    if (base == 10)
    {
        // The magnitude in unsigned arithmetic, so that INT_MIN has one too.
        uint32_t magnitude = static_cast<uint32_t>(value);
        if (value < 0)
        {
            *out++ = '-';
            magnitude = 0u - magnitude;
        }
        const unsigned length = digits10(magnitude);
        char* p = out + length;
        *p = 0;
        while (magnitude >= 100)
        {
            const uint32_t pair = (magnitude % 100) * 2;
            magnitude /= 100;
            *--p = kDigitPairs[pair + 1];
            *--p = kDigitPairs[pair];
        }
        if (magnitude >= 10)
        {
            *--p = kDigitPairs[magnitude * 2 + 1];
            *--p = kDigitPairs[magnitude * 2];
        }
        else
        {
            *--p = static_cast<char>('0' + magnitude);
        }
        return buffer;
    }
    uint32_t v = static_cast<uint32_t>(value);
    char reversed[33];
    int n = 0;
    do
    {
        reversed[n++] = kDigits36[v % static_cast<uint32_t>(base)];
        v /= static_cast<uint32_t>(base);
    } while (v != 0);
    while (n > 0)
        *out++ = reversed[--n];
    *out = 0;
    return buffer;
}

} // namespace StdC
} // namespace Korv
