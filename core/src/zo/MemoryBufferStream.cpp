/*
 * Moves bytes between callers and the shared vector through a single position, which reads and
 * writes both advance, so a read after a write starts where the write ended. Each transfer returns
 * the number of bytes it moved: a read may be short, while a write takes the whole count or
 * nothing. Seeking just sets the position and leaves the vector alone.
 */
#include "zo/MemoryBufferStream.h"

#include <climits>
#include <cstring>

namespace zo {

MemoryBufferStream::MemoryBufferStream(const MemoryBuffer& buffer) : MemoryBufferOwner(buffer) {}

int MemoryBufferStream::GetSize()
{
    return static_cast<int>(m_Bytes->size());
}

int MemoryBufferStream::Read(void* buffer, int count)
{
    const int64_t length = static_cast<int64_t>(m_Bytes->size());
    if (count <= 0 || m_Position < 0 || m_Position >= length)
        return 0;
    // With 10 bytes and the position at 7, a request for 5 takes 3.
    const int64_t take = length - m_Position < count ? length - m_Position : count;
    std::memcpy(buffer, m_Bytes->data() + m_Position, static_cast<size_t>(take));
    m_Position += static_cast<int>(take);
    return static_cast<int>(take);
}

int MemoryBufferStream::GetPosition()
{
    return m_Position;
}

void MemoryBufferStream::SetPosition(int offset, IInputStream::SeekOffset whence)
{
    int64_t target = offset;
    if (whence == IInputStream::SeekEnd)
        target += static_cast<int64_t>(m_Bytes->size());
    else if (whence == IInputStream::SeekCurrent)
        target += m_Position;
    m_Position = static_cast<int>(target);
}

void MemoryBufferStream::SetPosition(int offset, IOutputStream::SeekOffset whence)
{
    SetPosition(offset, static_cast<IInputStream::SeekOffset>(whence));
}

int MemoryBufferStream::Write(const void* data, int count)
{
    // The end of the write must be a position the stream can report.
    if (count <= 0 || m_Position < 0 || count > INT_MAX - m_Position)
        return 0;
    const size_t end = static_cast<size_t>(m_Position) + static_cast<size_t>(count);
    // With 4 bytes, position 6 and count 2, end is 8: the vector grows to 8 and bytes 4 and 5 stay
    // zero. The resize may move the storage, so data() is asked for afterwards.
    if (end > m_Bytes->size())
        m_Bytes->resize(end, 0);
    std::memcpy(m_Bytes->data() + m_Position, data, static_cast<size_t>(count));
    m_Position += count;
    return count;
}

void MemoryBufferStream::Flush() {}

} // namespace zo
