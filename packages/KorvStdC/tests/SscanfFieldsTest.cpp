// Fields, stores and the result count: what each conversion stores, how much of the
// destination it touches, and when the scan stops.

#include "SscanfTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Korv::StdC::Sscanf;
using namespace ScanfTest;

// Scans short literal texts and checks the returned count together with the values or exact bytes
// stored. Plain cases call Sscanf with typed variables. Cases about store size go through
// ScanOurs, whose outcome pairs the result with prefilled buffers, so a byte still equal to kFill
// was left alone. Each test builds its own inputs and destinations, so the tests can run in any
// order.
TEST(SscanfFields, EverydayScans)
{
    int number = 0;
    char word[16] = {};
    EXPECT_EQ(2, Sscanf("42 abc", "%d %s", &number, word));
    EXPECT_EQ(42, number);
    EXPECT_STREQ("abc", word);

    // %i takes the base from the prefix: 0x1A is 26 and 017 is 1*8+7 = 15. "-5" under %u wraps to
    // 2^32-5, and 300 keeps only its low byte, 300-256 = 44.
    const struct
    {
        const char* input;
        const char* format;
        int expected;
    } integers[] = {
        {"0x1A", "%i", 26}, {"017", "%i", 15}, {"17", "%i", 17}, {"0x1A", "%x", 26},
        {"-5", "%u", static_cast<int>(0xFFFFFFFBu)}, {"300", "%hhd", 44},
    };
    for (const auto& c : integers)
    {
        SCOPED_TRACE(c.format);
        int value = 0;
        EXPECT_EQ(1, Sscanf(c.input, c.format, &value));
        // The std::string makes this a comparison of text, not of pointers. %hhd fills one byte of
        // value, so only that byte is compared.
        EXPECT_EQ(c.expected, c.format == std::string("%hhd") ? static_cast<signed char>(value) : value);
    }

    int first = 0, second = 0;
    EXPECT_EQ(2, Sscanf("12345", "%3d%d", &first, &second));
    EXPECT_EQ(123, first);
    EXPECT_EQ(45, second);

    // The suppressed field consumes "1" but takes no argument, so &second pairs with the second
    // %d. It held 45 before, which shows that 2 was really stored.
    EXPECT_EQ(1, Sscanf("1 2", "%*d %d", &second));
    EXPECT_EQ(2, second);
}

TEST(SscanfFields, CharactersReadExactlyTheWidth)
{
    char text[4] = {'#', '#', '#', '#'};
    // %c does not skip leading whitespace, unlike %d and %s, so the first blank counts towards the
    // width.
    EXPECT_EQ(1, Sscanf(" a b", "%3c", text));
    EXPECT_EQ(' ', text[0]);
    EXPECT_EQ('a', text[1]);
    EXPECT_EQ(' ', text[2]);
    EXPECT_EQ('#', text[3]); // no terminator

    // Fewer when the input ends after at least one; none at all fails.
    std::fill(std::begin(text), std::end(text), '#');
    EXPECT_EQ(1, Sscanf("ab", "%3c", text));
    EXPECT_EQ('a', text[0]);
    EXPECT_EQ('b', text[1]);
    EXPECT_EQ('#', text[2]);
    EXPECT_EQ(0, Sscanf("", "%3c", text));
}

TEST(SscanfFields, FloatingPointSpecials)
{
    double value = 0;
    // Out-of-range values still count as assigned: overflow stores a signed infinity, underflow a
    // signed zero.
    EXPECT_EQ(1, Sscanf("1e309", "%lf", &value));
    EXPECT_EQ(HUGE_VAL, value);
    EXPECT_EQ(1, Sscanf("-1e309", "%lf", &value));
    EXPECT_EQ(-HUGE_VAL, value);
    EXPECT_EQ(1, Sscanf("1e-400", "%lf", &value));
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(1, Sscanf("-1e-400", "%lf", &value));
    // -0.0 compares equal to 0.0, so only signbit shows that the sign survived.
    EXPECT_TRUE(value == 0.0 && std::signbit(value));
    EXPECT_EQ(1, Sscanf(("." + std::string(400, '0') + "1").c_str(), "%lf", &value));
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(1, Sscanf("nan(abc)", "%lf", &value));
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(1, Sscanf("inf", "%lf", &value));
    EXPECT_EQ(HUGE_VAL, value);
    // An exponent marker without a digit fails the whole field; the scan does not fall back to 1.
    EXPECT_EQ(0, Sscanf("1e ", "%lf", &value));
}

TEST(SscanfFields, StoreSizes)
{
    // "-1" stores all-ones in exactly the destination's bytes and nothing beyond.
    const struct
    {
        const char* format;
        size_t size;
    } cases[] = {
        {"%d", 4},    {"%hhd", 1},  {"%hd", 2},   {"%ld", 8},    {"%lld", 8},   {"%jd", 8},
        {"%zd", 8},   {"%td", 8},   {"%Ld", 4},   {"%I8d", 1},   {"%I16d", 2},  {"%I32d", 4},
        {"%I64d", 8}, {"%I128d", 16}, {"%hhu", 1}, {"%lx", 8},   {"%p", 8},     {"%lb", 8},
        {"%hho", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        const ScanOutcome o = ScanOurs("-1", c.format);
        EXPECT_EQ(1, o.result);
        // For %hd, bytes 0 and 1 must be 0xFF and bytes 2 to 63 must still hold the fill.
        for (size_t i = 0; i < 64; ++i)
            EXPECT_EQ(i < c.size ? 0xFF : kFill, o.buffers[0][i]) << "byte " << i;
    }

    // %n stores the count of consumed characters the same way.
    const struct
    {
        const char* format;
        // Size 0, in the %Ln row, means that nothing is stored.
        size_t size;
    } counts[] = {
        {"%*s%n", 4},   {"%*s%hhn", 1}, {"%*s%hn", 2},   {"%*s%ln", 8},  {"%*s%lln", 8},
        {"%*s%jn", 8},  {"%*s%zn", 8},  {"%*s%tn", 8},   {"%*s%I8n", 1}, {"%*s%I16n", 2},
        {"%*s%I32n", 4}, {"%*s%I64n", 8}, {"%*s%I128n", 16}, {"%*s%Ln", 0},
    };
    for (const auto& c : counts)
    {
        SCOPED_TRACE(c.format);
        const ScanOutcome o = ScanOurs("abc", c.format);
        EXPECT_EQ(0, o.result); // neither a suppressed field nor %n counts
        // Three characters are consumed, so a little-endian count is a 3 followed by zeros up to
        // its size: %hn gives 3, 0, then fill.
        for (size_t i = 0; i < 64; ++i)
            EXPECT_EQ(i == 0 && c.size > 0 ? 3 : i < c.size ? 0 : kFill, o.buffers[0][i]) << "byte " << i;
    }
}

TEST(SscanfFields, TerminatorsHaveTheElementSize)
{
    const ScanOutcome narrow = ScanOurs("ab", "%s");
    EXPECT_EQ(0, std::memcmp(narrow.buffers[0], "ab\0\xAA", 4));
    const ScanOutcome wide = ScanOurs("ab", "%ls");
    // Two 2-byte elements and a 2-byte terminator make six bytes; the seventh must be untouched.
    EXPECT_EQ(0, std::memcmp(wide.buffers[0], "a\0b\0\0\0\xAA", 7));
    const ScanOutcome wider = ScanOurs("a", "%I32[a]");
    EXPECT_EQ(0, std::memcmp(wider.buffers[0], "a\0\0\0\0\0\0\0\xAA", 9));
    // A field that reads nothing stores nothing.
    EXPECT_TRUE(ScanOurs("  ", "%s").Untouched(0));
    // Not even a terminator is written when the first character is outside the set.
    EXPECT_TRUE(ScanOurs("b", "%[a]").Untouched(0));
}

TEST(SscanfFields, WhereTheScanStops)
{
    // The result counts the fields stored before the stop. In "12" with "%d%n%d", %n adds nothing
    // and the last %d finds no input, which leaves 1.
    const struct
    {
        const char* input;
        const char* format;
        int result;
    } cases[] = {
        {"1 2 x", "%d %d %d", 2},   // a field that reads nothing
        {"1,2", "%d;%d", 1},        // a literal that does not match
        {"1 2", "%d%y%d", 1},       // an invalid conversion
        {"1 2", "%d %", 1},         // a '%' at the end of the format
        {"1 2", "%d %5", 1},
        {"1 2", "%d %h", 1},
        {"1 2", "%d %I", 1},
        {"1 2", "%d %*5d", 1},      // '*' and a width
        {"1 2", "%d%*d%d", 1},      // nothing left for the last field
        {"12", "%d%n%d", 1},
        {"1%2", "%d%%%d", 2},
        {"1  %2", "%d %%%d", 2},
        {"1  %2", "%d%%%d", 2},     // whitespace before %% is skipped
        {"1 2", "%d%%%d", 1},
        {"  1", " %d", 1},
        {"1", "%d ", 1},
        {"1", "%d %d", 1},
    };
    for (const auto& c : cases)
    {
        // Inputs and formats both recur in the table, so it takes the pair to identify a row.
        SCOPED_TRACE(std::string(c.input) + " / " + c.format);
        EXPECT_EQ(c.result, ScanOurs(c.input, c.format).result);
    }
}

TEST(SscanfFields, NullInputIsEmptyText)
{
    int value = 7;
    // The cast gives the null pointer the same character type as the format, so both character
    // widths are exercised.
    EXPECT_EQ(0, Sscanf(static_cast<const char*>(nullptr), "%d", &value));
    EXPECT_EQ(0, Sscanf(static_cast<const char16_t*>(nullptr), u"%d", &value));
    EXPECT_EQ(7, value);
}

} // namespace
