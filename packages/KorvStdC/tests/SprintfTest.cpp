// Bounded buffers, writer callbacks, %n, the 16-bit engine's strings and the widest
// conversions of the printf engines.

#include <KorvStdC/Sprintf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Korv::StdC;

namespace {

// One writer call, kept by value: the text is copied out of the engine's pointer, so a test can
// compare it after formatting has ended.
struct Call
{
    WriteFunctionState state;
    std::string        data;
};

// Records every call; accepts everything until the call numbered mnFailAt, which gets -1.
struct Recorder
{
    std::vector<Call> calls;
    // Zero-based index into calls. The default of -1 matches no call, because the index compared
    // with it is taken after a push and is at least 0.
    int               mnFailAt = -1;

    static int Write(const char* pData, size_t nCount, void* pContext, WriteFunctionState wfs)
    {
        Recorder& r = *static_cast<Recorder*>(pContext);
        // A null pointer is stored as an empty string, since building a std::string from null is
        // undefined. The opening and closing calls therefore compare equal to "".
        r.calls.push_back({wfs, pData ? std::string(pData, nCount) : std::string()});
        // The call is recorded before this check, so the failing call is itself part of calls.
        if (static_cast<int>(r.calls.size()) - 1 == r.mnFailAt)
            return -1;
        return static_cast<int>(nCount);
    }
};

// Turns a variadic call into a Vcprintf call and hands the recorder over as the context pointer,
// which Write casts back. The recorder must outlive the call.
int Record(Recorder& recorder, const char* pFormat, ...)
{
    va_list arguments;
    va_start(arguments, pFormat);
    const int n = Vcprintf(Recorder::Write, &recorder, pFormat, arguments);
    va_end(arguments);
    return n;
}

// Returning 0 reports that nothing was taken. That differs from -1, which aborts, so formatting
// goes on to the end.
int Refuse(const char*, size_t, void*, WriteFunctionState)
{
    return 0;
}

int Discard(const char*, size_t, void*, WriteFunctionState)
{
    return 0;
}

// The context is null here, so it suits writers that ignore their context; Recorder::Write would
// dereference it.
int Print(WriteFunction8 pWriter, const char* pFormat, ...)
{
    va_list arguments;
    va_start(arguments, pFormat);
    const int n = Vcprintf(pWriter, nullptr, pFormat, arguments);
    va_end(arguments);
    return n;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Bounded string printing
// ---------------------------------------------------------------------------------------------

TEST(SprintfBounded, StoresWhatFitsAndReturnsTheFullLength)
{
    struct Row
    {
        size_t      capacity;
        const char* format;
        const char* argument;
        const char* stored;
        // Length of the complete output without the terminator, whatever the capacity kept of it.
        int         result;
    };
    // The capacity includes the terminator. With 4 units, "x%5sy" and "ab" make "x   aby", 7 long,
    // of which "x  " and the terminator are stored. With 5 units, "ab" plus a three-byte character
    // would leave two of its bytes in the buffer, so the cut moves back to "ab".
    const Row kRows[] = {
        {4, "%s", "abcdef", "abc", 6},
        {7, "%s", "abcdef", "abcdef", 6},
        {6, "%s", "abcdef", "abcde", 6},
        {1, "%s", "abcdef", "", 6},
        {4, "x%5sy", "ab", "x  ", 7},
        // Padding cut by the capacity: what fits of it, and nothing after it.
        {3, "%6s", "ab", "  ", 6},
        {6, "%-6s|", "ab", "ab   ", 7},
        {8, "%-6s|", "ab", "ab    |", 7},
        // Never part of a UTF-8 sequence, also when the text would fill the buffer exactly.
        {5, "%s", "ab\xE2\x82\xAC", "ab", 5},
        {6, "%s", "ab\xE2\x82\xAC", "ab\xE2\x82\xAC", 5},
        {4, "%s", "a\xC3\xA9z", "a\xC3\xA9", 4},
        {3, "%s", "a\xC3\xA9z", "a", 4},
        // After a piece is cut, a later piece that would fit is refused.
        {5, "%s%s", "ab\xE2\x82\xAC", "ab", 6},
        // A four-byte sequence stops a cut piece.
        {6, "%s", "a\xF0\x9F\x98\x80" "b", "a", 6},
        {7, "%s", "a\xF0\x9F\x98\x80" "b", "a\xF0\x9F\x98\x80" "b", 6},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.format + std::string(" capacity ") + std::to_string(row.capacity));
        char buffer[16];
        // The fill makes untouched bytes recognisable. The largest capacity in the table is 8, so
        // reading buffer[row.capacity] below stays inside the 16 bytes.
        std::memset(buffer, '#', sizeof buffer);
        // The "%s%s" row needs a second string, and a conversion without its argument would be
        // undefined. Its result is 5 bytes plus 1 for "x", although "x" is not stored.
        const int n = (std::strcmp(row.format, "%s%s") == 0)
                          ? Snprintf(buffer, row.capacity, row.format, row.argument, "x")
                          : Snprintf(buffer, row.capacity, row.format, row.argument);
        EXPECT_EQ(row.result, n);
        EXPECT_STREQ(row.stored, buffer);
        EXPECT_EQ('#', buffer[row.capacity]); // nothing beyond the capacity
    }
}

TEST(SprintfBounded, ZeroCapacityOrNullBufferOnlyMeasures)
{
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(6, Snprintf(buffer, 0, "%s", "abcdef"));
    // With no capacity not even a terminator is written.
    EXPECT_EQ('#', buffer[0]);
    EXPECT_EQ(6, Snprintf(nullptr, 100, "%s", "abcdef"));
    // The measured text is "-42|  2.5": 3 + 1 + 5 units.
    EXPECT_EQ(9, Snprintf(nullptr, 0, "%d|%5.1f", -42, 2.5));

    char16_t wide[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(6, Snprintf(wide, 0, u"%s", u"abcdef"));
    EXPECT_EQ(u'#', wide[0]);
    EXPECT_EQ(6, Snprintf(static_cast<char16_t*>(nullptr), 10, u"%s", u"abcdef"));
}

TEST(SprintfBounded, SixteenBitBufferKeepsWhatFits)
{
    char16_t buffer[8];
    // Fills by unit; a memset would repeat a byte and not produce u'#'.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(6, Snprintf(buffer, 4, u"%s", u"abcdef"));
    // The comparison reads the buffer up to its terminator, so it also shows that one was written
    // after the third unit.
    EXPECT_EQ(std::u16string(u"abc"), buffer);
    EXPECT_EQ(u'#', buffer[4]);
    // The 16-bit writer takes later pieces while there is room.
    EXPECT_EQ(5, Snprintf(buffer, 8, u"%d%s", 42, u"xyz"));
    EXPECT_EQ(std::u16string(u"42xyz"), buffer);
}

TEST(SprintfBounded, SprintfTerminatesAtTheResult)
{
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(10, Sprintf(buffer, "%s=%-4d|%c", "key", 7, 'z'));
    EXPECT_STREQ("key=7   |z", buffer);
    // The text occupies indexes 0 to 9 and the terminator index 10, so 11 is the first unit that
    // must keep its fill.
    EXPECT_EQ('#', buffer[11]);
}

// ---------------------------------------------------------------------------------------------
// Writers
// ---------------------------------------------------------------------------------------------

TEST(SprintfWriter, PiecesArriveBetweenBeginAndEnd)
{
    Recorder r;
    EXPECT_EQ(7, Record(r, "x=%4d|", 42));
    // Literal runs in one call each, fill characters one per call.
    const std::vector<std::string> kPieces = {"", "x=", " ", " ", "42", "|", ""};
    // Asserted and not merely expected, because the loop below indexes calls by the position in
    // kPieces.
    ASSERT_EQ(kPieces.size(), r.calls.size());
    for (size_t i = 0; i < kPieces.size(); ++i)
        EXPECT_EQ(kPieces[i], r.calls[i].data) << i;
    EXPECT_EQ(kWFSBegin, r.calls.front().state);
    EXPECT_EQ(kWFSEnd, r.calls.back().state);
    for (size_t i = 1; i + 1 < r.calls.size(); ++i)
        EXPECT_EQ(kWFSIntermediate, r.calls[i].state);
}

TEST(SprintfWriter, ZeroFillPutsTheSignFirstAndThePrefixAfterTheZeros)
{
    Recorder r;
    // Width 8 is filled as the sign, three zeros and "1.50". The sign has to precede the zeros, or
    // the text would read "000-1.50".
    EXPECT_EQ(8, Record(r, "%08.2f", -1.5));
    std::string joined;
    for (const Call& c : r.calls)
        joined += c.data;
    EXPECT_EQ("-0001.50", joined);
    // Call 0 is the opening one without text, so index 1 is the first piece of output.
    EXPECT_EQ("-", r.calls[1].data);

    char buffer[32];
    // The width counts the prefix: "0x", four zeros and "beef" make 10.
    Snprintf(buffer, sizeof buffer, "%#010x", 0xBEEF);
    EXPECT_STREQ("0x0000beef", buffer);
}

TEST(SprintfWriter, EmptyFormatCallsBeginAndEnd)
{
    Recorder r;
    EXPECT_EQ(0, Record(r, ""));
    ASSERT_EQ(2u, r.calls.size());
    EXPECT_EQ(kWFSBegin, r.calls[0].state);
    EXPECT_EQ(kWFSEnd, r.calls[1].state);
}

TEST(SprintfWriter, MinusOneAbortsTheCallAfterTheEndCall)
{
    // Covers a failure in the opening call (0), in the literal "ab" (1), in the number (2) and in
    // the literal "cd" (3).
    for (int failAt = 0; failAt < 4; ++failAt)
    {
        Recorder r;
        r.mnFailAt = failAt;
        EXPECT_EQ(-1, Record(r, "ab%dcd%s", 7, "ef")) << failAt;
        // The calls up to and including the failing one number failAt + 1, and the closing call
        // adds one more. With failAt 2 these are the opening call, "ab", "7" and the closing call;
        // "cd" and "ef" are never sent.
        ASSERT_EQ(static_cast<size_t>(failAt) + 2, r.calls.size()) << failAt;
        EXPECT_EQ(kWFSEnd, r.calls.back().state);
    }
}

TEST(SprintfWriter, CountIncludesWhatTheWriterRefused)
{
    // The count comes from the text produced, "abc-   5", and not from the sum of the writer's
    // return values, which would be 0.
    EXPECT_EQ(8, Print(Refuse, "%s-%4d", "abc", 5));
    EXPECT_EQ(-1, Print(Discard, nullptr)); // a null format is a failed call
}

TEST(SprintfWriter, SixteenBitEngineWritesThroughItsWriter)
{
    // Collects through the context pointer, as a static member function has no access to the local
    // variable. Counting the opening and closing calls shows that neither is missing or repeated.
    struct Sink
    {
        std::u16string text;
        int            begins = 0, ends = 0;
        static int Write(const char16_t* p, size_t n, void* c, WriteFunctionState wfs)
        {
            Sink& s = *static_cast<Sink*>(c);
            s.begins += (wfs == kWFSBegin);
            s.ends += (wfs == kWFSEnd);
            if (p)
                s.text.append(p, n);
            return static_cast<int>(n);
        }
    } sink;
    auto format = [&](const char16_t* f, ...) {
        va_list arguments;
        va_start(arguments, f);
        const int n = Vcprintf(Sink::Write, &sink, f, arguments);
        va_end(arguments);
        return n;
    };
    // Counted in 16-bit units: 1 for U+00E9, 1 for "=", 5 for the padded string, 1 for "|" and 3
    // for "007".
    EXPECT_EQ(11, format(u"\u00E9=%-5s|%03d", u"ab", 7));
    EXPECT_EQ(std::u16string(u"\u00E9=ab   |007"), sink.text);
    EXPECT_EQ(1, sink.begins);
    EXPECT_EQ(1, sink.ends);
}

TEST(SprintfWriter, PrintfWritesToStandardOutput)
{
    // Text already buffered must leave before the descriptor is switched, or it would end up in
    // the capture file.
    std::fflush(stdout);
    FILE* capture = std::tmpfile();
    // Stands before the redirection, so a failed assertion returns with standard output still in
    // place.
    ASSERT_NE(nullptr, capture);
    // Keeps a second descriptor to the real output, since dup2 closes the one it replaces.
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(capture), STDOUT_FILENO);
    const std::string longText(1500, 'q'); // longer than one log line
    const int n = Printf("[%s] %d %s\n", "log", 12, longText.c_str());
    // Must come before the descriptor is restored; otherwise text still in the stdio buffer would
    // go to the real output and be missing from the capture.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);

    std::string written(4096, '\0');
    // Duplicated descriptors share one file offset, which the writing left at the end of the text,
    // so reading has to start over from the beginning.
    std::rewind(capture);
    written.resize(std::fread(written.data(), 1, written.size(), capture));
    std::fclose(capture);
    EXPECT_EQ("[log] 12 " + longText + "\n", written);
    EXPECT_EQ(static_cast<int>(written.size()), n);
}

// ---------------------------------------------------------------------------------------------
// Conversions with side effects on the arguments
// ---------------------------------------------------------------------------------------------

TEST(SprintfCount, StoresTheCountInTheModifiersSize)
{
    // The union members share one address, so a single pointer serves every size. The arrays
    // around it reveal a store that runs past either end.
    struct Guarded
    {
        uint8_t before[8];
        union
        {
            int8_t  i8;
            int16_t i16;
            int32_t i32;
            int64_t i64;
            uint8_t bytes[8];
        };
        uint8_t after[8];
    };
    struct Row
    {
        const char* format;
        int         size;
    };
    // The sizes assume a platform where long, size_t, intmax_t and ptrdiff_t have 64 bits.
    const Row kRows[] = {{"abc%hhn", 1}, {"abc%I8n", 1}, {"abc%hn", 2}, {"abc%I16n", 2},
                         {"abc%n", 4},   {"abc%I32n", 4}, {"abc%ln", 8}, {"abc%lln", 8},
                         {"abc%zn", 8},  {"abc%jn", 8},  {"abc%tn", 8}, {"abc%I64n", 8}};
    for (const Row& row : kRows)
    {
        Guarded g;
        std::memset(&g, 0xEE, sizeof g);
        char buffer[16];
        const int n = Snprintf(buffer, sizeof buffer, row.format, &g.i64);
        SCOPED_TRACE(row.format);
        EXPECT_EQ(3, n);
        EXPECT_STREQ("abc", buffer);
        // The low byte comes first on a little-endian machine, so the count 3 is here for each
        // size.
        EXPECT_EQ(3, g.bytes[0]);
        // Bytes inside the stored size are the zero upper bytes of 3, and those beyond keep the
        // fill. For "%hn" byte 1 becomes 0 and bytes 2 to 7 stay 0xEE.
        for (int i = 1; i < 8; ++i)
            EXPECT_EQ(i < row.size ? 0 : 0xEE, g.bytes[i]) << i;
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(0xEE, g.before[i]);
            EXPECT_EQ(0xEE, g.after[i]);
        }
    }
}

TEST(SprintfCount, CountsUnitsWrittenBeforeIt)
{
    int a = -1, b = -1;
    char buffer[4];
    // The count is of the whole output, not of what the bounded buffer kept.
    EXPECT_EQ(7, Snprintf(buffer, sizeof buffer, "%5d%n|x%n", 7, &a, &b));
    // "%5d" gives five units, and "|x" brings the second count to 7, while the buffer holds just
    // three units and a terminator.
    EXPECT_EQ(5, a);
    EXPECT_EQ(7, b);
    int c = -1;
    char16_t wide[8];
    // Each U+00E9 is a single 16-bit unit, so the count is 2 and not the 4 bytes it would take in
    // UTF-8.
    EXPECT_EQ(2, Snprintf(wide, 8, u"\u00E9\u00E9%n", &c));
    EXPECT_EQ(2, c);
}

TEST(SprintfInvalid, ConsumesTheArgumentOfAConversionItCannotPerform)
{
    // A refused conversion is printed as its own text. If 5 stayed unread in the first case, "%s"
    // would take it for a pointer.
    char buffer[64];
    // Each invalid conversion takes its argument, so that the next one gets its own.
    Snprintf(buffer, sizeof buffer, "%2000d|%s", 5, "ok");
    EXPECT_STREQ("%2000d|ok", buffer);
    Snprintf(buffer, sizeof buffer, "%.1025f|%d", 1.5, 7);
    EXPECT_STREQ("%.1025f|7", buffer);
    Snprintf(buffer, sizeof buffer, "%I7d|%s", 5, "ok");
    EXPECT_STREQ("%I7d|ok", buffer);
    // Two arguments have to be consumed here, the width 2000 and the value 5, before "%s" reaches
    // "ok".
    Snprintf(buffer, sizeof buffer, "%*d|%s", 2000, 5, "ok");
    EXPECT_STREQ("%*d|ok", buffer);
    Snprintf(buffer, sizeof buffer, "%.1025c|%s", 'x', "ok");
    EXPECT_STREQ("%.1025c|ok", buffer);
    // An unknown conversion character takes nothing.
    Snprintf(buffer, sizeof buffer, "%y|%s", "ok");
    EXPECT_STREQ("%y|ok", buffer);
}

TEST(SprintfInteger, OneHundredTwentyEightBitValuesPrintWhole)
{
    char buffer[64];
    // The shift is done unsigned because the result does not fit the signed type; the cast then
    // yields the smallest value, -2^127.
    const __int128 minimum = static_cast<__int128>(static_cast<unsigned __int128>(1) << 127);
    Snprintf(buffer, sizeof buffer, "%I128d|%d", minimum, 7);
    EXPECT_STREQ("-170141183460469231731687303715884105728|7", buffer);
    Snprintf(buffer, sizeof buffer, "%I128x", ~static_cast<unsigned __int128>(0));
    EXPECT_STREQ("ffffffffffffffffffffffffffffffff", buffer);
    Snprintf(buffer, sizeof buffer, "%'I128u", static_cast<unsigned __int128>(1) << 100);
    EXPECT_STREQ("1,267,650,600,228,229,401,496,703,205,376", buffer);
}

// ---------------------------------------------------------------------------------------------
// Strings of the other width
// ---------------------------------------------------------------------------------------------

TEST(SprintfWide, SixteenBitEngineStrings)
{
    char16_t buffer[64];
    struct Row
    {
        const char16_t* format;
        // Untyped so that one table can hold pointers of three widths. In rows of kind 0 the
        // pointer value itself carries the character code and is never dereferenced.
        const void*     argument;
        int             kind; // 8: const char*, 16: const char16_t*, 32: const char32_t*, 0: int
        const char16_t* expected;
    };
    // Width counts 16-bit output units, so "%4hs" puts three spaces before U+00E9. Precision
    // counts units of the argument, here bytes: "%.2hs" of two two-byte characters keeps one,
    // although two output units would have fitted.
    const Row kRows[] = {
        {u"%s", u"h\u00E9", 16, u"h\u00E9"},
        {u"%.1s", u"h\u00E9", 16, u"h"},
        {u"%hs", "h\xC3\xA9\xE2\x82\xAC", 8, u"h\u00E9\u20AC"},
        {u"%S", "h\xC3\xA9", 8, u"h\u00E9"},
        {u"%I8s", "abc", 8, u"abc"},
        {u"%hs", "\xF0\x9F\x98\x80", 8, u"\U0001F600"},
        {u"%4hs|", "\xC3\xA9", 8, u"   \u00E9|"},
        // A precision that stops inside a UTF-8 sequence keeps the whole characters before it.
        {u"%.3hs", "a\xE2\x82\xAC", 8, u"a"},
        {u"%.4hs", "a\xE2\x82\xAC", 8, u"a\u20AC"},
        {u"%.2hs", "\xC3\xA9\xC3\xA9", 8, u"\u00E9"},
        // An undecodable argument prints the conversion's own text.
        {u"%hs|", "a\xC0\x80", 8, u"%hs|"},
        {u"%hs|", "a\xE2\x82", 8, u"%hs|"},
        {u"%hs", nullptr, 8, u"(null)"},
        {u"%I32s", U"a\u20AC", 32, u"a\u20AC"},
        {u"%ls", u"xy", 16, u"xy"},
        {u"%c", reinterpret_cast<const void*>(0x20AC), 0, u"\u00AC"}, // 8-bit width: low 8 bits
        {u"%lc", reinterpret_cast<const void*>(0x20AC), 0, u"\u20AC"},
        {u"%C", reinterpret_cast<const void*>(0x41), 0, u"A"},
    };
    for (const Row& row : kRows)
    {
        int n = 0;
        // Restores the real argument type before the variadic call, where the compiler converts
        // nothing to match the format.
        switch (row.kind)
        {
            case 8: n = Snprintf(buffer, 64, row.format, static_cast<const char*>(row.argument)); break;
            case 16: n = Snprintf(buffer, 64, row.format, static_cast<const char16_t*>(row.argument)); break;
            case 32: n = Snprintf(buffer, 64, row.format, static_cast<const char32_t*>(row.argument)); break;
            default: n = Snprintf(buffer, 64, row.format, static_cast<int>(reinterpret_cast<intptr_t>(row.argument))); break;
        }
        const std::u16string expected = row.expected;
        EXPECT_TRUE(expected == buffer) << static_cast<int>(&row - kRows);
        // The result is in 16-bit units, so U+1F600 counts as 2, its surrogate pair.
        EXPECT_EQ(static_cast<int>(expected.size()), n) << static_cast<int>(&row - kRows);
    }
}

TEST(SprintfWide, LongForeignStringsAreCutAtACharacterOrPrintedLiterally)
{
    std::vector<char> buffer(8192);

    // 1031 units of U+20AC take 3093 bytes: the conversion keeps the 343 whole characters
    // that fit in its 1031 bytes.
    std::u16string euros(1031, u'\u20AC');
    int n = Snprintf(buffer.data(), buffer.size(), "%ls|", euros.c_str());
    // 343 characters of 3 bytes make 1029, and "|" makes 1030. One more character would need 1032
    // bytes, past the 1031 available.
    EXPECT_EQ(1030, n);
    std::string expected;
    for (int i = 0; i < 343; ++i)
        expected += "\xE2\x82\xAC";
    EXPECT_EQ(expected + "|", buffer.data());

    // Pairs are not split either: 257 pairs need 1028 bytes, the 258th does not fit.
    std::u16string faces;
    for (int i = 0; i < 300; ++i)
        faces += u"\U0001F600";
    n = Snprintf(buffer.data(), buffer.size(), "%ls", faces.c_str());
    // The source has 600 units, below the length limit, so the text is cut at 1028 bytes and not
    // refused.
    EXPECT_EQ(257 * 4, n);

    // More than 1031 source units is an over-long argument.
    euros += u'\u20AC';
    Snprintf(buffer.data(), buffer.size(), "%ls|%d", euros.c_str(), 5);
    EXPECT_STREQ("%ls|5", buffer.data());
    // A precision bounds what is read.
    n = Snprintf(buffer.data(), buffer.size(), "%.2ls", euros.c_str());
    // Two source units give six bytes, so the precision counts units of the argument. The same
    // 1032-unit string that was refused above is accepted, as reading stops after two.
    EXPECT_STREQ("\xE2\x82\xAC\xE2\x82\xAC", buffer.data());

    std::u32string wide32(1032, U'a');
    Snprintf(buffer.data(), buffer.size(), "%I32s", wide32.c_str());
    EXPECT_STREQ("%I32s", buffer.data());
    // Leaves 1031 units, the longest argument still converted.
    wide32.pop_back();
    EXPECT_EQ(1031, Snprintf(buffer.data(), buffer.size(), "%I32s", wide32.c_str()));

    std::vector<char16_t> wide(8192);
    std::string narrow(1031, 'z');
    EXPECT_EQ(1031, Snprintf(wide.data(), wide.size(), u"%hs", narrow.c_str()));
    narrow += 'z';
    Snprintf(wide.data(), wide.size(), u"%hs", narrow.c_str());
    EXPECT_TRUE(std::u16string(u"%hs") == wide.data());
    // The engine's own width has no such limit.
    std::string own(5000, 'k');
    // Five thousand units pass because no conversion between widths takes place.
    EXPECT_EQ(5000, Snprintf(buffer.data(), buffer.size(), "%s", own.c_str()));
}

// ---------------------------------------------------------------------------------------------
// The widest conversions stay inside their buffers
// ---------------------------------------------------------------------------------------------

TEST(SprintfWidest, LargestPrecisionsAndWidthsFit)
{
    std::vector<char> buffer(4096), reference(4096);

    // 0.1 to 1000 places: 15 digits, the rest zeros.
    EXPECT_EQ(1002, Snprintf(buffer.data(), buffer.size(), "%.1000f", 0.1));
    // The stored binary value of 0.1 has further nonzero digits, which a C library may print; here
    // they are zeros.
    EXPECT_EQ("0.1" + std::string(999, '0'), buffer.data());

    // 309 integer digits with 102 separators and 1024 places: the longest float text.
    const int n = Snprintf(buffer.data(), buffer.size(), "%'.1024f", -DBL_MAX);
    // Sign, integer digits, separators, point and places add up to 1437. The 309 digits need (309
    // - 1) / 3 = 102 separators.
    EXPECT_EQ(1 + 309 + 102 + 1 + 1024, n);
    std::snprintf(reference.data(), reference.size(), "%.1024f", -DBL_MAX);
    std::string ungrouped(buffer.data());
    // The reference is printed without grouping, so the separators are removed before the digits
    // are compared.
    ungrouped.erase(std::remove(ungrouped.begin(), ungrouped.end(), ','), ungrouped.end());
    EXPECT_EQ(std::string(reference.data()), ungrouped);

    for (const char* format : {"%1024.1024f", "%-1024.1024e", "%+1024.1024g", "%.1024f",
                               "%01024.1024e"})
        for (const double value : {DBL_MAX, -DBL_MIN, 5e-324, 1.0 / 3, -HUGE_VAL})
        {
            const int expected = std::snprintf(reference.data(), reference.size(), format, value);
            const int actual   = Snprintf(buffer.data(), buffer.size(), format, value);
            // Finite values reach 1024 through the width or the precision. An infinity under
            // "%.1024f" has neither padding nor places and is just "-inf", 4 units.
            EXPECT_GE(actual, std::isinf(value) ? 4 : 1024) << format;
            EXPECT_LT(actual, 2000) << format;
            // The text is compared for the largest value and infinity alone. For the others the
            // digits past the engine's precision may differ from the C library's, as with 0.1
            // above, so just the length bounds apply.
            if (value == DBL_MAX || std::isinf(value))
            {
                EXPECT_EQ(expected, actual) << format;
                EXPECT_STREQ(reference.data(), buffer.data()) << format;
            }
        }

    // Integers: 1024 digits with a prefix, and the separators of a 128-bit value.
    EXPECT_EQ(1026, Snprintf(buffer.data(), buffer.size(), "%#.1024x", 0xABC));
    // The value has 39 digits and so 12 separators; the zeros added by the precision get none. The
    // last 1 is the minus sign.
    EXPECT_EQ(1024 + 12 + 1, Snprintf(buffer.data(), buffer.size(), "%'.1024I128d",
                                      static_cast<__int128>(static_cast<unsigned __int128>(1) << 127)));
    // LLONG_MIN takes 20 units with its sign, so the width alone decides the count.
    EXPECT_EQ(1024, Snprintf(buffer.data(), buffer.size(), "%-+01024lld", LLONG_MIN));

    std::vector<char16_t> wide(4096);
    // The plus flag adds the leading unit; without grouping the total is 1335.
    EXPECT_EQ(1 + 309 + 1 + 1024, Snprintf(wide.data(), wide.size(), u"%+.1024f", DBL_MAX));
    EXPECT_EQ(1002, Snprintf(wide.data(), wide.size(), u"%.1000f", 0.1));
}
