/*
 * Exercises the registry that maps an id to one reference-counted node: sharing, absent ids,
 * nested registration and races between threads. GetOSGlobal adds a reference and calls the create
 * function when the id is not registered. ReleaseOSGlobal drops one and returns true to the caller
 * that gave up the last, who then has to delete the node as its own type. A reference left behind
 * would keep an id registered beyond its test, so the tests balance their gets and releases.
 */
#include <KorvStdC/OSGlobal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Korv::StdC;

namespace {

// Each test uses its own ids: the registry is shared by the whole process.
enum : uint32_t
{
    kIdShared = 0x57440001,
    kIdAbsent = 0x57440002,
    kIdOuter = 0x57440003,
    kIdInner = 0x57440004,
    kIdThreads = 0x57440005,
    kIdHeld = 0x57440006,
};

struct Counted : OSGlobalNode
{
    int mPayload = 42;
};

std::atomic<int> gCreated{0};

OSGlobalNode* CreateCounted()
{
    gCreated.fetch_add(1);
    return new Counted;
}

void ReleaseAndDestroy(OSGlobalNode* node)
{
    if (ReleaseOSGlobal(node))
        delete static_cast<Counted*>(node);
}

} // namespace

TEST(OSGlobal, SameIdSharesOneNodeUntilTheLastRelease)
{
    gCreated = 0;
    OSGlobalNode* first = GetOSGlobal(kIdShared, CreateCounted);
    OSGlobalNode* second = GetOSGlobal(kIdShared, CreateCounted);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(gCreated.load(), 1);
    EXPECT_EQ(first->mId, kIdShared);
    EXPECT_EQ(first->mRefCount.load(), 2);
    EXPECT_EQ(static_cast<Counted*>(first)->mPayload, 42);

    // A lookup without create finds the registered node and takes a reference too.
    EXPECT_EQ(GetOSGlobal(kIdShared, nullptr), first);
    // Gives back the lookup's reference, taking the count from 3 to 2, so the two releases below
    // return false and then true.
    EXPECT_FALSE(ReleaseOSGlobal(first));

    EXPECT_FALSE(ReleaseOSGlobal(second));
    EXPECT_TRUE(ReleaseOSGlobal(first));
    EXPECT_EQ(GetOSGlobal(kIdShared, nullptr), nullptr) << "unlinked by the last release";
    delete static_cast<Counted*>(first);

    // Registering again makes a new object.
    OSGlobalNode* again = GetOSGlobal(kIdShared, CreateCounted);
    EXPECT_EQ(gCreated.load(), 2);
    EXPECT_TRUE(ReleaseOSGlobal(again));
    delete static_cast<Counted*>(again);
}

TEST(OSGlobal, AbsentIdWithoutCreateAndBadInput)
{
    EXPECT_EQ(GetOSGlobal(kIdAbsent, nullptr), nullptr);
    // A create function that returns null registers nothing, so the lookup after it still finds
    // the id absent.
    EXPECT_EQ(GetOSGlobal(kIdAbsent, [] { return static_cast<OSGlobalNode*>(nullptr); }),
              nullptr);
    EXPECT_EQ(GetOSGlobal(kIdAbsent, nullptr), nullptr);
    EXPECT_FALSE(ReleaseOSGlobal(nullptr));
}

// A create function may look up other globals: the registry's lock is recursive.
TEST(OSGlobal, CreateMayRegisterOtherGlobals)
{
    struct Outer : OSGlobalNode
    {
        OSGlobalNode* mpInner = nullptr;
    };
    OSGlobalNode* outer = GetOSGlobal(kIdOuter, [] {
        Outer* o = new Outer;
        // Runs while the outer GetOSGlobal call is still in progress. The reference taken here is
        // released by hand below, as Outer has no destructor that does it.
        o->mpInner = GetOSGlobal(kIdInner, CreateCounted);
        return static_cast<OSGlobalNode*>(o);
    });
    ASSERT_NE(outer, nullptr);
    OSGlobalNode* inner = static_cast<Outer*>(outer)->mpInner;
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->mId, kIdInner);
    EXPECT_EQ(GetOSGlobal(kIdInner, nullptr), inner);
    EXPECT_FALSE(ReleaseOSGlobal(inner));

    EXPECT_TRUE(ReleaseOSGlobal(inner));
    delete static_cast<Counted*>(inner);
    EXPECT_TRUE(ReleaseOSGlobal(outer));
    delete static_cast<Outer*>(outer);
}

// Threads race to get and release one id: every object made is destroyed exactly once, and
// while a reference is held elsewhere nobody makes a second object.
TEST(OSGlobal, ConcurrentGetAndRelease)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;

    std::atomic<int> destroyed{0};
    std::atomic<int> wrongNodes{0};
    auto run = [&](uint32_t id) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back([&, id] {
                for (int i = 0; i < kRounds; ++i)
                {
                    OSGlobalNode* node = GetOSGlobal(id, CreateCounted);
                    // The node is examined before the release, because afterwards another thread
                    // may drop the last reference and delete it.
                    if (!node || node->mId != id || static_cast<Counted*>(node)->mPayload != 42)
                        wrongNodes.fetch_add(1);
                    if (ReleaseOSGlobal(node))
                    {
                        destroyed.fetch_add(1);
                        delete static_cast<Counted*>(node);
                    }
                }
            });
        }
        // Joining makes the counters final before the checks read them.
        for (std::thread& thread : threads)
            thread.join();
    };

    gCreated = 0;
    run(kIdThreads);
    EXPECT_EQ(wrongNodes.load(), 0);
    EXPECT_GE(gCreated.load(), 1);
    // Depending on how often the count falls to zero, 8 threads of 2000 rounds make between 1 and
    // 16000 objects, so the totals are compared with each other and not with a fixed number.
    EXPECT_EQ(destroyed.load(), gCreated.load());
    EXPECT_EQ(GetOSGlobal(kIdThreads, nullptr), nullptr);

    gCreated = 0;
    destroyed = 0;
    // Keeps the count at 1 or more throughout the run, so no release inside it can be the last.
    OSGlobalNode* held = GetOSGlobal(kIdHeld, CreateCounted);
    run(kIdHeld);
    EXPECT_EQ(wrongNodes.load(), 0);
    EXPECT_EQ(gCreated.load(), 1);
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(held->mRefCount.load(), 1);
    ReleaseAndDestroy(held);
    EXPECT_EQ(GetOSGlobal(kIdHeld, nullptr), nullptr);
}
