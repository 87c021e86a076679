/*
 * Writes floats straight into the storage of a direct byte buffer, at a moving position or at a
 * given index. The start and capacity of a view are fixed when it is made, so later position
 * changes in the source do not move it.
 */
#include "microedition/midp/nio/FloatBuffer.h"

namespace nio {

FloatBuffer::FloatBuffer(int capacity) : Buffer(capacity) {}

FloatBuffer::~FloatBuffer() = default;

// A source with limit 48 and position 8 gives a capacity of 40 >> 2 = 10 floats, starting at float
// 2.
NativeDirectFloatBuffer::NativeDirectFloatBuffer(DirectByteBuffer* source)
    : FloatBuffer((source->GetLimit() - source->GetPosition()) >> 2), m_Source(source),
      m_Elements(reinterpret_cast<float*>(source->GetStorage()) + source->GetPosition() / 4)
{
}

NativeDirectFloatBuffer::~NativeDirectFloatBuffer() = default;

bool NativeDirectFloatBuffer::IsReadOnly() const
{
    return false;
}

const ByteOrder* NativeDirectFloatBuffer::Order() const
{
    return ByteOrder::NATIVE;
}

void NativeDirectFloatBuffer::Put(float value)
{
    m_Elements[m_Position++] = value;
}

void NativeDirectFloatBuffer::Put(int index, float value)
{
    RequireValidIndex(index);
    m_Elements[index] = value;
}

void NativeDirectFloatBuffer::Put(const float* values, int offset, int count)
{
    for (int i = 0; i < count; ++i)
        m_Elements[m_Position + i] = values[offset + i];
    m_Position += count;
}

float* NativeDirectFloatBuffer::LockBuffer()
{
    ++m_LockCount;
    return m_Elements;
}

void NativeDirectFloatBuffer::Unlock()
{
    --m_LockCount;
}

} // namespace nio
