#pragma once
// A buffer of floats, and the float view over a direct byte buffer that the renderer writes
// skinned positions into and hands to the graphics library.

#include "microedition/midp/nio/Buffer.h"

namespace nio {

class FloatBuffer : public Buffer
{
public:
    // The limit stays 0 until set.
    explicit FloatBuffer(int capacity);
    ~FloatBuffer() override;

    bool IsReadOnly() const override = 0;
    virtual const ByteOrder* Order() const = 0;
    // Element at the position, which moves on by one.
    virtual void Put(float value) = 0;
    // Element index; the position stays.
    virtual void Put(int index, float value) = 0;
    // count values from values[offset] at the position, which moves on by count.
    virtual void Put(const float* values, int offset, int count) = 0;
    // The elements, to read and write directly until Unlock.
    virtual float* LockBuffer() = 0;
    virtual void Unlock() = 0;
};

class NativeDirectFloatBuffer : public FloatBuffer
{
public:
    // A view from the source's position (in whole floats) to its limit; holds the source.
    explicit NativeDirectFloatBuffer(DirectByteBuffer* source);
    ~NativeDirectFloatBuffer() override;

    bool IsReadOnly() const override;
    // NATIVE.
    const ByteOrder* Order() const override;
    void Put(float value) override;
    void Put(int index, float value) override;
    void Put(const float* values, int offset, int count) override;
    // The lock count is bookkeeping only; nothing waits on it.
    float* LockBuffer() override;
    void Unlock() override;

    int GetLockCount() const { return m_LockCount; }
    float* GetElements() const { return m_Elements; }

private:
    midp::ReferenceCountedPointer<DirectByteBuffer> m_Source; // keeps the storage alive
    float* m_Elements;
    int m_LockCount = 0;
};

} // namespace nio
