#pragma once
// The byte-stream interface of the I/O library. Sizes and positions are unsigned 64-bit byte
// counts; the value with all bits set means "no value" or "the call failed". Streams are
// reference counted by their users (AddRef/Release) and belong to one thread at a time.

#include <cstdint>

namespace Korv {
namespace IO {

// Where a SetPosition offset counts from.
enum PositionType : int
{
    kPositionTypeBegin = 0,
    kPositionTypeCurrent = 1,
    kPositionTypeEnd = 2,
};

class IStream
{
public:
    // All bits set: no size or count is available, or the call failed.
    static constexpr uint64_t kSizeTypeError = ~uint64_t(0);

    enum AccessFlags : int
    {
        kAccessFlagNone = 0, // a closed file stream
        kAccessFlagRead = 1,
        kAccessFlagWrite = 2,
        kAccessFlagReadWrite = 3,
    };

    // GetState: 0 good, -2 not open; any other value is the errno of the last failed call,
    // or -1 after a failed write.
    enum State : int
    {
        kStateSuccess = 0,
        kStateError = -1,
        kStateNotOpen = -2,
    };

    virtual ~IStream() = default;

    virtual int AddRef() = 0;
    // The new count; 0 when the stream destroyed itself.
    virtual int Release() = 0;

    virtual uint32_t GetType() const = 0;
    virtual int GetAccessFlags() const = 0;
    virtual int GetState() const = 0;
    virtual bool Close() = 0;

    virtual uint64_t GetSize() const = 0;
    virtual bool SetSize(uint64_t size) = 0;

    virtual int64_t GetPosition(PositionType type = kPositionTypeBegin) const = 0;
    virtual bool SetPosition(int64_t offset, PositionType type = kPositionTypeBegin) = 0;
    // Bytes from the position to the end, or -1.
    virtual int64_t GetAvailable() const = 0;

    // Bytes read (0 at the end), or kSizeTypeError.
    virtual uint64_t Read(void* buffer, uint64_t count) = 0;
    virtual bool Flush() = 0;
    // True only when every byte was written.
    virtual bool Write(const void* data, uint64_t count) = 0;

    // The stream itself when id is its type id (GetType), null for any other id.
    virtual void* AsInterface(uint32_t id) = 0;
};

} // namespace IO
} // namespace Korv
