// Truncated, malformed and random ini text: failures come back as results, never as crashes.

#include <KorvIO/IniFile.h>
#include <KorvIO/MemoryStream.h>

#include "IniTestSupport.h"
#include "TestAllocator.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>

using Korv::IO::IniFile;
using Korv::IO::MemoryStream;
using namespace KorvIOTest;

namespace {

// Fills the stream with the given bytes and rewinds it, so that the parser starts at the first
// one. Resizing is enabled because the text is written into a stream that has to grow. The
// assertions need a function returning void.
void Load(MemoryStream& stream, const std::string& bytes)
{
    stream.SetOption(MemoryStream::kOptionResizeEnabled, 1);
    stream.Close();
    ASSERT_TRUE(stream.Write(bytes.data(), bytes.size()));
    ASSERT_TRUE(stream.SetPosition(0));
}

// Copies by size and not up to a zero byte, since 16-bit and 32-bit text is full of zero bytes.
std::string Contents(const MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.GetData()), stream.GetSize());
}

} // namespace

// Reading tolerates the incomplete unit, but an edit is refused with EILSEQ and the file keeps its
// exact bytes.
TEST(IniFileBadInput, AFileCutInsideAUnitIsReadButNotEdited)
{
    for (const TextEncoding& encoding : AllEncodings())
    {
        // One-byte units cannot be cut in the middle.
        if (encoding.unitSize == 1)
            continue;
        SCOPED_TRACE(encoding.name);
        std::string bytes = Encode(U"[S]\r\nk = 1\r\nlast = 2", encoding);
        bytes.pop_back(); // the last unit is cut
        ScratchFolder folder;
        const std::string path = folder.Path("cut.ini");
        WriteFile(path, bytes);

        IniFile ini;
        ASSERT_TRUE(ini.SetPath(path.c_str()));
        IniFile::WideString value;
        EXPECT_EQ(ini.ReadEntry(u"S", u"k", value), 1);
        // The key is still found, with an empty value: the result is 0 and not the -1 of a missing
        // entry.
        EXPECT_EQ(ini.ReadEntry(u"S", u"last", value), 0); // "2" was the cut unit
        // Covers both an insertion into an existing section and the adding of a new one.
        for (const char16_t* section : {u"S", u"T"})
        {
            EXPECT_FALSE(ini.WriteEntry(section, u"new", u"x"));
            EXPECT_EQ(ini.GetLastError(), EILSEQ);
        }
        EXPECT_EQ(ReadFile(path), bytes);
    }
}

// 0xC0 cannot start a sequence, so the first value stops after "ab" and the rest of that line is
// dropped. The second value is cut by its line feed, yet the following lines and sections still
// parse.
TEST(IniFileBadInput, MalformedUtf8EndsItsLineAndNothingElse)
{
    MemoryStream stream;
    Load(stream, "[S]\nbad = ab\xC0\x80 tail\ncut = \xE2\x82\nk = 1\n[T]\nt = \xF0\x9F\x98\x80\n");
    IniFile ini(&stream);
    IniFile::WideString value;
    EXPECT_EQ(ini.ReadEntry(u"S", u"bad", value), 2);
    EXPECT_EQ(Str(value), u"ab");
    EXPECT_EQ(ini.ReadEntry(u"S", u"cut", value), 0);
    EXPECT_EQ(ini.ReadEntry(u"S", u"k", value), 1);
    // The single character counts as 2, since lengths are in UTF-16 units.
    EXPECT_EQ(ini.ReadEntry(u"T", u"t", value), 2);
    EXPECT_EQ(Str(value), u"\U0001F600");
}

TEST(IniFileBadInput, Utf32ValuesThatAreNoCharactersBecomeReplacementCharacters)
{
    const TextEncoding utf32 = {"UTF32LE_BOM", 4, false, true, IniFile::kEncodingUTF32LE};
    std::string bytes = Encode(U"[S]\r\nk = ", utf32);
    // The first value past U+10FFFF, a surrogate and the largest 32-bit number each turn into one
    // U+FFFD.
    PutUnit(bytes, 0x110000, 4, false);
    PutUnit(bytes, 0xD800, 4, false);
    PutUnit(bytes, 0xFFFFFFFF, 4, false);
    PutUnit(bytes, 0x1000A, 4, false); // not a line feed, whatever its low 16 bits say
    // Encoded without a byte order mark, as this continues text that already begins with one.
    bytes += Encode(U"!\r\n", {"", 4, false, false, 0});
    MemoryStream stream;
    Load(stream, bytes);
    IniFile ini(&stream);
    ASSERT_TRUE(ini.Open(1));
    IniFile::WideString value;
    // Three replacement characters, a surrogate pair for U+1000A and the exclamation mark make 3 +
    // 2 + 1 = 6 units.
    EXPECT_EQ(ini.ReadEntry(u"S", u"k", value), 6);
    EXPECT_EQ(Str(value), u"\uFFFD\uFFFD\uFFFD\U0001000A!");
}

TEST(IniFileBadInput, LoneSurrogatesAreWrittenAsReplacementCharacters)
{
    // A high surrogate followed by a letter and a low surrogate before the terminator: neither has
    // a partner.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    for (const TextEncoding& encoding : AllEncodings())
    {
        if (encoding.bom)
            continue;
        SCOPED_TRACE(encoding.name);
        MemoryStream stream;
        Load(stream, Encode(U"[Section]\r\nkey = value\r\n", encoding));
        IniFile ini(&stream);
        ASSERT_TRUE(ini.Open(3));
        ASSERT_TRUE(ini.WriteEntry(u"Section", u"key", lone));
        IniFile::WideString value;
        // The length is 4 in any encoding, because a lone surrogate and its replacement are both
        // one unit.
        EXPECT_EQ(ini.ReadEntry(u"Section", u"key", value), 4);
        // UTF-16 carries the units as they are; the other encodings cannot.
        EXPECT_EQ(Str(value), encoding.unitSize == 2 ? std::u16string(lone) : u"a\uFFFDb\uFFFD");
    }
}

// Inputs of a few bytes must still open. Only "[S]" counts as a section: an unclosed bracket and
// an empty name do not.
TEST(IniFileBadInput, EmptyAndTinyStreams)
{
    const std::string inputs[] = {"", "[", "]", "=", "\xFF", "\xFE\xFF", "\xFF\xFE\x00", std::string(1, '\0'),
                                  "\r\n\r\n", "[S", "[S]", "[]=[]"};
    for (const std::string& input : inputs)
    {
        MemoryStream stream;
        Load(stream, input);
        IniFile ini(&stream);
        ASSERT_TRUE(ini.Open(1));
        IniFile::WideString value;
        Collected sections;
        const int count = ini.EnumSections(Collected::Callback, &sections);
        EXPECT_EQ(count, input == "[S]" ? 1 : 0);
        // Even where the section exists it holds no key, so the answer is -1 throughout.
        EXPECT_EQ(ini.ReadEntry(u"S", u"k", value), -1);
    }
}

// Feeds 400 generated texts through enumeration, reading and one write each, checking that
// whatever the parser lists can be looked up again.
TEST(IniFileBadInput, RandomTextNeverBreaksTheReaderOrTheWriter)
{
    // Pieces that matter to the parser and the detection, mixed with random bytes, sometimes
    // widened to 16 or 32 bits in either byte order. No zero characters: names and keys reach
    // the callbacks as terminated text, so one holding a zero unit cannot be asked for again.
    const std::string pieces[] = {"[", "]", "=", ";", " ", "\t", "\r", "\n", "\r\n", "k", "K", "t", "[t]",
                                  "[T]\n", "[ t ]", "k = v\n", "k=", "[]", "\xEF\xBB\xBF", "\xFF\xFE",
                                  "\xFE\xFF", "\xD8\x3D", "\xC0\x80", "\xF0\x9F\x98\x80",
                                  "\xE2\x82"};
    // The fixed seed makes the sequence repeatable, so the round number in a failure message
    // identifies the same text on the next run.
    std::mt19937 random(20240601);
    // Declared before the streams and ini objects, which are gone at the end of each round, so the
    // final count of live blocks shows whether they gave everything back.
    ScopedLibraryAllocator allocator;
    int sectionsSeen = 0;
    int writesDone = 0;
    for (int round = 0; round < 400; ++round)
    {
        std::string text;
        // Up to 59 steps; three in four add a listed piece, the others a single byte from 1 to
        // 255.
        for (int n = random() % 60; n > 0; --n)
            text += random() % 4 ? pieces[random() % std::size(pieces)] : std::string(1, static_cast<char>(1 + random() % 255));
        std::string bytes;
        // Gives a unit width of 1, 2 or 4 bytes.
        const int width = 1 << (random() % 3);
        const bool bigEndian = random() % 2;
        for (char c : text)
        {
            // The padding goes before the byte in big-endian order and after it otherwise: at
            // width 2, "[" becomes 00 5B or 5B 00.
            if (bigEndian)
                bytes.append(width - 1, '\0');
            bytes.push_back(c);
            if (!bigEndian)
                bytes.append(width - 1, '\0');
        }
        // About one text in five loses its last byte, which leaves wider text ending inside a
        // unit.
        if (random() % 5 == 0 && !bytes.empty())
            bytes.pop_back();
        SCOPED_TRACE(round);
        MemoryStream stream;
        Load(stream, bytes);
        IniFile ini(&stream);
        ASSERT_TRUE(ini.Open(3));

        Collected sections;
        const int count = ini.EnumSections(Collected::Callback, &sections);
        ASSERT_GE(count, 0);
        sectionsSeen += count;
        for (const std::u16string& name : sections.names)
        {
            Collected entries;
            ASSERT_GE(ini.EnumEntries(name.c_str(), Collected::Callback, &entries), 0);
            IniFile::WideString value;
            for (const std::u16string& key : entries.names)
            {
                EXPECT_FALSE(key.empty());
                // The key was just enumerated, so -1 for a missing entry would be a contradiction;
                // an empty value with result 0 is fine.
                EXPECT_GE(ini.ReadEntry(name.c_str(), key.c_str(), value), 0);
            }
        }

        // Whatever the text, an entry that was written reads back, or the stream is unchanged.
        const std::string before = Contents(stream);
        // A refused write is an accepted outcome, for instance when the text ends in a cut unit.
        if (ini.WriteEntry(u"t", u"k", u"written \U0001F600"))
        {
            ++writesDone;
            IniFile::WideString value;
            // Reads back with the letter case changed, as names match regardless of case. The
            // value is 8 units of plain text and a surrogate pair, 10 in all.
            EXPECT_EQ(ini.ReadEntry(u"T", u"K", value), 10);
            EXPECT_EQ(Str(value), u"written \U0001F600");
        }
        else
        {
            EXPECT_EQ(Contents(stream), before);
        }
    }
    // The rounds reached the interesting paths.
    EXPECT_GT(sectionsSeen, 100) << writesDone;
    // The lower bounds keep the test from passing on texts that hold no sections or refuse nearly
    // every write.
    EXPECT_GT(writesDone, 300) << sectionsSeen;
    EXPECT_EQ(allocator->LiveBlocks(), 0u);
}
