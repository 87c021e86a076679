#include "support/CountingAllocator.h"
#include "support/EventLog.h"

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/lifecycle/LifeCycle.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/System.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace {

using ShellTest::EventLog;
namespace Ids = MessageIds;

// The state the life cycle is in when the raw message arrives. Started and Exiting exist only
// while a notification runs: the message is then handled from inside the start (or exit)
// listener call.
enum class Setup
{
    Created,
    Started,
    Focused,
    Resumed,
    Paused,
    Exiting,
    Exited,
};

const char* SetupName(Setup setup)
{
    switch (setup)
    {
    case Setup::Created: return "Created";
    case Setup::Started: return "Started";
    case Setup::Focused: return "Focused";
    case Setup::Resumed: return "Resumed";
    case Setup::Paused: return "Paused";
    case Setup::Exiting: return "Exiting";
    case Setup::Exited: return "Exited";
    }
    return "?";
}

// One announcement: the standard message, then the listener call.
struct Note
{
    uint32_t mStandardId;
    const char* mCall;
};

const Note kStart{Ids::kLifeCycleStart, "Start"};
const Note kResume{Ids::kLifeCycleResume, "Resume"};
const Note kFocusGained{Ids::kLifeCycleFocusGained, "FocusGained"};
const Note kFocusLost{Ids::kLifeCycleFocusLost, "FocusLost"};
const Note kPause{Ids::kLifeCyclePause, "Pause"};
const Note kExit{Ids::kLifeCycleExit, "Exit"};
const Note kAudioBegin{Ids::kAudioInterruptionBegin, "AudioBegin"};
const Note kAudioEnd{Ids::kAudioInterruptionEnd, "AudioEnd"};

struct Row
{
    Setup mSetup;
    uint32_t mRawId;
    std::vector<Note> mNotes;  // everything announced from the setup's first step on
    int32_t mState;            // afterwards
};

// Announcements that the setup itself makes before the message arrives.
std::vector<Note> Prefix(Setup setup)
{
    switch (setup)
    {
    case Setup::Started: return {kStart};
    case Setup::Exiting: return {kFocusLost, kPause, kExit};
    default: return {};
    }
}

constexpr uint32_t kOtherId = Ids::kRawMemoryWarning;

std::vector<Row> BuildTable()
{
    using S = Setup;
    constexpr int32_t created = ILifeCycle::kStateCreated;
    constexpr int32_t exited = ILifeCycle::kStateExited;
    constexpr int32_t paused = ILifeCycle::kStatePaused;
    constexpr int32_t resumed = ILifeCycle::kStateResumed;
    constexpr int32_t focused = ILifeCycle::kStateFocused;

    std::vector<Row> rows = {
        // Created: only the start is handled (the life cycle has no bus yet here, so only
        // listener calls are seen).
        {S::Created, Ids::kRawLifeCycleExit, {}, created},
        {S::Created, Ids::kRawLifeCycleFocusGained, {}, created},
        {S::Created, Ids::kRawLifeCycleFocusLost, {}, created},
        {S::Created, Ids::kRawLifeCyclePause, {}, created},
        {S::Created, Ids::kRawLifeCycleResume, {}, created},
        {S::Created, Ids::kRawAudioInterruptionBegin, {}, created},
        {S::Created, Ids::kRawAudioInterruptionEnd, {}, created},
        {S::Created, kOtherId, {}, created},

        // Started, during the start notification of Init. An exit ends start-up: the state
        // stays exited and nothing is announced after the exit.
        {S::Started, Ids::kRawLifeCycleExit, {kStart, kExit}, exited},
        {S::Started, Ids::kRawLifeCycleFocusGained, {kStart, kFocusGained, kResume, kFocusGained}, focused},
        {S::Started, Ids::kRawLifeCycleFocusLost, {kStart, kFocusLost, kFocusGained}, focused},
        {S::Started, Ids::kRawLifeCyclePause, {kStart, kResume, kFocusGained}, focused},
        {S::Started, Ids::kRawLifeCycleResume, {kStart, kResume, kFocusGained}, focused},
        {S::Started, Ids::kRawLifeCycleStart, {kStart, kResume, kFocusGained}, focused},
        {S::Started, Ids::kRawAudioInterruptionBegin, {kStart, kAudioBegin, kResume, kFocusGained}, focused},
        {S::Started, Ids::kRawAudioInterruptionEnd, {kStart, kAudioEnd, kResume, kFocusGained}, focused},
        {S::Started, kOtherId, {kStart, kResume, kFocusGained}, focused},

        {S::Focused, Ids::kRawLifeCycleExit, {kFocusLost, kPause, kExit}, exited},
        {S::Focused, Ids::kRawLifeCycleFocusGained, {}, focused},
        {S::Focused, Ids::kRawLifeCycleFocusLost, {kFocusLost}, resumed},
        {S::Focused, Ids::kRawLifeCyclePause, {kFocusLost, kPause}, paused},
        {S::Focused, Ids::kRawLifeCycleResume, {}, focused},
        {S::Focused, Ids::kRawLifeCycleStart, {}, focused},
        {S::Focused, Ids::kRawAudioInterruptionBegin, {kAudioBegin}, focused},
        {S::Focused, Ids::kRawAudioInterruptionEnd, {kAudioEnd}, focused},
        {S::Focused, kOtherId, {}, focused},

        {S::Resumed, Ids::kRawLifeCycleExit, {kPause, kExit}, exited},
        {S::Resumed, Ids::kRawLifeCycleFocusGained, {kFocusGained}, focused},
        {S::Resumed, Ids::kRawLifeCycleFocusLost, {}, resumed},
        {S::Resumed, Ids::kRawLifeCyclePause, {kPause}, paused},
        {S::Resumed, Ids::kRawLifeCycleResume, {}, resumed},
        {S::Resumed, Ids::kRawLifeCycleStart, {}, resumed},
        {S::Resumed, Ids::kRawAudioInterruptionBegin, {kAudioBegin}, resumed},
        {S::Resumed, Ids::kRawAudioInterruptionEnd, {kAudioEnd}, resumed},
        {S::Resumed, kOtherId, {}, resumed},

        {S::Paused, Ids::kRawLifeCycleExit, {kExit}, exited},
        {S::Paused, Ids::kRawLifeCycleFocusGained, {kFocusGained}, focused},
        {S::Paused, Ids::kRawLifeCycleFocusLost, {}, paused},
        {S::Paused, Ids::kRawLifeCyclePause, {}, paused},
        {S::Paused, Ids::kRawLifeCycleResume, {kResume}, resumed},
        {S::Paused, Ids::kRawLifeCycleStart, {}, paused},
        {S::Paused, Ids::kRawAudioInterruptionBegin, {kAudioBegin}, paused},
        {S::Paused, Ids::kRawAudioInterruptionEnd, {kAudioEnd}, paused},
        {S::Paused, kOtherId, {}, paused},
    };
    // Exiting (inside the exit notification) and exited ignore everything.
    for (uint32_t id : LifeCycle::kRawMessageIds)
    {
        rows.push_back({S::Exiting, id, Prefix(S::Exiting), exited});
        rows.push_back({S::Exited, id, {}, exited});
    }
    rows.push_back({S::Exiting, kOtherId, Prefix(S::Exiting), exited});
    rows.push_back({S::Exited, kOtherId, {}, exited});
    return rows;
}

EventLog Expected(const Row& row)
{
    EventLog log;
    for (const Note& note : row.mNotes)
    {
        if (row.mSetup != Setup::Created)
            log.push_back(ShellTest::MessageEvent(note.mStandardId));
        log.push_back(note.mCall);
    }
    return log;
}

class LifeCycleTransitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mSystem.PreInit(nullptr));
        mBus = mSystem.GetMessageDispatcher();
    }

    // Brings the life cycle into the row's setup, delivers the row's raw message there and
    // returns what was announced.
    EventLog Run(const Row& row)
    {
        EventLog log;
        ShellTest::StandardMessageRecorder recorder(log);
        recorder.Attach(mBus);
        ShellTest::RecordingLifeCycleListener listener(log);
        LifeCycle lifeCycle(&mAllocator);
        lifeCycle.AddLifeCycleListener(&listener);
        bool delivered = false;
        auto deliverOnce = [&] {
            if (!delivered)
            {
                delivered = true;
                lifeCycle.HandleMessage(row.mRawId, nullptr);
            }
        };

        switch (row.mSetup)
        {
        case Setup::Created:
            lifeCycle.HandleMessage(row.mRawId, nullptr);
            break;
        case Setup::Started:
            listener.SetAction([&](const char* call) {
                if (std::string(call) == "Start")
                    deliverOnce();
            });
            lifeCycle.Init(&mSystem, &mAllocator);
            break;
        case Setup::Exiting:
            lifeCycle.Init(&mSystem, &mAllocator);
            log.clear();
            listener.SetAction([&](const char* call) {
                if (std::string(call) == "Exit")
                    deliverOnce();
            });
            mBus->MessageSend(Ids::kRawLifeCycleExit, nullptr);
            break;
        default:
            lifeCycle.Init(&mSystem, &mAllocator);
            if (row.mSetup == Setup::Resumed || row.mSetup == Setup::Paused)
                mBus->MessageSend(Ids::kRawLifeCycleFocusLost, nullptr);
            if (row.mSetup == Setup::Paused)
                mBus->MessageSend(Ids::kRawLifeCyclePause, nullptr);
            if (row.mSetup == Setup::Exited)
                mBus->MessageSend(Ids::kRawLifeCycleExit, nullptr);
            log.clear();
            lifeCycle.HandleMessage(row.mRawId, nullptr);
            break;
        }
        mState = lifeCycle.GetState();
        lifeCycle.Shutdown();
        return log;
    }

    ShellTest::CountingAllocator mAllocator;
    System mSystem{&mAllocator};
    Messaging::Server* mBus = nullptr;
    int32_t mState = -1;
};

TEST_F(LifeCycleTransitionTest, EveryStateAndRawMessage)
{
    for (const Row& row : BuildTable())
    {
        SCOPED_TRACE(std::string(SetupName(row.mSetup)) + " + raw " + ShellTest::MessageEvent(row.mRawId));
        EXPECT_EQ(Run(row), Expected(row));
        EXPECT_EQ(mState, row.mState);
    }
}

TEST_F(LifeCycleTransitionTest, InitRunsStartResumeAndFocusBeforeReturning)
{
    EventLog log;
    ShellTest::StandardMessageRecorder recorder(log);
    recorder.Attach(mBus);
    ShellTest::RecordingLifeCycleListener early(log);
    LifeCycle lifeCycle(&mAllocator);
    lifeCycle.AddLifeCycleListener(&early);

    ASSERT_TRUE(lifeCycle.Init(&mSystem, &mAllocator));
    EXPECT_EQ(lifeCycle.GetState(), ILifeCycle::kStateFocused);
    EXPECT_EQ(log, Expected({Setup::Focused, 0, {kStart, kResume, kFocusGained}, 0}));

    // A listener that comes after Init has missed start-up and reads the state instead.
    log.clear();
    ShellTest::RecordingLifeCycleListener late(log, "late ");
    lifeCycle.AddLifeCycleListener(&late);
    mBus->ProcessQueue();
    EXPECT_TRUE(log.empty());
    lifeCycle.Shutdown();
}

TEST_F(LifeCycleTransitionTest, ExitDuringTheFocusLossOfAnExitIsAnnouncedOnce)
{
    EventLog log;
    ShellTest::StandardMessageRecorder recorder(log);
    recorder.Attach(mBus);
    ShellTest::RecordingLifeCycleListener listener(log);
    LifeCycle lifeCycle(&mAllocator);
    ASSERT_TRUE(lifeCycle.Init(&mSystem, &mAllocator));
    log.clear();
    lifeCycle.AddLifeCycleListener(&listener);
    listener.SetAction([&](const char* call) {
        if (std::string(call) == "FocusLost")
            mBus->MessageSend(Ids::kRawLifeCycleExit, nullptr);
    });

    mBus->MessageSend(Ids::kRawLifeCycleExit, nullptr);
    EXPECT_EQ(log, Expected({Setup::Focused, 0, {kFocusLost, kPause, kExit}, 0}));
    EXPECT_EQ(lifeCycle.GetState(), ILifeCycle::kStateExited);
    lifeCycle.Shutdown();
}

TEST_F(LifeCycleTransitionTest, ExitDuringThePauseOfAnExitIsAnnouncedOnce)
{
    EventLog log;
    ShellTest::RecordingLifeCycleListener listener(log);
    LifeCycle lifeCycle(&mAllocator);
    ASSERT_TRUE(lifeCycle.Init(&mSystem, &mAllocator));
    lifeCycle.AddLifeCycleListener(&listener);
    listener.SetAction([&](const char* call) {
        if (std::string(call) == "Pause")
            mBus->MessageSend(Ids::kRawLifeCycleExit, nullptr);
    });

    mBus->MessageSend(Ids::kRawLifeCyclePause, nullptr);
    EXPECT_EQ(log, (EventLog{"FocusLost", "Pause", "Exit"}));
    EXPECT_EQ(lifeCycle.GetState(), ILifeCycle::kStateExited);
    lifeCycle.Shutdown();
}

TEST_F(LifeCycleTransitionTest, PostedExitDrainedDuringStartupEndsStartup)
{
    // A start listener that drains the bus while an exit is queued: the exit runs inside the
    // start notification and start-up must not bring the state back.
    EventLog log;
    ShellTest::RecordingLifeCycleListener listener(log);
    LifeCycle lifeCycle(&mAllocator);
    lifeCycle.AddLifeCycleListener(&listener);
    listener.SetAction([&](const char* call) {
        if (std::string(call) == "Start")
            mBus->ProcessQueue();
    });
    mBus->MessagePost(Ids::kRawLifeCycleExit, nullptr, 0);

    ASSERT_TRUE(lifeCycle.Init(&mSystem, &mAllocator));
    EXPECT_EQ(log, (EventLog{"Start", "Exit"}));
    EXPECT_EQ(lifeCycle.GetState(), ILifeCycle::kStateExited);

    // Exited for good.
    for (uint32_t id : LifeCycle::kRawMessageIds)
        mBus->MessageSend(id, nullptr);
    EXPECT_EQ(log, (EventLog{"Start", "Exit"}));
    EXPECT_EQ(lifeCycle.GetState(), ILifeCycle::kStateExited);
    lifeCycle.Shutdown();
}

TEST_F(LifeCycleTransitionTest, ShutdownStopsHandlingRawMessages)
{
    EventLog log;
    ShellTest::RecordingLifeCycleListener listener(log);
    LifeCycle lifeCycle(&mAllocator);
    ASSERT_TRUE(lifeCycle.Init(&mSystem, &mAllocator));
    lifeCycle.AddLifeCycleListener(&listener);
    lifeCycle.Shutdown();

    mBus->MessageSend(Ids::kRawLifeCycleFocusLost, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(lifeCycle.GetState(), ILifeCycle::kStateFocused);
}

TEST_F(LifeCycleTransitionTest, InitWithoutABusFails)
{
    System bare(&mAllocator);
    LifeCycle lifeCycle(&mAllocator);
    EXPECT_FALSE(lifeCycle.Init(&bare, &mAllocator));
    EXPECT_FALSE(lifeCycle.Init(nullptr, &mAllocator));
    EXPECT_EQ(lifeCycle.GetState(), ILifeCycle::kStateCreated);
}

TEST_F(LifeCycleTransitionTest, CreateTagsItsBlock)
{
    LifeCycle* lifeCycle = LifeCycle::Create(&mAllocator, &mSystem);
    ASSERT_NE(lifeCycle, nullptr);
    const ShellTest::CountingAllocator::Block* block = mAllocator.FindBlock(lifeCycle);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mTag, "KorvMCore::LifeCycle");
    EXPECT_EQ(block->mAlignment, 8u);
    DeleteObject(&mAllocator, lifeCycle);
    EXPECT_EQ(mAllocator.GetLiveBlockCount("KorvMCore::LifeCycle"), 0u);

    mAllocator.SetRefuseAll(true);
    EXPECT_EQ(LifeCycle::Create(&mAllocator, &mSystem), nullptr);
    mAllocator.SetRefuseAll(false);
}

} // namespace
} // namespace Plarn
} // namespace Korv
