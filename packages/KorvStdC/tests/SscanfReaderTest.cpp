// The engines over reader functions: the reader protocol (begin, end, one character of
// push-back), sources that are not strings, input errors, and seeded random input and formats
// that must never crash, overrun or break the protocol.

#include <KorvStdC/Sscanf.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Korv::StdC;

// A reader over a run of units (not zero-terminated) that checks the engine's side of the
// protocol: begin first and once, end last and once, and every push-back gives back the
// character just read, at most one at a time.
struct CheckingReader
{
    std::vector<int> units;
    size_t position = 0;
    bool endFlag = false;
    bool failAfterEnd = false;  // hitting the end is an input error, which stays
    bool errorFlag = false;
    bool stickyEnd = false;     // a push-back of -1 does not clear the end flag

    int begins = 0;
    int ends = 0;
    int beginValue = 0;
    int lastRead = -2;          // -2: nothing to push back
    std::string protocolErrors;

    static int Read(ReadAction action, int value, void* context)
    {
        auto* r = static_cast<CheckingReader*>(context);
        if (r->ends != 0)
            r->protocolErrors += "call after end; ";
        switch (action)
        {
        case kReadActionBegin:
            if (r->begins++ != 0)
                r->protocolErrors += "second begin; ";
            r->beginValue = value;
            return 0;
        case kReadActionEnd:
            ++r->ends;
            return 0;
        case kReadActionRead:
            if (r->begins == 0)
                r->protocolErrors += "read before begin; ";
            if (r->position >= r->units.size())
            {
                r->endFlag = true;
                r->errorFlag = r->failAfterEnd;
                r->lastRead = -1;
                return -1;
            }
            r->lastRead = r->units[r->position++];
            return r->lastRead;
        case kReadActionUnread:
            if (r->lastRead == -2)
                r->protocolErrors += "push-back without a read; ";
            else if (value != r->lastRead)
                r->protocolErrors += "pushed back " + std::to_string(value) + " after reading " +
                                     std::to_string(r->lastRead) + "; ";
            else if (value < 0)
            {
                if (!r->stickyEnd)
                    r->endFlag = false;
            }
            else
                --r->position;
            r->lastRead = -2;
            return 0;
        case kReadActionEOF:
            return r->endFlag ? 1 : 0;
        case kReadActionError:
            return r->errorFlag ? 1 : 0;
        }
        return 0;
    }
};

template <typename Char>
int ScanReader(CheckingReader& reader, const Char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = VscanfCore(&CheckingReader::Read, &reader, format, arguments);
    va_end(arguments);
    return result;
}

CheckingReader ReaderOf(const std::string& bytes)
{
    CheckingReader r;
    for (unsigned char c : bytes)
        r.units.push_back(c);
    return r;
}

TEST(SscanfReader, BeginTellsTheCharacterSizeAndEndComesLast)
{
    CheckingReader narrow = ReaderOf("12 ab");
    int value = 0;
    char text[8];
    EXPECT_EQ(2, ScanReader(narrow, "%d %s", &value, text));
    EXPECT_EQ(1, narrow.beginValue);
    EXPECT_EQ(1, narrow.ends);
    EXPECT_EQ("", narrow.protocolErrors);

    CheckingReader wide = ReaderOf("12 ab");
    char16_t wideText[8];
    EXPECT_EQ(2, ScanReader(wide, u"%d %s", &value, wideText));
    EXPECT_EQ(2, wide.beginValue);
    EXPECT_EQ(1, wide.ends);
    EXPECT_EQ(std::u16string(u"ab"), wideText);
    EXPECT_EQ("", wide.protocolErrors);

    // An empty format still begins and ends.
    CheckingReader idle = ReaderOf("x");
    EXPECT_EQ(0, ScanReader(idle, ""));
    EXPECT_EQ(1, idle.begins);
    EXPECT_EQ(1, idle.ends);
}

TEST(SscanfReader, ZeroIsAnOrdinaryCharacterOfAReader)
{
    CheckingReader r = ReaderOf(std::string("a\0" "5", 3));
    char first = 0, second = 1;
    int value = 0;
    EXPECT_EQ(3, ScanReader(r, "%c%c%d", &first, &second, &value));
    EXPECT_EQ('a', first);
    EXPECT_EQ('\0', second);
    EXPECT_EQ(5, value);
}

TEST(SscanfReader, InputErrorBeforeAnyFieldGivesMinusOne)
{
    CheckingReader failing = ReaderOf("");
    failing.failAfterEnd = true;
    int value = 0;
    EXPECT_EQ(-1, ScanReader(failing, "%d", &value));

    // Fields already assigned are still reported.
    CheckingReader late = ReaderOf("5");
    late.failAfterEnd = true;
    int second = 0;
    EXPECT_EQ(1, ScanReader(late, "%d %d", &value, &second));
    EXPECT_EQ(5, value);
    EXPECT_EQ("", late.protocolErrors);
}

TEST(SscanfReader, EndReportedByTheReaderStopsBeforeAField)
{
    // This reader keeps its end flag through a push-back of -1: the engine then stops before
    // the next field, but %n still runs.
    CheckingReader r = ReaderOf("5");
    r.stickyEnd = true;
    int value = 0, count = -1, second = -1;
    EXPECT_EQ(1, ScanReader(r, "%d%n%d", &value, &count, &second));
    EXPECT_EQ(5, value);
    EXPECT_EQ(1, count);
    EXPECT_EQ(-1, second);
    EXPECT_EQ("", r.protocolErrors);
}

// ---- Random input --------------------------------------------------------------------

// Bytes that reach deep into the parsers more often than uniform bytes would.
std::string RandomInput(std::mt19937& random)
{
    static const char kAlphabet[] = "0123456789+-.eExXnNaAiIfFtTyY()[]%, \t\n\xA0\xC3\xA9\xE2\x82\xAC\xF0\x9F\x80";
    std::uniform_int_distribution<int> length(0, 48);
    std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
    std::uniform_int_distribution<int> anyByte(1, 255);
    std::uniform_int_distribution<int> coin(0, 3);
    std::string s;
    for (int n = length(random); n > 0; --n)
        s.push_back(static_cast<char>(coin(random) == 0 ? anyByte(random) : kAlphabet[pick(random)]));
    return s;
}

// A format of up to six conversions, valid or not, with random flags, widths and modifiers.
std::string RandomFormat(std::mt19937& random)
{
    static const char* const kModifiers[] = {"", "", "", "hh", "h", "l", "ll", "j", "z", "t", "L",
                                             "I8", "I16", "I32", "I64", "I128", "I", "q"};
    static const char kTypes[] = "diouxXbpaAeEfFgGcCsSn[%y";
    static const char kSetChars[] = "^]-az09 ,\xC3\xA9";
    std::uniform_int_distribution<int> count(0, 6);
    std::uniform_int_distribution<int> coin(0, 3);
    std::uniform_int_distribution<int> width(0, 40);
    std::string f;
    for (int n = count(random); n > 0; --n)
    {
        switch (coin(random))
        {
        case 0: f += ' '; break;
        case 1: f += ",x"[coin(random) & 1]; break;
        default: break;
        }
        f += '%';
        const int flag = coin(random);
        if (flag == 0)
            f += '*';
        else if (flag == 1)
            f += std::to_string(width(random));
        f += kModifiers[std::uniform_int_distribution<int>(0, std::size(kModifiers) - 1)(random)];
        const char type = kTypes[std::uniform_int_distribution<int>(0, sizeof kTypes - 2)(random)];
        f += type;
        if (type == '[')
        {
            for (int k = std::uniform_int_distribution<int>(0, 6)(random); k > 0; --k)
                f += kSetChars[std::uniform_int_distribution<int>(0, sizeof kSetChars - 2)(random)];
            if (coin(random) != 0)
                f += ']';
        }
    }
    return f;
}

// Eight destinations, each larger than anything an input of 48 characters can fill
// (48 elements of 4 bytes and a terminator).
struct Destinations
{
    alignas(16) unsigned char buffers[8][256];
};

int ScanStringInto(const std::string& input, const std::string& format, Destinations& d)
{
    auto* b = d.buffers;
    return Sscanf(input.c_str(), format.c_str(), b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

int ScanWideInto(const std::u16string& input, const std::u16string& format, Destinations& d)
{
    auto* b = d.buffers;
    return Sscanf(input.c_str(), format.c_str(), b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

template <typename Char>
int ScanReaderInto(CheckingReader& reader, const Char* format, Destinations& d)
{
    auto* b = d.buffers;
    return ScanReader(reader, format, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

TEST(SscanfReader, RandomBytesWithFixedFormats)
{
    static const char* const kFormats[] = {
        "%d%n", "%i %i%n", "%x%o%n", "%lf%f%n", "%Lf%n", "%s%n", "%5[a-z0-9]%c%n", "%ls%n",
        "%I32s%n", "%c%3c%n", "%*d%n", "%lld,%lu;%e%n", "%[^\n]%n", "abc%d%n", "%I128i%n",
        "%p%n", "%l[^ ]%n", "%hhd%hd%zd%n", "%b%n", "%g %s %d%n",
    };
    std::mt19937 random(0x5CA7F00Du);
    Destinations d;
    for (int i = 0; i < 10000; ++i)
    {
        const std::string input = RandomInput(random);
        for (const char* format : kFormats)
        {
            const int result = ScanStringInto(input, format, d);
            ASSERT_GE(result, -1);
            ASSERT_LE(result, 3);

            // The same through a reader that checks the protocol, and through the 16-bit
            // engine (each byte one unit).
            CheckingReader reader = ReaderOf(input);
            ASSERT_EQ(result, ScanReaderInto(reader, format, d)) << input << " / " << format;
            ASSERT_EQ("", reader.protocolErrors) << input << " / " << format;
            std::u16string wideInput(input.begin(), input.end());
            for (char16_t& c : wideInput)
                c = static_cast<unsigned char>(c);
            const std::u16string wideFormat(format, format + std::char_traits<char>::length(format));
            const int wideResult = ScanWideInto(wideInput, wideFormat, d);
            ASSERT_GE(wideResult, 0); // the 16-bit engine decodes nothing
            ASSERT_LE(wideResult, 3);
        }
    }
}

TEST(SscanfReader, RandomFormatsAndInput)
{
    std::mt19937 random(0xF0F0BEEFu);
    std::uniform_int_distribution<int> unit(0, 0xFFFF);
    std::uniform_int_distribution<int> coin(0, 7);
    Destinations d;
    for (int i = 0; i < 50000; ++i)
    {
        const std::string format = RandomFormat(random);
        const std::string input = RandomInput(random);

        CheckingReader reader = ReaderOf(input);
        const int result = ScanReaderInto(reader, format.c_str(), d);
        ASSERT_GE(result, -1) << format;
        ASSERT_LE(result, 6) << format;
        ASSERT_EQ("", reader.protocolErrors) << input << " / " << format;
        ASSERT_EQ(result, ScanStringInto(input, format, d)) << input << " / " << format;

        // 16-bit: the same format, input with units of any value (surrogates included).
        std::u16string wideFormat(format.begin(), format.end());
        for (char16_t& c : wideFormat)
            c = static_cast<unsigned char>(c);
        CheckingReader wideReader;
        for (char c : input)
            wideReader.units.push_back(coin(random) == 0 ? unit(random) : static_cast<unsigned char>(c));
        const int wideResult = ScanReaderInto(wideReader, wideFormat.c_str(), d);
        ASSERT_GE(wideResult, 0) << format;
        ASSERT_LE(wideResult, 6) << format;
        ASSERT_EQ("", wideReader.protocolErrors) << format;
    }
}

} // namespace
