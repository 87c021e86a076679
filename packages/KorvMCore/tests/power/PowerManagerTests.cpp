/*
 * Drives a PowerManager with focus messages and direct requests, and checks the states it
 * announces and the platform's idle timer. The fixture is itself a handler on the bus: the manager
 * posts a toggle for a change, Drain dispatches the queue, and HandleMessage collects the values.
 * The idle timer follows when the announcement is dispatched, not when the state changes, so a
 * test has to drain before it looks at the timer. Init already posts a first "on", which is why
 * most tests begin with a Drain.
 */
#include "support/CountingAllocator.h"
#include "support/RecordingPlatformServices.h"

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/power/PowerManager.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/System.h>
#include <KorvMessage/Server.h>

#include <gtest/gtest.h>

#include <vector>

namespace Korv {
namespace Plarn {
namespace {

namespace Ids = MessageIds;

class PowerManagerTest : public ::testing::Test, public Messaging::IHandler
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mSystem.PreInit(nullptr));
        mBus = mSystem.GetMessageDispatcher();
        mBus->AddHandler(this, Ids::kKeepAwakeChanged, false, 0);
        mPowerManager = PowerManager::Create(&mAllocator);
        ASSERT_NE(mPowerManager, nullptr);
        ASSERT_TRUE(mPowerManager->Init(&mSystem, &mAllocator));
    }

    void TearDown() override
    {
        // Null when a test has already shut down and deleted the manager itself.
        if (mPowerManager)
        {
            mPowerManager->Shutdown();
            DeleteObject(&mAllocator, mPowerManager);
        }
        // The bus is obtained from the system, so the fixture leaves it before the system shuts
        // down.
        mBus->RemoveHandler(this, Ids::kKeepAwakeChanged, Messaging::Server::kPriorityAny);
        mSystem.Shutdown();
        // Also covers the "off" that Shutdown may have posted above and nobody drained: its record
        // must be freed with the system.
        EXPECT_EQ(mAllocator.GetLiveBlockCount(), 0u);
    }

    bool HandleMessage(uint32_t id, void* data) override
    {
        // Reads the record without a null check, so a test that sends the message without one must
        // take this handler off first.
        mAnnounced.push_back(MessageRC::FromData<MessageToggle>(data)->mValue);
        return true;
    }

    // The keep-awake states announced since the last call (the messages are posted, so
    // they arrive at the drain).
    std::vector<bool> Drain()
    {
        mAnnounced.clear();
        mBus->ProcessQueue();
        return mAnnounced;
    }

    ShellTest::CountingAllocator mAllocator;
    ShellTest::RecordingPlatformServices mPlatform;
    System mSystem{&mAllocator};
    Messaging::Server* mBus = nullptr;
    PowerManager* mPowerManager = nullptr;
    std::vector<bool> mAnnounced;
};

using States = std::vector<bool>;

TEST_F(PowerManagerTest, FocusSwitchesKeepAwakeAndEachChangeIsAnnouncedOnce)
{
    EXPECT_TRUE(mPowerManager->IsKeepAwakeEnabled());
    // The state is already on, but its announcement is still queued, so the timer has not been
    // touched.
    EXPECT_FALSE(mPlatform.mIdleTimer.isIdleTimerDisabled());
    EXPECT_EQ(Drain(), (States{true}));
    EXPECT_TRUE(mPlatform.mIdleTimer.isIdleTimerDisabled());

    mBus->MessageSend(Ids::kLifeCycleFocusLost, nullptr);
    EXPECT_FALSE(mPowerManager->IsKeepAwakeEnabled());
    mBus->MessageSend(Ids::kLifeCycleFocusLost, nullptr);
    // Two losses of focus give one announcement, as the second changes nothing.
    EXPECT_EQ(Drain(), (States{false}));
    EXPECT_FALSE(mPlatform.mIdleTimer.isIdleTimerDisabled());

    mBus->MessageSend(Ids::kLifeCycleFocusGained, nullptr);
    EXPECT_EQ(Drain(), (States{true}));
    // On, off and on again make 3 changes.
    EXPECT_EQ(mPlatform.mIdleTimer.changes(), 3u);
}

// Keep-awake needs both the request and the focus. With the request withdrawn, losing and
// regaining focus leaves the result off, so nothing is announced.
TEST_F(PowerManagerTest, RequestOffWhileFocusedAnnouncesOffOnce)
{
    Drain();
    mPowerManager->SetKeepAwakeEnabled(false);
    mPowerManager->SetKeepAwakeEnabled(false);
    EXPECT_EQ(Drain(), (States{false}));

    // Without the request, focus changes change nothing.
    mBus->MessageSend(Ids::kLifeCycleFocusLost, nullptr);
    mBus->MessageSend(Ids::kLifeCycleFocusGained, nullptr);
    EXPECT_EQ(Drain(), States{});

    mPowerManager->SetKeepAwakeEnabled(true);
    EXPECT_EQ(Drain(), (States{true}));
}

TEST_F(PowerManagerTest, BackAndForthBeforeADrainAnnouncesEveryChange)
{
    Drain();
    mBus->MessageSend(Ids::kLifeCycleFocusLost, nullptr);
    mBus->MessageSend(Ids::kLifeCycleFocusGained, nullptr);
    // Each change posts a record with its own value. The queue is not reduced to the final state,
    // although the timer ends up matching it.
    EXPECT_EQ(Drain(), (States{false, true}));
    EXPECT_TRUE(mPlatform.mIdleTimer.isIdleTimerDisabled());
}

TEST_F(PowerManagerTest, ShutdownWhileAwakeAnnouncesOffBeforeItStopsListening)
{
    Drain();
    mPowerManager->Shutdown();
    EXPECT_FALSE(mPowerManager->IsKeepAwakeEnabled());
    EXPECT_EQ(Drain(), (States{false}));
    // No longer listening: the announcement is not applied by this power manager, and focus
    // changes pass it by.
    EXPECT_TRUE(mPlatform.mIdleTimer.isIdleTimerDisabled());
    mBus->MessageSend(Ids::kLifeCycleFocusGained, nullptr);
    EXPECT_FALSE(mPowerManager->IsKeepAwakeEnabled());
    // Deleted here and set to null, so TearDown does not shut it down a second time.
    DeleteObject(&mAllocator, mPowerManager);
    mPowerManager = nullptr;
}

TEST_F(PowerManagerTest, AnnouncementThatCannotBeMadeIsRetriedAtTheNextChange)
{
    Drain();
    mAllocator.SetRefuseAll(true);
    mPowerManager->SetKeepAwakeEnabled(false);
    mAllocator.SetRefuseAll(false);
    EXPECT_EQ(Drain(), States{});
    // The state is off already, so losing focus does not change it. The "off" still goes out,
    // because what counts is the last state successfully announced, which was "on".
    mBus->MessageSend(Ids::kLifeCycleFocusLost, nullptr);
    EXPECT_EQ(Drain(), (States{false}));
}

TEST_F(PowerManagerTest, KeepAwakeMessageWithoutARecordIsIgnored)
{
    Drain();
    mAnnounced.clear();
    // The fixture's own handler would read the missing record, so only the manager is left to
    // receive this message.
    mBus->RemoveHandler(this, Ids::kKeepAwakeChanged, Messaging::Server::kPriorityAny);
    mBus->MessageSend(Ids::kKeepAwakeChanged, nullptr);
    EXPECT_TRUE(mPlatform.mIdleTimer.isIdleTimerDisabled());
    // Put back so that TearDown finds the handler it removes.
    mBus->AddHandler(this, Ids::kKeepAwakeChanged, false, 0);
}

} // namespace
} // namespace Plarn
} // namespace Korv
