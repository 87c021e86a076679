#pragma once

#include "zo/IInputStream.h"
#include "zo/IOutputStream.h"
#include "zo/MemoryBuffer.h"

namespace zo {

// Reads and writes the byte vector of a MemoryBuffer, as one more owner of it: the vector
// outlives the buffer it came from while the stream exists. Writes past the end grow the
// vector, zero-filling any gap. Positions are not clamped; at a negative position nothing is
// read or written.
class MemoryBufferStream : public IInputStream, public IOutputStream, private MemoryBufferOwner
{
public:
    explicit MemoryBufferStream(const MemoryBuffer& buffer);

    using IInputStream::Read;
    int GetSize() override;
    int Read(void* buffer, int count) override;
    int GetPosition() override;
    void SetPosition(int offset, IInputStream::SeekOffset whence) override;

    int Write(const void* data, int count) override;
    void Flush() override;
    void SetPosition(int offset, IOutputStream::SeekOffset whence) override;

private:
    int m_Position = 0;
};

} // namespace zo
