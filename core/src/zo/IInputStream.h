#pragma once
// The engine's byte input: what the file systems hand out and the loaders (model files,
// object databases, fonts, IFF chunk files) read from. Positions, sizes and counts are
// signed 32-bit; -1 means the stream cannot tell. A stream belongs to one thread at a time.

#include "zo/KorvSTLAllocator.h"

#include <cstdint>
#include <vector>

namespace zo {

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

    using ByteVector = std::vector<uint8_t, KorvSTLAllocator<uint8_t>>;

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
};

} // namespace zo
