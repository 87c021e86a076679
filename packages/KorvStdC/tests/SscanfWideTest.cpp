// Text fields across widths: UTF-8 input into 16-bit and 32-bit destinations (8-bit engine),
// 16-bit input into UTF-8 and 32-bit destinations (16-bit engine), and sets over units the
// 256-entry set cannot name.

#include <KorvStdC/Sscanf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Korv::StdC::Sscanf;

TEST(SscanfWide, Utf8IntoSixteenBitText)
{
    const struct
    {
        const char* input;
        const char* format;
        std::u16string expected;
        int consumed; // bytes
    } cases[] = {
        {"\xC3\xA9", "%ls%n", u"\u00E9", 2},
        {"\xC3\xA9", "%S%n", u"\u00E9", 2},                     // the other width
        {"caf\xC3\xA9 au lait", "%ls%n", u"caf\u00E9", 5},
        {"\xE2\x82\xAC" "5", "%l[^0-9]%n", u"\u20AC", 3},       // only the lead byte meets the set
        {"\xC3\xA9\xC3\xA8\xC3\xA0", "%2ls%n", u"\u00E9\u00E8", 4}, // width counts elements
        {"\xF0\x9F\x98\x80!", "%ls%n", u"\U0001F600!", 5},      // a surrogate pair
        {"a\xF0\x9F\x98\x80", "%2ls%n", u"a", 1},               // the pair would overrun the width
        {"a\xF0\x9F\x98\x80", "%3ls%n", u"a\U0001F600", 5},
        {"x\xC3\xA9y", "%I16s%n", u"x\u00E9y", 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        char16_t text[16];
        std::fill(std::begin(text), std::end(text), u'#');
        int consumed = -1;
        EXPECT_EQ(1, Sscanf(c.input, c.format, text, &consumed));
        EXPECT_EQ(c.expected, std::u16string(text));
        EXPECT_EQ(c.consumed, consumed);
    }
}

TEST(SscanfWide, Utf8IntoThirtyTwoBitText)
{
    char32_t text[8] = {};
    int consumed = -1;
    EXPECT_EQ(1, Sscanf("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 z", "%I32s%n", text, &consumed));
    EXPECT_EQ(std::u32string(U"a\u00E9\u20AC\U0001F600"), std::u32string(text));
    EXPECT_EQ(10, consumed);
}

TEST(SscanfWide, MalformedUtf8FailsTheWholeCall)
{
    const char* inputs[] = {
        "\xC3\x28",          // continuation byte missing
        "\xC3",              // cut by the end of the text
        "\x80z",             // a continuation byte cannot lead
        "\xC0\x80",          // invalid lead byte
        "\xE0\x80\x80",      // overlong
        "\xED\xA0\x80",      // an encoded surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xF8\x88\x80\x80",  // no such lead
    };
    for (const char* input : inputs)
    {
        SCOPED_TRACE(input);
        char16_t text[8];
        char32_t wide[8];
        EXPECT_EQ(-1, Sscanf(input, "%ls", text));
        EXPECT_EQ(-1, Sscanf(input, "%I32s", wide));
        EXPECT_EQ(-1, Sscanf(input, "%l[^ ]", text));
        // Even after fields were assigned, and even when suppressed.
        int number = 0;
        const std::string after = std::string("7 ") + input;
        EXPECT_EQ(-1, Sscanf(after.c_str(), "%d %ls", &number, text));
        EXPECT_EQ(-1, Sscanf(after.c_str(), "%d %*ls", &number));
        // 8-bit destinations take bytes as they are.
        char bytes[8];
        EXPECT_EQ(1, Sscanf(input, "%s", bytes));
    }
}

TEST(SscanfWide, CharactersAreNotDecoded)
{
    // c stores each character truncated or widened to the element, with no terminator.
    char16_t units[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(1, Sscanf("\xC3\xA9", "%2lc", units));
    EXPECT_EQ(0x00C3, units[0]);
    EXPECT_EQ(0x00A9, units[1]);
    EXPECT_EQ(u'#', units[2]);

    char bytes[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(1, Sscanf(u"\u20AC\u00E9", u"%2hc", bytes));
    EXPECT_EQ(static_cast<char>(0xAC), bytes[0]);
    EXPECT_EQ(static_cast<char>(0xE9), bytes[1]);
    EXPECT_EQ('#', bytes[2]);

    char32_t wide[2] = {U'#', U'#'};
    EXPECT_EQ(1, Sscanf(u"\u20AC", u"%I32c", wide));
    EXPECT_EQ(U'\u20AC', wide[0]);
    EXPECT_EQ(U'#', wide[1]);
}

TEST(SscanfWide, SixteenBitEngineOwnWidth)
{
    char16_t a[16] = {}, b[16] = {};
    int n = -1;
    EXPECT_EQ(2, Sscanf(u"\u65E5\u672C \u8A9E\u3002", u"%s %s%n", a, b, &n));
    EXPECT_EQ(std::u16string(u"\u65E5\u672C"), a);
    EXPECT_EQ(std::u16string(u"\u8A9E\u3002"), b);
    EXPECT_EQ(5, n);

    // A unit above 255 is a member exactly when the set is negated.
    EXPECT_EQ(1, Sscanf(u"ab\u65E5c", u"%[a-z]%n", a, &n));
    EXPECT_EQ(std::u16string(u"ab"), a);
    EXPECT_EQ(2, n);
    EXPECT_EQ(1, Sscanf(u"\u65E5\u672C,x", u"%[^,],%n", a, &n));
    EXPECT_EQ(std::u16string(u"\u65E5\u672C"), a);
    EXPECT_EQ(3, n);
    // Set members above 255 cannot be named: they are left out, ranges end at 255.
    EXPECT_EQ(0, Sscanf(u"\u65E5", u"%[\u65E5]", a));
    EXPECT_EQ(1, Sscanf(u"\u00FE\u00FF\u0100", u"%[\u00FE-\u0101]%n", a, &n));
    EXPECT_EQ(2, n);

    // Literal units and U+00A0 as whitespace.
    int value = 0;
    EXPECT_EQ(1, Sscanf(u"\u65E5=\u00A042", u"\u65E5=%d", &value));
    EXPECT_EQ(42, value);
    EXPECT_EQ(0, Sscanf(u"\u65E5=42", u"\u672C=%d", &value));
    // Only ASCII digits are digits.
    EXPECT_EQ(0, Sscanf(u"\uFF11", u"%d", &value));
}

TEST(SscanfWide, SixteenBitIntoUtf8)
{
    const struct
    {
        const char16_t* input;
        const char16_t* format;
        const char* expected;
        int consumed; // units
    } cases[] = {
        {u"\u00E9\u20AC\U0001F600 x", u"%hs%n", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 4},
        {u"\u00E9 \u20AC", u"%S%n", "\xC3\xA9", 1},           // the other width
        {u"\u00E9x", u"%I8s%n", "\xC3\xA9x", 2},
        {u"a\u20AC", u"%3hs%n", "a", 1},                        // 3 bytes do not fit in 2
        {u"\u20AC", u"%3hs%n", "\xE2\x82\xAC", 1},
        {u"a\U0001F600", u"%4hs%n", "a", 1},                    // a pair needs 4 bytes
        {u"a\U0001F600", u"%5hs%n", "a\xF0\x9F\x98\x80", 3},
        {u"\xD800x", u"%hs%n", "\xEF\xBF\xBDx", 2},             // a lone surrogate: U+FFFD
        {u"\xDC00", u"%hs%n", "\xEF\xBF\xBD", 1},
        {u"\u00E9\u00E8", u"%h[^\u00E8]%n", "\xC3\xA9", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        char text[16];
        std::fill(std::begin(text), std::end(text), '#');
        int consumed = -1;
        EXPECT_EQ(1, Sscanf(c.input, c.format, text, &consumed));
        EXPECT_EQ(std::string(c.expected), std::string(text));
        EXPECT_EQ(c.consumed, consumed);
    }

    // A unit that does not fit stays in the input for the next field.
    char first[4];
    char second[8];
    EXPECT_EQ(2, Sscanf(u"ab\u20AC", u"%3hs%hs", first, second));
    EXPECT_EQ(std::string("ab"), first);
    EXPECT_EQ(std::string("\xE2\x82\xAC"), second);
    // A first unit that does not fit at all fails the field.
    EXPECT_EQ(0, Sscanf(u"\u20AC", u"%2hs", first));
}

TEST(SscanfWide, SixteenBitIntoThirtyTwoBit)
{
    char32_t text[8] = {};
    int n = -1;
    EXPECT_EQ(1, Sscanf(u"\U0001F600a\xD800", u"%I32s%n", text, &n));
    EXPECT_EQ(std::u32string(U"\U0001F600a\uFFFD"), text);
    EXPECT_EQ(4, n);
}

} // namespace
