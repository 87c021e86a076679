/*
 * Checks that holders of one id hand out the same object, made when first asked for, and that the
 * object is destroyed and its id unregistered once the last holder that acquired it goes away.
 */
#include <KorvStdC/AutoStaticOSGlobalPtr.h>

#include <gtest/gtest.h>

#include <optional>

using namespace Korv::StdC;

namespace {

enum : uint32_t
{
    kIdSlot = 0x57440101,
};

int gDestroyed = 0;

struct Slot : OSGlobalNode
{
    int mValue = 7;
    ~Slot() { ++gDestroyed; }
};

using SlotPtr = AutoStaticOSGlobalPtr<Slot, kIdSlot>;

} // namespace

TEST(AutoStaticOSGlobalPtr, HoldersOfOneIdShareTheObjectAndTheLastOneDestroysIt)
{
    gDestroyed = 0;
    std::optional<SlotPtr> first(std::in_place);
    std::optional<SlotPtr> second(std::in_place);

    Slot* object = first->Get();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->mValue, 7);
    EXPECT_EQ(second->Get(), object);
    // Get acquires once per holder, however often it is called.
    EXPECT_EQ(first->Get(), object);
    EXPECT_EQ(object->mRefCount.load(), 2);
    EXPECT_EQ(GetOSGlobal(kIdSlot, nullptr), object);
    // The lookup above took a third reference. It is given back here, since otherwise the count
    // would not reach zero when the second holder is reset.
    EXPECT_FALSE(ReleaseOSGlobal(object));

    object->mValue = 9;
    first.reset();
    EXPECT_EQ(gDestroyed, 0);
    EXPECT_EQ(second->Get()->mValue, 9);

    second.reset();
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(GetOSGlobal(kIdSlot, nullptr), nullptr);
}

TEST(AutoStaticOSGlobalPtr, AHolderNeverAskedAcquiresNothing)
{
    {
        SlotPtr unused;
    }
    EXPECT_EQ(GetOSGlobal(kIdSlot, nullptr), nullptr);
}
