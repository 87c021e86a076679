/*
 * Checks copying, length, comparison, search, lookup tables and integer formatting against fixed
 * expected values, strcmp, or lengths known from how the buffer was built. Copy and formatting
 * tests prefill their buffers with 'x', so a write past the limit or a missing terminator shows
 * up. The tests share no state and can run in any order.
 */
#include <KorvStdC/String.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace Korv::StdC;

namespace {
// Reduces a comparison result to -1, 0 or 1, because the C standard fixes only the sign of strcmp,
// not its size: -120 gives 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }
} // namespace

TEST(StringCopy, StrlcpyCutsAndReturnsSourceLength)
{
    char dst[8];
    std::memset(dst, 'x', sizeof dst);
    // Size 3 leaves room for two characters and the terminator. The result is still the full
    // source length, so a caller detects a cut by result >= size.
    EXPECT_EQ(Strlcpy(dst, "hello", 3), 5u);
    EXPECT_STREQ(dst, "he");
    EXPECT_EQ(dst[3], 'x');

    std::memset(dst, 'x', sizeof dst);
    // With size 0 there is no room even for a terminator, so nothing may be written.
    EXPECT_EQ(Strlcpy(dst, "hello", 0), 5u);
    EXPECT_EQ(dst[0], 'x');

    EXPECT_EQ(Strlcpy(dst, "hello", sizeof dst), 5u);
    EXPECT_STREQ(dst, "hello");

    char16_t wide[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(Strlcpy(wide, u"hello", 3), 5u);
    EXPECT_EQ(std::u16string(wide), u"he");
    EXPECT_EQ(wide[3], u'x');
}

TEST(StringCopy, StrncpyPadsWithZerosAndOmitsTerminatorWhenFull)
{
    char dst[6];
    std::memset(dst, 'x', sizeof dst);
    Strncpy(dst, "ab", 5);
    // memcmp rather than a string comparison, which would stop at the first zero: two characters,
    // three padding zeros up to the count of 5, then the untouched sixth byte.
    EXPECT_EQ(std::memcmp(dst, "ab\0\0\0x", 6), 0);

    std::memset(dst, 'x', sizeof dst);
    // The count is used up by "abc", so no terminator follows and dst must not be read as a string
    // here.
    EXPECT_EQ(Strncpy(dst, "abcdef", 3), dst);
    EXPECT_EQ(std::memcmp(dst, "abcxxx", 6), 0);

    char16_t wide[4] = {u'x', u'x', u'x', u'x'};
    Strncpy(wide, u"a", 3);
    EXPECT_EQ(wide[0], u'a');
    EXPECT_EQ(wide[1], 0);
    EXPECT_EQ(wide[2], 0);
    EXPECT_EQ(wide[3], u'x');

    char copy[8];
    EXPECT_STREQ(Strcpy(copy, "hello"), "hello");
    char16_t copy16[8];
    EXPECT_EQ(std::u16string(Strcpy(copy16, u"hey")), u"hey");
}

// The word-at-a-time paths depend on the start address and on where the terminator falls
// within a word: every length up to a few words at every offset is checked.
TEST(StringLength, AgreesWithReferenceAtEveryAlignment)
{
    alignas(8) char buffer[64];
    alignas(8) char16_t wide[64];
    // Offsets count elements, so for char16_t they move by two bytes and pass twice over the four
    // even positions in an 8-byte word.
    for (size_t offset = 0; offset < 8; ++offset)
    {
        // Keeps the terminator at index 62 or lower, inside both 64-element buffers.
        for (size_t length = 0; length + offset < 63; ++length)
        {
            std::memset(buffer, 0x80, sizeof buffer); // top-bit bytes must not look like zeros
            buffer[offset + length] = 0;
            EXPECT_EQ(Strlen(buffer + offset), length) << offset << " " << length;

            // 0x8000 has a zero low byte, so a scan that looked for zero bytes instead of zero
            // units would stop too early.
            for (auto& u : wide)
                u = 0x8000;
            wide[offset + length] = 0;
            EXPECT_EQ(Strlen(wide + offset), length) << offset << " " << length;
        }
    }
    EXPECT_EQ(Strlen(U"abc"), 3u);
}

TEST(StringCompare, StrcmpMatchesReferenceAtEveryAlignmentAndPosition)
{
    alignas(8) char a[48];
    alignas(8) char b[48];
    alignas(8) char16_t wa[48];
    alignas(8) char16_t wb[48];
    // More than two 8-byte words. The furthest index written is 7 + 20 + 1 = 28, well inside the
    // 48 elements.
    const size_t length = 20;
    for (size_t offsetA = 0; offsetA < 8; ++offsetA)
    {
        for (size_t offsetB = 0; offsetB < 8; ++offsetB)
        {
            // differAt == length compares equal strings; beyond that, b is the longer one.
            for (size_t differAt = 0; differAt <= length + 1; ++differAt)
            {
                // Refilling removes the terminators and the difference left by the previous round.
                std::memset(a, 'q', sizeof a);
                std::memset(b, 'q', sizeof b);
                a[offsetA + length] = 0;
                b[offsetB + length + (differAt > length ? 1 : 0)] = 0;
                if (differAt < length)
                    b[offsetB + differAt] = static_cast<char>(0xE9); // above 0x7F: unsigned
                const int expected = std::strcmp(a + offsetA, b + offsetB);
                const int got = Strcmp(a + offsetA, b + offsetB);
                EXPECT_EQ(Sign(got), Sign(expected)) << offsetA << offsetB << differAt;
                if (differAt < length)
                {
                    // The exact difference of the unsigned bytes, 113 - 233 = -120. Read as
                    // signed, 0xE9 would be -23 and the result would turn positive.
                    EXPECT_EQ(got, 'q' - 0xE9);
                }
                EXPECT_EQ(Sign(Strcmp(b + offsetB, a + offsetA)), -Sign(expected));

                // The wide strings take over the narrow layout, terminators included, so the sign
                // expected from strcmp holds for them too.
                for (size_t i = 0; i < 48; ++i)
                {
                    wa[i] = static_cast<uint8_t>(a[i]);
                    wb[i] = static_cast<uint8_t>(b[i]);
                }
                // Above 0x7FFF, so comparing as signed 16-bit values would flip the sign; the
                // expected result is 113 - 55357 = -55244.
                if (differAt < length)
                    wb[offsetB + differAt] = 0xD83D;
                const int wgot = Strcmp(wa + offsetA, wb + offsetB);
                EXPECT_EQ(Sign(wgot), Sign(expected));
                if (differAt < length)
                {
                    EXPECT_EQ(wgot, 'q' - 0xD83D);
                }
            }
        }
    }
}

TEST(StringCompare, CaseInsensitiveOperations)
{
    struct NicmpCase
    {
        const char* a;
        const char* b;
        size_t n;
        int sign;
    };
    // A count of 2 ends before 'C' meets 'd', and a count of 10 must still stop at the terminator.
    // '[' (91) sorts below 'a' (97) only when letters fold to lower case; folding to upper would
    // compare it with 'A' (65).
    const NicmpCase nicmp[] = {
        {"ABC", "abd", 2, 0},   {"ABC", "abd", 3, -1},  {"abc", "ABC", 10, 0},
        {"ab", "abc", 10, -1},  {"abc", "ab", 10, 1},   {"", "", 5, 0},
        {"x", "y", 0, 0},       {"[", "a", 1, -1}, // '[' sits between 'Z' and 'a'
        {"\xC9", "\xE9", 1, -1}, // bytes above 0x7F keep their case
    };
    for (const NicmpCase& c : nicmp)
        EXPECT_EQ(Sign(Strnicmp(c.a, c.b, c.n)), c.sign) << c.a << " " << c.b << " " << c.n;
    EXPECT_EQ(Strnicmp("ABC", "abd", 3), 'c' - 'd');

    struct StristrCase
    {
        const char* s;
        const char* sub;
        int at; // -1 when absent
    };
    // An empty substring matches at 0, even in an empty string. "AAB" in "aaab" fails at index 0
    // on its third character, so the search must resume at index 1, not after the partial match.
    const StristrCase stristr[] = {
        {"Hello World", "WORLD", 6}, {"Hello World", "", 0},   {"Hello", "hello!", -1},
        {"aaab", "AAB", 1},          {"", "a", -1},            {"", "", 0},
        {"abc", "C", 2},             {"Hello World", "o w", 4},
    };
    for (const StristrCase& c : stristr)
    {
        const char* found = Stristr(c.s, c.sub);
        if (c.at < 0)
            EXPECT_EQ(found, nullptr) << c.s << " " << c.sub;
        else
            EXPECT_EQ(found, c.s + c.at) << c.s << " " << c.sub;
    }

    EXPECT_TRUE(Strstart(u"config.ini", u"config"));
    EXPECT_TRUE(Strstart(u"config", u""));
    EXPECT_TRUE(Strstart(u"", u""));
    // The string ends before the prefix does, which must count as a mismatch.
    EXPECT_FALSE(Strstart(u"conf", u"config"));
    EXPECT_FALSE(Strstart(u"Config", u"config"));
}

TEST(StringTables, CaseMapsChangeOnlyAsciiLetters)
{
    int lowerChanges = 0;
    int upperChanges = 0;
    for (unsigned c = 0; c < 256; ++c)
    {
        // The comparison adds 1 for an entry that differs from its own index, so the totals count
        // changed characters.
        lowerChanges += KORVSTDC_WLOWER_MAP[c] != c;
        upperChanges += KORVSTDC_WUPPER_MAP[c] != c;
    }
    EXPECT_EQ(lowerChanges, 26);
    EXPECT_EQ(upperChanges, 26);
    EXPECT_EQ(KORVSTDC_WLOWER_MAP['Q'], 'q');
    EXPECT_EQ(KORVSTDC_WUPPER_MAP['q'], 'Q');

    EXPECT_TRUE(KORVSTDC_WCTYPE_MAP['f'] & kCharClassHex);
    EXPECT_FALSE(KORVSTDC_WCTYPE_MAP['g'] & kCharClassHex);
    EXPECT_TRUE(KORVSTDC_WCTYPE_MAP['\v'] & kCharClassSpace);
    EXPECT_TRUE(KORVSTDC_WCTYPE_MAP['_'] & kCharClassPunct);
    EXPECT_EQ(KORVSTDC_WCTYPE_MAP[0xE9], 0);

    // Indexed by the first byte of a UTF-8 sequence. 0 marks bytes that cannot start one: 0xC1
    // would only give overlong forms, and 0xF5 would exceed U+10FFFF.
    EXPECT_EQ(utf8lengthTable[0x7F], 1);
    EXPECT_EQ(utf8lengthTable[0xC1], 0);
    EXPECT_EQ(utf8lengthTable[0xC2], 2);
    EXPECT_EQ(utf8lengthTable[0xEF], 3);
    EXPECT_EQ(utf8lengthTable[0xF4], 4);
    EXPECT_EQ(utf8lengthTable[0xF5], 0);
}

TEST(IntegerText, Digits10)
{
    // Values sit on both sides of powers of ten, where a digit count is easily off by one; zero
    // still takes one digit.
    const struct
    {
        uint64_t value;
        unsigned digits;
    } cases[] = {
        {0, 1},
        {9, 1},
        {10, 2},
        {99, 2},
        {100, 3},
        {4294967295u, 10},
        {999999999999ull, 12},
        {1000000000000ull, 13},
        {9999999999999ull, 13},
        {10000000000000000000ull, 20},
        {UINT64_MAX, 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(digits10(c.value), c.digits) << c.value;
}

TEST(IntegerText, I32toa)
{
    // Base 10 writes a minus sign, while the other bases show the 32-bit two's complement pattern:
    // -10 in base 8 is 4294967286, or 37777777766. INT_MIN has no positive int counterpart, so
    // plain negation would overflow. Bases 0, 1 and 37 give an empty string.
    const struct
    {
        int value;
        int base;
        const char* text;
    } cases[] = {
        {-255, 10, "-255"},
        {-1, 16, "ffffffff"},
        {0, 2, "0"},
        {0, 10, "0"},
        {7, 10, "7"},
        {10, 10, "10"},
        {100, 10, "100"},
        {1234567, 10, "1234567"},
        {INT_MAX, 10, "2147483647"},
        {INT_MIN, 10, "-2147483648"},
        {-1, 2, "11111111111111111111111111111111"},
        {INT_MIN, 16, "80000000"},
        {35, 36, "z"},
        {-10, 8, "37777777766"},
        {5, 1, ""},
        {5, 0, ""},
        {5, 37, ""},
    };
    for (const auto& c : cases)
    {
        // Room for the longest case, 32 binary digits and a terminator.
        char buffer[40];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(I32toa(c.value, buffer, c.base), buffer);
        EXPECT_STREQ(buffer, c.text) << c.value << " base " << c.base;
    }
}
