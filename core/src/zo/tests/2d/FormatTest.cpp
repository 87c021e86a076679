// Value formatting: the placeholder rules and the number and time tables of the format
// options in force by default.

#include "zo/Format.h"

#include <gtest/gtest.h>

#include <climits>

namespace zo {
namespace {

// Expected texts are narrow literals, so results are converted to UTF-8 before they are compared.
std::string Utf8(const String& text)
{
    return StringToStdString(text);
}

// The `auto` parameter makes this a template, so Format receives the value in its own type and an
// int, a float and a Timespan each follow their own rules.
std::string One(const char16_t* format, auto value)
{
    return Utf8(Format(FormatOptions(), format, value));
}

TEST(Format, IntegersByTheirOptions)
{
    struct Case
    {
        int value;
        const char16_t* format;
        const char* expected;
    };
    // Padding counts digits only, neither sign nor separators: -5 with d3 gives -005, and 1234
    // with n6 gives 001,234. A number already long enough is left whole, as -50 with d2 shows. An
    // unknown letter such as q prints the plain number.
    const Case cases[] = {
        {1234567, u"{0:n}", "1,234,567"},     {-123, u"{0:n}", "-123"},        {-1234, u"{0:n}", "-1,234"},
        {1234, u"{0:n6}", "001,234"},         {255, u"{0:x}", "ff"},           {255, u"{0:x4}", "00ff"},
        {-5, u"{0:d3}", "-005"},              {-50, u"{0:d2}", "-50"},         {7, u"{0:d10}", "0000000007"},
        {42, u"{0}", "42"},                   {0, u"{0:x}", "0"},              {123, u"{0:q}", "123"},
        // The most negative int has no 32-bit magnitude; it still prints whole.
        {INT_MIN, u"{0}", "-2147483648"},     {INT_MIN, u"{0:n}", "-2,147,483,648"},
        {INT_MIN, u"{0:x}", "-80000000"},
    };
    // All rows share one expectation, so value and format are added to the message to tell which
    // row failed.
    for (const Case& c : cases)
        EXPECT_EQ(One(c.format, c.value), c.expected) << c.value << " " << Utf8(c.format);
}

TEST(Format, FloatsByTheirOptions)
{
    struct Case
    {
        float value;
        const char16_t* format;
        const char* expected;
    };
    // Without a count, two decimals are printed. Rounding carries into the whole part (0.999
    // becomes 1.00), and a negative value that rounds to zero loses its sign. With f0 the decimals
    // go but the separator stays, hence "3.".
    const Case cases[] = {
        {1234.567f, u"{0:n}", "1,234.57"}, {0.5f, u"{0}", "0.50"},     {0.05f, u"{0:f2}", "0.05"},
        {0.999f, u"{0}", "1.00"},          {-2.5f, u"{0:f1}", "-2.5"}, {3.0f, u"{0:f0}", "3."},
        {0.0001f, u"{0:f2}", "0.00"},      {-0.001f, u"{0}", "0.00"},  {1234567.0f, u"{0:n0}", "1,234,567."},
        {12.345f, u"{0:f}", "12.35"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(One(c.format, c.value), c.expected) << c.value << " " << Utf8(c.format);
}

TEST(Format, TimespansByTheirOptions)
{
    struct Case
    {
        float seconds;
        const char16_t* format;
        const char* expected;
    };
    // The letter sets the smallest layout, and larger units still appear when needed: 5 seconds
    // with h gives 0:00:05, 65 seconds with s gives 1:05. Rounding comes before the split into
    // units, so 59.999 at two places turns into 1:00.00 and not 0:60.00.
    const Case cases[] = {
        {75.456f, u"{0:m2}", "1:15.46"}, {5.0f, u"{0:m}", "0:05"},      {75.0f, u"{0:0m}", "01:15"},
        {75.5f, u"{0}", "01:15.50"},     {5.25f, u"{0}", "05.25"},      {3725.0f, u"{0:m}", "1:02:05"},
        {59.999f, u"{0:m2}", "1:00.00"}, {3599.999f, u"{0:m2}", "1:00:00.00"},
        {5.0f, u"{0:h}", "0:00:05"},     {5.0f, u"{0:0}", "05"},        {65.0f, u"{0:s}", "1:05"},
    };
    // The Timespan wrapper selects the time rules; a bare float would be printed as a number.
    for (const Case& c : cases)
        EXPECT_EQ(One(c.format, Timespan(c.seconds)), c.expected) << c.seconds << " " << Utf8(c.format);
}

TEST(Format, PlaceholdersAreFilledInArgumentOrder)
{
    const FormatOptions options;
    EXPECT_EQ(Utf8(Format(options, u"{1} of {0}", 3, 10)), "10 of 3");
    // One argument fills one placeholder, so the second {0} stays as text.
    EXPECT_EQ(Utf8(Format(options, u"{0}{0}", "a")), "a{0}");
    // The index has to match exactly: {01} is not {0}, and neither is {0 } with its space.
    EXPECT_EQ(Utf8(Format(options, u"{01} {0}", 5)), "{01} 5");
    // A doubled brace is no escape; the first is plain text and the second opens the placeholder.
    EXPECT_EQ(Utf8(Format(options, u"{{0}", 5)), "{5");
    EXPECT_EQ(Utf8(Format(options, u"no placeholders", 5)), "no placeholders");
    EXPECT_EQ(Utf8(Format(options, u"{0 } {1}", 1, 2)), "{0 } 2");
    // Text put in for an earlier argument is searched like the rest.
    EXPECT_EQ(Utf8(Format(options, u"{0}!", u"{1}", 7)), "7!");
    EXPECT_EQ(Utf8(Format(options, u"{0}/{1} {2:m2}", 3, 8, Timespan(75.456f))), "3/8 1:15.46");
    EXPECT_EQ(Utf8(Format(options, u"caf\u00e9 {0}", std::string("\xc3\xa9t\xc3\xa9"))), "caf\xc3\xa9 \xc3\xa9t\xc3\xa9");

    // The match starts at the second brace, index 2, and runs through the closing one at index 7,
    // so its length is 6. The options are what lies between colon and closing brace.
    const _internal::ReplacePosition where = _internal::GetReplacePosition(u"x{{2:0m}", 2);
    EXPECT_EQ(where.position, 2);
    EXPECT_EQ(where.length, 6);
    EXPECT_EQ(Utf8(where.options), "0m");
    // A placeholder that is never closed counts as not found, reported as position -1.
    EXPECT_EQ(_internal::GetReplacePosition(u"{", 0).position, -1);
    EXPECT_EQ(_internal::GetReplacePosition(u"{0", 0).position, -1);
}

TEST(Format, OptionsOfAnotherLanguage)
{
    FormatOptions german;
    german.decimalSeparator = u',';
    german.groupSeparator = u'.';
    german.fractionSeparator = u',';
    EXPECT_EQ(Utf8(Format(german, u"{0:n}", 1234567)), "1.234.567");
    EXPECT_EQ(Utf8(Format(german, u"{0:n}", 1234.5f)), "1.234,50");
    EXPECT_EQ(Utf8(Format(german, u"{0:m2}", Timespan(75.456f))), "1:15,46");
    FormatOptions ungrouped;
    // A group size of zero switches grouping off, even where n asks for it.
    ungrouped.groupSize = 0;
    EXPECT_EQ(Utf8(Format(ungrouped, u"{0:n}", 1234567)), "1234567");
}

TEST(Format, HostileOptionsStayBounded)
{
    // A string table's typo must not cost the process its memory.
    EXPECT_LE(One(u"{0:d999999999}", 1).size(), 256u);
    // These limits are upper bounds, not exact lengths, so the cap on decimals may change below
    // them without breaking the test.
    EXPECT_LE(One(u"{0:f999999999}", 1.0f).size(), 400u);
    EXPECT_EQ(One(u"{0}", std::numeric_limits<float>::infinity()), "INF");
    EXPECT_EQ(One(u"{0}", -std::numeric_limits<float>::infinity()), "-INF");
}

} // namespace
} // namespace zo
