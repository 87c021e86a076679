// Where our scanning rules differ from the C library's on purpose. Every case here gives a
// different result from the C library's sscanf; the expected values follow our rule, named
// above each table. Each case runs through both engines.

#include "SscanfTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

namespace {

using namespace ScanfTest;

struct RuleCase
{
    const char* input;
    const char* format; // the field goes to buffer 0, a %n after it to buffer 1
    int result;
    uint64_t value;     // low `size` bytes of buffer 0
    int size;           // 0: buffer 0 untouched
    int consumed;       // buffer 1 as an int; -1: buffer 1 untouched
};

void ExpectOutcome(const RuleCase& c, const ScanOutcome& o)
{
    EXPECT_EQ(c.result, o.result);
    if (c.size == 0)
        EXPECT_TRUE(o.Untouched(0)) << Hex(o);
    else
    {
        uint64_t stored = 0;
        std::memcpy(&stored, o.buffers[0], static_cast<size_t>(c.size));
        EXPECT_EQ(c.value, stored) << Hex(o);
        EXPECT_EQ(kFill, o.buffers[0][c.size]) << "stored beyond the field" << Hex(o);
    }
    if (c.consumed < 0)
        EXPECT_TRUE(o.Untouched(1)) << Hex(o);
    else
        EXPECT_EQ(c.consumed, o.As<int>(1));
}

void ExpectRule(const RuleCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const RuleCase& c = cases[i];
        SCOPED_TRACE("input \"" + Escaped(c.input) + "\" format \"" + Escaped(c.format) + "\"");
        ExpectOutcome(c, ScanOurs(c.input, c.format));
        const std::u16string input16 = Widen(c.input);
        const std::u16string format16 = Widen16WithNarrowStrings(c.format);
        SCOPED_TRACE("16-bit engine");
        ExpectOutcome(c, ScanOurs(input16.c_str(), format16.c_str()));
    }
}

// Integers accumulate modulo 2^64 and are truncated to their destination; nothing clamps
// (the C library clamps to the type's limits).
TEST(SscanfRules, IntegersWrapInsteadOfClamping)
{
    static const RuleCase cases[] = {
        {"12345678901234567890", "%lld%n", 1, 12345678901234567890ull, 8, 20},
        {"18446744073709551616", "%llu%n", 1, 0, 8, 20},
        {"18446744073709551617", "%llu%n", 1, 1, 8, 20},
        {"-9223372036854775809", "%lld%n", 1, 0x7FFFFFFFFFFFFFFFull, 8, 20},
        {"18446744073709551615", "%llx%n", 1, 0x6744073709551615ull, 8, 20},
        {"99999999999999999999", "%d%n", 1, 0x630FFFFF /* low bits of 10^20 - 1 mod 2^64 */, 4, 20},
    };
    ExpectRule(cases, std::size(cases));
}

// An exponent mark needs a digit after it (and its sign): without one the conversion fails.
// The C library takes the number before the 'e'.
TEST(SscanfRules, ExponentWithoutDigitFails)
{
    static const RuleCase cases[] = {
        {"1e", "%lf%n", 0, 0, 0, -1},
        {"1e ", "%lf%n", 0, 0, 0, -1},
        {"1e+", "%lf%n", 0, 0, 0, -1},
        {"1e-x", "%lf%n", 0, 0, 0, -1},
        {"2.5E", "%f%n", 0, 0, 0, -1},
    };
    ExpectRule(cases, std::size(cases));
}

// Input that ends before the first conversion gives 0, not -1 (EOF): -1 is kept for a
// malformed UTF-8 field and for a reader's input error.
TEST(SscanfRules, EndOfInputBeforeFirstConversionGivesZero)
{
    static const RuleCase cases[] = {
        {"", "%d%n", 0, 0, 0, -1},
        {"   ", "%d%n", 0, 0, 0, -1},
        {"", "%s%n", 0, 0, 0, -1},
        {"", "%c%n", 0, 0, 0, -1},
        {"", "%lf%n", 0, 0, 0, -1},
        {"abc", "abc%d%n", 0, 0, 0, -1},
        {"", "%n%d", 0, 0, 4, -1}, // %n still runs at the end of the input
    };
    ExpectRule(cases, std::size(cases));
}

// A 0x prefix must be followed by a hexadecimal digit (within the width), else the conversion
// fails; the C library reads the 0 and leaves or eats the x.
TEST(SscanfRules, HexPrefixNeedsADigit)
{
    static const RuleCase cases[] = {
        {"0x", "%x%n", 0, 0, 0, -1},
        {"0xg", "%x%n", 0, 0, 0, -1},
        {"0x", "%i%n", 0, 0, 0, -1},
        {"0X ", "%i%n", 0, 0, 0, -1},
        {"0x1A", "%2x%n", 0, 0, 0, -1},
    };
    ExpectRule(cases, std::size(cases));
}

// Format details of our own: an explicit width of 0 fails an integer; a '*' cannot be followed
// by a width (the conversion is invalid and the scan stops); L means nothing to an integer
// (an int is stored); q is no modifier; %b reads binary; an 'I' must carry its size.
TEST(SscanfRules, FormatLanguage)
{
    static const RuleCase cases[] = {
        {"5", "%0d%n", 0, 0, 0, -1},
        {"12345", "%*3d%n", 0, 0, 0, -1},
        {"5000000000", "%Ld%n", 1, 5000000000ull & 0xFFFFFFFF, 4, 10},
        {"-1", "%Lx%n", 1, 0xFFFFFFFF, 4, 2},
        {"5", "%qd%n", 0, 0, 0, -1},
        {"101", "%b%n", 1, 5, 4, 3},
        {"-101", "%b%n", 1, static_cast<uint32_t>(-5), 4, 4},
        {"1021", "%b%n", 1, 2, 4, 2},
        {"0b101", "%b%n", 1, 0, 4, 1},
        {"11111111111111111111111111111111111", "%lb%n", 1, 0x7FFFFFFFFull, 8, 35},
        {"2", "%b%n", 0, 0, 0, -1},
        {"5", "%Id%n", 0, 0, 0, -1},
        {"5", "%I7d%n", 0, 0, 0, -1},
        {"-129", "%I8d%n", 1, 0x7F, 1, 4},
        {"70000", "%I16u%n", 1, 70000 & 0xFFFF, 2, 5},
        {"-1", "%I32d%n", 1, 0xFFFFFFFF, 4, 2},
        {"-1", "%I64d%n", 1, ~0ull, 8, 2},
        {"0xFF", "%I64i%n", 1, 255, 8, 4},
    };
    ExpectRule(cases, std::size(cases));
}

// 128-bit fields: the 64-bit value widened as signed after a '-' and as unsigned otherwise.
TEST(SscanfRules, Int128Fields)
{
    struct
    {
        const char* input;
        const char* format;
        unsigned __int128 expected;
    } cases[] = {
        {"-5", "%I128d", static_cast<unsigned __int128>(static_cast<__int128>(-5))},
        {"18446744073709551615", "%I128u", static_cast<unsigned __int128>(~0ull)},
        {"9223372036854775808", "%I128d", static_cast<unsigned __int128>(1) << 63},
        {"-9223372036854775808", "%I128d", static_cast<unsigned __int128>(-(static_cast<__int128>(1) << 63))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        const ScanOutcome o = ScanOurs(c.input, c.format);
        EXPECT_EQ(1, o.result);
        EXPECT_TRUE(o.As<unsigned __int128>(0) == c.expected) << Hex(o);
    }
}

// A reversed range stands for its first character only (the C library takes the first, the
// '-' and the last); a set without its ']' is an invalid conversion.
TEST(SscanfRules, SetRanges)
{
    static const RuleCase cases[] = {
        {"c-a", "%[c-a]%n", 1, 'c', 2, 1},
        {"abc", "%[abc%n", 0, 0, 0, -1},
        {"abc", "%[^", 0, 0, 0, -1},
    };
    ExpectRule(cases, std::size(cases));
}

// Whitespace is the classes "space" (0x09-0x0D) and "blank" (0x20 and 0xA0): the byte 0xA0
// (in 16-bit text U+00A0) is skipped before a field, though %s does not stop at it.
TEST(SscanfRules, NoBreakSpaceIsSkippedBeforeFields)
{
    static const RuleCase cases[] = {
        {"\xA0" "42", "%d%n", 1, 42, 4, 3},
        {"1\xA0" "2", "%*d %d%n", 1, 2, 4, 3},
    };
    ExpectRule(cases, std::size(cases));
}

// The NaN read from text has every payload bit set, and the sign bit for '-'; a parenthesised
// tail of up to 32 letters and digits belongs to it. (The C library gives the default quiet
// NaN and stops before a '('.)
TEST(SscanfRules, NaNBitsAndTail)
{
    static const RuleCase cases[] = {
        {"nan", "%lf%n", 1, 0x7FFFFFFFFFFFFFFFull, 8, 3},
        {"NaN", "%lf%n", 1, 0x7FFFFFFFFFFFFFFFull, 8, 3},
        {"-nan", "%lf%n", 1, 0xFFFFFFFFFFFFFFFFull, 8, 4},
        {"nanx", "%lf%n", 1, 0x7FFFFFFFFFFFFFFFull, 8, 3},
        {"nan(abc)", "%lf%n", 1, 0x7FFFFFFFFFFFFFFFull, 8, 8},
        {"nan()x", "%lf%n", 1, 0x7FFFFFFFFFFFFFFFull, 8, 5},
        {"nan(0123456789abcdefghijklmnopqrstuv)", "%lf%n", 1, 0x7FFFFFFFFFFFFFFFull, 8, 37},
        {"nan(0123456789abcdefghijklmnopqrstuvw)", "%lf%n", 0, 0, 0, -1}, // 33 characters
        {"nan(", "%lf%n", 0, 0, 0, -1},
        {"nan(abc", "%lf%n", 0, 0, 0, -1},
        {"nan(a b)", "%lf%n", 0, 0, 0, -1},
        {"nan(_)", "%lf%n", 0, 0, 0, -1},
        {"nan", "%f%n", 1, 0x7FFFFFFF, 4, 3},
        {"-nan", "%f%n", 1, 0xFFFFFFFF, 4, 4},
    };
    ExpectRule(cases, std::size(cases));
}

// Hexadecimal floating-point text is not read: "0x1p3" is the number 0 followed by 'x'.
TEST(SscanfRules, NoHexFloats)
{
    static const RuleCase cases[] = {
        {"0x1p3", "%lf%n", 1, 0, 8, 1},
        {"-0x1.8p1", "%lf%n", 1, 0x8000000000000000ull, 8, 2},
    };
    ExpectRule(cases, std::size(cases));
}

// L stores a double, as l does: the destination is a double, never a wider type.
TEST(SscanfRules, LStoresADouble)
{
    const struct
    {
        const char* input;
        double expected;
    } cases[] = {{"0.1", 0.1}, {"-2.5e-310", -2.5e-310}, {"1e400", HUGE_VAL}, {"3", 3.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        const ScanOutcome o = ScanOurs(c.input, "%Lf");
        EXPECT_EQ(1, o.result);
        EXPECT_EQ(c.expected, o.As<double>(0));
        for (int i = sizeof(double); i < 16; ++i)
            EXPECT_EQ(kFill, o.buffers[0][i]) << "stored past the double, byte " << i;
    }
}

} // namespace
