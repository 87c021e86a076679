/*
 * Checks the ids and texts of events, which events can be cloned, and the two adapters that hold
 * events or platform callbacks back until a flush. The recording doubles turn whatever reaches
 * them into strings, so one comparison catches a wrong order as well as a missing call. A test
 * feeds an adapter, looks at the target before the flush and again after it. Hooks on the doubles
 * let a target queue more work while it is being served.
 */
#include "zo/BufferedEventListener.h"
#include "zo/BufferedPlatformDelegate.h"
#include "zo/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Narrow(const zo::String& text)
{
    return zo::StringToStdString(text);
}

struct RecordingListener : zo::IEventListener
{
    std::vector<std::string> seen;
    bool consume = true;
    std::function<void()> onEvent;

    bool OnEvent(const zo::Event& event) override
    {
        seen.push_back(std::to_string(event.GetId()) + " " + Narrow(event.ToString()));
        // The hook runs after the event is recorded, so whatever it queues shows up behind the
        // event that caused it.
        if (onEvent)
            onEvent();
        return consume;
    }
};

TEST(EventTest, TextsOfTheEngineEvents)
{
    struct Case
    {
        const zo::Event& event;
        int id;
        const char* text;
    };
    const zo::PointerPressEvent press(10, -20, 3);
    const zo::PointerCancelEvent cancel(0, 0, 4);
    const zo::KeyReleaseEvent key(42);
    const zo::LayerResizeEvent resize(480, 320);
    const zo::LayerInsertEvent insert;
    const zo::AppSuspendEvent suspend;
    // The id is the template argument 1141, and this name type yields an empty text.
    const zo::BaseEvent<1141, zo::_BaseEventName> unnamed;
    const Case cases[] = {
        {press, 1, "PointerPressEvent(x=10, y=-20, pointer=3)"},
        {cancel, 4, "PointerCancelEvent(x=0, y=0, pointer=4)"},
        {key, 6, "KeyReleaseEvent(key=42)"},
        {resize, 11, "LayerResizeEvent"},
        {insert, 9, "LayerInsertEvent"},
        {suspend, 22, "AppSuspendEvent"},
        {unnamed, 1141, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.event.GetId(), c.id) << c.text;
        EXPECT_EQ(Narrow(c.event.ToString()), c.text);
    }
}

TEST(EventTest, OnlyInputEventsCanBeCloned)
{
    // The source is a temporary that is gone after this statement, so the copy has to carry its
    // own coordinates.
    auto copy = zo::PointerMoveEvent(1, 2, 0).Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetId(), 2);
    EXPECT_EQ(Narrow(copy->ToString()), "PointerMoveEvent(x=1, y=2, pointer=0)");
    EXPECT_TRUE(zo::KeyPressEvent(7).Clone());
    EXPECT_FALSE(zo::LayerResizeEvent(1, 1).Clone());
    EXPECT_FALSE(zo::LayerExposeEvent().Clone());
}

TEST(BufferedEventListenerTest, DeliversClonableEventsInOrderAtFlush)
{
    RecordingListener target;
    zo::BufferedEventListener buffer(target);

    EXPECT_FALSE(buffer.OnEvent(zo::PointerPressEvent(1, 1, 0))); // never consumed
    EXPECT_FALSE(buffer.OnEvent(zo::LayerResizeEvent(5, 5)));     // dropped at flush
    EXPECT_FALSE(buffer.OnEvent(zo::KeyPressEvent(9)));
    EXPECT_TRUE(target.seen.empty());

    buffer.Flush();
    // The resize queued between these two is missing because it has no clone; the others keep
    // their order.
    EXPECT_EQ(target.seen, (std::vector<std::string>{"1 PointerPressEvent(x=1, y=1, pointer=0)", "5 KeyPressEvent(key=9)"}));

    target.seen.clear();
    buffer.Flush(); // empty: nothing
    EXPECT_TRUE(target.seen.empty());
}

TEST(BufferedEventListenerTest, EventsQueuedDuringDeliveryGoOutInTheSameFlush)
{
    RecordingListener target;
    zo::BufferedEventListener buffer(target);
    int queued = 0;
    target.onEvent = [&] {
        // Queues on the first delivery alone. Without the count every delivery would queue another
        // event, and a flush that runs until the queue is empty would not end.
        if (queued++ == 0)
            buffer.OnEvent(zo::KeyPressEvent(2));
    };
    buffer.OnEvent(zo::KeyPressEvent(1));
    buffer.Flush();
    EXPECT_EQ(target.seen.size(), 2u);
}

TEST(BufferedEventListenerTest, ProducersOnOtherThreadsLoseNothingWhileTheOwnerFlushes)
{
    // Plain integers are enough here: delivery happens inside Flush, which is called on the test's
    // own thread, while the producers touch just the buffer and the atomic.
    struct Counter : zo::IEventListener
    {
        int count = 0;
        long keySum = 0;
        bool OnEvent(const zo::Event& event) override
        {
            ++count;
            // The cast holds because the producers queue nothing but key presses.
            keySum += static_cast<const zo::KeyPressEvent&>(event).GetKey();
            return true;
        }
    } target;
    zo::BufferedEventListener buffer(target);
    constexpr int kPerThread = 2000;
    std::atomic<int> done{0};
    auto produce = [&] {
        for (int i = 1; i <= kPerThread; ++i)
            buffer.OnEvent(zo::KeyPressEvent(i));
        ++done;
    };
    std::thread a(produce), b(produce);
    while (done < 2)
        buffer.Flush();
    a.join();
    b.join();
    // A producer can queue its last events after the loop's final Flush has emptied the buffer but
    // before the loop sees done reach 2. This flush picks them up.
    buffer.Flush();
    EXPECT_EQ(target.count, 2 * kPerThread);
    // One producer's keys 1 to 2000 add up to 2001000, so two give 4002000. The sum notices one
    // key lost and a different one delivered twice, which leaves the count at 4000.
    EXPECT_EQ(target.keySum, 2L * kPerThread * (kPerThread + 1) / 2);
}

struct RecordingDelegate : zo::IPlatformDelegate
{
    std::vector<std::string> calls;
    std::function<void(const std::string&)> onCall;

    // Records before calling the hook, so a callback queued by the hook is listed after the one
    // that triggered it.
    void Record(const char* name)
    {
        calls.push_back(name);
        if (onCall)
            onCall(name);
    }
    void OnCreate() override { Record("Create"); }
    void OnDestroy() override { Record("Destroy"); }
    void OnDestroyThreadUnsafe() override { Record("DestroyThreadUnsafe"); }
    void OnActivate() override { Record("Activate"); }
    void OnActivateThreadUnsafe() override { Record("ActivateThreadUnsafe"); }
    void OnDeactivate() override { Record("Deactivate"); }
    void OnDeactivateThreadUnsafe() override { Record("DeactivateThreadUnsafe"); }
    void OnSuspend() override { Record("Suspend"); }
    void OnSuspendThreadUnsafe() override { Record("SuspendThreadUnsafe"); }
    void OnResume() override { Record("Resume"); }
    void OnResumeThreadUnsafe() override { Record("ResumeThreadUnsafe"); }
    void OnMemoryWarning() override { Record("MemoryWarning"); }
    void OnOrientationChange() override { Record("OrientationChange"); }
    void OnMusicPlayerStateChange() override { Record("MusicPlayerStateChange"); }
};

using Strings = std::vector<std::string>;

void CallAll(zo::IPlatformDelegate& d)
{
    d.OnCreate();
    d.OnActivate();
    d.OnDeactivate();
    d.OnSuspend();
    d.OnResume();
    d.OnMemoryWarning();
    d.OnOrientationChange();
    d.OnMusicPlayerStateChange();
    d.OnDestroy();
    // The delegate's own twins do nothing.
    d.OnDestroyThreadUnsafe();
    d.OnActivateThreadUnsafe();
    d.OnDeactivateThreadUnsafe();
    d.OnSuspendThreadUnsafe();
    d.OnResumeThreadUnsafe();
}

TEST(BufferedPlatformDelegateTest, UnbufferedCallsReachTheTargetAtOnce)
{
    RecordingDelegate target;
    zo::BufferedPlatformDelegate delegate(target);
    CallAll(delegate);
    // Fourteen calls leave nine records: deactivate and destroy arrive as their ThreadUnsafe
    // twins, and the five direct twin calls leave nothing.
    EXPECT_EQ(target.calls, (Strings{"Create", "Activate", "DeactivateThreadUnsafe", "Suspend", "Resume", "MemoryWarning",
                                     "OrientationChange", "MusicPlayerStateChange", "DestroyThreadUnsafe"}));
}

TEST(BufferedPlatformDelegateTest, BufferedCallsWaitForTheFlushExceptDestroyAndDeactivate)
{
    RecordingDelegate target;
    zo::BufferedPlatformDelegate delegate(target);
    delegate.SetBuffered(true);
    CallAll(delegate);
    // These two cannot wait for a flush and go through at once; the other seven calls stay queued.
    EXPECT_EQ(target.calls, (Strings{"DeactivateThreadUnsafe", "DestroyThreadUnsafe"}));

    target.calls.clear();
    delegate.AddEvent({99}); // unknown records are skipped
    // Turning buffering off delivers the queue by itself, with no call to Flush.
    delegate.SetBuffered(false);
    EXPECT_EQ(target.calls, (Strings{"Create", "Activate", "Suspend", "Resume", "MemoryWarning", "OrientationChange",
                                     "MusicPlayerStateChange"}));
    EXPECT_FALSE(delegate.IsBuffered());
}

TEST(BufferedPlatformDelegateTest, FlushDeliversWhatTheTargetQueuesMeanwhile)
{
    RecordingDelegate target;
    zo::BufferedPlatformDelegate delegate(target);
    delegate.SetBuffered(true);
    target.onCall = [&](const std::string& name) {
        // Reacts to one name so that the delivery of Activate does not queue anything further.
        if (name == "Create")
            delegate.OnActivate();
    };
    delegate.OnCreate();
    delegate.Flush();
    EXPECT_EQ(target.calls, (Strings{"Create", "Activate"}));
    // Unlike SetBuffered(false), a flush leaves the buffering mode on.
    EXPECT_TRUE(delegate.IsBuffered());

    target.calls.clear();
    delegate.Flush(); // empty
    EXPECT_TRUE(target.calls.empty());
}

} // namespace
