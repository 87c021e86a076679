/*
 * Checks an array of vertex components in five storage formats, from allocation through writing
 * and reading to a change of format. An array either owns tightly packed storage or is a view into
 * memory supplied by the caller, with a byte offset and a stride of its own. Set and Get take a
 * first vertex, a vertex count and a buffer whose element type selects the form. The integer forms
 * copy raw bits when the element size matches, while the float getter converts from whatever
 * format is stored. The tests use the two kinds of form against each other, writing bits and
 * reading values.
 */
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/VertexArray.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using m3g::VertexArray;
using midp::ReferenceCountedPointer;

// An unknown type is accepted by the constructor but has component size 0, so there is no storage
// and both strides are 0. For a known type the byte stride is components times size, so three
// shorts give 6 bytes and an element stride of 3.
TEST(VertexArray, FormatsAndSizes)
{
    struct Case
    {
        int type;
        int componentSize;
    };
    const Case cases[] = {{VertexArray::BYTE, 1},  {VertexArray::SHORT, 2},      {VertexArray::FIXED, 4},
                          {VertexArray::FLOAT, 4}, {VertexArray::HALF_FLOAT, 2}, {0, 0},
                          {6, 0},                  {7, 0},                       {-1, 0}};
    for (const Case& c : cases)
    {
        ReferenceCountedPointer<VertexArray> array(new VertexArray(5, 3, c.type));
        EXPECT_EQ(VertexArray::GetComponentSize(c.type), c.componentSize) << c.type;
        EXPECT_EQ(array->GetVertexDataSize(), 3 * c.componentSize) << c.type;
        EXPECT_EQ(array->GetByteStride(), 3 * c.componentSize) << c.type;
        EXPECT_EQ(array->GetElementStride(), c.componentSize ? 3 : 0) << c.type;
        EXPECT_EQ(array->GetByteOffset(), 0) << c.type;
        EXPECT_EQ(array->GetData() != nullptr, c.componentSize != 0) << c.type;
        EXPECT_FALSE(array->IsShared());
        EXPECT_EQ(array->GetM3GUniqueClassID(), m3g::classid::VERTEX_ARRAY);
        EXPECT_EQ(array->m_SkinningKind, VertexArray::SKIN_NONE);
    }
    VertexArray empty;
    EXPECT_EQ(empty.GetVertexCount(), 0);
    EXPECT_EQ(empty.GetComponentType(), 0);
    EXPECT_EQ(empty.GetData(), nullptr);
    // Releasing a null pointer has to be harmless; the test only needs this call to return.
    VertexArray::Deallocate(nullptr, VertexArray::FLOAT);
}

// A single component of the given type holding the given bits, read back as a float.
float ReadAsFloat(int type, uint32_t bits)
{
    ReferenceCountedPointer<VertexArray> array(new VertexArray(1, 1, type));
    // Only as many bytes as the component has are copied. This takes the low bytes of the pattern,
    // so 0xFD reaches a byte array intact, which holds on a little-endian machine.
    std::memcpy(array->GetData(), &bits, static_cast<size_t>(VertexArray::GetComponentSize(type)));
    // None of the expected results has this value, so a getter that writes nothing cannot pass by
    // chance.
    float out = -12345.0f;
    array->Get(0, 1, &out);
    return out;
}

// Bytes, shorts and fixed point are signed: 0xFED4 is -300, and 0xFFFE8000 is -98304 / 65536 =
// -1.5. In the half float 0x3555 the exponent gives 0.25 and the mantissa 341 / 1024, so the value
// is 0.25 * (1 + 341 / 1024) = 0.333251953125.
TEST(VertexArray, FloatGetterConvertsEveryType)
{
    struct Case
    {
        int type;
        uint32_t bits;
        float expected;
    };
    const Case cases[] = {
        {VertexArray::BYTE, 0xFD, -3.0f},
        {VertexArray::BYTE, 0x7F, 127.0f},
        {VertexArray::SHORT, 0xFED4, -300.0f},
        {VertexArray::FIXED, 0x00010000, 1.0f},
        {VertexArray::FIXED, 0xFFFE8000, -1.5f},
        {VertexArray::FIXED, 0x00000001, 1.5258789e-5f},
        {VertexArray::FLOAT, std::bit_cast<uint32_t>(2.5f), 2.5f},
        {VertexArray::HALF_FLOAT, 0x3C00, 1.0f},
        {VertexArray::HALF_FLOAT, 0xC000, -2.0f},
        {VertexArray::HALF_FLOAT, 0x3555, 0.333251953125f},
        {VertexArray::HALF_FLOAT, 0x7BFF, 65504.0f},
        {VertexArray::HALF_FLOAT, 0x0001, 0x1p-24f},   // smallest subnormal
        {VertexArray::HALF_FLOAT, 0x03FF, 1023 * 0x1p-24f},
        {VertexArray::HALF_FLOAT, 0x0400, 0x1p-14f},   // smallest normal
        {VertexArray::HALF_FLOAT, 0x7C00, std::numeric_limits<float>::infinity()},
        {VertexArray::HALF_FLOAT, 0xFC00, -std::numeric_limits<float>::infinity()},
    };
    // Exact comparison is right here, since a float can hold each of the expected values without
    // rounding.
    for (const Case& c : cases)
        EXPECT_EQ(ReadAsFloat(c.type, c.bits), c.expected) << "type " << c.type << " bits " << std::hex << c.bits;

    float negativeZero = ReadAsFloat(VertexArray::HALF_FLOAT, 0x8000);
    EXPECT_EQ(negativeZero, 0.0f);
    // Negative zero compares equal to zero, so the sign has to be checked separately. NaN compares
    // equal to nothing, itself included, and needs isnan.
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_TRUE(std::isnan(ReadAsFloat(VertexArray::HALF_FLOAT, 0x7E00)));
}

TEST(VertexArray, IntegerFormsCopyBitsOfTheirSize)
{
    // Two vertices of two components each, written and read back through the form whose
    // element size is the component size.
    ReferenceCountedPointer<VertexArray> bytes(new VertexArray(2, 2, VertexArray::BYTE));
    const signed char byteIn[] = {1, -2, 3, -4};
    bytes->Set(0, 2, byteIn);
    signed char byteOut[4] = {};
    bytes->Get(0, 2, byteOut);
    EXPECT_EQ(std::vector<int>(byteOut, byteOut + 4), (std::vector<int>{1, -2, 3, -4}));

    // Half floats go in through the 16-bit form, unchanged.
    ReferenceCountedPointer<VertexArray> halves(new VertexArray(2, 2, VertexArray::HALF_FLOAT));
    midp::array<short> halfIn(4);
    const short halfBits[] = {0x3C00, static_cast<short>(0xC000), 0x3800, 0};
    std::copy(halfBits, halfBits + 4, halfIn.begin());
    halves->Set(0, 2, halfIn);
    midp::array<short> halfOut(4);
    halves->Get(0, 2, halfOut);
    EXPECT_TRUE(std::equal(halfOut.begin(), halfOut.end(), halfBits));
    float asFloats[4] = {};
    halves->Get(0, 2, asFloats);
    EXPECT_EQ(std::vector<float>(asFloats, asFloats + 4), (std::vector<float>{1.0f, -2.0f, 0.5f, 0.0f}));

    // Fixed point through the int form; only vertex 1 is written.
    ReferenceCountedPointer<VertexArray> fixed(new VertexArray(2, 2, VertexArray::FIXED));
    midp::array<int> zeros(4);
    fixed->Set(0, 2, zeros);
    midp::array<int> fixedIn(2);
    fixedIn[0] = 0x8000;
    fixedIn[1] = -0x20000;
    // Starting at vertex 1 with a count of 1 fills components 2 and 3 of the storage. Their values
    // are 0x8000 / 65536 = 0.5 and -0x20000 / 65536 = -2, and vertex 0 keeps its zeros.
    fixed->Set(1, 1, fixedIn);
    float fixedOut[4] = {};
    fixed->Get(0, 2, fixedOut);
    EXPECT_EQ(std::vector<float>(fixedOut, fixedOut + 4), (std::vector<float>{0.0f, 0.0f, 0.5f, -2.0f}));
}

// A copy takes place only for a positive count and a matching element size. Anything else is
// ignored without an error, so the array must still hold 100 to 105 at the end.
TEST(VertexArray, CountZeroAndMismatchedElementSizesCopyNothing)
{
    ReferenceCountedPointer<VertexArray> shorts(new VertexArray(2, 3, VertexArray::SHORT));
    midp::array<short> start(6);
    for (int i = 0; i < 6; ++i)
        start[i] = static_cast<short>(100 + i);
    shorts->Set(0, 2, start);

    midp::array<short> other(6);
    for (short& v : other)
        v = 7;
    shorts->Set(0, 0, other);
    shorts->Set(0, -1, other);
    midp::array<int> ints(6);
    shorts->Set(0, 2, ints); // 4-byte elements on a 2-byte array
    const float floats[6] = {9, 9, 9, 9, 9, 9};
    // The float setter does not convert to shorts: its 4-byte elements do not fit the 2-byte
    // components, so nothing is stored.
    shorts->Set(0, 2, floats);

    midp::array<short> out(6);
    shorts->Get(0, 2, out);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], 100 + i);

    signed char untouched[6] = {5, 5, 5, 5, 5, 5};
    shorts->Get(0, 2, untouched);
    // The cast only selects the 16-bit form, whose element size does match; the count of 0 alone
    // must stop the copy.
    shorts->Get(0, 0, reinterpret_cast<short*>(untouched));
    for (signed char v : untouched)
        EXPECT_EQ(v, 5);
}

TEST(VertexArray, ViewsWorkInPlaceOfTheirOwner)
{
    // A record of 8 bytes per vertex; the view covers two shorts at byte 2.
    std::vector<unsigned char> storage(3 * 8, 0xEE);
    ReferenceCountedPointer<VertexArray> view(
        new VertexArray(3, 2, VertexArray::SHORT, storage.data(), 2, 8));
    // The last three constructor arguments are the base address, the byte offset and the byte
    // stride. The data pointer already includes the offset, and the element stride is 8 / 2 = 4
    // shorts.
    EXPECT_TRUE(view->IsShared());
    EXPECT_EQ(view->GetData(), storage.data() + 2);
    EXPECT_EQ(view->GetByteStride(), 8);
    EXPECT_EQ(view->GetElementStride(), 4);

    midp::array<short> in(6);
    for (int i = 0; i < 6; ++i)
        in[i] = static_cast<short>(i + 1);
    // The input is packed while the view is not: vertex v receives 2v + 1 and 2v + 2 at bytes 8v +
    // 2 and 8v + 4. Vertex 2, for example, gets 5 and 6 at bytes 18 and 20.
    view->Set(0, 3, in);
    for (int v = 0; v < 3; ++v)
    {
        short a, b;
        std::memcpy(&a, &storage[v * 8 + 2], 2);
        std::memcpy(&b, &storage[v * 8 + 4], 2);
        EXPECT_EQ(a, 2 * v + 1);
        EXPECT_EQ(b, 2 * v + 2);
        EXPECT_EQ(storage[v * 8], 0xEE); // the bytes between records are left alone
        EXPECT_EQ(storage[v * 8 + 6], 0xEE);
    }

    // A view keeps its storage, offset and stride when its format changes.
    view->SetFormat(3, 1, VertexArray::FIXED);
    EXPECT_EQ(view->GetData(), storage.data() + 2);
    EXPECT_EQ(view->GetByteStride(), 8);
    // The stride stays at 8 bytes but is now counted in 4-byte components, so 8 / 4 = 2.
    EXPECT_EQ(view->GetElementStride(), 2);
    view.reset(); // and never frees it: the vector does
}

TEST(VertexArray, SetFormatReallocatesOwnedStorage)
{
    ReferenceCountedPointer<VertexArray> array(new VertexArray(4, 2, VertexArray::BYTE));
    // The storage grows from 4 * 2 * 1 = 8 bytes to 10 * 4 * 4 = 160, so the old block could not
    // serve the new format.
    array->SetFormat(10, 4, VertexArray::FLOAT);
    EXPECT_EQ(array->GetVertexCount(), 10);
    EXPECT_EQ(array->GetByteStride(), 16);
    EXPECT_EQ(array->GetElementStride(), 4);
    std::vector<float> in(40);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(i);
    array->Set(0, 10, in.data()); // all 160 bytes are there
    std::vector<float> out(40);
    array->Get(0, 10, out.data());
    EXPECT_EQ(out, in);

    array->SetFormat(3, 3, 9); // an unknown type has no storage
    EXPECT_EQ(array->GetData(), nullptr);
    EXPECT_EQ(array->GetVertexDataSize(), 0);
    array->SetFormat(-4, 3, VertexArray::FLOAT); // a negative count allocates nothing to use
    // The count is kept as given, so code that reads it has to cope with a negative value.
    EXPECT_EQ(array->GetVertexCount(), -4);
}

// Widening doubles the component size, so a vertex of three grows from 6 to 12 bytes and needs new
// storage. The inputs include the smallest subnormal, 0x0001, and the most negative finite half,
// 0xFBFF, which is -65504.
TEST(VertexArray, HalfFloatsConvertToFloatsOnlyInOwnedStorage)
{
    ReferenceCountedPointer<VertexArray> halves(new VertexArray(2, 3, VertexArray::HALF_FLOAT));
    midp::array<short> bits(6);
    const short values[] = {0x3C00, static_cast<short>(0xC000), 0x3800, 0x4200, 0x0001, static_cast<short>(0xFBFF)};
    std::copy(values, values + 6, bits.begin());
    halves->Set(0, 2, bits);

    ASSERT_TRUE(halves->ConvertHalfToFloat());
    EXPECT_EQ(halves->GetComponentType(), VertexArray::FLOAT);
    EXPECT_EQ(halves->GetByteStride(), 12);
    EXPECT_EQ(halves->GetElementStride(), 3);
    EXPECT_EQ(halves->GetVertexDataSize(), 12);
    const float* stored = static_cast<const float*>(halves->GetData());
    EXPECT_EQ(std::vector<float>(stored, stored + 6),
              (std::vector<float>{1.0f, -2.0f, 0.5f, 3.0f, 0x1p-24f, -65504.0f}));

    EXPECT_FALSE(halves->ConvertHalfToFloat()); // now floats
    ReferenceCountedPointer<VertexArray> shorts(new VertexArray(2, 3, VertexArray::SHORT));
    EXPECT_FALSE(shorts->ConvertHalfToFloat());
    EXPECT_EQ(shorts->GetComponentType(), VertexArray::SHORT);

    std::vector<uint16_t> foreign(6, 0x3C00);
    ReferenceCountedPointer<VertexArray> view(
        new VertexArray(2, 3, VertexArray::HALF_FLOAT, foreign.data(), 0, 6));
    // The foreign memory has room for 6 bytes per vertex, not the 12 that floats need, and the
    // view may not replace it. The refusal leaves type and pointer as they were.
    EXPECT_FALSE(view->ConvertHalfToFloat());
    EXPECT_EQ(view->GetComponentType(), VertexArray::HALF_FLOAT);
    EXPECT_EQ(view->GetData(), foreign.data());
}

TEST(VertexArray, ViewsOverACountedBlockKeepItAlive)
{
    midp::ReferenceCountedPointer<midp::array_data> block(new midp::array_data(1, 64));
    // Given a counted block instead of a plain address, the view takes a reference of its own. Its
    // last vertex ends at byte 4 + 3 * 16 + 4 = 56, inside the block of 64.
    ReferenceCountedPointer<VertexArray> view(new VertexArray(4, 2, VertexArray::SHORT, block.get(), 4, 16));
    EXPECT_EQ(block->GetReferenceCount(), 2);
    EXPECT_EQ(view->GetData(), static_cast<unsigned char*>(block->GetStorage()) + 4);
    // From here on the view holds the only reference; without it the writes and reads below would
    // touch freed memory.
    block.reset();
    midp::array<short> in(8);
    for (int i = 0; i < 8; ++i)
        in[i] = static_cast<short>(i * 3);
    view->Set(0, 4, in); // still the block's storage
    midp::array<short> out(8);
    view->Get(0, 4, out);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), in.begin()));
}

} // namespace
