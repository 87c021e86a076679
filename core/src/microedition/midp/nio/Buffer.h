#pragma once
// The buffer classes of the NIO interface that the renderer's software skinning uses: a
// direct byte buffer with raw storage and, over it, a float view in the processor's byte
// order. They keep the NIO meaning of capacity, limit, position and mark, but check nothing:
// indices, positions and limits are the caller's responsibility. Each buffer is used by one
// thread at a time (the renderer's).

#include "microedition/midp/Object.h"
#include "microedition/midp/nio/ByteOrder.h"

#include <memory>

namespace nio {

class DirectByteBuffer;
class FloatBuffer;

class Buffer : public midp::Object
{
public:
    // Limit 0, position 0, no mark.
    explicit Buffer(int capacity);
    ~Buffer() override;

    virtual bool IsReadOnly() const = 0;

    void Position(int position) { m_Position = position; }
    void Limit(int limit) { m_Limit = limit; }
    // Position 0, no mark.
    void Rewind();
    // Present for the element setters; checks nothing.
    void RequireValidIndex(int index) const {}

    int GetCapacity() const { return m_Capacity; }
    int GetLimit() const { return m_Limit; }
    int GetPosition() const { return m_Position; }
    int GetMark() const { return m_Mark; }

protected:
    int m_Capacity;
    int m_Limit = 0;
    int m_Position = 0;
    int m_Mark = -1;
};

class ByteBuffer : public Buffer
{
public:
    // Big-endian, limit = capacity.
    explicit ByteBuffer(int capacity);
    ~ByteBuffer() override;

    // A new direct buffer of capacity bytes, not referenced: the caller takes the first
    // reference.
    static DirectByteBuffer* AllocateDirect(int capacity);

    bool IsReadOnly() const override = 0;
    virtual FloatBuffer* AsFloatBuffer() = 0;
    virtual void Put(const signed char* bytes, int count) = 0;
    virtual void PutInt(int value) = 0;
    virtual void Get(signed char* bytes, int count) = 0;
    virtual int GetInt() = 0;

    // Set directly by the buffer's users; compared by pointer.
    const ByteOrder* m_ByteOrder = ByteOrder::BIG_ENDIAN;
};

class DirectByteBuffer : public ByteBuffer
{
public:
    // capacity bytes of storage, contents not initialised.
    explicit DirectByteBuffer(int capacity);
    ~DirectByteBuffer() override;

    bool IsReadOnly() const override;
    // A new float view over this buffer (not referenced) in the native order; null for any
    // other order.
    FloatBuffer* AsFloatBuffer() override;
    // The bulk and int writers and the bulk reader have no effect.
    void Put(const signed char* bytes, int count) override;
    void PutInt(int value) override;
    void Get(signed char* bytes, int count) override;
    // The int at the position through the byte order; the position moves on by 4.
    int GetInt() override;

    signed char* GetStorage() const { return reinterpret_cast<signed char*>(m_Storage.get()); }

private:
    // Held as floats so that float views may use it; bytes are read through char pointers.
    std::unique_ptr<float[]> m_Storage;
};

} // namespace nio
