/*
 * Exercises the small runtime classes of the midp namespace: the shared-storage array, the bulk
 * copy, the random generator and the degree conversion. The array tests follow one storage block
 * through copies, assignment, discards and scope ends, reading its reference count and ownership
 * flag on the way. The generator tests compare exact seeds and floats, which pins the arithmetic
 * bit for bit. The seed override is static state that outlives a single generator, so the test
 * that sets it must clear it before it ends.
 */
#include "microedition/midp/JRandom.h"
#include "microedition/midp/MathExt.h"
#include "microedition/midp/System.h"
#include "microedition/midp/array.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

TEST(MidpArray, NonPositiveLengthsGiveEmptyArrays)
{
    for (int length : {0, -3, -2147483647})
    {
        // An empty array has no storage block, so GetArrayData() is null and must not be
        // dereferenced. The most negative length here, times a 4-byte element, would not fit an
        // int.
        midp::array<float> a(length);
        EXPECT_EQ(a.Length(), 0) << length;
        EXPECT_EQ(a.Data(), nullptr) << length;
        EXPECT_EQ(a.GetArrayData(), nullptr) << length;
    }
}

TEST(MidpArray, NewStorageIsZeroed)
{
    midp::array<float> floats(5);
    ASSERT_EQ(floats.Length(), 5);
    for (float v : floats)
        EXPECT_EQ(v, 0.0f);
    midp::array<void*> pointers(3);
    for (void* p : pointers)
        EXPECT_EQ(p, nullptr);
    EXPECT_EQ(floats.GetArrayData()->GetElementSize(), 4);
    // The temporary array lives to the end of the statement, which keeps the storage pointer valid
    // while the element size is read.
    EXPECT_EQ(midp::array<short>(2).GetArrayData()->GetElementSize(), 2);
    EXPECT_EQ(midp::array<signed char>(2).GetArrayData()->GetElementSize(), 1);
    EXPECT_TRUE(floats.GetArrayData()->OwnsStorage());
}

TEST(MidpArray, CopiesShareTheStorage)
{
    // Made on the heap so that the first share can end while the copy lives on; the count then
    // falls from 2 to 1.
    auto* first = new midp::array<int>(4);
    midp::array<int> copy(*first);
    copy[2] = 7;
    EXPECT_EQ((*first)[2], 7);
    EXPECT_EQ(copy.GetArrayData()->GetReferenceCount(), 2);
    delete first; // the copy keeps the storage alive
    EXPECT_EQ(copy.GetArrayData()->GetReferenceCount(), 1);
    EXPECT_EQ(copy[2], 7);

    midp::array<int> assigned;
    assigned = copy;
    // Self-assignment must not lose the share by releasing it before it is taken again.
    assigned = assigned;
    EXPECT_EQ(assigned.Length(), 4);
    EXPECT_EQ(assigned.Data(), copy.Data());
}

TEST(MidpArray, DiscardDropsOnlyThisShare)
{
    midp::array<unsigned short> a(3);
    midp::array<unsigned short> b(a);
    a[0] = 9;
    a.Discard();
    EXPECT_EQ(a.Length(), 0);
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(b[0], 9);
    b.Discard();
    b.Discard();
    EXPECT_EQ(b.Length(), 0);
}

TEST(MidpArray, WrappedStorageIsNeverFreed)
{
    std::vector<int> storage{1, 2, 3};
    {
        midp::array<int> a(storage.data(), 3);
        midp::array<int> b(a);
        EXPECT_FALSE(a.GetArrayData()->OwnsStorage());
        b[1] = 20;
        EXPECT_EQ(a.Data(), storage.data());
    }
    EXPECT_EQ(storage[1], 20); // still ours, and AddressSanitizer sees no double free
    EXPECT_EQ(midp::array<int>(nullptr, 3).Length(), 0);
    EXPECT_EQ(midp::array<int>(storage.data(), 0).Length(), 0);
}

TEST(MidpSystem, ArraycopyCopiesForwardAndIgnoresNonPositiveCounts)
{
    struct Case
    {
        int srcPos, dstPos, n;
    };
    // The case {2, 1, 17} reads src[2..18] and writes dst[1..17], inside the 32 elements. The fill
    // values 0xFFFF and -1 do not occur in the sources, so a write outside the range shows up.
    const Case cases[] = {{0, 0, 0}, {0, 0, -4}, {1, 2, 3}, {0, 0, 8}, {2, 1, 17}, {0, 3, 4}};
    for (const Case& c : cases)
    {
        std::vector<unsigned short> src(32), dst(32, 0xFFFF), expectShort(32, 0xFFFF);
        std::vector<float> srcF(32), dstF(32, -1.0f), expectFloat(32, -1.0f);
        for (int i = 0; i < 32; ++i)
        {
            src[i] = static_cast<unsigned short>(i * 3 + 1);
            srcF[i] = static_cast<float>(i) * 0.5f;
        }
        for (int i = 0; i < c.n; ++i)
        {
            expectShort[c.dstPos + i] = src[c.srcPos + i];
            expectFloat[c.dstPos + i] = srcF[c.srcPos + i];
        }
        midp::System::Arraycopy(src.data(), c.srcPos, dst.data(), c.dstPos, c.n);
        midp::System::Arraycopy(srcF.data(), c.srcPos, dstF.data(), c.dstPos, c.n);
        EXPECT_EQ(dst, expectShort) << c.srcPos << " " << c.dstPos << " " << c.n;
        EXPECT_EQ(dstF, expectFloat) << c.srcPos << " " << c.dstPos << " " << c.n;
    }
}

TEST(MidpJRandom, StepsTheFortyEightBitGenerator)
{
    midp::JRandom zero(0);
    EXPECT_EQ(zero.NextFloat(), 0.0f);
    EXPECT_EQ(zero.GetSeed(), 0xB);

    midp::JRandom one(1);
    // One step gives 1 * 0x5DEECE66D + 0xB = 0x5DEECE678. The top 24 of its 48 bits are 0x5DE =
    // 1502, which is then scaled by 2^-24.
    EXPECT_EQ(one.NextFloat(), 1502.0f * 5.9604645e-8f);
    EXPECT_EQ(one.GetSeed(), 0x5DEECE678LL);

    // Every value lies in [0, 1), and the seed keeps to 48 bits.
    midp::JRandom r(0x123456789ABCLL);
    for (int i = 0; i < 1000; ++i)
    {
        float v = r.NextFloat();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        // The shift keeps the sign, so a negative seed fails here as well.
        ASSERT_EQ(r.GetSeed() >> 48, 0);
    }
}

TEST(MidpJRandom, ClockSeedKeepsFortyEightBits)
{
    midp::JRandom r;
    EXPECT_EQ(r.GetSeed() >> 48, 0);
}

// While the override is set, a default-made generator repeats the seeded one; once cleared,
// the clock seeds again.
TEST(MidpJRandom, SeedOverrideReplacesTheClock)
{
    midp::JRandom::SetSeedOverride(0x1234567890ABCDEFLL);
    midp::JRandom overridden;
    midp::JRandom seeded(0x1234567890ABCDEFLL);
    EXPECT_EQ(overridden.GetSeed(), 0x567890ABCDEFLL);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(overridden.NextFloat(), seeded.NextFloat());
    // Zero counts as a real override, not as "none": the seed becomes 0 until the override is
    // cleared.
    midp::JRandom::SetSeedOverride(0);
    EXPECT_EQ(midp::JRandom().GetSeed(), 0);
    midp::JRandom::ClearSeedOverride();
    // The clock's milliseconds XOR 0x5DEECE66D: 0 only at one instant in nine months.
    EXPECT_NE(midp::JRandom().GetSeed(), 0);
}

TEST(MidpMathExt, DegreesToRadiansUsesTheRoundedFactor)
{
    EXPECT_EQ(midp::MathExt::degreesToRadians(180.0f), 180.0f * std::bit_cast<float>(0x3C8EFA39u));
    EXPECT_NEAR(midp::MathExt::degreesToRadians(180.0f), 3.141594f, 1e-6f);
    // The rounded factor lands about 1.3e-6 above pi, so putting in a more exact constant would
    // break this test.
    EXPECT_NE(midp::MathExt::degreesToRadians(180.0f), 3.1415927f);
    EXPECT_EQ(midp::MathExt::degreesToRadians(0.0f), 0.0f);
}

} // namespace
