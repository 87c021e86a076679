// Reading, enumerating and editing the same ini text in every encoding, named by path and
// handed over as a stream. Characters above U+FFFF appear in names, keys and values.

#include <KorvIO/IniFile.h>
#include <KorvIO/MemoryStream.h>

#include "IniTestSupport.h"
#include "TestAllocator.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

using Korv::IO::IniFile;
using Korv::IO::MemoryStream;
using namespace KorvIOTest;

namespace {

// Mostly ASCII, as ini files are, so that the encodings without a mark are told apart by
// their zero bytes. The last line has no line break.
const std::u32string kBefore =
    U"; settings written by hand\n"
    U"[ default ]\n"
    U"Name = R\u00e4ksm\u00f6rg\u00e5s \U0001F600\n"
    U"Speed=120\n"
    U"[Graphics]\n"
    U"  Quality =  high \n"
    U"Emoji = \U0001F697\U0001F3C1\n"
    U"[\u00dcn\u00efc\u00f8d\u00e9 \U0001F600]\n"
    U"Key = \U0001D11E clef";

// kBefore after the four edits of the editing tests: replace, insert before the next header,
// append to the last section (after a line break of its own), add a section.
const std::u32string kEdited =
    U"; settings written by hand\n"
    U"[ default ]\n"
    U"Name = R\u00e4ksm\u00f6rg\u00e5s \U0001F600\n"
    U"speed = 250 \U0001F3CE\r\n"
    U"\r\n"
    U"[Graphics]\n"
    U"  Quality =  high \n"
    U"Emoji = \U0001F697\U0001F3C1\n"
    U"Shadows = on\r\n"
    U"[\u00dcn\u00efc\u00f8d\u00e9 \U0001F600]\n"
    U"Key = \U0001D11E clef\r\n"
    U"Note = \U0001D11E\U0001D11E\r\n"
    U"[New \U0001F30D]\r\n"
    U"k = v\r\n";

const std::u16string kUnicodeSection = ToUtf16(U"\u00dcn\u00efc\u00f8d\u00e9 \U0001F600");

class IniEncoding : public ::testing::TestWithParam<TextEncoding>
{
protected:
    std::string WriteBefore()
    {
        const std::string path = mFolder.Path("settings.ini");
        WriteFile(path, Encode(kBefore, GetParam()));
        return path;
    }

    void ExpectEntriesBefore(IniFile& ini)
    {
        IniFile::WideString value;
        EXPECT_EQ(ini.ReadEntry(u"DEFAULT", u"name", value), 13);
        EXPECT_EQ(Str(value), ToUtf16(U"R\u00e4ksm\u00f6rg\u00e5s \U0001F600"));
        EXPECT_EQ(ini.ReadEntry(u"default", u"SPEED", value), 3);
        EXPECT_EQ(Str(value), u"120");
        EXPECT_EQ(ini.ReadEntry(u"graphics", u"quality", value), 4);
        EXPECT_EQ(Str(value), u"high");
        EXPECT_EQ(ini.ReadEntry(u"Graphics", u"Emoji", value), 4);
        EXPECT_EQ(Str(value), ToUtf16(U"\U0001F697\U0001F3C1"));
        EXPECT_EQ(ini.ReadEntry(kUnicodeSection.c_str(), u"key", value), 7);
        EXPECT_EQ(Str(value), ToUtf16(U"\U0001D11E clef"));
        EXPECT_EQ(ini.ReadEntry(u"Graphics", u"Speed", value), -1);
        EXPECT_EQ(ini.ReadEntry(u" default ", u"Speed", value), -1);

        // The same through the UTF-8 forms.
        IniFile::String8 value8;
        EXPECT_EQ(ini.ReadEntry("\xC3\x9Cn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9 \xF0\x9F\x98\x80", "KEY", value8), 9);
        EXPECT_EQ(std::string(value8.c_str()), "\xF0\x9D\x84\x9E clef");
    }

    ScratchFolder mFolder;
};

} // namespace

TEST_P(IniEncoding, IsDetected)
{
    const std::string path = WriteBefore();
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    ASSERT_TRUE(ini.Open(Korv::IO::IStream::kAccessFlagRead));
    EXPECT_EQ(ini.GetCurrentEncoding(), GetParam().expected);
    EXPECT_EQ(ini.GetEncoding(), GetParam().expected);
}

TEST_P(IniEncoding, ReadsEntriesByPath)
{
    const std::string path = WriteBefore();
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    ExpectEntriesBefore(ini);
}

TEST_P(IniEncoding, ReadsEntriesFromAnOpenedStream)
{
    ScopedLibraryAllocator allocator;
    const std::string bytes = Encode(kBefore, GetParam());
    {
        MemoryStream stream;
        stream.SetOption(MemoryStream::kOptionResizeEnabled, 1);
        ASSERT_TRUE(stream.Write(bytes.data(), bytes.size()));
        ASSERT_TRUE(stream.SetPosition(0));
        IniFile ini(&stream);
        ASSERT_TRUE(ini.Open(Korv::IO::IStream::kAccessFlagRead));
        ExpectEntriesBefore(ini);
    }
    EXPECT_EQ(allocator->LiveBlocks(), 0u);
    EXPECT_TRUE(allocator->AllTagsStartWith("KorvIO/"));
}

TEST_P(IniEncoding, EnumeratesSectionsAndEntries)
{
    const std::string path = WriteBefore();
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(path.c_str()));

    Collected sections;
    EXPECT_EQ(ini.EnumSections(Collected::Callback, &sections), 3);
    // Ordered by the lower-cased names' units: "default", "graphics", then U+00DC.
    ASSERT_EQ(sections.names.size(), 3u);
    EXPECT_EQ(sections.names[0], u"default");
    EXPECT_EQ(sections.names[1], u"Graphics");
    EXPECT_EQ(sections.names[2], kUnicodeSection);
    EXPECT_EQ(sections.values[0], u"");

    Collected entries;
    EXPECT_EQ(ini.EnumEntries(u"GRAPHICS", Collected::Callback, &entries), 2);
    ASSERT_EQ(entries.names.size(), 2u);
    EXPECT_EQ(entries.names[0], u"Quality");
    EXPECT_EQ(entries.values[0], u"high");
    EXPECT_EQ(entries.names[1], u"Emoji");
    EXPECT_EQ(entries.values[1], ToUtf16(U"\U0001F697\U0001F3C1"));

    Collected unicode;
    EXPECT_EQ(ini.EnumEntries(kUnicodeSection.c_str(), Collected::Callback, &unicode), 1);
    ASSERT_EQ(unicode.values.size(), 1u);
    EXPECT_EQ(unicode.values[0], ToUtf16(U"\U0001D11E clef"));
}

TEST_P(IniEncoding, EditsAFileInPlaceKeepingItsEncoding)
{
    const std::string path = WriteBefore();
    {
        IniFile ini;
        ASSERT_TRUE(ini.SetPath(path.c_str()));
        EXPECT_TRUE(ini.WriteEntry(u"DEFAULT", u"speed", ToUtf16(U"250 \U0001F3CE").c_str()));
        EXPECT_TRUE(ini.WriteEntry(u"graphics", u"Shadows", u"on"));
        EXPECT_TRUE(ini.WriteEntry(kUnicodeSection.c_str(), u"Note", ToUtf16(U"\U0001D11E\U0001D11E").c_str()));
        EXPECT_TRUE(ini.WriteEntry(ToUtf16(U"New \U0001F30D").c_str(), u"k", u"v"));
        EXPECT_EQ(ini.GetLastError(), 0);
    }
    EXPECT_EQ(ReadFile(path), Encode(kEdited, GetParam()));

    // A fresh reader finds everything, the new characters intact.
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    IniFile::WideString value;
    EXPECT_EQ(ini.ReadEntry(u"default", u"speed", value), 6);
    EXPECT_EQ(Str(value), ToUtf16(U"250 \U0001F3CE"));
    EXPECT_EQ(ini.ReadEntry(kUnicodeSection.c_str(), u"note", value), 4);
    EXPECT_EQ(Str(value), ToUtf16(U"\U0001D11E\U0001D11E"));
    EXPECT_EQ(ini.ReadEntry(ToUtf16(U"new \U0001F30D").c_str(), u"K", value), 1);
    EXPECT_TRUE(ini.SectionExists(ToUtf16(U"NEW \U0001F30D").c_str()));
}

TEST_P(IniEncoding, EditsACallersStreamInPlace)
{
    ScopedLibraryAllocator allocator;
    const std::string bytes = Encode(kBefore, GetParam());
    {
        MemoryStream stream;
        stream.SetOption(MemoryStream::kOptionResizeEnabled, 1);
        ASSERT_TRUE(stream.Write(bytes.data(), bytes.size()));
        ASSERT_TRUE(stream.SetPosition(0));
        IniFile ini(&stream);
        ASSERT_TRUE(ini.Open(Korv::IO::IStream::kAccessFlagReadWrite));
        EXPECT_TRUE(ini.WriteEntry(u"DEFAULT", u"speed", ToUtf16(U"250 \U0001F3CE").c_str()));
        EXPECT_TRUE(ini.WriteEntry(u"graphics", u"Shadows", u"on"));
        EXPECT_TRUE(ini.WriteEntry(kUnicodeSection.c_str(), u"Note", ToUtf16(U"\U0001D11E\U0001D11E").c_str()));
        EXPECT_TRUE(ini.WriteEntry(ToUtf16(U"New \U0001F30D").c_str(), u"k", u"v"));
        EXPECT_EQ(std::string(static_cast<const char*>(stream.GetData()), stream.GetSize()),
                  Encode(kEdited, GetParam()));

        // The index kept up with the appended section.
        IniFile::WideString value;
        EXPECT_EQ(ini.ReadEntry(ToUtf16(U"new \U0001F30D").c_str(), u"k", value), 1);
    }
    EXPECT_EQ(allocator->LiveBlocks(), 0u);
    EXPECT_TRUE(allocator->AllTagsStartWith("KorvIO/"));
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, IniEncoding, ::testing::ValuesIn(AllEncodings()),
                         [](const ::testing::TestParamInfo<TextEncoding>& info) { return std::string(info.param.name); });

TEST(IniEncodingDetection, ByteStatisticsWithoutAMark)
{
    struct Case
    {
        const char* what;
        std::string unit; // repeated to 128 bytes
        int expected;
    } cases[] = {
        {"ASCII text", "ab", IniFile::kEncodingUTF8},
        {"a letter and a zero byte", std::string("a\0", 2), IniFile::kEncodingUTF16LE},
        {"a zero byte and a letter", std::string("\0a", 2), IniFile::kEncodingUTF16BE},
        {"a letter and three zero bytes", std::string("a\0\0\0", 4), IniFile::kEncodingUTF32LE},
        {"three zero bytes and a letter", std::string("\0\0\0a", 4), IniFile::kEncodingUTF32BE},
        {"UTF-8 with accents", "\xC3\xA9t\xC3\xA9", IniFile::kEncodingUTF8},
        {"a single byte", "", IniFile::kEncodingUTF8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes;
        while (!c.unit.empty() && bytes.size() < 128)
            bytes += c.unit;
        if (c.unit.empty())
            bytes = "a";
        MemoryStream stream;
        stream.SetOption(MemoryStream::kOptionResizeEnabled, 1);
        ASSERT_TRUE(stream.Write(bytes.data(), bytes.size()));
        ASSERT_TRUE(stream.SetPosition(1));
        IniFile ini(&stream);
        // Detection reads from the position and puts it back.
        ASSERT_TRUE(stream.SetPosition(0));
        EXPECT_EQ(ini.GetEncoding(), c.expected);
        EXPECT_EQ(stream.GetPosition(), 0);
    }
}

TEST(IniEncodingDetection, AnUnopenedCallersStreamIsReadAsUtf8)
{
    // UTF-16LE with a mark: [Main] / Key = Value.
    const TextEncoding utf16 = {"UTF16LE_BOM", 2, false, true, IniFile::kEncodingUTF16LE};
    const std::string bytes = Encode(U"[Main]\r\nKey = Value\r\n", utf16);
    MemoryStream stream;
    stream.SetOption(MemoryStream::kOptionResizeEnabled, 1);
    ASSERT_TRUE(stream.Write(bytes.data(), bytes.size()));
    ASSERT_TRUE(stream.SetPosition(0));

    IniFile::WideString value;
    IniFile unopened(&stream);
    EXPECT_EQ(unopened.ReadEntry(u"main", u"KEY", value), -1);

    ScratchFolder folder;
    const std::string path = folder.Path("main.ini");
    WriteFile(path, bytes);
    IniFile byPath;
    ASSERT_TRUE(byPath.SetPath(path.c_str()));
    EXPECT_EQ(byPath.ReadEntry(u"main", u"KEY", value), 5);
    EXPECT_EQ(Str(value), u"Value");
}
