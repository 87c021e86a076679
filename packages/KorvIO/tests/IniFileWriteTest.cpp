// Editing ini files: where entries go, what the text looks like, and that a failed edit
// leaves the file as it was.

#include <KorvIO/FileStream.h>
#include <KorvIO/IniFile.h>
#include <KorvIO/MemoryStream.h>

#include "IniTestSupport.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using Korv::IO::FileStream;
using Korv::IO::IniFile;
using Korv::IO::MemoryStream;
using namespace KorvIOTest;

namespace {

// One edit, with the whole file as it stands before and after it. The comparison is byte for byte,
// so the kind of each line break counts as part of the result.
struct EditCase
{
    const char* what;
    std::string before; // empty: no file
    // Decides whether the file is written at all. It tells a missing file from an empty one, since
    // before is "" in both cases.
    bool fileExists;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// Rules the rows pin down: lines the edit does not touch keep their own breaks, and written lines
// end in \r\n. A replaced entry also gets one empty line after it and takes the old run of breaks
// with it, so in "k = old\n\n\n[T]" all three \n give way to "\r\n\r\n". An added entry gets a
// single \r\n. Names match without regard to case; a replaced key takes the caller's spelling,
// while an existing header keeps the file's.
const EditCase kEdits[] = {
    {"a missing file is created as UTF-8", "", false, "S", "k", "v", "[S]\r\nk = v\r\n"},
    {"an empty file gets the section", "", true, "S", "k", "v", "[S]\r\nk = v\r\n"},
    {"a replaced entry is followed by one empty line",
     "[S]\r\nk = old\r\nx = 1\r\n", true, "S", "K", "new", "[S]\r\nK = new\r\n\r\nx = 1\r\n"},
    {"the run of line breaks after a replaced line goes too",
     "[S]\nk = old\n\n\n[T]\n", true, "s", "k", "new", "[S]\nk = new\r\n\r\n[T]\n"},
    {"a new key goes before the next header, after closing comments",
     "[A]\r\na = 1\r\n; closing comment\r\n[B]\r\nb = 2\r\n", true, "A", "n", "9",
     "[A]\r\na = 1\r\n; closing comment\r\nn = 9\r\n[B]\r\nb = 2\r\n"},
    {"a new key in the last section, whose last line has no break",
     "[A]\r\na = 1", true, "a", "b", "2", "[A]\r\na = 1\r\nb = 2\r\n"},
    {"a new key in the last section, ending in a break",
     "[A]\r\na = 1\r\n", true, "a", "b", "2", "[A]\r\na = 1\r\nb = 2\r\n"},
    {"a new section after a last line without a break",
     "[A]\r\na = 1", true, "Z", "z", "0", "[A]\r\na = 1\r\n[Z]\r\nz = 0\r\n"},
    {"a new section keeps the name as passed",
     "[A]\n", true, "New Name", "k", "v", "[A]\n[New Name]\r\nk = v\r\n"},
    {"a replaced last line without a break",
     "[S]\nk = old", true, "S", "k", "new", "[S]\nk = new\r\n\r\n"},
    {"only the first of two sections named alike is written",
     "[A]\nk=1\n[a]\nk=2\n", true, "a", "k", "3", "[A]\nk = 3\r\n\r\n[a]\nk=2\n"},
    {"entries before the first header are left alone",
     "k = top\n[S]\n", true, "S", "k", "v", "k = top\n[S]\nk = v\r\n"},
    {"astral characters are written whole",
     "[S]\n", true, "S", "k", "\xF0\x9F\x98\x80", "[S]\nk = \xF0\x9F\x98\x80\r\n"},
};

} // namespace

TEST(IniFileWrite, EntriesGoWhereTheTextRulesPutThem)
{
    for (const EditCase& c : kEdits)
    {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so no row finds the file of the one before.
        ScratchFolder folder;
        const std::string path = folder.Path("edit.ini");
        if (c.fileExists)
            WriteFile(path, c.before);
        IniFile ini;
        ASSERT_TRUE(ini.SetPath(path.c_str()));
        EXPECT_TRUE(ini.WriteEntry(c.section, c.key, c.value));
        EXPECT_EQ(ReadFile(path), c.after);
        EXPECT_TRUE(Leftovers(folder, "edit.ini").empty());

        // What was written reads back.
        IniFile::String8 value;
        // The length is counted in bytes for an 8-bit string: the astral character of the last row
        // is one character but gives 4.
        EXPECT_EQ(ini.ReadEntry(c.section, c.key, value), static_cast<int>(std::strlen(c.value)));
        EXPECT_EQ(std::string(value.c_str()), c.value);
    }
}

// Runs one sequence of edits on a file that does not exist yet, so the text index must follow each
// edit for the next one to land in the right place. The result must be the same with the keep-open
// option on and off.
TEST(IniFileWrite, SeveralEditsInARowWithAndWithoutKeepOpen)
{
    for (int keepOpen : {1, 0})
    {
        SCOPED_TRACE(keepOpen);
        ScratchFolder folder;
        const std::string path = folder.Path("several.ini");
        IniFile ini;
        ini.SetOption(IniFile::kOptionKeepOpen, keepOpen);
        ASSERT_TRUE(ini.SetPath(path.c_str()));
        IniFile::WideString value;
        EXPECT_TRUE(ini.WriteEntry(u"A", u"one", u"1"));
        // Reading between two writes checks that the object sees its own last save.
        EXPECT_EQ(ini.ReadEntry(u"A", u"one", value), 1);
        EXPECT_TRUE(ini.WriteEntry(u"B", u"two", u"2"));
        // A is no longer the last section here, so the new key has to go in before the [B] header.
        EXPECT_TRUE(ini.WriteEntry(u"A", u"three", u"3"));
        // The replacement brings its empty line along, which is why "three" stands after a blank
        // line in the text expected below.
        EXPECT_TRUE(ini.WriteEntry(u"A", u"one", u"uno"));
        EXPECT_TRUE(ini.WriteEntryFormatted(u"B", u"size", u"%d x %ls", 640, u"480"));
        // The 8-bit call works on the same file as the wide ones; %03d turns 7 into 007.
        EXPECT_TRUE(ini.WriteEntryFormatted("B", "name", "%s-%03d", "car", 7));
        EXPECT_EQ(ReadFile(path), "[A]\r\none = uno\r\n\r\nthree = 3\r\n[B]\r\ntwo = 2\r\nsize = 640 x 480\r\n"
                                  "name = car-007\r\n");
        // Seven is the length of "car-007". The section and key are given in another case than the
        // file has them.
        EXPECT_EQ(ini.ReadEntry(u"b", u"NAME", value), 7);
        EXPECT_TRUE(Leftovers(folder, "several.ini").empty());
    }
}

TEST(IniFileWrite, AFileReadFirstIsReopenedForWriting)
{
    ScratchFolder folder;
    const std::string path = folder.Path("reopen.ini");
    WriteFile(path, "[S]\nk=1\n");
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    IniFile::WideString value;
    ASSERT_EQ(ini.ReadEntry(u"S", u"k", value), 1);
    // The object now holds its file for reading only. The write below must still succeed, because
    // the object was given a path and can open the file again; with a caller's stream it has no
    // such way out.
    ASSERT_TRUE(ini.Open(Korv::IO::IStream::kAccessFlagRead));
    EXPECT_TRUE(ini.WriteEntry(u"S", u"k", u"2"));
    EXPECT_EQ(ini.ReadEntry(u"S", u"k", value), 1);
    EXPECT_EQ(Str(value), u"2");
}

// The save replaces the file under its name, so the mode and the link would be lost unless they
// are carried over and followed on purpose.
TEST(IniFileWrite, TheFileKeepsItsPermissionsAndItsLink)
{
    ScratchFolder folder;
    std::filesystem::create_directory(folder.Path("real"));
    const std::string target = folder.Path("real/target.ini");
    WriteFile(target, "[S]\nk=1\n");
    ::chmod(target.c_str(), 0640);
    // The link and its target lie in different folders, so something left behind beside either one
    // would show in its own check below.
    const std::string link = folder.Path("link.ini");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    IniFile ini;
    ASSERT_TRUE(ini.SetPath(link.c_str()));
    EXPECT_TRUE(ini.WriteEntry(u"S", u"k", u"2"));

    // Renaming a new file onto the link's own path would turn the link into a plain file; the save
    // has to work on the path the link leads to.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "[S]\nk = 2\r\n\r\n");
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode, leaving the permission bits to compare with
    // the 0640 set above.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_TRUE(Leftovers(folder, "link.ini").size() == 1); // only "real"
    // Counts the entries in the folder: exactly one means the target is there and nothing else is.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("real")),
                            std::filesystem::directory_iterator()), 1);
}

TEST(IniFileWrite, AFolderThatIsMissingFailsAndCreatesNothing)
{
    ScratchFolder folder;
    const std::string path = folder.Path("missing/settings.ini");
    IniFile ini;
    // Setting the path succeeds although its folder does not exist; the error comes up only when
    // the entry is written.
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    EXPECT_FALSE(ini.WriteEntry(u"S", u"k", u"v"));
    EXPECT_EQ(ini.GetLastError(), ENOENT);
    EXPECT_FALSE(FileExists(folder.Path("missing")));
}

// The file keeps its own mode and only its folder loses the write permission, so the refusal comes
// from the folder, where a save has to create its temporary file.
TEST(IniFileWrite, AReadOnlyFolderFailsAndKeepsTheFile)
{
    ScratchFolder folder;
    std::filesystem::create_directory(folder.Path("ro"));
    const std::string path = folder.Path("ro/settings.ini");
    const std::string before = "[S]\nk=1\n";
    // The file must be in place before the folder's mode changes, or this write would be refused
    // as well.
    WriteFile(path, before);
    ::chmod(folder.Path("ro").c_str(), 0555);

    for (const char* section : {"S", "T"}) // a replacement and an addition
    {
        SCOPED_TRACE(section);
        IniFile ini;
        ASSERT_TRUE(ini.SetPath(path.c_str()));
        // Starts as true so that the check for false passes only if the edit really ran and
        // reported its failure.
        bool written = true;
        // Root is not bound by permission bits, so the edit goes through the helper, and the test
        // is skipped where the helper returns false.
        if (!RunWithPermissionsEnforced([&] { written = ini.WriteEntry(section, "k", "2"); }))
            GTEST_SKIP() << "file permissions cannot be enforced here";
        EXPECT_FALSE(written);
        EXPECT_EQ(ini.GetLastError(), EACCES);
        EXPECT_EQ(ReadFile(path), before);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("ro")),
                            std::filesystem::directory_iterator()), 1);
}

// Renaming over a file needs write permission on the folder alone, and the folder is writable
// here. The save therefore has to respect the mode of the file itself, or it would replace a
// read-only file without an error.
TEST(IniFileWrite, AReadOnlyFileFailsAndKeepsItsText)
{
    ScratchFolder folder;
    const std::string path = folder.Path("settings.ini");
    WriteFile(path, "[S]\nk=1\n");
    ::chmod(path.c_str(), 0444);
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    bool written = true;
    if (!RunWithPermissionsEnforced([&] { written = ini.WriteEntry(u"S", u"k", u"2"); }))
        GTEST_SKIP() << "file permissions cannot be enforced here";
    EXPECT_FALSE(written);
    EXPECT_EQ(ini.GetLastError(), EACCES);
    EXPECT_EQ(ReadFile(path), "[S]\nk=1\n");
}

TEST(IniFileWrite, AWriteThatFailsHalfWayLeavesTheFileAsItWas)
{
    // The new text needs more room than the file system grants: the write of the new file
    // stops part of the way through.
    const std::string before = "[S]\n" + std::string(4000, ';') + "\nk=1\n[T]\n";
    for (const char* section : {"S", "T", "U"}) // replace, append to the last section, add one
    {
        SCOPED_TRACE(section);
        ScratchFolder folder;
        const std::string path = folder.Path("settings.ini");
        WriteFile(path, before);
        IniFile ini;
        ASSERT_TRUE(ini.SetPath(path.c_str()));
        bool written;
        {
            // The limit is the old size, 4013 bytes, and each edit needs more: 4117 for the
            // replacement in S, 4119 for the new key in T and 4124 for the new section U. The
            // inner block ends the limit before the checks, since the last write of the loop needs
            // the room again.
            FileSizeLimit limit(before.size());
            if (!limit.Active())
                GTEST_SKIP() << "the file size limit cannot be lowered here";
            written = ini.WriteEntry(section, "k", std::string(100, 'v').c_str());
        }
        EXPECT_FALSE(written);
        // EFBIG is what the system reports for a write past the file size limit; it must reach the
        // caller and not be overwritten by the clean-up after it.
        EXPECT_EQ(ini.GetLastError(), EFBIG);
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_TRUE(Leftovers(folder, "settings.ini").empty());

        // The object is usable afterwards.
        IniFile::WideString value;
        // The old value, one character long, is expected for all three sections: the failed edit
        // must not stay behind in the index either.
        EXPECT_EQ(ini.ReadEntry(u"S", u"k", value), 1);
        EXPECT_TRUE(ini.WriteEntry(section, "k", "2"));
    }
}

TEST(IniFileWrite, ACreationThatFailsHalfWayLeavesNoFile)
{
    ScratchFolder folder;
    const std::string path = folder.Path("new.ini");
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    bool written;
    {
        // "[Section]" and its line break already take 11 bytes, so the limit is passed before the
        // key is reached.
        FileSizeLimit limit(10);
        if (!limit.Active())
            GTEST_SKIP() << "the file size limit cannot be lowered here";
        written = ini.WriteEntry("Section", "key", "a value longer than ten bytes");
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ini.GetLastError(), EFBIG);
    // Without an old file to keep, a failed save must leave the name unused, not an empty or
    // partial file.
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(Leftovers(folder, "new.ini").empty());
}

// A caller's stream is edited in place, with no temporary file to fall back on. Whether the new
// text fits has to be settled before the first old byte is overwritten.
TEST(IniFileWrite, ACallersStreamThatCannotTakeTheTextKeepsIt)
{
    const std::string before = "[S]\r\nk = 1\r\n\r\n\r\n[T]\r\nt = 2\r\n";
    for (const char* section : {"S", "T", "U"}) // longer, and shorter, replacement; addition
    {
        SCOPED_TRACE(section);
        MemoryStream stream;
        // Resizing is on only while the stream is filled; switching it off afterwards fixes the
        // stream at the 28 bytes of the text.
        stream.SetOption(MemoryStream::kOptionResizeEnabled, 1);
        ASSERT_TRUE(stream.Write(before.data(), before.size()));
        stream.SetOption(MemoryStream::kOptionResizeEnabled, 0);
        ASSERT_TRUE(stream.SetPosition(0));
        IniFile ini(&stream);
        EXPECT_FALSE(ini.WriteEntry(section, "k", "a longer value"));
        // The error here is a stream state and not an errno value, as no file is involved.
        EXPECT_EQ(ini.GetLastError(), Korv::IO::IStream::kStateError);
        EXPECT_EQ(std::string(static_cast<const char*>(stream.GetData()), stream.GetSize()), before);
        // Text of the same length fits.
        if (std::string(section) == "S")
        {
            // "k = abc" with its two breaks takes 11 bytes, the same as "k = 1" with the three
            // breaks that go with it, so the total stays at 28.
            EXPECT_TRUE(ini.WriteEntry(section, "k", "abc"));
            EXPECT_EQ(std::string(static_cast<const char*>(stream.GetData()), stream.GetSize()),
                      "[S]\r\nk = abc\r\n\r\n[T]\r\nt = 2\r\n");
            // A shorter one needs the stream to shrink, which it cannot.
            EXPECT_FALSE(ini.WriteEntry(section, "k", ""));
            EXPECT_EQ(std::string(static_cast<const char*>(stream.GetData()), stream.GetSize()),
                      "[S]\r\nk = abc\r\n\r\n[T]\r\nt = 2\r\n");
        }
    }
}

TEST(IniFileWrite, ACallersReadOnlyStreamIsNeitherWrittenNorClosed)
{
    ScratchFolder folder;
    const std::string path = folder.Path("settings.ini");
    WriteFile(path, "[S]\nk=1\n");
    FileStream stream;
    stream.SetPath(path.c_str());
    ASSERT_TRUE(stream.Open(Korv::IO::IStream::kAccessFlagRead, FileStream::kCDOpenExisting));
    IniFile ini(&stream);
    IniFile::WideString value;
    // Two routes to the refusal are tested: this object has read the text before it writes, while
    // the second one below writes as its first action.
    EXPECT_EQ(ini.ReadEntry(u"S", u"k", value), 1); // the index is loaded
    EXPECT_FALSE(ini.WriteEntry(u"S", u"k", u"2"));
    // The stream belongs to the caller, so the object may not close it to open it again with write
    // access.
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_EQ(ReadFile(path), "[S]\nk=1\n");

    IniFile fresh(&stream);
    EXPECT_FALSE(fresh.WriteEntry(u"S", u"k", u"2"));
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_EQ(ReadFile(path), "[S]\nk=1\n");
}

TEST(IniFileWrite, ConvertAndWriteStreamWritesTheFileEncoding)
{
    for (const TextEncoding& encoding : AllEncodings())
    {
        // Encode puts the mark in front of whatever it is given, so for these encodings the
        // expected tail below would carry a second mark in the middle of the text.
        if (encoding.bom)
            continue;
        SCOPED_TRACE(encoding.name);
        // Enough text for the detection to recognise the encoding.
        const std::u32string text = U"[Section]\r\nkey = value \U0001F600\r\n";
        const std::string start = Encode(text, encoding);
        MemoryStream stream;
        stream.SetOption(MemoryStream::kOptionResizeEnabled, 1);
        ASSERT_TRUE(stream.Write(start.data(), start.size()));
        ASSERT_TRUE(stream.SetPosition(0));
        IniFile ini(&stream);
        ASSERT_TRUE(ini.Open(Korv::IO::IStream::kAccessFlagReadWrite));
        ASSERT_EQ(ini.GetCurrentEncoding(), encoding.expected);
        // Opening reads the stream to detect the encoding; the position goes to the end so that
        // the new text is added and does not overwrite the start.
        ASSERT_TRUE(stream.SetPosition(0, Korv::IO::kPositionTypeEnd));
        const std::u16string more = ToUtf16(U"\U0001D11E\u00e9");
        // The count is in UTF-16 units, not characters: the first character needs a surrogate
        // pair, so two characters make three units.
        EXPECT_TRUE(ini.ConvertAndWriteStream(more.c_str(), more.size()));
        // A null text with a count above zero is refused. The comparison that follows also shows
        // that it added no bytes.
        EXPECT_FALSE(ini.ConvertAndWriteStream(nullptr, 1));
        EXPECT_EQ(std::string(static_cast<const char*>(stream.GetData()), stream.GetSize()),
                  start + Encode(U"\U0001D11E\u00e9", encoding));
    }
}
