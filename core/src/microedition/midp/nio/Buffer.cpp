/*
 * Keeps the position, limit and mark of buffers and provides the direct byte buffer that owns raw
 * storage. Float views are made only in native order, because they use the stored bytes as floats
 * without conversion.
 */
#include "microedition/midp/nio/Buffer.h"

#include "microedition/midp/nio/FloatBuffer.h"

#include <algorithm>
#include <cstddef>

namespace nio {

Buffer::Buffer(int capacity) : m_Capacity(capacity) {}

Buffer::~Buffer() = default;

void Buffer::Rewind()
{
    m_Position = 0;
    m_Mark = -1;
}

ByteBuffer::ByteBuffer(int capacity) : Buffer(capacity)
{
    m_Limit = capacity;
}

ByteBuffer::~ByteBuffer() = default;

DirectByteBuffer* ByteBuffer::AllocateDirect(int capacity)
{
    return new DirectByteBuffer(capacity);
}

// Bytes are rounded up to whole floats: capacity 10 gives (10 + 3) / 4 = 3 floats, or 12 bytes. A
// negative capacity counts as 0.
DirectByteBuffer::DirectByteBuffer(int capacity)
    : ByteBuffer(capacity), m_Storage(new float[(static_cast<size_t>(std::max(capacity, 0)) + 3) / 4])
{
}

DirectByteBuffer::~DirectByteBuffer() = default;

bool DirectByteBuffer::IsReadOnly() const
{
    return false;
}

FloatBuffer* DirectByteBuffer::AsFloatBuffer()
{
    if (m_ByteOrder != ByteOrder::NATIVE)
        return nullptr;
    return new NativeDirectFloatBuffer(this);
}

void DirectByteBuffer::Put(const signed char* bytes, int count) {}

void DirectByteBuffer::PutInt(int value) {}

void DirectByteBuffer::Get(signed char* bytes, int count) {}

int DirectByteBuffer::GetInt()
{
    int value = m_ByteOrder->GetInt(GetStorage() + m_Position);
    m_Position += 4;
    return value;
}

} // namespace nio
