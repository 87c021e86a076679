/*
 * Pins down how ListenerVector behaves when listeners come and go, above all while Notify() is
 * walking the list. Pinged objects write into one shared call log, and a test can give one of them
 * an action that changes the list from inside its own callback. The log then shows who was called,
 * in which order and with which value. A removal during a pass only empties a place; the places
 * close up once the outermost pass ends.
 */
#include "support/CountingAllocator.h"

#include <KorvMCore/system/ListenerVector.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace {

class IPing
{
public:
    virtual ~IPing() = default;
    virtual void OnPing(int value) = 0;
};

using Calls = std::vector<std::string>;

// Logs "<name>:<value>" and then runs its action, which may change the list.
class Pinged : public IPing
{
public:
    Pinged(std::string name, Calls& calls)
        : mName(std::move(name))
        , mCalls(calls)
    {
    }

    void OnPing(int value) override
    {
        mCalls.push_back(mName + ":" + std::to_string(value));
        if (mAction)
            mAction();
    }

    std::string mName;
    Calls& mCalls;
    std::function<void()> mAction;
};

class ListenerVectorTest : public ::testing::Test
{
protected:
    ShellTest::CountingAllocator mAllocator;
    Calls mCalls;
    Pinged mA{"a", mCalls};
    Pinged mB{"b", mCalls};
    Pinged mC{"c", mCalls};
};

TEST_F(ListenerVectorTest, AddIgnoresNullAndDuplicatesAndKeepsOrder)
{
    ListenerVector<IPing> list(&mAllocator, "ShellTest::Listeners");
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_TRUE(list.Add(&mB));
    EXPECT_TRUE(list.Add(&mA));
    EXPECT_FALSE(list.Add(&mB));
    EXPECT_TRUE(list.Add(&mC));
    EXPECT_EQ(list.GetCount(), 3u);

    list.Notify(&IPing::OnPing, 7);
    EXPECT_EQ(mCalls, (Calls{"b:7", "a:7", "c:7"}));
    // Three adds grow the storage, yet one block is left under the tag: the earlier ones must go
    // back when the list moves.
    EXPECT_EQ(mAllocator.GetLiveBlockCount("ShellTest::Listeners"), 1u);
}

TEST_F(ListenerVectorTest, RemoveOutsideAPassAndAddAgain)
{
    ListenerVector<IPing> list(&mAllocator);
    list.Add(&mA);
    list.Add(&mB);
    EXPECT_TRUE(list.Remove(&mA));
    EXPECT_FALSE(list.Remove(&mA));
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(list.Add(&mA));

    list.Notify(&IPing::OnPing, 1);
    EXPECT_EQ(mCalls, (Calls{"b:1", "a:1"}));
}

TEST_F(ListenerVectorTest, ListenerRemovingItselfIsNotCalledAgainAndTheListIsCompactedAfterThePass)
{
    ListenerVector<IPing> list(&mAllocator);
    list.Add(&mA);
    list.Add(&mB);
    list.Add(&mC);
    mB.mAction = [&] {
        list.Remove(&mB);
        // Removed, not yet squeezed out: the pass is still running.
        EXPECT_EQ(list.GetSize(), 3u);
        EXPECT_EQ(list.Get(1), nullptr);
    };

    list.Notify(&IPing::OnPing, 1);
    EXPECT_EQ(mCalls, (Calls{"a:1", "b:1", "c:1"}));
    EXPECT_EQ(list.GetSize(), 2u);
    EXPECT_EQ(list.GetPendingRemovals(), 0u);

    mCalls.clear();
    list.Notify(&IPing::OnPing, 2);
    EXPECT_EQ(mCalls, (Calls{"a:2", "c:2"}));
}

TEST_F(ListenerVectorTest, ListenerRemovedByAnEarlierOneIsSkippedInThatPass)
{
    ListenerVector<IPing> list(&mAllocator);
    list.Add(&mA);
    list.Add(&mB);
    list.Add(&mC);
    // c stands at place 2 while the pass is at place 0, so its place is empty before the pass gets
    // there.
    mA.mAction = [&] { list.Remove(&mC); };

    list.Notify(&IPing::OnPing, 1);
    EXPECT_EQ(mCalls, (Calls{"a:1", "b:1"}));
}

TEST_F(ListenerVectorTest, ListenerAddedDuringAPassIsCalledLaterInThatPass)
{
    ListenerVector<IPing> list(&mAllocator);
    list.Add(&mA);
    // The list grows while it is walked: its storage moves under the pass.
    mA.mAction = [&] {
        list.Add(&mB);
        list.Add(&mC);
    };

    // The pass starts with one listener and makes three calls, so Notify() cannot rely on a size
    // read once at the start.
    list.Notify(&IPing::OnPing, 3);
    EXPECT_EQ(mCalls, (Calls{"a:3", "b:3", "c:3"}));
}

// The places run [a, b], then [empty, b, a] once a has left and come back, so the pass goes on to
// b and meets a again at place 2. The action is meant for the first call only; otherwise each call
// to a would put another a behind it and the pass would not end.
TEST_F(ListenerVectorTest, ListenerRemovedAndAddedAgainDuringAPassIsCalledAgainAtTheEnd)
{
    ListenerVector<IPing> list(&mAllocator);
    list.Add(&mA);
    list.Add(&mB);
    mA.mAction = [&] {
        mA.mAction = nullptr;
        list.Remove(&mA);
        list.Add(&mA);
    };

    list.Notify(&IPing::OnPing, 4);
    EXPECT_EQ(mCalls, (Calls{"a:4", "b:4", "a:4"}));
    EXPECT_EQ(list.GetSize(), 2u);
}

TEST_F(ListenerVectorTest, NestedPassDoesNotCompactUnderTheOuterPass)
{
    // a removes itself and makes the notifier notify again; the inner pass must not move b
    // and c to lower places while the outer pass stands at a's place.
    ListenerVector<IPing> list(&mAllocator);
    list.Add(&mA);
    list.Add(&mB);
    list.Add(&mC);
    mA.mAction = [&] {
        mA.mAction = nullptr;
        list.Remove(&mA);
        list.Notify(&IPing::OnPing, 2);
    };

    list.Notify(&IPing::OnPing, 1);
    // The inner pass runs over [empty, b, c] and logs b:2 and c:2; the outer one then goes on from
    // place 1 with b:1 and c:1. Had the inner pass closed the gap, b would stand at place 0 and
    // b:1 would be missing.
    EXPECT_EQ(mCalls, (Calls{"a:1", "b:2", "c:2", "b:1", "c:1"}));
    EXPECT_EQ(list.GetSize(), 2u);
}

TEST_F(ListenerVectorTest, AddFailsWhenTheAllocatorHasNoBlock)
{
    ListenerVector<IPing> list(&mAllocator);
    EXPECT_TRUE(list.Add(&mA));
    mAllocator.SetRefuseAll(true);
    // Room for one only: growing to two needs a block.
    EXPECT_FALSE(list.Add(&mB));
    mAllocator.SetRefuseAll(false);

    // The refused Add() must leave the old storage and its one listener as they were.
    list.Notify(&IPing::OnPing, 5);
    EXPECT_EQ(mCalls, (Calls{"a:5"}));
}

TEST_F(ListenerVectorTest, DestructionGivesBackTheStorage)
{
    {
        ListenerVector<IPing> list(&mAllocator);
        for (Pinged* p : {&mA, &mB, &mC})
            list.Add(p);
        list.Remove(&mB);
    }
    EXPECT_EQ(mAllocator.GetLiveBlockCount(), 0u);
}

} // namespace
} // namespace Plarn
} // namespace Korv
