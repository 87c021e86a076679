#pragma once
// The engine's byte input: what the file systems hand out and the loaders (model files,
// object databases, fonts, IFF chunk files) read from. Positions, sizes and counts are
// signed 32-bit; -1 means the stream cannot tell. A stream belongs to one thread at a time.

#include "zo/KorvSTLAllocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zo {

// Bytes of a stream seen in place, read-only, valid while the object lives.
class MappedBytes
{
public:
    MappedBytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    virtual ~MappedBytes() = default;
    MappedBytes(const MappedBytes&) = delete;
    MappedBytes& operator=(const MappedBytes&) = delete;

    const uint8_t* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
};

class IInputStream
{
public:
    // The C library's SEEK_SET, SEEK_CUR and SEEK_END.
    enum SeekOffset
    {
        SeekStart = 0,
        SeekCurrent = 1,
        SeekEnd = 2,
    };

    // A whole stream's bytes; growing it leaves the new bytes unset, as the read writes them.
    using ByteVector = std::vector<uint8_t, UninitializedKorvSTLAllocator<uint8_t>>;

    virtual ~IInputStream() = default;
    virtual int GetSize() = 0;
    // Copies up to count bytes; returns the number copied, 0 at the end.
    virtual int Read(void* buffer, int count) = 0;
    virtual int GetPosition() = 0;
    virtual void SetPosition(int offset, SeekOffset whence) = 0;

    // Reads the rest of the stream. With a known size and position the vector becomes exactly
    // the bytes read (its former content replaced); otherwise the stream is read in 4096-byte
    // steps and the bytes are appended to what the vector held.
    void Read(ByteVector& bytes);
    // The whole stream (from its start, whatever the position) in memory that a reader looks
    // at in place, its pages fetched only where they are touched and shared with the system's
    // file cache; for large files read sparsely (fonts). Null when the stream cannot be mapped
    // (the default): Read it instead.
    virtual std::shared_ptr<const MappedBytes> Map() { return nullptr; }
};

} // namespace zo
