// The ini text rules as a reader sees them, and the reading, enumerating and option calls.

#include <KorvIO/FileStream.h>
#include <KorvIO/IniFile.h>
#include <KorvIO/MemoryStream.h>

#include "IniTestSupport.h"
#include "TestAllocator.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/stat.h>

using Korv::IO::FileStream;
using Korv::IO::IniFile;
using namespace KorvIOTest;

namespace {

struct LineRuleCase
{
    const char* what;
    std::string text;
    const char16_t* section;
    const char16_t* key;
    int result;
    const char16_t* value;
};

const LineRuleCase kLineRules[] = {
    {"blanks around key, sign and value", "[S]\n  key  =  two words  \n", u"s", u"KEY", 9, u"two words"},
    {"tabs count as blanks", "[S]\nk\t=\tv\t\n", u"S", u"k", 1, u"v"},
    {"later signs belong to the value", "[S]\na=b=c\n", u"S", u"a", 3, u"b=c"},
    {"a line ending after the sign", "[S]\nempty =\n", u"S", u"empty", 0, u""},
    {"a semicolon line is a comment even with a sign", "[S]\n; k = commented\nk = real\n", u"S", u"k", 4, u"real"},
    {"only a comment holds the key", "[S]\n;k=1\n", u"S", u"k", -1, nullptr},
    {"a number sign starts a key", "[S]\n#k = hash\n", u"S", u"#k", 4, u"hash"},
    {"the number-sign key is not k", "[S]\n#k = hash\n", u"S", u"k", -1, nullptr},
    {"a semicolon inside a value is kept", "[S]\nk = v ; note\n", u"S", u"k", 8, u"v ; note"},
    {"an entry above the first header is never found", "k = above\n[S]\nx=1\n", u"S", u"k", -1, nullptr},
    {"[] ends the section's entries", "[A]\nk=1\n[]\nk2=2\n", u"A", u"k2", -1, nullptr},
    {"a header without its bracket ends them too", "[A]\nk=1\n[B\nk2=2\n", u"A", u"k2", -1, nullptr},
    {"and names no section", "[A]\nk=1\n[B\nk2=2\n", u"B", u"k2", -1, nullptr},
    {"only the first of two sections named alike", "[A]\nk=first\n[a]\nk=second\n", u"a", u"k", 5, u"first"},
    {"the first entry of a key", "[S]\nk=first\nK=second\n", u"S", u"k", 5, u"first"},
    {"lines without a sign are skipped", "[S]\nnoequals\nk=1\n", u"S", u"k", 1, u"1"},
    {"blanks before a header, text after it", "\t [S] trailing text\nk=1\n", u"s", u"k", 1, u"1"},
    {"a header's outer blanks are trimmed", "[ spaced name ]\nk=1\n", u"Spaced Name", u"k", 1, u"1"},
    {"but its inner blanks are kept", "[ spaced name ]\nk=1\n", u"spacedname", u"k", -1, nullptr},
    {"a blank name is no section", "[  ]\nk=1\n", u" ", u"k", -1, nullptr},
    {"blank lines and a last line without a break", "[S]\r\n\r\n\r\nk=1", u"S", u"k", 1, u"1"},
    {"carriage returns alone end lines", "[S]\rk=1\rj=2\r", u"S", u"j", 1, u"2"},
    {"a key's trailing blanks do not count", "[S]\nkey   = v\n", u"S", u"key", 1, u"v"},
    {"an empty key is never asked for", "[S]\n= v\n", u"S", u"k", -1, nullptr},
    {"a missing section", "[S]\nk=1\n", u"T", u"k", -1, nullptr},
    {"case folds for ASCII only", "[\u00c9t\u00e9]\nk=1\n", u"\u00e9t\u00e9", u"k", -1, nullptr},
};

std::string MakeIni(const ScratchFolder& folder, const std::string& text, const char* name = "test.ini")
{
    const std::string path = folder.Path(name);
    WriteFile(path, text);
    return path;
}

bool IsOwnFileOpen(IniFile& ini)
{
    auto* file = static_cast<FileStream*>(ini.GetStream()->AsInterface(FileStream::kTypeFileStream));
    return file && file->IsOpen();
}

} // namespace

TEST(IniFileRead, LinesFollowTheTextRules)
{
    for (const LineRuleCase& c : kLineRules)
    {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        IniFile ini;
        ASSERT_TRUE(ini.SetPath(MakeIni(folder, c.text).c_str()));
        IniFile::WideString value;
        value = u"untouched";
        EXPECT_EQ(ini.ReadEntry(c.section, c.key, value), c.result);
        EXPECT_EQ(Str(value), c.value ? std::u16string(c.value) : u"untouched");
    }
}

TEST(IniFileRead, LongLinesCrossTheReadChunks)
{
    const std::u32string longValue(1000, U'x');
    const std::u32string text = U"[S]\n" + std::u32string(300, U' ') + U"long = " + longValue +
                                U"\U0001F600\n[T]\nafter = 1\n";
    for (const TextEncoding& encoding : AllEncodings())
    {
        SCOPED_TRACE(encoding.name);
        ScratchFolder folder;
        IniFile ini;
        ASSERT_TRUE(ini.SetPath(MakeIni(folder, Encode(text, encoding)).c_str()));
        IniFile::WideString value;
        EXPECT_EQ(ini.ReadEntry(u"S", u"long", value), 1002);
        EXPECT_EQ(Str(value), ToUtf16(longValue + U"\U0001F600"));
        EXPECT_EQ(ini.ReadEntry(u"T", u"after", value), 1);
    }
}

TEST(IniFileRead, SectionsAreEnumeratedInNameOrder)
{
    ScratchFolder folder;
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(MakeIni(folder, "[b]\nx=1\n[A]\n[c]\n[B]\n").c_str()));

    Collected all;
    EXPECT_EQ(ini.EnumSections(Collected::Callback, &all), 3);
    EXPECT_EQ(all.names, (std::vector<std::u16string>{u"A", u"b", u"c"}));

    Collected first;
    first.stopAfter = 1;
    EXPECT_EQ(ini.EnumSections(Collected::Callback, &first), 3);
    EXPECT_EQ(first.names, (std::vector<std::u16string>{u"A"}));
}

TEST(IniFileRead, EntriesAreEnumeratedInFileOrder)
{
    ScratchFolder folder;
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(MakeIni(folder, "[S]\nZed = 1\n; c = 2\nAlpha  =  two \nZed=3\n=4\nnone\n[T]\nt=5\n").c_str()));
    Collected entries;
    EXPECT_EQ(ini.EnumEntries(u"s", Collected::Callback, &entries), 3);
    EXPECT_EQ(entries.names, (std::vector<std::u16string>{u"Zed", u"Alpha", u"Zed"}));
    EXPECT_EQ(entries.values, (std::vector<std::u16string>{u"1", u"two", u"3"}));

    Collected stopped;
    stopped.stopAfter = 2;
    EXPECT_EQ(ini.EnumEntries(u"S", Collected::Callback, &stopped), 3);
    EXPECT_EQ(stopped.names.size(), 2u);

    Collected none;
    EXPECT_EQ(ini.EnumEntries(u"missing", Collected::Callback, &none), 0);
    EXPECT_TRUE(none.names.empty());
}

TEST(IniFileRead, ValuesComeBackInEveryForm)
{
    ScratchFolder folder;
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(MakeIni(folder, "[S]\nword = abcdef\nsize = 640 x 480\nsign = \xE2\x82\xAC\n").c_str()));

    char16_t buffer[4] = {u'z', u'z', u'z', u'z'};
    EXPECT_EQ(ini.ReadEntry(u"S", u"word", buffer, 4), 6);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    char16_t untouched[4] = {u'z', 0};
    EXPECT_EQ(ini.ReadEntry(u"S", u"missing", untouched, 4), -1);
    EXPECT_EQ(untouched[0], u'z');

    IniFile::String8 value8;
    EXPECT_EQ(ini.ReadEntry("S", "sign", value8), 3);
    EXPECT_EQ(std::string(value8.c_str()), "\xE2\x82\xAC");
    EXPECT_EQ(ini.ReadEntry("S", "\xC0\x80", value8), -1); // malformed UTF-8 name

    int width = 0, height = 0;
    EXPECT_EQ(ini.ReadEntryFormatted(u"S", u"size", u"%d x %d", &width, &height), 2);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(ini.ReadEntryFormatted(u"S", u"missing", u"%d", &width), 0);
    width = height = 0;
    EXPECT_EQ(ini.ReadEntryFormatted("S", "SIZE", "%d x %d", &width, &height), 2);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(ini.ReadEntryFormatted("S", "word", "%d", &width), 0);
}

TEST(IniFileRead, BinaryValuesAreHexadecimalText)
{
    ScratchFolder folder;
    const std::string path = folder.Path("binary.ini");
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    const unsigned char bytes[] = {0x01, 0xAB, 0xFF};
    ASSERT_TRUE(ini.WriteBinary(u"Data", u"blob", bytes, sizeof bytes));
    ASSERT_TRUE(ini.WriteBinary(u"Data", u"empty", bytes, 0));
    EXPECT_EQ(ReadFile(path), "[Data]\r\nblob = 01ABFF\r\nempty = \r\n");

    WriteFile(path, "[Data]\nblob = 01abff\nodd = ABC\nbad = 0G\nempty =\n");
    ini.Close();
    struct Case
    {
        const char16_t* key;
        size_t capacity;
        int result;
        std::vector<unsigned char> expected;
    } cases[] = {
        {u"blob", 8, 3, {0x01, 0xAB, 0xFF}},
        {u"blob", 2, 2, {0x01, 0xAB}},
        {u"odd", 8, 2, {0xAB, 0xC0}},
        {u"bad", 8, 1, {0x00}},
        {u"empty", 8, 0, {}},
        {u"missing", 8, -1, {}},
    };
    for (const Case& c : cases)
    {
        unsigned char out[8];
        std::memset(out, 0x5A, sizeof out);
        EXPECT_EQ(ini.ReadBinary(u"Data", c.key, out, c.capacity), c.result);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(out[i], c.expected[i]);
        EXPECT_EQ(out[c.expected.size()], 0x5A); // nothing past what was decoded or allowed
    }
}

TEST(IniFileRead, KeepOpenDecidesWhetherTheIndexOutlivesAnOperation)
{
    ScratchFolder folder;
    const std::string path = MakeIni(folder, "[A]\nk=1\n");
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    EXPECT_EQ(ini.GetOption(IniFile::kOptionKeepOpen), 1);

    EXPECT_TRUE(ini.SectionExists(u"A"));
    EXPECT_TRUE(IsOwnFileOpen(ini));
    WriteFile(path, "[A]\nk=1\n[B]\n");
    EXPECT_FALSE(ini.SectionExists(u"B")); // the index still describes the file as it was

    ini.SetOption(IniFile::kOptionKeepOpen, 0);
    EXPECT_EQ(ini.GetOption(IniFile::kOptionKeepOpen), 0);
    EXPECT_FALSE(IsOwnFileOpen(ini));
    EXPECT_TRUE(ini.SectionExists(u"B"));
    EXPECT_FALSE(IsOwnFileOpen(ini));
    WriteFile(path, "[C]\n");
    EXPECT_TRUE(ini.SectionExists(u"c"));
    EXPECT_FALSE(ini.SectionExists(u"A"));
}

TEST(IniFileRead, OptionsAndStreamsFollowTheirRules)
{
    ScratchFolder folder;
    IniFile ini;
    EXPECT_EQ(ini.GetOption(IniFile::kOptionOpenRetryTimeMs), 0);
    ini.SetOption(IniFile::kOptionOpenRetryTimeMs, 500);
    EXPECT_EQ(ini.GetOption(IniFile::kOptionOpenRetryTimeMs), 0); // only option 1 is reported
    EXPECT_EQ(ini.GetStream(), nullptr);
    EXPECT_EQ(ini.GetEncoding(), IniFile::kEncodingUTF8);

    EXPECT_FALSE(ini.SetPath(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(ini.SetPath(""));
    EXPECT_FALSE(ini.SetPath(u""));
    EXPECT_FALSE(ini.SetPath("bad\xC0\x80name.ini"));
    EXPECT_FALSE(ini.SetPath(std::string(1024, 'a').c_str()));     // would be cut
    EXPECT_FALSE(ini.SetPath(std::u16string(600, u'\u00e9').c_str())); // 1200 bytes of UTF-8
    EXPECT_EQ(ini.GetStream(), nullptr);

    const std::string path = MakeIni(folder, "[A]\nk=1\n");
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    EXPECT_EQ(std::u16string(ini.GetPath()), std::u16string(path.begin(), path.end()));
    EXPECT_TRUE(ini.SectionExists(u"a"));

    // A loaded index keeps its stream until Close.
    Korv::IO::MemoryStream memory;
    EXPECT_FALSE(ini.SetStream(&memory));
    EXPECT_FALSE(ini.SetPath(path.c_str()));
    EXPECT_TRUE(ini.Close());
    EXPECT_FALSE(IsOwnFileOpen(ini));
    EXPECT_TRUE(ini.SetStream(&memory));
    EXPECT_EQ(ini.GetStream(), &memory);
    EXPECT_EQ(ini.GetPath()[0], 0);
}

TEST(IniFileRead, BadArgumentsAndMissingStreamsFail)
{
    IniFile none;
    IniFile::WideString value;
    Collected collected;
    EXPECT_EQ(none.ReadEntry(u"S", u"k", value), -1);
    EXPECT_FALSE(none.WriteEntry(u"S", u"k", u"v"));
    EXPECT_EQ(none.EnumSections(Collected::Callback, &collected), -1);
    EXPECT_EQ(none.EnumEntries(u"S", Collected::Callback, &collected), -1);
    EXPECT_FALSE(none.SectionExists(u"S"));
    EXPECT_FALSE(none.Open(1));
    EXPECT_FALSE(none.LoadSectionNames(1));
    EXPECT_FALSE(none.ConvertAndWriteStream(u"x", 1));
    EXPECT_FALSE(none.GetFileLine(value));

    ScratchFolder folder;
    const std::string path = MakeIni(folder, "[S]\nk=1\n");
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    struct Case
    {
        const char16_t* section;
        const char16_t* key;
    } cases[] = {{nullptr, u"k"}, {u"", u"k"}, {u"S", nullptr}, {u"S", u""}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(ini.ReadEntry(c.section, c.key, value), -1);
        EXPECT_FALSE(ini.WriteEntry(c.section, c.key, u"v"));
        EXPECT_EQ(ini.ReadBinary(c.section, c.key, nullptr, 0), -1);
    }
    EXPECT_FALSE(ini.WriteEntry(u"S", u"k", nullptr));
    EXPECT_FALSE(ini.WriteEntry(static_cast<const char*>(nullptr), "k", "v"));
    EXPECT_FALSE(ini.WriteEntry("S", "k", "bad\xC0\x80"));
    EXPECT_FALSE(ini.SectionExists(nullptr));
    EXPECT_FALSE(ini.SectionExists(u""));
    EXPECT_EQ(ini.EnumEntries(nullptr, Collected::Callback, &collected), -1);
    EXPECT_EQ(ReadFile(path), "[S]\nk=1\n");
}

TEST(IniFileRead, AnUnreadablePathFailsWithItsError)
{
    ScratchFolder folder;
    std::filesystem::create_directory(folder.Path("folder.ini"));
    struct Case
    {
        std::string path;
        int error;
    } cases[] = {{folder.Path("missing.ini"), ENOENT}, {folder.Path("nofolder/x.ini"), ENOENT},
                 {folder.Path("folder.ini"), Korv::IO::IStream::kStateNotOpen}}; // refused by the stream
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        IniFile ini;
        ASSERT_TRUE(ini.SetPath(c.path.c_str()));
        IniFile::WideString value;
        Collected collected;
        EXPECT_EQ(ini.ReadEntry(u"S", u"k", value), -1);
        EXPECT_FALSE(ini.SectionExists(u"S"));
        EXPECT_EQ(ini.EnumSections(Collected::Callback, &collected), -1);
        EXPECT_EQ(ini.EnumEntries(u"S", Collected::Callback, &collected), -1);
        EXPECT_EQ(ini.GetLastError(), c.error);
        if (c.error == ENOENT)
        {
            EXPECT_FALSE(FileExists(c.path));
        }
    }
}

TEST(IniFileRead, AnExistingFileThatWillNotOpenIsRetriedWithinTheBudget)
{
    ScratchFolder folder;
    const std::string path = MakeIni(folder, "[S]\nk=1\n");
    struct Case
    {
        int budgetMs;
        int atLeastMs; // the sleeps: 40, then 40 + 60
    } cases[] = {{0, 40}, {100, 100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.budgetMs);
        IniFile ini;
        ASSERT_TRUE(ini.SetPath(path.c_str()));
        ini.SetOption(IniFile::kOptionOpenRetryTimeMs, c.budgetMs);
        IniFile::WideString value;
        int result = 0;
        std::chrono::steady_clock::duration took{};
        ::chmod(path.c_str(), 0);
        const bool ran = RunWithPermissionsEnforced([&] {
            const auto start = std::chrono::steady_clock::now();
            result = ini.ReadEntry(u"S", u"k", value);
            took = std::chrono::steady_clock::now() - start;
        });
        ::chmod(path.c_str(), 0644);
        if (!ran)
            GTEST_SKIP() << "file permissions cannot be enforced here";
        EXPECT_EQ(result, -1);
        EXPECT_EQ(ini.GetLastError(), EACCES);
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), c.atLeastMs);
        // Once the file can be opened, the same object reads it.
        EXPECT_EQ(ini.ReadEntry(u"S", u"k", value), 1);
    }
}

TEST(IniFileRead, TheSectionMapsMoveToANewAllocator)
{
    ScopedLibraryAllocator library;
    ScratchFolder folder;
    // Names longer than a string keeps inside itself, so that they take blocks of their own.
    const std::string path = MakeIni(folder, "[A rather long section name]\nk=1\n[Another long section name]\n");
    TestAllocator first, second;
    {
        IniFile ini(nullptr, &first);
        ASSERT_TRUE(ini.SetPath(path.c_str()));
        ASSERT_TRUE(ini.SectionExists(u"another long section name"));
        EXPECT_GT(first.LiveBlocks(), 0u);
        EXPECT_GT(first.TagCount("KorvIO/KorvIniFile"), 0);

        ini.SetAllocator(&second);
        EXPECT_EQ(first.LiveBlocks(), 0u);
        EXPECT_GT(second.LiveBlocks(), 0u);
        IniFile::WideString value;
        EXPECT_EQ(ini.ReadEntry(u"A RATHER LONG SECTION NAME", u"K", value), 1);
        EXPECT_TRUE(ini.WriteEntry(u"Third long section name", u"k", u"2"));
        Collected sections;
        EXPECT_EQ(ini.EnumSections(Collected::Callback, &sections), 3);
    }
    EXPECT_EQ(second.LiveBlocks(), 0u);
    EXPECT_EQ(first.mBadFrees + second.mBadFrees + library->mBadFrees, 0);
    EXPECT_EQ(library->LiveBlocks(), 0u);
    EXPECT_TRUE(library->AllTagsStartWith("KorvIO/"));
}

TEST(IniFileRead, ACallersStreamIsDroppedButNeverClosed)
{
    const std::string text = "[S]\nk=1\n";
    Korv::IO::MemoryStream first;
    first.SetOption(Korv::IO::MemoryStream::kOptionResizeEnabled, 1);
    ASSERT_TRUE(first.Write(text.data(), text.size()));
    ASSERT_TRUE(first.SetPosition(0));
    Korv::IO::MemoryStream second;
    {
        IniFile ini(&first);
        EXPECT_TRUE(ini.SetStream(&second));
        EXPECT_EQ(ini.GetStream(), &second);
        ini.Close();
    }
    EXPECT_EQ(first.GetSize(), text.size());
}
