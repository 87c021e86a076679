#pragma once
// A read-only stream over a file of the application's resources: either a file stream that
// reads the file in place (mode kModeFile, closed until Open), or a complete memory copy made
// at construction (mode kModeMemory). The asset stream holds one reference on its inner
// stream; its own count is the inner stream's count minus that reference.
//
// Threads: one thread at a time.

#include <KorvIO/IStream.h>

#include <cstddef>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace IO {

class AssetStream : public IStream
{
public:
    static constexpr uint32_t kTypeAssetStream = 0x347223A5;
    // Units of the normalised UTF-16 path, terminator included.
    static constexpr size_t kMaxPathLength = 512;
    // The memory copy starts with a block of this size and reads the file in chunks.
    static constexpr uint64_t kInitialCopySize = 1024;
    static constexpr uint64_t kCopyChunkSize = 10000;

    enum Mode : int
    {
        kModeFile = 0,
        kModeMemory = 1,
    };

    // path is UTF-8; runs of the same separator ("//", "\\\\") become one. Any other mode
    // makes no inner stream. The allocator serves the memory copy (null: the I/O library's).
    AssetStream(const char* path, Mode mode, Allocator::ICoreAllocator* allocator);
    ~AssetStream() override;

    AssetStream(const AssetStream&) = delete;
    AssetStream& operator=(const AssetStream&) = delete;

    // Forwarded to the inner stream. Release returns the inner count after the caller's
    // reference went; when only this stream's own reference is left, the inner stream and
    // this stream are destroyed.
    int AddRef() override;
    int Release() override;
    uint32_t GetType() const override;
    int GetAccessFlags() const override;
    int GetState() const override;
    bool Close() override;
    uint64_t GetSize() const override;
    int64_t GetPosition(PositionType type = kPositionTypeBegin) const override;
    bool SetPosition(int64_t offset, PositionType type = kPositionTypeBegin) override;
    int64_t GetAvailable() const override;
    uint64_t Read(void* buffer, uint64_t count) override;
    bool Flush() override;
    // Refused: assets are read-only.
    bool SetSize(uint64_t size) override;
    bool Write(const void* data, uint64_t count) override;
    // This stream for kTypeAssetStream, else null.
    void* AsInterface(uint32_t id) override;

    // File mode: opens the file for reading (shared reading, open-existing). Memory mode:
    // whether the copy was made.
    bool Open();

    Mode GetMode() const { return mMode; }
    // The normalised UTF-16 path.
    const char16_t* GetPath() const { return mPath; }

private:
    // Reads the whole file into a new memory stream; null when the file cannot be opened.
    IStream* CopyToMemory();

    Mode mMode;
    IStream* mpStream = nullptr;  // the inner stream, one reference held
    Allocator::ICoreAllocator* mpAllocator;
    char16_t mPath[kMaxPathLength] = {};
};

} // namespace IO
} // namespace Korv
