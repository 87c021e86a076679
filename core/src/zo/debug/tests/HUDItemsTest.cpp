// The debug HUD read-outs: timer units and averages, the frame counter, the process-wide item
// list and the items' menu switches.

#include "zo/Timer.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/DebugHUDItem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zo::debug;

std::string ReadOut(const zo::String& s)
{
    return zo::StringToStdString(s);
}

// Sets m_Milliseconds alone; anything else in the step stays as its constructor left it.
zo::Timestep Step(int milliseconds)
{
    zo::Timestep step;
    step.m_Milliseconds = milliseconds;
    return step;
}

// Compares whole paths exactly, so a longer path that merely starts with this one does not count.
bool InMenu(const zo::String& path)
{
    for (const NamedAction& entry : ActionList::GetActionList()->GetEntries())
    {
        if (entry.path == path)
            return true;
    }
    return false;
}

// Keeps addresses in the order ForEach visits them, so a test can check identity as well as count.
// A pointer is good only while its item lives, so fetch the list anew after destroying one.
std::vector<DebugHUDItem*> ListedItems()
{
    std::vector<DebugHUDItem*> items;
    DebugHUDItem::ForEach([&](DebugHUDItem& item) { items.push_back(&item); });
    return items;
}

class HUDItems : public ::testing::Test
{
protected:
    // Items made in a test body are locals: they are destroyed before TearDown and can take their
    // switches out while the list still exists.
    void SetUp() override { ActionList::Init(); }
    void TearDown() override { ActionList::Shutdown(); }
};

TEST_F(HUDItems, TimerAveragesItsHistoryInItsUnit)
{
    // Durations in ticks at 10 ticks a second; a text update after every Stop.
    struct Case
    {
        const char* what;
        DebugHUDTimer::Unit unit;
        unsigned long history;
        std::vector<uint64_t> durations;
        std::vector<int> readOuts;
        unsigned long heldLength;
    };
    // Read-outs are whole numbers, truncated. History 3 with 10, 20, 30, 40 ticks: 1 s, then (10 +
    // 20) / 2 = 15 ticks or 1.5 s shown as 1, then 20 ticks as 2, then (20 + 30 + 40) / 3 = 30
    // ticks as 3. Until the history is full, the sum is divided by the samples held, not by the
    // history's length.
    const Case cases[] = {
        {"seconds, history 3: the fourth replaces the first", DebugHUDTimer::Seconds, 3, {10, 20, 30, 40}, {1, 1, 2, 3}, 3},
        {"milliseconds, history 1: the last section", DebugHUDTimer::Milliseconds, 1, {5, 15, 2}, {500, 1500, 200}, 1},
        {"microseconds", DebugHUDTimer::Microseconds, 1, {3}, {300000}, 1},
        {"nanoseconds", DebugHUDTimer::Nanoseconds, 1, {1}, {100000000}, 1},
        // 0 would divide by no sample: held to 1.
        {"history 0 is 1", DebugHUDTimer::Seconds, 0, {10, 30}, {1, 3}, 1},
        {"history 8 averages eight", DebugHUDTimer::Seconds, 8, {80, 0, 0, 0, 0, 0, 0, 0, 0}, {8, 4, 2, 2, 1, 1, 1, 1, 0}, 8},
        // 9 would write past the eight samples: held to 8, the ninth replaces the first.
        {"history 9 is 8", DebugHUDTimer::Seconds, 9, {80, 0, 0, 0, 0, 0, 0, 0, 0}, {8, 4, 2, 2, 1, 1, 1, 1, 0}, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DebugHUDTimer timer(u"t", c.unit, c.history, true);
        EXPECT_EQ(timer.GetHistoryLength(), c.heldLength);
        // Durations come from differences, so the first stamp is arbitrary; each section starts at
        // the tick where the last one stopped.
        uint64_t now = 1000;
        for (size_t i = 0; i < c.durations.size(); ++i)
        {
            timer.StartAt(now);
            now += c.durations[i];
            timer.StopAt(now, 10);
            timer.UpdateText(Step(16));
            EXPECT_EQ(ReadOut(timer.GetText()), "t: " + std::to_string(c.readOuts[i])) << "section " << i;
            EXPECT_EQ(timer.m_Value, 0); // reset by the text update
        }
    }
}

// With a history of 1 each Stop's average is its own section: 20 ticks give 2 s, 40 give 4 s, and
// they add up to 6 before the update. The Stop at rate 0 adds nothing, and because the update
// cleared the sum, the text falls to 0 instead of staying at 6.
TEST_F(HUDItems, TimerAddsTheAveragesOfEveryStopSinceTheLastUpdateAndIgnoresARateOfZero)
{
    DebugHUDTimer timer(u"t", DebugHUDTimer::Seconds, 1, true);
    timer.StartAt(0);
    timer.StopAt(20, 10);
    timer.StartAt(0);
    timer.StopAt(40, 10);
    timer.UpdateText(Step(16));
    EXPECT_EQ(ReadOut(timer.GetText()), "t: 6");
    timer.StartAt(0);
    timer.StopAt(40, 0);
    timer.UpdateText(Step(16));
    EXPECT_EQ(ReadOut(timer.GetText()), "t: 0");
}

TEST_F(HUDItems, FrameCounterReadsOutAtOnceThenEveryPeriod)
{
    DebugHUDFrameCounter fps(u"FPS", 0.5f, true);
    std::vector<std::string> readOuts;
    for (int frame = 0; frame < 60; ++frame)
    {
        const std::string before = ReadOut(fps.GetText());
        fps.UpdateText(Step(20));
        // Records changes of text, not updates: a later period that gives 49 again leaves no
        // entry. Frame 0 is recorded whatever the comparison says.
        if (ReadOut(fps.GetText()) != before || frame == 0)
            readOuts.push_back(std::to_string(frame) + " " + ReadOut(fps.GetText()));
    }
    // One frame over 0.52 s first; then 25 frames over 0.50000012 s, truncated.
    EXPECT_EQ(readOuts, (std::vector<std::string>{"0 FPS: 1", "25 FPS: 49"}));
}

TEST_F(HUDItems, ItemsAreListedInCreationOrderFromConstructionToDestruction)
{
    // The list is process-wide and may hold items from elsewhere, so positions are counted from
    // here.
    const size_t before = ListedItems().size();
    auto first = std::make_unique<DebugHUDValueInt>(u"first", true);
    auto second = std::make_unique<DebugHUDTimer>(u"second", DebugHUDTimer::Milliseconds, 2, false);
    auto third = std::make_unique<DebugHUDItem>();
    std::vector<DebugHUDItem*> items = ListedItems();
    ASSERT_EQ(items.size(), before + 3);
    EXPECT_EQ(items[before], first.get());
    EXPECT_EQ(items[before + 1], second.get());
    EXPECT_EQ(items[before + 2], third.get());
    // Taking out the middle item closes the gap and keeps the order of the rest. Being hidden had
    // not kept it off the list.
    second.reset();
    items = ListedItems();
    ASSERT_EQ(items.size(), before + 2);
    EXPECT_EQ(items[before + 1], third.get());
}

TEST_F(HUDItems, TheSwitchFollowsTheItemAndGoesWithIt)
{
    auto item = std::make_unique<DebugHUDValueInt>(u"count", false);
    EXPECT_EQ(ReadOut(item->GetMenuPath()), "Core/HUD/HUD Items/count");
    ASSERT_TRUE(InMenu(u"Core/HUD/HUD Items/count"));
    for (const NamedAction& entry : ActionList::GetActionList()->GetEntries())
    {
        if (entry.path == u"Core/HUD/HUD Items/count")
            entry.action->OnAction();
    }
    EXPECT_TRUE(item->IsVisible());
    item.reset();
    EXPECT_FALSE(InMenu(u"Core/HUD/HUD Items/count"));
}

TEST_F(HUDItems, ShutdownRemovesTheSwitchAndEmptiesTheTextsButAValueItemStillUpdates)
{
    DebugHUDValueInt item(u"count", true);
    item.m_Value = 7;
    item.UpdateText(Step(16));
    item.Shutdown();
    EXPECT_FALSE(InMenu(u"Core/HUD/HUD Items/count"));
    EXPECT_TRUE(item.GetText().empty());
    EXPECT_TRUE(item.GetName().empty());
    // The value survives both the earlier update and Shutdown, unlike a timer's, which an update
    // resets. With the name gone, only the separator and the number are left.
    item.UpdateText(Step(16));
    EXPECT_EQ(ReadOut(item.GetText()), ": 7");
}

TEST_F(HUDItems, ItemsMadeAndDestroyedOnAnotherThreadWhileTheListIsWalked)
{
    // A loader thread makes and drops items while the main thread updates the HUD.
    std::atomic<bool> done{false};
    // Each pass lists two items and unlists them again in reverse order, 600 items in all, while
    // the main thread may be in the middle of a walk.
    std::thread loader([&] {
        for (int i = 0; i < 300; ++i)
        {
            DebugHUDTimer timer(u"loader", DebugHUDTimer::Microseconds, 1, true);
            DebugHUDValueInt value(u"loader-value", true);
        }
        done = true;
    });
    DebugHUDValueInt mine(u"main", true);
    int walks = 0;
    // Makes at least ten walks even if the loader finishes first. The callback touches items the
    // loader owns, so an item must not be destroyed until its callback has returned.
    while (!done || walks < 10)
    {
        DebugHUDItem::ForEach([](DebugHUDItem& item) {
            if (item.IsVisible())
                item.UpdateText(Step(16));
        });
        ++walks;
    }
    // The thread uses done by reference, and destroying a joinable std::thread ends the process,
    // so it is joined before the locals go.
    loader.join();
    EXPECT_EQ(ReadOut(mine.GetText()), "main: 0");
}

} // namespace
