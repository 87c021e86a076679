// The touch screen: raw touches from the view become numbered pointers, announced as standard
// messages and then to the pointer listeners.

#include "input/InputTestShell.h"

#include <KorvMCore/input/IPointerListener.h>
#include <KorvMCore/input/TouchCapture.h>
#include <KorvMCore/input/TouchScreen.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/ModuleTypeIds.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace Korv {
namespace Plarn {
namespace {

using InputTest::EventLog;
using InputTest::PointerEvent;
namespace Ids = MessageIds;

class RecordingPointerListener : public IPointerListener
{
public:
    explicit RecordingPointerListener(EventLog& log)
        : mLog(log)
    {
    }
    std::function<void()> mOnDown;
    void* mSource = nullptr;

    void OnPointerDown(void* source, uint32_t id, float x, float y) override
    {
        Record("down", source, id, x, y);
        if (mOnDown)
            mOnDown();
    }
    void OnPointerMove(void* source, uint32_t id, float x, float y) override { Record("move", source, id, x, y); }
    void OnPointerUp(void* source, uint32_t id, float x, float y) override { Record("up", source, id, x, y); }
    void OnPointerCancel(void* source, uint32_t id, float x, float y) override { Record("cancel", source, id, x, y); }

private:
    void Record(const char* kind, void* source, uint32_t id, float x, float y)
    {
        mSource = source;
        mLog.push_back(PointerEvent(kind, id, x, y));
    }
    EventLog& mLog;
};

class TouchScreenTest : public InputTest::InputShellTest
{
protected:
    void SetUp() override
    {
        InputShellTest::SetUp();
        RegisterTouchscreenModule();
        InputTest::GetTestDisplay().mLoaded = true;
        InputTest::GetTestDisplay().mFacts.mWidth = 480;
        InputTest::GetTestDisplay().mFacts.mHeight = 320;
        mScreen = GetModule<ITouchscreen>(kModuleTypeIdTouchScreen);
        ASSERT_NE(mScreen, nullptr);
        mScreen->AddPointerListener(&mListener);
        mCapture = std::make_unique<TouchCapture>(mBus, &mAllocator);
        mCapture->Attach(mPointers);
    }

    void TearDown() override
    {
        mCapture.reset();
        mBus->ProcessQueue();  // records still queued go back to the allocator
        if (mScreen)
            Release(mScreen);
        InputShellTest::TearDown();
    }

    TouchScreen& Screen() { return *dynamic_cast<TouchScreen*>(mScreen); }

    // Raw touches as the view posts them, with the touch screen as source; then a drain.
    void Raw(uint32_t id, uint64_t rawId, float x, float y, int32_t source = kModuleTypeIdTouchScreen)
    {
        MessagePointer* record = CreateMessage<MessagePointer>(&mAllocator);
        record->SetSource(source);
        record->mId = rawId;
        record->mX = x;
        record->mY = y;
        mBus->MessagePost(id, record, 0);
        mBus->ProcessQueue();
    }

    ITouchscreen* mScreen = nullptr;
    RecordingPointerListener mListener{mLog};
    // The view's capture, posting on the started shell's bus.
    std::unique_ptr<TouchCapture> mCapture;
};

TEST_F(TouchScreenTest, ScriptedTouchArrivesAsMessageThenListenerCall)
{
    EXPECT_EQ(mScreen->GetPointerCountMax(), 5u);
    mPointers.touchDown(77, 10, 20);
    mPointers.touchMove(77, 12, 20);
    EXPECT_EQ(TakeLog(), EventLog{}) << "nothing before the frame drains the bus";
    RunFrame();
    mPointers.touchUp(77, 12, 25);
    RunFrame();
    EXPECT_EQ(TakeLog(), (EventLog{"msg down 1 (10,20)", "down 1 (10,20)", "msg move 1 (12,20)", "move 1 (12,20)",
                                   "msg up 1 (12,25)", "up 1 (12,25)"}));
    EXPECT_EQ(mListener.mSource, static_cast<void*>(mScreen));
    EXPECT_EQ(mScreen->GetActivePointerCount(), 0u);
}

TEST_F(TouchScreenTest, PositionsAreClampedToTheSurfaceThenTurned)
{
    const float nan = std::nanf("");
    struct Row
    {
        Orientation orientation;
        float x, y;
        float reportedX, reportedY;
    };
    // A 320 by 480 surface.
    const Row rows[] = {
        {kOrientationPortrait, 10, 20, 10, 20},
        {kOrientationPortrait, -5, 500, 0, 479},
        {kOrientationPortrait, 400, nan, 319, 0},
        {kOrientationLandscapeRight, 10, 20, 20, 309},
        {kOrientationLandscapeRight, 0, 0, 0, 319},
        {kOrientationLandscapeRight, 900, 900, 479, 0},
        {kOrientationPortraitUpsideDown, 0, 0, 319, 479},
        {kOrientationPortraitUpsideDown, 10, 20, 309, 459},
        {kOrientationLandscapeLeft, 0, 0, 479, 0},
        {kOrientationLandscapeLeft, 10, 20, 459, 10},
        {kOrientationLandscapeLeft, -1, -1, 479, 0},
        {kOrientationFaceUp, 10, 20, 10, 20},
    };
    Screen().OnDisplaySizeChanged(320, 480);
    uint32_t raw = 100;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "orientation " << row.orientation << " at " << row.x << "," << row.y);
        mScreen->SetOrientation(row.orientation);
        TakeLog();
        Raw(Ids::kRawTouchDown, ++raw, row.x, row.y);
        const uint32_t id = Screen().GetSurface().GetLastPointerId();
        EXPECT_EQ(TakeLog(), (EventLog{"msg " + PointerEvent("down", id, row.reportedX, row.reportedY),
                                       PointerEvent("down", id, row.reportedX, row.reportedY)}));
        float x = -2, y = -2;
        EXPECT_TRUE(mScreen->GetPosition(id, x, y));
        EXPECT_EQ(x, row.reportedX);
        EXPECT_EQ(y, row.reportedY);
        Raw(Ids::kRawTouchUp, raw, row.x, row.y);
    }
}

TEST_F(TouchScreenTest, SurfaceTakesTheDisplaysSizeAtStart)
{
    float width = 0, height = 0;
    mScreen->GetSize(width, height);
    EXPECT_EQ(width, 480.0f);
    EXPECT_EQ(height, 320.0f);
}

// Each row is a script of raw touches on a fresh surface and the listener calls it makes.
TEST_F(TouchScreenTest, PointerIdsAreStableAndNeverReused)
{
    struct Step
    {
        uint32_t message;  // raw id, or 0 for focus lost and 1 for focus gained
        uint32_t raw;
        float x, y;
    };
    struct Row
    {
        const char* name;
        std::vector<Step> steps;
        EventLog calls;
    };
    const uint32_t kDown = Ids::kRawTouchDown, kMove = Ids::kRawTouchMove, kUp = Ids::kRawTouchUp;
    const uint32_t kCancel = Ids::kRawTouchCancel;
    const Row rows[] = {
        {"two fingers, then a third after both lift",
         {{kDown, 7, 1, 1}, {kDown, 8, 2, 2}, {kUp, 7, 1, 1}, {kUp, 8, 2, 2}, {kDown, 7, 3, 3}},
         {"down 1 (1,1)", "down 2 (2,2)", "up 1 (1,1)", "up 2 (2,2)", "down 3 (3,3)"}},
        {"moves keep the finger's id; a move to the same place says nothing",
         {{kDown, 7, 1, 1}, {kDown, 8, 5, 5}, {kMove, 7, 2, 1}, {kMove, 7, 2, 1}, {kMove, 8, 6, 6}},
         {"down 1 (1,1)", "down 2 (5,5)", "move 1 (2,1)", "move 2 (6,6)"}},
        {"a move of a touch never seen is a down; a repeated down is a move",
         {{kMove, 9, 4, 4}, {kDown, 9, 5, 4}},
         {"down 1 (4,4)", "move 1 (5,4)"}},
        {"ups and cancels of unknown touches are ignored",
         {{kUp, 3, 1, 1}, {kCancel, 3, 1, 1}, {kDown, 3, 1, 1}, {kCancel, 3, 2, 2}, {kCancel, 3, 2, 2}},
         {"down 1 (1,1)", "cancel 1 (2,2)"}},
        {"losing focus cancels; touches meanwhile are dropped but spend their ids",
         {{kDown, 7, 1, 1}, {0, 0, 0, 0}, {kDown, 8, 2, 2}, {kMove, 8, 3, 3}, {1, 0, 0, 0}, {kDown, 9, 4, 4}},
         {"down 1 (1,1)", "cancel 1 (1,1)", "down 4 (4,4)"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh module for each script, so that ids start at 1.
        Release(mScreen);
        mScreen = GetModule<ITouchscreen>(kModuleTypeIdTouchScreen);
        ASSERT_NE(mScreen, nullptr);
        mScreen->AddPointerListener(&mListener);
        mRecorder.Detach();
        TakeLog();
        for (const Step& step : row.steps)
        {
            if (step.message == 0)
                PostAndDrain({Ids::kRawLifeCycleFocusLost});
            else if (step.message == 1)
                PostAndDrain({Ids::kRawLifeCycleFocusGained});
            else
                Raw(step.message, step.raw, step.x, step.y);
        }
        mRecorder.Attach(mBus);
        EXPECT_EQ(TakeLog(), row.calls);
    }
}

// The view tracks five fingers: a sixth cancels every pointer, in ascending id order at its
// last position, and is itself ignored, as are its moves; the next finger starts a fresh set.
TEST_F(TouchScreenTest, SixthTouchCancelsEveryPointer)
{
    // Finger 1 goes down at (10, 0) and moves to (11, 0); finger i goes down at (10 i, 0).
    auto downs = [](int fingers) {
        EventLog log{"down 1 (10,0)", "move 1 (11,0)"};
        for (int i = 2; i <= fingers; ++i)
            log.push_back(PointerEvent("down", i, 10.0f * i, 0));
        return log;
    };
    const EventLog cancels{"cancel 1 (11,0)", "cancel 2 (20,0)", "cancel 3 (30,0)", "cancel 4 (40,0)", "cancel 5 (50,0)"};
    auto join = [](EventLog a, const EventLog& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Row
    {
        int fingers;
        EventLog calls;
        // After the last finger moved to (99, 0).
        EventLog afterMove;
        uint32_t active;
    };
    const Row rows[] = {
        {4, downs(4), {"move 4 (99,0)"}, 4},
        {5, downs(5), {"move 5 (99,0)"}, 5},
        {6, join(downs(5), cancels), {}, 0},
        {7, join(join(downs(5), cancels), {"down 6 (70,0)"}), {"move 6 (99,0)"}, 1},
    };
    mRecorder.Detach();
    uint64_t finger = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.fingers << " fingers");
        Release(mScreen);
        mScreen = GetModule<ITouchscreen>(kModuleTypeIdTouchScreen);
        mScreen->AddPointerListener(&mListener);
        mPointers.cancelAll();
        RunFrame();
        TakeLog();
        const uint64_t first = finger + 1;
        mPointers.touchDown(++finger, 10, 0);
        mPointers.touchMove(first, 11, 0);
        for (int i = 2; i <= row.fingers; ++i)
            mPointers.touchDown(++finger, 10.0f * i, 0);
        RunFrame();
        EXPECT_EQ(TakeLog(), row.calls);
        mPointers.touchMove(finger, 99, 0);
        RunFrame();
        EXPECT_EQ(TakeLog(), row.afterMove);
        EXPECT_EQ(mScreen->GetActivePointerCount(), row.active);
    }
}

TEST_F(TouchScreenTest, PlatformGivingUpATouchEndsEveryPointer)
{
    mRecorder.Detach();
    mPointers.touchDown(1, 10, 10);
    mPointers.touchDown(2, 20, 20);
    RunFrame();
    TakeLog();
    mPointers.touchCancel(2);
    RunFrame();
    EXPECT_EQ(TakeLog(), (EventLog{"cancel 1 (10,10)", "cancel 2 (20,20)"}));
    mPointers.touchUp(1, 10, 10);
    RunFrame();
    EXPECT_EQ(TakeLog(), EventLog{}) << "the touch left over is no longer tracked";
}

TEST_F(TouchScreenTest, SixthTouchPostsOneCancelAllAndNoDown)
{
    for (uint64_t id = 1; id <= 5; ++id)
        mPointers.touchDown(id, 10, 10);
    RunFrame();
    TakeLog();
    mPointers.touchDown(6, 10, 10);
    RunFrame();
    const EventLog log = TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "msg cancel 1 (10,10)"), 1);
    EXPECT_EQ(log.size(), 10u) << "five messages and five calls, no down";
}

TEST_F(TouchScreenTest, DraggingSensibilitySplitsAPointerThatJumps)
{
    struct Row
    {
        float sensibility;
        float dx, dy;
        EventLog calls;
    };
    const Row rows[] = {
        {10, 6, 5, {"up 1 (100,100)", "down 2 (106,105)"}},
        {10, 5, 5, {"move 1 (105,105)"}},
        {10, -6, -5, {"up 1 (100,100)", "down 2 (94,95)"}},
        {-1, 300, 200, {"move 1 (400,300)"}},
    };
    mRecorder.Detach();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "sensibility " << row.sensibility << " move " << row.dx << "," << row.dy);
        Release(mScreen);
        mScreen = GetModule<ITouchscreen>(kModuleTypeIdTouchScreen);
        mScreen->AddPointerListener(&mListener);
        Screen().OnDisplaySizeChanged(1000, 1000);
        mScreen->SetDraggingSensibility(row.sensibility);
        Raw(Ids::kRawTouchDown, 5, 100, 100);
        TakeLog();
        Raw(Ids::kRawTouchMove, 5, 100 + row.dx, 100 + row.dy);
        EXPECT_EQ(TakeLog(), row.calls);
        Raw(Ids::kRawTouchUp, 5, 0, 0);
    }
}

TEST_F(TouchScreenTest, ZonesIncludeTheirBounds)
{
    Raw(Ids::kRawTouchDown, 1, 20, 10);
    Raw(Ids::kRawTouchDown, 2, 200, 200);
    EXPECT_TRUE(mScreen->IsPointerInZone(1u, 10, 10, 20, 20));
    EXPECT_FALSE(mScreen->IsPointerInZone(1u, 10, 11, 20, 20));
    EXPECT_FALSE(mScreen->IsPointerInZone(2u, 10, 10, 20, 20));
    EXPECT_FALSE(mScreen->IsPointerInZone(3u, 0, 0, 1000, 1000)) << "no such pointer";
    EXPECT_TRUE(mScreen->IsPointerInZone(150, 150, 250, 250));
    EXPECT_FALSE(mScreen->IsPointerInZone(0, 0, 5, 5));
    EXPECT_TRUE(mScreen->IsPointerActive(2));
}

TEST_F(TouchScreenTest, DisplayTurnOrResizeCancelsEveryPointer)
{
    Raw(Ids::kRawTouchDown, 1, 20, 10);
    Raw(Ids::kRawTouchDown, 2, 30, 10);
    TakeLog();
    MessageOrientation turn(&mAllocator);
    turn.AddRef();
    turn.mOrientation = kOrientationLandscapeLeft;
    mBus->MessageSend(Ids::kDisplayOrientationChanged, static_cast<Messaging::IMessageRC*>(&turn));
    EXPECT_EQ(TakeLog(), (EventLog{"msg cancel 1 (20,10)", "cancel 1 (20,10)", "msg cancel 2 (30,10)", "cancel 2 (30,10)"}));
    EXPECT_EQ(Screen().GetSurface().GetOrientation(), kOrientationPortrait) << "the surface keeps its orientation";

    Raw(Ids::kRawTouchDown, 3, 20, 10);
    mRecorder.Detach();
    TakeLog();
    MessageCoord2i size(&mAllocator);
    size.AddRef();
    size.mX = 480;
    size.mY = 320;
    mBus->MessageSend(Ids::kDisplaySizeChanged, static_cast<Messaging::IMessageRC*>(&size));
    EXPECT_EQ(TakeLog(), EventLog{}) << "the same size changes nothing";
    size.mX = 320;
    size.mY = 480;
    mBus->MessageSend(Ids::kDisplaySizeChanged, static_cast<Messaging::IMessageRC*>(&size));
    EXPECT_EQ(TakeLog(), EventLog{"cancel 3 (20,10)"});
    float width = 0, height = 0;
    mScreen->GetSize(width, height);
    EXPECT_EQ(width, 320.0f);
    EXPECT_EQ(height, 480.0f);
}

TEST_F(TouchScreenTest, RawTouchesOfAnotherSourceAreIgnored)
{
    Raw(Ids::kRawTouchDown, 1, 20, 10, kModuleTypeIdTouchPad);
    mBus->MessagePost(Ids::kRawTouchDown, nullptr, 0);
    mBus->ProcessQueue();
    EXPECT_EQ(TakeLog(), EventLog{});
    EXPECT_EQ(mScreen->GetActivePointerCount(), 0u);
}

TEST_F(TouchScreenTest, ListenerRemovingItselfHearsNothingMore)
{
    EventLog otherLog;
    RecordingPointerListener other(otherLog);
    mScreen->AddPointerListener(&other);
    mListener.mOnDown = [this] { mScreen->RemovePointerListener(&mListener); };
    mRecorder.Detach();
    Raw(Ids::kRawTouchDown, 1, 20, 10);
    Raw(Ids::kRawTouchUp, 1, 20, 10);
    EXPECT_EQ(TakeLog(), EventLog{"down 1 (20,10)"});
    EXPECT_EQ(otherLog, (EventLog{"down 1 (20,10)", "up 1 (20,10)"}));
    mScreen->RemovePointerListener(&other);
}

TEST_F(TouchScreenTest, ModulesExistAsThePropertiesSay)
{
    RegisterTouchPadModule();
    mSystem.GetProperties().AddProperty(kPropertyTouchPadCount, "1");
    EXPECT_EQ(GetModule<IModule>(kModuleTypeIdTouchPad), nullptr) << "this platform has no touch pad";

    Release(mScreen);
    mScreen = nullptr;
    mSystem.GetProperties().AddProperty(kPropertyTouchScreenCount, "0");
    EXPECT_EQ(GetModule<IModule>(kModuleTypeIdTouchScreen), nullptr);
}

} // namespace
} // namespace Plarn
} // namespace Korv
