// Engine streams: stdio files, the buffered reader, the memory views and shared buffers.

#include "zo/BufferedInputStream.h"
#include "zo/FileInputStream.h"
#include "zo/FileOutputStream.h"
#include "zo/MemoryBuffer.h"
#include "zo/MemoryBufferStream.h"
#include "zo/MemoryInputStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// A source over bytes that counts its reads and can pretend not to know its size or place.
class ScriptedSource : public zo::IInputStream
{
public:
    explicit ScriptedSource(int size, bool knowsSize = true, bool knowsPosition = true)
        : bytes(static_cast<size_t>(size)), m_KnowsSize(knowsSize), m_KnowsPosition(knowsPosition)
    {
        std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    }
    using IInputStream::Read;
    int GetSize() override { return m_KnowsSize ? static_cast<int>(bytes.size()) : -1; }
    int Read(void* buffer, int count) override
    {
        ++reads;
        const int left = static_cast<int>(bytes.size()) - position;
        const int take = count < left ? count : left;
        if (take <= 0)
            return 0;
        std::copy_n(bytes.begin() + position, take, static_cast<uint8_t*>(buffer));
        position += take;
        return take;
    }
    int GetPosition() override { return m_KnowsPosition ? position : -1; }
    void SetPosition(int offset, SeekOffset whence) override
    {
        ++seeks;
        position = whence == SeekStart ? offset : whence == SeekCurrent ? position + offset
                                                                        : static_cast<int>(bytes.size()) + offset;
    }

    std::vector<uint8_t> bytes;
    int position = 0;
    int reads = 0;
    int seeks = 0;

private:
    bool m_KnowsSize;
    bool m_KnowsPosition;
};

TEST(BufferedInputStream, ReadsInBlocks)
{
    auto source = std::make_unique<ScriptedSource>(10);
    ScriptedSource* raw = source.get();
    zo::BufferedInputStream stream(std::move(source), 4);
    uint8_t out[8] = {};
    EXPECT_EQ(stream.Read(out, 4), 4);
    EXPECT_EQ(stream.Read(out, 4), 4);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(stream.Read(out, 4), 2);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(stream.Read(out, 4), 0);
    EXPECT_EQ(stream.GetSize(), 10);

    // Single bytes come out of the buffer: one source read per four bytes.
    stream.SetPosition(0, zo::IInputStream::SeekStart);
    const int readsBefore = raw->reads;
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_EQ(stream.Read(out, 1), 1);
        EXPECT_EQ(out[0], i);
        EXPECT_EQ(stream.GetPosition(), i + 1);
    }
    EXPECT_EQ(raw->reads - readsBefore, 2);
}

TEST(BufferedInputStream, SeeksInsideAndOutsideTheBuffer)
{
    auto source = std::make_unique<ScriptedSource>(64);
    ScriptedSource* raw = source.get();
    zo::BufferedInputStream stream(std::move(source), 16);
    uint8_t byte = 0;
    stream.Read(&byte, 1);
    stream.SetPosition(5, zo::IInputStream::SeekCurrent); // inside the buffer
    EXPECT_EQ(raw->seeks, 0);
    EXPECT_EQ(stream.GetPosition(), 6);
    stream.Read(&byte, 1);
    EXPECT_EQ(byte, 6);

    stream.SetPosition(20, zo::IInputStream::SeekCurrent); // beyond it
    EXPECT_EQ(raw->seeks, 1);
    EXPECT_EQ(stream.GetPosition(), 27);
    stream.Read(&byte, 1);
    EXPECT_EQ(byte, 27);

    // A step back to the first byte of the buffer (read position 0) goes to the source.
    stream.SetPosition(32, zo::IInputStream::SeekStart);
    stream.Read(&byte, 1);
    const int seeks = raw->seeks;
    stream.SetPosition(-1, zo::IInputStream::SeekCurrent);
    EXPECT_EQ(raw->seeks, seeks + 1);
    EXPECT_EQ(stream.GetPosition(), 32);
    stream.Read(&byte, 1);
    EXPECT_EQ(byte, 32);

    stream.SetPosition(-4, zo::IInputStream::SeekEnd);
    stream.Read(&byte, 1);
    EXPECT_EQ(byte, 60);
}

TEST(BufferedInputStream, RelativeMoveBeforeTheFirstReadStartsFromTheSource)
{
    auto source = std::make_unique<ScriptedSource>(64);
    source->position = 40;
    zo::BufferedInputStream stream(std::move(source), 16);
    stream.SetPosition(-8, zo::IInputStream::SeekCurrent);
    uint8_t byte = 0;
    ASSERT_EQ(stream.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 32);
}

TEST(BufferedInputStream, SourceThatCannotTellItsPosition)
{
    auto source = std::make_unique<ScriptedSource>(64, false, false);
    ScriptedSource* raw = source.get();
    zo::BufferedInputStream stream(std::move(source), 16);
    uint8_t bytes[4];
    stream.Read(bytes, 4); // the buffer read 16 ahead
    EXPECT_EQ(stream.GetPosition(), -1);
    stream.SetPosition(20, zo::IInputStream::SeekCurrent); // logical 24
    EXPECT_EQ(raw->position, 24);
    stream.Read(bytes, 1);
    EXPECT_EQ(bytes[0], 24);
}

TEST(MemoryInputStream, ReadsViewsAndCommits)
{
    uint8_t data[16];
    std::iota(std::begin(data), std::end(data), uint8_t{0});
    zo::MemoryInputStream stream(data, 16);
    EXPECT_EQ(stream.GetSize(), 16);
    EXPECT_EQ(stream.GetBuffer(), data);

    uint8_t out[32] = {};
    EXPECT_EQ(stream.Read(out, 6), 6);
    EXPECT_EQ(stream.GetReadPointer(), data + 6);
    EXPECT_EQ(stream.Commit(100), data + 6); // 10 left: zero-copy, position to the end
    EXPECT_EQ(stream.GetPosition(), 16);
    EXPECT_EQ(stream.Read(out, 1), 0);

    stream.SetPosition(2, zo::IInputStream::SeekStart);
    stream.SetPosition(-5, zo::IInputStream::SeekCurrent); // negative result: to the end
    EXPECT_EQ(stream.GetPosition(), 16);
    stream.SetPosition(-3, zo::IInputStream::SeekEnd);
    EXPECT_EQ(stream.Read(out, 32), 3);
    EXPECT_EQ(out[0], 13);

    // Start moves are not clamped, and nothing outside the bytes is ever read.
    for (int position : {-1, -1000, 17, 1 << 30})
    {
        stream.SetPosition(position, zo::IInputStream::SeekStart);
        EXPECT_EQ(stream.Read(out, 4), 0) << position;
        EXPECT_EQ(stream.Commit(4), nullptr) << position;
        EXPECT_EQ(stream.GetPosition(), position);
    }

    stream.SetBuffer(nullptr, 99);
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.Read(out, 4), 0);
}

TEST(MemoryBufferStream, WritesGrowTheSharedVector)
{
    zo::MemoryBuffer buffer;
    {
        zo::MemoryBufferStream stream(buffer);
        stream.SetPosition(10, zo::IOutputStream::SeekStart);
        EXPECT_EQ(stream.Write("abc", 3), 3);
        EXPECT_EQ(stream.GetSize(), 13);
        stream.SetPosition(-1, zo::IOutputStream::SeekStart);
        EXPECT_EQ(stream.Write("x", 1), 0);
        stream.SetPosition(0x7FFFFFFE, zo::IOutputStream::SeekStart);
        EXPECT_EQ(stream.Write("xyz", 3), 0); // would end past the largest position
    }
    ASSERT_EQ(buffer.GetSize(), 13u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(buffer.GetData()[i], 0);
    EXPECT_EQ(buffer.GetData()[10], 'a');

    zo::MemoryBufferStream reader(buffer);
    char out[4] = {};
    reader.SetPosition(-3, zo::IInputStream::SeekEnd);
    EXPECT_EQ(reader.Read(out, 4), 3);
    EXPECT_STREQ(out, "abc");
    reader.SetPosition(-20, zo::IInputStream::SeekCurrent);
    EXPECT_EQ(reader.Read(out, 4), 0);
}

TEST(MemoryBuffer, LastOwnerKeepsTheBytes)
{
    auto stream = [] {
        zo::MemoryBuffer first("12345", 5);
        zo::MemoryBuffer second = first;
        zo::MemoryBuffer third;
        third = second;
        EXPECT_EQ(&third.GetBytes(), &first.GetBytes());
        return std::make_unique<zo::MemoryBufferStream>(third);
    }();
    // Every buffer is gone; the stream still owns the vector.
    char out[6] = {};
    EXPECT_EQ(stream->Read(out, 5), 5);
    EXPECT_STREQ(out, "12345");
}

TEST(IInputStream, ReadsTheRest)
{
    // Known size and position: exactly the remaining bytes, former content replaced.
    ScriptedSource known(10000);
    known.position = 100;
    zo::IInputStream::ByteVector bytes(5, 0xEE);
    known.Read(bytes);
    ASSERT_EQ(bytes.size(), 9900u);
    EXPECT_EQ(bytes[0], 100);

    // Unknown size: 4096-byte steps, appended, trimmed to what was read.
    ScriptedSource unknown(10000, false);
    zo::IInputStream::ByteVector appended(2, 0xEE);
    unknown.Read(appended);
    ASSERT_EQ(appended.size(), 10002u);
    EXPECT_EQ(appended[1], 0xEE);
    EXPECT_EQ(appended[2], 0);
    EXPECT_EQ(appended.back(), static_cast<uint8_t>(9999));

    // A position past the end gives nothing rather than a negative size.
    known.position = 20000;
    known.Read(bytes);
    EXPECT_TRUE(bytes.empty());
}

// A source that announces more than it delivers.
class ShortSource : public ScriptedSource
{
public:
    ShortSource() : ScriptedSource(100) {}
    int GetSize() override { return 1000; }
};

TEST(IInputStream, ShortReadKeepsOnlyTheBytesRead)
{
    ShortSource source;
    zo::IInputStream::ByteVector bytes;
    source.Read(bytes);
    EXPECT_EQ(bytes.size(), 100u);
}

TEST(FileStreams, WriteThenRead)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    zo::FileOutputStream writer(out);
    EXPECT_EQ(writer.Write("engine streams", 14), 14);
    writer.Flush();
    EXPECT_EQ(writer.GetPosition(), 14);

    // A second handle on the same file for reading.
    std::FILE* in = ::fdopen(::dup(::fileno(out)), "rb");
    ASSERT_NE(in, nullptr);
    std::rewind(in);
    zo::FileInputStream reader(in, 14);
    EXPECT_EQ(reader.GetSize(), 14);
    reader.SetPosition(7, zo::IInputStream::SeekStart);
    char text[16] = {};
    EXPECT_EQ(reader.Read(text, 16), 7);
    EXPECT_STREQ(text, "streams");
    EXPECT_EQ(reader.GetPosition(), 14);
}

// A mapped file shows the bytes a read gives, from the file's start whatever the position, and
// stays readable after its stream is gone. What cannot be mapped safely gives nothing, so the
// caller reads instead: an empty file, a file whose size changed since it was opened, and
// something that is no regular file.
TEST(FileStreams, MapShowsTheWholeFileOrNothing)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::vector<char> content(70000);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + i / 251);
    ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
    std::fflush(file);
    std::shared_ptr<const zo::MappedBytes> mapped;
    {
        zo::FileInputStream stream(::fdopen(::dup(::fileno(file)), "rb"), int(content.size()));
        stream.SetPosition(500, zo::IInputStream::SeekStart);
        mapped = stream.Map();
    }
    ASSERT_TRUE(mapped);
    ASSERT_EQ(mapped->Size(), content.size());
    EXPECT_EQ(std::memcmp(mapped->Data(), content.data(), content.size()), 0);

    const struct {
        const char* what;
        std::FILE* file;
        int size;
    } refused[] = {
        {"an empty file", std::tmpfile(), 0},
        {"a file that grew since it was opened", ::fdopen(::dup(::fileno(file)), "rb"), 1000},
        {"a character device", std::fopen("/dev/zero", "rb"), 4096},
    };
    for (const auto& r : refused)
    {
        ASSERT_NE(r.file, nullptr) << r.what;
        zo::FileInputStream stream(r.file, r.size);
        EXPECT_FALSE(stream.Map()) << r.what;
    }
    std::fclose(file);
}

} // namespace
