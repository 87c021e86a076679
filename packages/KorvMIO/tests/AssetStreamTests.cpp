/*
 * Drives AssetStream against real files in a temporary folder, comparing what it reads, reports
 * and refuses with the bytes written there. Memory-mode tests pass a counting allocator, so a copy
 * that outlives its stream shows up as a non-zero balance. Most streams live on the stack and are
 * never released by hand, because Release can delete the object; the reference-count test uses
 * heap objects instead. An out-of-range mode yields a stream without an inner stream, which serves
 * to test the fallback answers and the path text alone.
 */
#include <KorvMIO/AssetStream.h>

#include <KorvIO/FileStream.h>
#include <KorvIO/MemoryStream.h>
#include <memory/ICoreAllocator.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

using namespace Korv::IO;
using Korv::IO::Testing::Pattern;
using Korv::IO::Testing::TempFolder;

namespace {

// Serves blocks from malloc and counts them in and out. It must be declared before the streams
// that use it, so that it is still there when their destructors free the copy.
class CountingAllocator : public Korv::Allocator::ICoreAllocator
{
public:
    void* Alloc(size_t size, const char*, unsigned) override
    {
        ++mAllocs;
        // malloc(0) may return null, which a caller would take for exhausted memory, so an empty
        // request asks for one byte.
        return std::malloc(size ? size : 1);
    }
    void* Alloc(size_t size, const char* name, unsigned flags, unsigned, unsigned) override
    {
        // Forwarding keeps the count in one place: a block is counted once whichever overload is
        // called. The last two arguments are ignored.
        return Alloc(size, name, flags);
    }
    void Free(void* p, size_t) override
    {
        // Freeing null returns no block; counting it would push Live below the true number.
        if (p)
            ++mFrees;
        std::free(p);
    }
    int Live() const { return mAllocs - mFrees; }

    int mAllocs = 0;
    int mFrees = 0;
};

// Reads from the current position until a read gives nothing or fails. An error is not reported,
// only the bytes so far are returned, so callers compare the result with the expected content.
std::string ReadAll(IStream& stream)
{
    std::string bytes;
    char buffer[4096];
    for (;;)
    {
        const uint64_t count = stream.Read(buffer, sizeof(buffer));
        if (count == IStream::kSizeTypeError || count == 0)
            break;
        bytes.append(buffer, count);
    }
    return bytes;
}

// Copies the text so that comparisons look at characters, not at pointers.
std::u16string PathOf(const AssetStream& stream) { return stream.GetPath(); }

} // namespace

TEST(AssetStream, MemoryCopyHoldsTheWholeFileAtPositionZero)
{
    // Around the first block (1024) and the chunk size (10000), and an empty file.
    const size_t sizes[] = {25000, 100, 0, 1, 1024, 1025, 9999, 10000, 10001, 20000};
    TempFolder folder;
    CountingAllocator allocator;
    // With 10000 or 20000 bytes the last chunk is full, so the copy ends only on a further read
    // that gives 0; with 10001 the second read gives 1 byte and ends it. From 1025 bytes the copy
    // outgrows its first block.
    for (size_t size : sizes)
    {
        const std::string bytes = Pattern(size);
        const std::string path = folder.Write("asset.bin", bytes);
        AssetStream stream(path.c_str(), AssetStream::kModeMemory, &allocator);
        ASSERT_TRUE(stream.Open()) << size;
        // The type is forwarded, so it names the inner stream and not kTypeAssetStream.
        EXPECT_EQ(stream.GetType(), MemoryStream::kTypeMemoryStream);
        EXPECT_EQ(stream.GetSize(), size);
        EXPECT_EQ(stream.GetPosition(), 0);
        EXPECT_EQ(stream.GetAvailable(), int64_t(size));
        EXPECT_EQ(ReadAll(stream), bytes) << size;
        EXPECT_GT(allocator.Live(), 0) << "the copy lives in the given allocator";
        // Stepping back 3 bytes from the end needs at least 3 bytes; for sizes 0 and 1 either
        // answer passes.
        EXPECT_TRUE(stream.SetPosition(-3, kPositionTypeEnd) || size < 3);
    }
    EXPECT_EQ(allocator.Live(), 0) << "destroying the asset streams freed every copy";
}

TEST(AssetStream, FileModeReadsInPlaceAfterOpen)
{
    TempFolder folder;
    const std::string bytes = Pattern(30000);
    const std::string path = folder.Write("level/track.bin", bytes);
    AssetStream stream(path.c_str(), AssetStream::kModeFile, nullptr);
    EXPECT_EQ(stream.GetType(), FileStream::kTypeFileStream);
    EXPECT_EQ(stream.GetState(), IStream::kStateNotOpen);
    ASSERT_TRUE(stream.Open());
    EXPECT_EQ(stream.GetAccessFlags(), IStream::kAccessFlagRead);
    EXPECT_EQ(stream.GetSize(), bytes.size());
    EXPECT_TRUE(stream.SetPosition(100));
    EXPECT_EQ(stream.GetPosition(), 100);
    EXPECT_TRUE(stream.SetPosition(0));
    EXPECT_EQ(ReadAll(stream), bytes);
    EXPECT_TRUE(stream.Flush());
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(stream.GetState(), IStream::kStateNotOpen);
}

TEST(AssetStream, MissingFileFailsInEveryMode)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/missing.ini";
    CountingAllocator allocator;

    AssetStream file(path.c_str(), AssetStream::kModeFile, &allocator);
    EXPECT_FALSE(file.Open());
    // The state comes from the inner file stream, which keeps the error code of the failed open.
    EXPECT_EQ(file.GetState(), ENOENT);

    // Memory mode fails to open the file, and modes 2 and -1 select no stream; all three end with
    // a null inner stream and give the same fallback answers.
    for (int mode : {int(AssetStream::kModeMemory), 2, -1})
    {
        AssetStream stream(path.c_str(), static_cast<AssetStream::Mode>(mode), &allocator);
        EXPECT_FALSE(stream.Open()) << mode;
        char buffer[8];
        EXPECT_EQ(stream.Read(buffer, sizeof(buffer)), IStream::kSizeTypeError);
        EXPECT_EQ(stream.GetSize(), IStream::kSizeTypeError);
        EXPECT_EQ(stream.GetPosition(), -1);
        EXPECT_EQ(stream.GetAvailable(), -1);
        EXPECT_FALSE(stream.SetPosition(0));
        EXPECT_FALSE(stream.Close());
        EXPECT_FALSE(stream.Flush());
        EXPECT_EQ(stream.GetState(), IStream::kStateNotOpen);
        EXPECT_EQ(stream.AddRef(), 0);
    }
    // The copy's first block is allocated before the file is opened, so a missing file must still
    // give it back.
    EXPECT_EQ(allocator.Live(), 0) << "the failed copy left nothing behind";
}

TEST(AssetStream, WritesAndSizeChangesAreRefused)
{
    TempFolder folder;
    const std::string path = folder.Write("config.ini", "[default]\nkey=value\n");
    for (AssetStream::Mode mode : {AssetStream::kModeFile, AssetStream::kModeMemory})
    {
        AssetStream stream(path.c_str(), mode, nullptr);
        ASSERT_TRUE(stream.Open());
        // The asset stream refuses by itself without asking the inner stream, which matters in
        // memory mode, where the inner stream is resizable.
        EXPECT_FALSE(stream.Write("xx", 2));
        EXPECT_FALSE(stream.SetSize(0));
        // Two lines of 9 characters, each with its newline: 10 + 10 = 20.
        EXPECT_EQ(stream.GetSize(), 20u);
    }
    EXPECT_EQ(folder.Read("config.ini"), "[default]\nkey=value\n");
}

TEST(AssetStream, RepeatedSeparatorsBecomeOne)
{
    TempFolder folder;
    const std::string bytes = "same file";
    folder.Write("a/b/file.txt", bytes);
    const std::string base = folder.Path();

    struct Case
    {
        std::string path;
        bool opens;
    };
    const Case cases[] = {
        {base + "/a//b/file.txt", true},
        {base + "//a///b////file.txt", true},
        {base + "/a/b/file.txt", true},
        {base + "/a/\\b/file.txt", false},  // a slash next to a backslash keeps both
    };
    for (const Case& c : cases)
    {
        AssetStream stream(c.path.c_str(), AssetStream::kModeFile, nullptr);
        EXPECT_EQ(stream.Open(), c.opens) << c.path;
        if (c.opens)
        {
            EXPECT_EQ(ReadAll(stream), bytes);
        }
    }

    struct Normalised
    {
        const char* path;
        std::u16string expected;
    };
    const Normalised texts[] = {
        {"a//b", u"a/b"},
        {"a\\\\\\b", u"a\\b"},
        {"a/\\b", u"a/\\b"},
        {"a\\//\\b", u"a\\/\\b"},
        {"//", u"/"},
        {"", u""},
        {"d\xC3\xA9j\xC3\xA0//vu", u"d\u00E9j\u00E0/vu"},
    };
    for (const Normalised& t : texts)
    {
        // Mode 2 touches no file, so only the conversion and normalisation run. In the fourth text
        // the second slash is dropped, while the backslash after it stays because it differs from
        // the unit before.
        AssetStream stream(t.path, static_cast<AssetStream::Mode>(2), nullptr);
        EXPECT_EQ(PathOf(stream), t.expected) << t.path;
    }
}

TEST(AssetStream, PathsAreCutAndMalformedTextIsHarmless)
{
    const std::string longPath = "/" + std::string(2000, 'x');
    AssetStream cut(longPath.c_str(), AssetStream::kModeMemory, nullptr);
    // The path has 2001 characters; 511 are kept and the last of the 512 units holds the
    // terminator.
    EXPECT_EQ(PathOf(cut).size(), AssetStream::kMaxPathLength - 1);
    EXPECT_FALSE(cut.Open());

    // 0xC3 opens a two-byte sequence, but 0x28 cannot continue it. The brace list needs its own
    // terminating 0.
    const char malformed[] = {'/', 't', 'm', 'p', '/', char(0xC3), char(0x28), 0};
    AssetStream bad(malformed, AssetStream::kModeFile, nullptr);
    EXPECT_FALSE(bad.Open());

    // A null path is treated as an empty one.
    AssetStream none(nullptr, AssetStream::kModeFile, nullptr);
    EXPECT_FALSE(none.Open());
}

TEST(AssetStream, NonAsciiPathsOpen)
{
    TempFolder folder;
    const std::string path = folder.Write("caf\xC3\xA9/\xE8\xBB\x8A.bin", "bytes");
    AssetStream stream(path.c_str(), AssetStream::kModeMemory, nullptr);
    ASSERT_TRUE(stream.Open());
    EXPECT_EQ(ReadAll(stream), "bytes");
}

TEST(AssetStream, LastReleaseDestroysTheStreamAndItsCopy)
{
    TempFolder folder;
    const std::string path = folder.Write("asset.bin", Pattern(3000));
    CountingAllocator allocator;

    auto* stream = new AssetStream(path.c_str(), AssetStream::kModeMemory, &allocator);
    EXPECT_EQ(stream->AddRef(), 2);  // the caller's reference on top of the stream's own
    EXPECT_EQ(stream->AddRef(), 3);
    EXPECT_EQ(stream->Release(), 2);
    EXPECT_GT(allocator.Live(), 0);
    // The count goes 1 (the constructor's), 2, 3, 2, 1. A result of 1 means the object has deleted
    // itself, so the pointer must not be used again.
    EXPECT_EQ(stream->Release(), 1);  // only the stream's own reference was left: destroyed
    EXPECT_EQ(allocator.Live(), 0);

    auto* file = new AssetStream(path.c_str(), AssetStream::kModeFile, &allocator);
    EXPECT_EQ(file->AddRef(), 2);
    ASSERT_TRUE(file->Open());
    EXPECT_EQ(file->Release(), 1);  // the file stream and the asset stream are gone

    // A stream without an inner stream goes with its first release.
    auto* empty = new AssetStream(path.c_str(), static_cast<AssetStream::Mode>(5), &allocator);
    EXPECT_EQ(empty->Release(), 0);
}

TEST(AssetStream, AnswersOnlyItsOwnInterface)
{
    AssetStream stream("/nonexistent", AssetStream::kModeFile, nullptr);
    EXPECT_EQ(stream.AsInterface(AssetStream::kTypeAssetStream), &stream);
    // The query is not forwarded, although the inner stream is a file stream.
    EXPECT_EQ(stream.AsInterface(FileStream::kTypeFileStream), nullptr);
    EXPECT_EQ(stream.AsInterface(0), nullptr);
}
