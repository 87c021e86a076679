/*
 * Checks the Strlcpy overloads that convert between UTF-8, 16-bit and 32-bit text. Tables pair an
 * input with the text that must be stored and the length that must be returned, and a null
 * destination is used to ask for the length alone. The returned length is what the whole source
 * needs without its terminator, so it can exceed what the capacity let through, while malformed
 * UTF-8 gives an error value instead. Other tests shrink the capacity to see where storing stops,
 * and the last one chains the conversions and compares the ends.
 */
#include <KorvStdC/String.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Korv::StdC;

namespace {

// As a source length this sets no limit: the source is read up to its terminator.
constexpr size_t kAll = kUntilTerminator;
constexpr size_t kError = kConversionError;

// Builds the expected 16-bit text from the 32-bit column, so a case states its characters once.
// For U+1F600 the offset is 0xF600: its upper bits 0x3D give 0xD83D and its low ten bits 0x200
// give 0xDE00. Values are not checked, so the tables must hold neither surrogates nor anything
// above U+10FFFF.
std::u16string ToUtf16(const std::u32string& text)
{
    std::u16string out;
    for (char32_t c : text)
    {
        if (c < 0x10000)
        {
            out += static_cast<char16_t>(c);
        }
        else
        {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

// In C++20 a u8 literal is an array of char8_t, which does not convert to const char* by itself.
// Reading it through char is allowed by the aliasing rules.
const char* Bytes(const char8_t* s) { return reinterpret_cast<const char*>(s); }

} // namespace

// Decoding UTF-8: what each input yields up to its end, its quiet stop or its error. Both
// decoders (to 16-bit and to 32-bit) must agree on every case.
TEST(Utf8Decoding, CaseTable)
{
    struct Case
    {
        const char* name;
        const char* bytes;
        // A limit in bytes, not characters, so it can fall inside a sequence: E2 82 with a length
        // of 2 is malformed, whereas "abc" with 2 simply ends after "ab".
        size_t sourceLength;
        bool malformed;
        std::u32string decoded; // the characters before the end, stop or error
    };
    // The two kinds of bad input differ in the result. E0 80 80 has a valid lead and valid
    // continuation bytes but too small a value, so the text ends there and the count so far is
    // returned. C0 and C1 are refused as lead bytes, and ED A0 BD, which spells the surrogate
    // D83D, is an error too.
    const Case cases[] = {
        {"two-byte", "\xC3\xA9", kAll, false, U"\u00E9"},
        {"three-byte", "\xE2\x82\xAC", kAll, false, U"\u20AC"},
        {"four-byte", "\xF0\x9F\x98\x80", kAll, false, U"\U0001F600"},
        {"highest", "\xF4\x8F\xBF\xBF", kAll, false, U"\U0010FFFF"},
        {"below surrogates", "\xED\x9F\xBF", kAll, false, U"\uD7FF"},
        {"above surrogates", "\xEE\x80\x80", kAll, false, U"\uE000"},
        {"mixed", "a\xC3\xA9z\xF0\x9F\x98\x80!", kAll, false, U"a\u00E9z\U0001F600!"},
        {"length stops", "abc", 2, false, U"ab"},
        {"empty length", "abc", 0, false, U""},
        // Overlong forms and values past U+10FFFF end the text quietly.
        {"overlong 3", "A\xE0\x80\x80" "B", kAll, false, U"A"},
        {"overlong 4", "A\xF0\x8F\xBF\xBF", kAll, false, U"A"},
        {"beyond max", "A\xF4\x90\x80\x80", kAll, false, U"A"},
        // Malformed input.
        {"C0 lead", "\xC0\x80", kAll, true, U""},
        {"C1 lead", "x\xC1\xBF", kAll, true, U"x"},
        {"F5 lead", "\xF5\x80\x80\x80", kAll, true, U""},
        {"FF lead", "\xFF", kAll, true, U""},
        {"lone continuation", "ab\x80", kAll, true, U"ab"},
        {"bad continuation", "\xC3\x28", kAll, true, U""},
        {"continuation C0", "\xC3\xC0", kAll, true, U""},
        {"cut by length", "\xE2\x82", 2, true, U""},
        {"cut by length later", "a\xC3\xA9", 2, true, U"a"},
        {"cut by terminator", "\xE2\x82", kAll, true, U""},
        {"cut four-byte", "\xF0\x9F\x98", kAll, true, U""},
        {"high surrogate", "\xED\xA0\xBD", kAll, true, U""},
        {"low surrogate", "ok\xED\xB8\x80", kAll, true, U"ok"},
        {"encoded pair", "\xED\xA0\xBD\xED\xB8\x80", kAll, true, U""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lengths differ once a pair is involved: "mixed" decodes to 5 characters but 6 units.
        const std::u16string utf16 = ToUtf16(c.decoded);

        // The longest expected text is 6 units, so 16 elements never cut a case and only the
        // decoding is tested.
        char32_t out32[16];
        const size_t n32 = Strlcpy(out32, c.bytes, 16, c.sourceLength);
        EXPECT_EQ(n32, c.malformed ? kError : c.decoded.size());
        // Holds for malformed input as well: "ab" followed by 80 returns the error, yet "ab" is
        // stored and terminated.
        EXPECT_EQ(std::u32string(out32), c.decoded);
        // Measuring must give the same answer as storing, the error value included.
        EXPECT_EQ(Strlcpy(static_cast<char32_t*>(nullptr), c.bytes, 0, c.sourceLength), n32);

        char16_t out16[16];
        const size_t n16 = Strlcpy(out16, c.bytes, 16, c.sourceLength);
        EXPECT_EQ(n16, c.malformed ? kError : utf16.size());
        EXPECT_EQ(std::u16string(out16), utf16);
        // Here the capacity is 16 although the destination is null, so the null pointer alone must
        // prevent storing.
        EXPECT_EQ(Strlcpy(static_cast<char16_t*>(nullptr), c.bytes, 16, c.sourceLength), n16);
    }
}

// A character is stored whole or not at all, and after the first one that does not fit
// nothing more is stored; the result is always the full need.
TEST(Utf8Decoding, CapacityCutsWholeCharacters)
{
    struct Case
    {
        // Counted in 16-bit units with the terminator included, so capacity 4 leaves room for
        // three units.
        size_t capacity;
        std::u16string stored;
    };
    // The literal is split because b is a hexadecimal digit and would otherwise be taken into the
    // \x80 escape.
    const char* source = "a\xF0\x9F\x98\x80" "b"; // a, U+1F600 (a surrogate pair), b
    // With capacity 3, one unit is free after a and the terminator. The pair needs two, and b is
    // not moved up into the gap although it would fit.
    const Case cases[] = {
        {1, u""}, {2, u"a"}, {3, u"a"}, {4, u"a\xD83D\xDE00"}, {5, u"a\xD83D\xDE00" u"b"},
    };
    for (const Case& c : cases)
    {
        char16_t out[8];
        for (auto& u : out)
            u = u'#';
        EXPECT_EQ(Strlcpy(out, source, c.capacity), 4u) << c.capacity;
        EXPECT_EQ(std::u16string(out), c.stored) << c.capacity;
        EXPECT_EQ(out[c.stored.size() + 1], u'#') << "nothing past the terminator";
    }

    // Capacity 0 leaves no room even for a terminator, so the buffer must stay as it was.
    char16_t untouched[2] = {u'#', u'#'};
    EXPECT_EQ(Strlcpy(untouched, "hello", 0), 5u);
    EXPECT_EQ(untouched[0], u'#');

    char32_t out32[3];
    EXPECT_EQ(Strlcpy(out32, "abcd", 3), 4u);
    EXPECT_EQ(std::u32string(out32), U"ab");
}

// Encoding to UTF-8 from 16-bit and 32-bit text.
TEST(Utf8Encoding, CaseTable)
{
    struct Case16
    {
        std::u16string units;
        size_t sourceLength;
        std::string bytes;
    };
    // The first rows sit on the length boundaries: 7F takes one byte and 80 two, 7FF takes two and
    // 800 three. In D83D D83D DE00 the first unit is replaced alone and the second still joins its
    // partner.
    const Case16 cases16[] = {
        {u"\x20AC", kAll, "\xE2\x82\xAC"},
        {u"\x7F\x80", kAll, "\x7F\xC2\x80"},
        {u"\x7FF\x800\xFFFF", kAll, "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {u"\xD83D\xDE00", kAll, "\xF0\x9F\x98\x80"},
        {u"\xDBFF\xDFFF", kAll, "\xF4\x8F\xBF\xBF"},
        // Lone surrogates become U+FFFD, one each.
        {u"\xD83D", kAll, "\xEF\xBF\xBD"},
        {u"\xD83D" u"A", kAll, "\xEF\xBF\xBD" "A"},
        {u"\xDE00\xD83D", kAll, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"\xD83D\xD83D\xDE00", kAll, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {u"\xD83D\xDE00", 1, "\xEF\xBF\xBD"}, // the length splits the pair
        {u"abc", 2, "ab"},
    };
    for (const Case16& c : cases16)
    {
        char out[32];
        EXPECT_EQ(Strlcpy(out, c.units.c_str(), sizeof out, c.sourceLength), c.bytes.size());
        EXPECT_EQ(std::string(out), c.bytes);
    }

    struct Case32
    {
        char32_t value;
        std::string bytes;
    };
    // Values above 10FFFF and surrogates each become the three bytes of U+FFFD, and the returned
    // length counts those bytes.
    const Case32 cases32[] = {
        {0x41, "A"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, "\xEF\xBF\xBD"},
        {0x1FFFFF, "\xEF\xBF\xBD"},
        {0x200000, "\xEF\xBF\xBD"},
        {0xFFFFFFFF, "\xEF\xBF\xBD"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
    };
    for (const Case32& c : cases32)
    {
        const char32_t text[2] = {c.value, 0};
        // C++20 deletes the output of char32_t to a narrow stream, so the failure message prints
        // this copy as a number.
        const uint32_t value = c.value;
        char out[8];
        EXPECT_EQ(Strlcpy(out, text, sizeof out), c.bytes.size()) << std::hex << value;
        EXPECT_EQ(std::string(out), c.bytes) << std::hex << value;
    }
}

TEST(Utf8Encoding, CapacityCutsWholeSequences)
{
    // U+20AC needs three bytes: with capacity 3 only the terminator fits.
    char out[8] = "#######";
    EXPECT_EQ(Strlcpy(out, u"\x20AC", 3), 3u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], '#');

    // "ab", U+20AC, "c": once the euro does not fit, the c is not written either.
    std::memset(out, '#', sizeof out);
    // The need is 2 + 3 + 1 = 6 bytes. Capacity 5 leaves two bytes after "ab" and the terminator,
    // too few for the euro; capacity 6 fits the euro but not the c.
    EXPECT_EQ(Strlcpy(out, U"ab\u20AC" U"c", 5), 6u);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(Strlcpy(out, U"ab\u20AC" U"c", 6), 6u);
    EXPECT_STREQ(out, "ab\xE2\x82\xAC");

    std::memset(out, '#', sizeof out);
    // Four bytes of capacity hold three of text, one short of the sequence, so only the terminator
    // is stored.
    EXPECT_EQ(Strlcpy(out, u"\xD83D\xDE00", 4), 4u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(Strlcpy(static_cast<char*>(nullptr), u"\xD83D\xDE00", 100), 4u);
    EXPECT_EQ(Strlcpy(out, u"abc", 0), 3u);
    EXPECT_EQ(out[0], 0);
}

TEST(Utf16Widening, JoinsPairsAndReplacesLoneSurrogates)
{
    struct Case
    {
        std::u16string units;
        std::u32string expected;
    };
    // In the last row x separates the halves, so they do not join: each is replaced on its own and
    // x is kept.
    const Case cases[] = {
        {u"abc", U"abc"},
        {u"\xD83D\xDE00", U"\U0001F600"},
        {u"\xD83D", U"\uFFFD"},
        {u"\xDE00x", U"\uFFFDx"},
        {u"\xD83Dx\xDE00", U"\uFFFDx\uFFFD"},
    };
    for (const Case& c : cases)
    {
        char32_t out[8];
        EXPECT_EQ(Strlcpy(out, c.units.c_str(), 8), c.expected.size());
        EXPECT_EQ(std::u32string(out), c.expected);
    }
}

// Text with characters from every plane survives each path between the three encodings.
TEST(EncodingRoundTrip, AllThreeEncodingsAgree)
{
    const char* texts[] = {
        Bytes(u8"plain ascii"),
        Bytes(u8"Gr\u00FC\u00DFe \u20AC 12"),
        Bytes(u8"\U0001F600 smile \U0001D11E clef \u4E2D\u6587"),
        Bytes(u8"\U00010000\U0010FFFF\uFFFF\uE000\uD7FF"),
        Bytes(u8""),
    };
    for (const char* utf8 : texts)
    {
        SCOPED_TRACE(utf8);
        const size_t bytes = Strlen(utf8);

        // Measure first, then allocate one element more for the terminator. The empty text gives 0
        // and a vector of one element, so data() still points to storage.
        const size_t n16 = Strlcpy(static_cast<char16_t*>(nullptr), utf8, 0);
        std::vector<char16_t> utf16(n16 + 1);
        // ASSERT rather than EXPECT, because the later steps use this buffer as their source.
        ASSERT_EQ(Strlcpy(utf16.data(), utf8, utf16.size()), n16);

        const size_t n32 = Strlcpy(static_cast<char32_t*>(nullptr), utf8, 0);
        std::vector<char32_t> utf32(n32 + 1);
        ASSERT_EQ(Strlcpy(utf32.data(), utf8, utf32.size()), n32);

        // Exactly the original size plus the terminator, so a result even one byte longer would be
        // cut and its returned length would differ.
        std::vector<char> back(bytes + 1);
        EXPECT_EQ(Strlcpy(back.data(), utf16.data(), back.size()), bytes);
        EXPECT_STREQ(back.data(), utf8);
        EXPECT_EQ(Strlcpy(back.data(), utf32.data(), back.size()), bytes);
        EXPECT_STREQ(back.data(), utf8);

        std::vector<char32_t> widened(n32 + 1);
        EXPECT_EQ(Strlcpy(widened.data(), utf16.data(), widened.size()), n32);
        // Compares whole vectors, terminator included, so going through 16-bit text must give the
        // same elements as decoding directly.
        EXPECT_EQ(widened, utf32);
    }
}
