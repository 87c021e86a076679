#pragma once
// A stream over a shared, growable memory block. Usable from construction (no open state);
// Close empties it; it grows as written when resizing is allowed. Deletes itself when a
// Release takes the count from 1 to 0. Belongs to one thread at a time.

#include <KorvIO/IStream.h>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace IO {

class SharedPointer;

class MemoryStream : public IStream
{
public:
    static constexpr uint32_t kTypeMemoryStream = 0x347223D2;

    enum Options : int
    {
        kOptionResizeEnabled = 1,   // value != 0 allows growth
        kOptionResizeFactor = 4,    // growth factor, at least 1
        kOptionResizeIncrement = 8, // bytes added after the factor, at least 0
    };

    // Adopts block (one more reference) with size bytes of data when both are given; a block
    // with size 0 is not adopted. name tags the blocks the stream allocates (may be null).
    explicit MemoryStream(SharedPointer* block = nullptr, uint64_t size = 0, const char* name = nullptr);
    ~MemoryStream() override;

    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    int AddRef() override;
    int Release() override;
    uint32_t GetType() const override { return kTypeMemoryStream; }
    int GetAccessFlags() const override { return kAccessFlagReadWrite; }
    int GetState() const override { return kStateSuccess; }
    bool Close() override;
    uint64_t GetSize() const override { return mnSize; }
    bool SetSize(uint64_t size) override;
    int64_t GetPosition(PositionType type = kPositionTypeBegin) const override;
    bool SetPosition(int64_t offset, PositionType type = kPositionTypeBegin) override;
    int64_t GetAvailable() const override;
    uint64_t Read(void* buffer, uint64_t count) override;
    bool Flush() override { return true; }
    bool Write(const void* data, uint64_t count) override;
    void* AsInterface(uint32_t id) override;

    void SetOption(Options option, float value);

    SharedPointer* GetSharedPointer() const { return mpSharedPointer; }
    void* GetData() const;
    uint64_t GetCapacity() const { return mnCapacity; }
    bool GetResizeEnabled() const { return mbResizeEnabled; }
    float GetResizeFactor() const { return mfResizeFactor; }
    int GetResizeIncrement() const { return mnResizeIncrement; }

private:
    // Replaces the block by a new one of exactly capacity bytes holding the old bytes that fit.
    bool Realloc(uint64_t capacity);
    void ReleaseBlock();
    // Zeroes [from, to) of the block: bytes that become part of the data without being written.
    void ClearBytes(uint64_t from, uint64_t to);

    SharedPointer* mpSharedPointer = nullptr;
    Allocator::ICoreAllocator* mpAllocator = nullptr;
    const char* mpName = nullptr;
    int mnRefCount = 0;
    uint64_t mnSize = 0;
    uint64_t mnCapacity = 0;
    uint64_t mnPosition = 0;
    bool mbResizeEnabled = false;
    float mfResizeFactor = 1.5f;
    int mnResizeIncrement = 0;
};

} // namespace IO
} // namespace Korv
