/*
 * Exercises FileStream on real files in scratch folders, checking return values, the recorded
 * state and what is left on disk. The tests pass access and disposition as plain numbers: access 1
 * reads, 2 writes and 3 does both, while the table of open cases shows what the dispositions do.
 * State is read straight after the call under test, since a later call such as Close may replace
 * it.
 */
#include <KorvIO/FileStream.h>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using Korv::IO::FileStream;
using Korv::IO::IStream;
using namespace KorvIOTest;

namespace {

constexpr uint64_t kFail = IStream::kSizeTypeError;

// One row of the open table: the situation before the call, the two arguments, and the expected
// result in memory and on disk.
struct OpenCase
{
    const char* what;
    bool fileExists; // a 10-byte file is there before Open
    int access;
    int disposition;
    bool opens;
    int state;            // after the call
    int64_t sizeAfter;    // of the file on disk, -1 when it must not exist
};

// The fourth column is the disposition. Number 6 is the default one, whose outcome depends on
// access: a missing file is created for access 2 but gives ENOENT for access 1. The size column
// tells emptied files (0) from untouched ones (10).
const OpenCase kOpenCases[] = {
    {"default disposition creates for writing", false, 2, 6, true, 0, 0},
    {"default disposition needs the file for reading", false, 1, 6, false, ENOENT, -1},
    {"create new refuses an existing file", true, 3, 1, false, EEXIST, 10},
    {"create new makes a missing file", false, 3, 1, true, 0, 0},
    {"create always empties an existing file", true, 3, 2, true, 0, 0},
    {"open existing keeps the contents", true, 1, 3, true, 0, 10},
    {"open existing needs the file", false, 3, 3, false, ENOENT, -1},
    {"open always creates", false, 3, 4, true, 0, 0},
    {"truncate existing empties the file", true, 3, 5, true, 0, 0},
    {"truncate existing needs the file", false, 3, 5, false, ENOENT, -1},
    {"an unknown disposition adds no flags", true, 1, 42, true, 0, 10},
};

} // namespace

// Runs the rows in separate scratch folders, so that a file made by one row cannot change the
// outcome of the next.
TEST(FileStream, OpenFollowsTheCreationDisposition)
{
    for (const OpenCase& c : kOpenCases)
    {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string path = folder.Path("file.bin");
        if (c.fileExists)
            WriteFile(path, "0123456789");

        FileStream stream;
        stream.SetPath(path.c_str());
        EXPECT_EQ(stream.Open(c.access, c.disposition), c.opens);
        EXPECT_EQ(stream.GetState(), c.state);
        // A refused open must leave no access flags behind.
        EXPECT_EQ(stream.GetAccessFlags(), c.opens ? c.access : 0);
        // Closing comes before the size check and must also be harmless after a refused open.
        stream.Close();
        if (c.sizeAfter < 0)
            EXPECT_FALSE(FileExists(path));
        else
            EXPECT_EQ(static_cast<int64_t>(ReadFile(path).size()), c.sizeAfter);
    }
}

// An empty path, a folder, and paths with a trailing slash are turned down without an errno value:
// the state stays kStateNotOpen, unlike the ENOENT or EEXIST recorded for failed opens in the
// table above.
TEST(FileStream, RefusedPathsLeaveTheStateAlone)
{
    ScratchFolder folder;
    std::filesystem::create_directory(folder.Path("sub"));
    const std::string cases[] = {"", folder.Path("sub"), folder.Path("sub") + "/", folder.Path("missing/")};
    for (const std::string& path : cases)
    {
        SCOPED_TRACE(path);
        FileStream stream;
        stream.SetPath(path.c_str());
        // Disposition 4 creates missing files, so the refusal comes from the path and not from the
        // file being absent.
        EXPECT_FALSE(stream.Open(3, 4));
        EXPECT_EQ(stream.GetState(), IStream::kStateNotOpen);
        EXPECT_FALSE(stream.IsOpen());
    }
}

TEST(FileStream, OpeningAnOpenStreamKeepsItAsItIs)
{
    ScratchFolder folder;
    const std::string path = folder.Path("f");
    WriteFile(path, "abc");
    FileStream stream;
    stream.SetPath(path.c_str());
    ASSERT_TRUE(stream.Open(1, 3));
    // Disposition 2 would empty the file if it were acted on, so the size of 3 checked below shows
    // that the second call changed nothing.
    EXPECT_TRUE(stream.Open(3, 2)); // not reopened: no truncation, still read-only
    EXPECT_EQ(stream.GetAccessFlags(), 1);
    EXPECT_EQ(stream.GetSize(), 3u);
    EXPECT_TRUE(stream.Open(0, 3)); // access 0 reports the open stream
}

TEST(FileStream, PositionsSizesAndAvailableBytes)
{
    ScratchFolder folder;
    const std::string path = folder.Path("ten");
    WriteFile(path, "0123456789");
    FileStream stream;
    stream.SetPath(path.c_str());
    ASSERT_TRUE(stream.Open(1, 3));
    ASSERT_TRUE(stream.SetPosition(4));
    EXPECT_EQ(stream.GetSize(), 10u);
    EXPECT_EQ(stream.GetPosition(Korv::IO::kPositionTypeBegin), 4);
    EXPECT_EQ(stream.GetPosition(Korv::IO::kPositionTypeCurrent), 0);
    // Positions are measured from the chosen origin: at offset 4 of 10 bytes the distance from the
    // end is 4 - 10 = -6, and 10 - 4 = 6 bytes are available.
    EXPECT_EQ(stream.GetPosition(Korv::IO::kPositionTypeEnd), -6);
    // An unknown origin yields 0, not the -1 of a closed stream.
    EXPECT_EQ(stream.GetPosition(static_cast<Korv::IO::PositionType>(7)), 0);
    EXPECT_EQ(stream.GetAvailable(), 6);
    // GetSize leaves the position where it was.
    EXPECT_EQ(stream.GetPosition(), 4);

    // Zero-filled, so the three bytes read are already terminated for the string comparison.
    char buffer[16] = {};
    EXPECT_EQ(stream.Read(buffer, 3), 3u);
    EXPECT_STREQ(buffer, "456");
    // Two before the end is offset 8, so a 16-byte request returns only the 2 bytes left. The next
    // read gives 0, which marks the end and differs from kFail.
    EXPECT_TRUE(stream.SetPosition(-2, Korv::IO::kPositionTypeEnd));
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 2u);
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0u);
    EXPECT_TRUE(stream.SetPosition(-1, Korv::IO::kPositionTypeCurrent));
    EXPECT_EQ(stream.GetPosition(), 9);

    // A target before the start of the file is refused and the system's error is kept as the
    // state.
    EXPECT_FALSE(stream.SetPosition(-20));
    EXPECT_EQ(stream.GetState(), EINVAL);
}

// Sizes and reads fail with kFail, positions and available bytes with -1, and writes with false.
// Flush and Close have nothing to do and succeed.
TEST(FileStream, AClosedStreamAnswersWithFailureValues)
{
    FileStream stream(u"/nonexistent/never");
    char byte;
    EXPECT_EQ(stream.GetState(), IStream::kStateNotOpen);
    EXPECT_EQ(stream.GetAccessFlags(), 0);
    EXPECT_EQ(stream.GetSize(), kFail);
    EXPECT_FALSE(stream.SetSize(0));
    EXPECT_EQ(stream.GetPosition(), -1);
    EXPECT_EQ(stream.GetPosition(Korv::IO::kPositionTypeEnd), -1);
    EXPECT_EQ(stream.GetAvailable(), -1);
    EXPECT_FALSE(stream.SetPosition(0));
    EXPECT_EQ(stream.Read(&byte, 1), kFail);
    EXPECT_FALSE(stream.Write("x", 1));
    EXPECT_TRUE(stream.Flush());
    EXPECT_TRUE(stream.Close());
}

TEST(FileStream, WritesSizesAndCloses)
{
    ScratchFolder folder;
    const std::string path = folder.Path("w");
    FileStream stream;
    stream.SetPath(path.c_str());
    ASSERT_TRUE(stream.Open(3, 6));
    EXPECT_TRUE(stream.Write("hello world", 11));
    EXPECT_EQ(stream.GetState(), 0);
    EXPECT_TRUE(stream.Flush());
    EXPECT_TRUE(stream.SetSize(5));
    EXPECT_EQ(stream.GetSize(), 5u);
    EXPECT_TRUE(stream.SetSize(8)); // extension reads as zero bytes
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(stream.GetState(), IStream::kStateNotOpen);
    EXPECT_EQ(stream.GetAccessFlags(), 0);
    // The length is passed explicitly because the text holds zero bytes: cutting to 5 leaves
    // "hello", and growing to 8 adds three zeros.
    EXPECT_EQ(ReadFile(path), std::string("hello\0\0\0", 8));
    // Closed again: the write is refused.
    EXPECT_FALSE(stream.Write("x", 1));
}

// The file is opened for reading only, so the write fails. The state becomes the general
// kStateError and not an errno value, and the contents stay as they were.
TEST(FileStream, AFailedWriteIsReportedAndRecorded)
{
    ScratchFolder folder;
    const std::string path = folder.Path("ro");
    WriteFile(path, "data");
    FileStream stream;
    stream.SetPath(path.c_str());
    ASSERT_TRUE(stream.Open(1, 3));
    EXPECT_FALSE(stream.Write("x", 1));
    EXPECT_EQ(stream.GetState(), IStream::kStateError);
    // A closed stream that failed last time still reports failure.
    stream.Close();
    EXPECT_FALSE(stream.Write("x", 1));
    EXPECT_EQ(ReadFile(path), "data");
}

TEST(FileStream, PathsConvertBetweenWidthsWithoutLosingCharacters)
{
    // U+00E9, U+20AC and U+1F600 (a surrogate pair in UTF-16, four bytes in UTF-8).
    const char16_t* wide = u"/tmp/caf\u00e9-\u20ac-\U0001F600.ini";
    FileStream stream(wide);

    char narrow[64];
    const size_t length8 = stream.GetPath(narrow, sizeof narrow);
    EXPECT_STREQ(narrow, "/tmp/caf\xC3\xA9-\xE2\x82\xAC-\xF0\x9F\x98\x80.ini");
    // The returned length leaves out the terminator.
    EXPECT_EQ(length8, std::strlen(narrow));

    char16_t back16[64];
    EXPECT_EQ(stream.GetPath(back16, 64), std::char_traits<char16_t>::length(wide));
    EXPECT_EQ(std::u16string(back16), std::u16string(wide));

    char32_t back32[64];
    // The path has 17 code points; the same text takes 18 units in UTF-16 and 23 bytes in UTF-8.
    EXPECT_EQ(stream.GetPath(back32, 64), 17u);
    EXPECT_EQ(std::u32string(back32), std::u32string(U"/tmp/caf\u00e9-\u20ac-\U0001F600.ini"));

    stream.SetPath(U"/a/\U0001F600");
    // Three plain characters and one surrogate pair make 5 units.
    EXPECT_EQ(stream.GetPath(back16, 64), 5u);
    EXPECT_EQ(std::u16string(back16), u"/a/\U0001F600");
}

// The result is the full length at any capacity, so a caller can detect a cut by comparing the
// two.
TEST(FileStream, GetPathCutsToTheCapacityAndReportsTheWholeLength)
{
    FileStream stream;
    stream.SetPath("/abc/\xF0\x9F\x98\x80");
    // The 8-bit form is a byte copy.
    struct Case
    {
        size_t capacity;
        // The whole path is 5 + 4 = 9 bytes. Capacity 8 keeps 7 of them and cuts the four-byte
        // character after two, while capacity 10 holds everything and the terminator.
        const char* expect8;
    } cases[] = {{0, nullptr}, {1, ""}, {6, "/abc/"}, {8, "/abc/\xF0\x9F"}, {10, "/abc/\xF0\x9F\x98\x80"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        char buffer[16];
        // The filler shows whether anything was written: at capacity 0 the first byte must still
        // be 'z'.
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(stream.GetPath(buffer, c.capacity), 9u);
        if (c.expect8)
            EXPECT_STREQ(buffer, c.expect8);
        else
            EXPECT_EQ(buffer[0], 'z');
    }
    // Converted forms take whole characters only: the pair does not fit after "/abc/".
    char16_t wide[7];
    // The path needs 5 + 2 = 7 units, but one of the 7 places goes to the terminator.
    EXPECT_EQ(stream.GetPath(wide, 7), 7u);
    EXPECT_EQ(std::u16string(wide), u"/abc/");
}

// SetPath returns nothing to check, so the test reads the path back: neither a new path nor a null
// one takes effect until Close.
TEST(FileStream, ThePathChangesOnlyWhileClosed)
{
    ScratchFolder folder;
    const std::string first = folder.Path("first");
    FileStream stream;
    stream.SetPath(first.c_str());
    ASSERT_TRUE(stream.Open(2, 6));
    stream.SetPath("/elsewhere");
    // The cast picks the 8-bit overload, as a bare nullptr would fit several.
    stream.SetPath(static_cast<const char*>(nullptr));
    char buffer[1024];
    stream.GetPath(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), first);
    stream.Close();
    stream.SetPath("/elsewhere");
    stream.GetPath(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "/elsewhere");
}

TEST(FileStream, LongPathsAreCutToTheMember)
{
    std::string longPath(3000, 'a');
    FileStream stream;
    stream.SetPath(longPath.c_str());
    char buffer[4096];
    // The stored path was cut when it was set, so the length reported is that of the shortened
    // text and not 3000.
    EXPECT_EQ(stream.GetPath(buffer, sizeof buffer), FileStream::kMaxPathLength - 1);
}

// The count starts at 0, so three AddRef calls bring it to 3. The object must be on the heap,
// because the Release that finds a count of 1 deletes it and returns 0; the pointer is dead
// afterwards.
TEST(FileStream, ReleaseDeletesBelowACountOfTwo)
{
    auto* stream = new FileStream;
    EXPECT_EQ(stream->AddRef(), 1);
    EXPECT_EQ(stream->AddRef(), 2);
    EXPECT_EQ(stream->AddRef(), 3);
    EXPECT_EQ(stream->Release(), 2);
    EXPECT_EQ(stream->Release(), 1);
    EXPECT_EQ(stream->Release(), 0); // deleted; the sanitizer build checks that it was
}

TEST(FileStream, AnswersOnlyItsOwnInterfaceId)
{
    FileStream stream;
    EXPECT_EQ(stream.GetType(), 0x34722300u);
    EXPECT_EQ(stream.AsInterface(0x34722300), &stream);
    // A different identifier must give null and not the stream under another type.
    EXPECT_EQ(stream.AsInterface(0x347223D2), nullptr);
}
