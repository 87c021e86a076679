/*
 * Serves reads from a caller's byte range, which must outlive the stream and the pointers it hands
 * out. Read and Commit both limit their step by Remaining, which is 0 at a position outside the
 * range, so neither passes the end. Read copies the bytes, while Commit returns a pointer to them.
 */
#include "zo/MemoryInputStream.h"

#include <cstring>

namespace zo {

MemoryInputStream::MemoryInputStream(const void* data, uint64_t size)
{
    SetBuffer(data, size);
}

uint64_t MemoryInputStream::Remaining() const
{
    if (m_Position < 0 || static_cast<uint64_t>(m_Position) >= m_Size)
        return 0;
    return m_Size - static_cast<uint64_t>(m_Position);
}

int MemoryInputStream::GetSize()
{
    return static_cast<int>(m_Size);
}

int MemoryInputStream::Read(void* buffer, int count)
{
    // Must come before the cast below: a negative count turned unsigned would be huge and take
    // everything that remains.
    if (count <= 0)
        return 0;
    const uint64_t remaining = Remaining();
    const uint64_t take = remaining < static_cast<uint64_t>(count) ? remaining : static_cast<uint64_t>(count);
    if (take == 0)
        return 0;
    std::memcpy(buffer, m_Buffer + m_Position, static_cast<size_t>(take));
    m_Position += static_cast<int>(take);
    return static_cast<int>(take);
}

int MemoryInputStream::GetPosition()
{
    return m_Position;
}

void MemoryInputStream::SetPosition(int offset, SeekOffset whence)
{
    switch (whence)
    {
    case SeekStart:
        m_Position = offset;
        break;
    case SeekEnd:
        m_Position = static_cast<int>(static_cast<int64_t>(m_Size) + offset);
        break;
    case SeekCurrent:
    {
        // With size 10 and position 4, an offset of 3 gives 7, while 6 and -5 both give 10.
        const int64_t target = static_cast<int64_t>(m_Position) + offset;
        m_Position = (target >= 0 && static_cast<uint64_t>(target) < m_Size) ? static_cast<int>(target)
                                                                             : static_cast<int>(m_Size);
        break;
    }
    default:
        break;
    }
}

const uint8_t* MemoryInputStream::GetBuffer()
{
    return m_Buffer;
}

const uint8_t* MemoryInputStream::GetReadPointer()
{
    // A position equal to the size passes: the result then points just past the last byte and must
    // not be read through.
    if (m_Buffer == nullptr || m_Position < 0 || static_cast<uint64_t>(m_Position) > m_Size)
        return nullptr;
    return m_Buffer + m_Position;
}

void MemoryInputStream::SetBuffer(const void* data, uint64_t size)
{
    m_Buffer = static_cast<const uint8_t*>(data);
    // Null data forces the size to 0, so Remaining is 0 and Read returns before it uses the
    // pointer.
    m_Size = data != nullptr ? size : 0;
    m_Position = 0;
}

const uint8_t* MemoryInputStream::Commit(int count)
{
    const uint8_t* pointer = GetReadPointer();
    // A count of zero or less only peeks: the pointer comes back and the position stays.
    if (pointer == nullptr || count <= 0)
        return pointer;
    const uint64_t remaining = Remaining();
    m_Position += static_cast<int>(remaining < static_cast<uint64_t>(count) ? remaining : static_cast<uint64_t>(count));
    return pointer;
}

} // namespace zo
