// Conversions between engine wide text (UTF-16) and UTF-8.

#include "zo/String.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Table-driven checks run UTF-16 text through the UTF-8 encoder and back, comparing exact bytes.
// Well-formed rows go both ways, while lone surrogates are only encoded and malformed bytes only
// decoded, since neither can be restored afterwards. The last test calls the appending workers
// directly with explicit lengths and ranges. Tests share no state, and a row's label is printed
// when its check fails.
struct RoundTrip
{
    const char* what;
    std::u16string wide;
    std::string utf8;
};

TEST(String, WellFormedTextConvertsBothWays)
{
    const RoundTrip cases[] = {
        {"empty", u"", ""},
        {"ascii", u"/published/a.png", "/published/a.png"},
        {"two bytes", u"\u00e9", "\xC3\xA9"},
        {"three bytes", u"\u20ac", "\xE2\x82\xAC"},
        {"last unit below surrogates", u"\ud7ff", "\xED\x9F\xBF"},
        {"first unit above surrogates", u"\ue000", "\xEE\x80\x80"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"highest character", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"mixed", u"a\u00e9\u20ac\U0001F600z", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"},
        {"embedded NUL", std::u16string(u"a\0\u00e9", 3), std::string("a\0\xC3\xA9", 4)},
    };
    for (const RoundTrip& c : cases)
    {
        const zo::String wide(c.wide.begin(), c.wide.end());
        EXPECT_EQ(zo::StringToStdString(wide), c.utf8) << c.what;
        // The size must match the encoder's output byte for byte: the mixed row gives 1 + 2 + 3 +
        // 4 + 1 = 11.
        EXPECT_EQ(zo::StringGetSizeUTF8(wide), c.utf8.size()) << c.what;
        EXPECT_EQ(zo::StringFromKorvSTLString(c.utf8), wide) << c.what;
        // A C string ends at its first NUL, so the embedded NUL row would come back as just "a"
        // here.
        if (c.utf8.find('\0') == std::string::npos)
        {
            EXPECT_EQ(zo::StringFromCString(c.utf8.c_str()), wide) << c.what;
        }
    }
}

// In the last row the first D83D is followed by another high surrogate, so it alone becomes EF BF
// BD; the second pairs with DE00 into four bytes.
TEST(String, LoneSurrogatesBecomeReplacementCharacters)
{
    const struct
    {
        std::u16string wide;
        std::string utf8;
    } cases[] = {
        {u"\xD800", "\xEF\xBF\xBD"},
        {u"\xDC00" u"a", "\xEF\xBF\xBD" "a"},
        {u"a\xD83D", "a\xEF\xBF\xBD"},
        {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases)
    {
        const zo::String wide(c.wide.begin(), c.wide.end());
        EXPECT_EQ(zo::StringToStdString(wide), c.utf8);
        EXPECT_EQ(zo::StringGetSizeUTF8(wide), c.utf8.size());
    }
}

// Malformed bytes are dropped one by one and decoding resumes at the next byte, so the
// characters around them survive.
TEST(String, MalformedUTF8LosesOnlyTheBadBytes)
{
    // Some literals are split because a hex escape takes every hex digit after it: "\xC3A" would
    // be one escape, not C3 then A.
    const struct
    {
        const char* what;
        std::string utf8;
        std::u16string wide;
    } cases[] = {
        {"sequence cut by an ASCII byte", "\xC3" "A", u"A"},
        {"stray continuation", "a\x80" "b", u"ab"},
        {"bytes that never lead", "\xF8\xFF\xFE" "x", u"x"},
        {"overlong two bytes", "\xC0\x80" "x", u"x"},
        {"overlong three bytes", "\xE0\x80\x80" "x", u"x"},
        {"encoded surrogate", "\xED\xA0\x80" "x", u"x"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80" "x", u"x"},
        {"cut at the end", "ok\xE2\x82", u"ok"},
        {"good after bad", "\xC3\xC3\xA9", u"\u00e9"},
    };
    for (const auto& c : cases)
    {
        const zo::String expected(c.wide.begin(), c.wide.end());
        EXPECT_EQ(zo::StringFromKorvSTLString(c.utf8), expected) << c.what;
    }
}

TEST(String, WorkersAppendAndHonourTheirLengths)
{
    zo::String wide(u"x");
    zo::UTF8ToWChar("abcdef", 3, wide);
    EXPECT_EQ(wide, u"xabc");
    // Zero, negative and null input must each leave the earlier result untouched.
    zo::UTF8ToWChar("abc", 0, wide);
    zo::UTF8ToWChar("abc", -4, wide);
    zo::UTF8ToWChar(nullptr, 3, wide);
    EXPECT_EQ(wide, u"xabc");

    std::string utf8(">");
    const char16_t units[] = u"\u00e9t\u00e9";
    // The end pointer is exclusive, so the third unit stays out.
    zo::WcharToUTF8(units, units + 2, utf8);
    EXPECT_EQ(utf8, ">\xC3\xA9t");

    EXPECT_TRUE(zo::StringFromCString(nullptr).empty());
    EXPECT_TRUE(zo::StringFromCString("").empty());
}

} // namespace
