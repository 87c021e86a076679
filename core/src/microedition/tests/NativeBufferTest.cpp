/*
 * Exercises direct byte buffers and the float views made from them: which part of the bytes a view
 * covers, how puts move its position, how a byte order lays out an int, and who keeps the storage
 * alive. The tests that need floats switch the byte buffer to the native order before asking for a
 * view, because the order it starts with yields null. Buffers are reference counted and come back
 * with no reference taken, so a test either wraps the raw pointer at once or lets the view hold
 * it.
 */
#include "microedition/midp/nio/Buffer.h"
#include "microedition/midp/nio/FloatBuffer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

using midp::ReferenceCountedPointer;
using nio::ByteOrder;
using nio::DirectByteBuffer;
using nio::FloatBuffer;
using nio::NativeDirectFloatBuffer;

TEST(NativeBuffer, NewDirectByteBuffer)
{
    ReferenceCountedPointer<DirectByteBuffer> bytes(nio::ByteBuffer::AllocateDirect(64));
    EXPECT_EQ(bytes->GetReferenceCount(), 1); // the caller's is the first reference
    EXPECT_EQ(bytes->GetCapacity(), 64);
    EXPECT_EQ(bytes->GetLimit(), 64);
    EXPECT_EQ(bytes->GetPosition(), 0);
    EXPECT_EQ(bytes->GetMark(), -1);
    EXPECT_EQ(bytes->m_ByteOrder, ByteOrder::BIG_ENDIAN);
    EXPECT_FALSE(bytes->IsReadOnly());
    EXPECT_EQ(bytes->AsFloatBuffer(), nullptr); // float views exist in the native order only
}

TEST(NativeBuffer, FloatViewStartsAtThePosition)
{
    ReferenceCountedPointer<DirectByteBuffer> bytes(nio::ByteBuffer::AllocateDirect(64));
    bytes->m_ByteOrder = ByteOrder::NATIVE;
    struct Case
    {
        int position, limit;
        int capacity;
        int firstFloat;
    };
    // Capacity is the byte range from position to limit divided by 4, rounded down, and the first
    // float is the position divided by 4, also rounded down. For {6, 64}, 58 bytes give 14 floats,
    // and 6 / 4 puts the start at float 1, which is byte 4. For {0, 10}, the last two bytes do not
    // make a float.
    const Case cases[] = {{0, 64, 16, 0}, {8, 64, 14, 2}, {8, 40, 8, 2}, {6, 64, 14, 1}, {0, 10, 2, 0}};
    for (const Case& c : cases)
    {
        bytes->Position(c.position);
        bytes->Limit(c.limit);
        ReferenceCountedPointer<FloatBuffer> view(bytes->AsFloatBuffer());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetCapacity(), c.capacity) << c.position << " " << c.limit;
        // A new view has limit 0 whatever its capacity, so code that relies on the limit has to
        // set it first.
        EXPECT_EQ(view->GetLimit(), 0);
        EXPECT_EQ(view->GetPosition(), 0);
        EXPECT_EQ(view->Order(), ByteOrder::NATIVE);
        EXPECT_FALSE(view->IsReadOnly());
        EXPECT_EQ(view->LockBuffer(), reinterpret_cast<float*>(bytes->GetStorage()) + c.firstFloat);
        view->Unlock();
    }
}

TEST(NativeBuffer, PutsAndPositions)
{
    ReferenceCountedPointer<DirectByteBuffer> bytes(nio::ByteBuffer::AllocateDirect(32));
    bytes->m_ByteOrder = ByteOrder::NATIVE;
    // The cast relies on a native-order byte buffer returning this concrete type, which gives
    // access to the elements without a lock.
    ReferenceCountedPointer<NativeDirectFloatBuffer> view(static_cast<NativeDirectFloatBuffer*>(bytes->AsFloatBuffer()));
    float* elements = view->GetElements();
    for (int i = 0; i < 8; ++i)
        elements[i] = -1.0f;

    view->Rewind();
    // The limit is still 0 here, yet the puts are stored: a relative put writes at the position
    // and advances it by one without being stopped by the limit.
    view->Put(1.5f);
    view->Put(1.5f);
    EXPECT_EQ(view->GetPosition(), 2);
    // A put with an index writes to that element and leaves the position at 2.
    view->Put(5, 2.0f);
    EXPECT_EQ(view->GetPosition(), 2);
    const float more[] = {9.0f, 3.0f, 4.0f};
    // Skips one source element and copies two, so 3 and 4 land in elements 2 and 3 and the
    // position becomes 4.
    view->Put(more, 1, 2);
    EXPECT_EQ(view->GetPosition(), 4);
    EXPECT_EQ(std::vector<float>(elements, elements + 8), (std::vector<float>{1.5f, 1.5f, 3, 4, -1, 2, -1, -1}));

    // Position 7 is accepted while the limit is still 0, so the two can be set in this order.
    view->Position(7);
    view->Limit(8);
    EXPECT_EQ(view->GetPosition(), 7);
    EXPECT_EQ(view->GetLimit(), 8);
    view->Rewind();
    EXPECT_EQ(view->GetPosition(), 0);
    EXPECT_EQ(view->GetMark(), -1);
}

TEST(NativeBuffer, ByteOrders)
{
    struct Case
    {
        const ByteOrder* order;
        int value;
        std::vector<int> bytes;
    };
    const bool little = std::endian::native == std::endian::little;
    // The bytes are listed as signed values in storage order. 0x80FF7F00 becomes -128, -1, 127, 0,
    // and reading it back fails if a negative byte is sign-extended over its neighbours instead of
    // being masked.
    const Case cases[] = {
        {ByteOrder::BIG_ENDIAN, 0x01020304, {1, 2, 3, 4}},
        {ByteOrder::BIG_ENDIAN, -2, {-1, -1, -1, -2}},
        {ByteOrder::BIG_ENDIAN, static_cast<int>(0x80FF7F00u), {-128, -1, 127, 0}},
        {ByteOrder::NATIVE, 0x01020304, little ? std::vector<int>{4, 3, 2, 1} : std::vector<int>{1, 2, 3, 4}},
        {&nio::s_NAtiveByteOrder, -2, little ? std::vector<int>{-2, -1, -1, -1} : std::vector<int>{-1, -1, -1, -2}},
    };
    for (const Case& c : cases)
    {
        signed char out[4] = {};
        c.order->PutInt(out, c.value);
        EXPECT_EQ(std::vector<int>(out, out + 4), c.bytes) << c.value;
        EXPECT_EQ(c.order->GetInt(out), c.value) << c.value;
    }
    EXPECT_EQ(ByteOrder::BIG_ENDIAN, &nio::s_BIgEndianByteOrder);
    // The orders are told apart by address, so these stay two distinct objects even on a
    // big-endian host, where both produce the same bytes.
    EXPECT_NE(ByteOrder::BIG_ENDIAN, ByteOrder::NATIVE);
}

TEST(NativeBuffer, DirectBufferReadsIntsThroughItsOrder)
{
    ReferenceCountedPointer<DirectByteBuffer> bytes(nio::ByteBuffer::AllocateDirect(8));
    // Read in the initial big-endian order, the first four bytes make 0x0102 and the last four
    // make -3.
    const signed char stored[8] = {0, 0, 1, 2, -1, -1, -1, -3};
    std::copy(stored, stored + 8, bytes->GetStorage());
    EXPECT_EQ(bytes->GetInt(), 0x0102);
    EXPECT_EQ(bytes->GetPosition(), 4);
    EXPECT_EQ(bytes->GetInt(), -3);
    EXPECT_EQ(bytes->GetPosition(), 8);

    // The writers and the bulk reader do nothing.
    bytes->Rewind();
    bytes->PutInt(0x7F7F7F7F);
    const signed char other[2] = {9, 9};
    bytes->Put(other, 2);
    signed char read[2] = {5, 5};
    bytes->Get(read, 2);
    EXPECT_EQ(read[0], 5);
    // None of the three calls moved the position, so the next read starts at byte 0 and finds the
    // first int unchanged.
    EXPECT_EQ(bytes->GetPosition(), 0);
    EXPECT_EQ(bytes->GetInt(), 0x0102);
}

TEST(NativeBuffer, LockCountIsBookkeeping)
{
    ReferenceCountedPointer<DirectByteBuffer> bytes(nio::ByteBuffer::AllocateDirect(16));
    bytes->m_ByteOrder = ByteOrder::NATIVE;
    ReferenceCountedPointer<NativeDirectFloatBuffer> view(static_cast<NativeDirectFloatBuffer*>(bytes->AsFloatBuffer()));
    EXPECT_EQ(view->GetLockCount(), 0);
    float* a = view->LockBuffer();
    // A second lock neither fails nor waits: it returns the same pointer and raises the count to
    // 2, so one unlock leaves 1.
    float* b = view->LockBuffer();
    EXPECT_EQ(a, b);
    view->Unlock();
    EXPECT_EQ(view->GetLockCount(), 1);
}

TEST(NativeBuffer, TheViewKeepsItsStorageAlive)
{
    // The renderer's use: allocate, native order, take the view, drop the byte buffer, then
    // every frame limit, rewind, lock, write, unlock, rewind.
    const int floats = 12;
    // Kept as a raw pointer on purpose: the view takes the first reference, and the bytes can be
    // used through this pointer only as long as the view lives.
    auto* bytes = nio::ByteBuffer::AllocateDirect(floats * 4);
    bytes->m_ByteOrder = ByteOrder::NATIVE;
    ReferenceCountedPointer<FloatBuffer> view(bytes->AsFloatBuffer());
    EXPECT_EQ(bytes->GetReferenceCount(), 1); // held by the view only
    for (int frame = 0; frame < 2; ++frame)
    {
        view->Limit(floats);
        view->Rewind();
        float* out = view->LockBuffer();
        for (int i = 0; i < floats; ++i)
            out[i] = static_cast<float>(frame * 100 + i);
        view->Unlock();
        view->Rewind();
        EXPECT_EQ(view->LockBuffer()[floats - 1], static_cast<float>(frame * 100 + floats - 1));
        view->Unlock();
    }
}

} // namespace
