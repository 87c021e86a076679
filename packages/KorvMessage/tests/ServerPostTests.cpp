// Posted messages: queue order, draining, targets, record references and shutdown.

#include <KorvMessage/MessageQueue.h>
#include <KorvMessage/Server.h>

#include "TestAllocator.h"
#include "TestHandlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace Korv::Messaging {
namespace {

using Testing::CallLog;
using Testing::CountedHandler;
using Testing::CountedRecord;
using Testing::LogHandler;
using Testing::Names;
using Testing::TestAllocator;

// The bus turns an IMessageRC pointer into the void pointer, so the way back must pass through
// IMessageRC first; casting straight to CountedRecord could give a wrong address if that base does
// not sit at offset zero.
CountedRecord* RecordOf(void* data) {
    return static_cast<CountedRecord*>(static_cast<IMessageRC*>(data));
}

struct Post {
    uint32_t mId;
    int32_t mPriority;
};

TEST(ServerPost, QueueOrder) {
    struct Case {
        const char* mName;
        std::vector<Post> mPosts;
        std::vector<uint32_t> mExpectedIds;
    };
    // The fifth case takes the front walk: when id 4 (priority 5) arrives the queue holds 10, 5,
    // 1, and the walk passes 10 and 5 and links before 1. The sixth takes the back walk: id 4
    // (priority -5) meets 0, -5, -9, steps back over -9 and links after the -5. Priority 0 also
    // walks from the back.
    const Case cases[] = {
        {"0, 5, 0: the 5 first, then the zeros in the order posted",
         {{1, 0}, {2, 5}, {3, 0}}, {2, 1, 3}},
        {"equal priorities are first in first out", {{1, 0}, {2, 0}, {3, 0}}, {1, 2, 3}},
        {"rising priorities reverse", {{1, -1}, {2, 0}, {3, 1}, {4, 2}}, {4, 3, 2, 1}},
        {"a positive priority between others goes after its equals",
         {{1, 10}, {2, 5}, {3, 1}, {4, 5}, {5, 10}}, {1, 5, 2, 4, 3}},
        {"a negative priority between others goes after its equals",
         {{1, 0}, {2, -5}, {3, -9}, {4, -5}, {5, 0}}, {1, 5, 2, 4, 3}},
        {"a zero priority between others", {{1, 3}, {2, -3}, {3, 0}, {4, 0}}, {1, 3, 4, 2}},
        {"the most urgent goes to the front", {{1, 0}, {2, 0}, {3, 1}}, {3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        TestAllocator allocator;
        Server server(&allocator);
        std::vector<uint32_t> dispatched;
        CallLog log;
        // Registered uncounted and destroyed before the server, which is declared earlier. That
        // works because Shutdown does not touch the handler of an uncounted registration;
        // registering it as counted would make the server release a dead object.
        LogHandler all("X", &log);
        all.mAction = [&](uint32_t id, void*) { dispatched.push_back(id); };
        ASSERT_TRUE(server.AddHandler(&all, Server::kMessageIdAll, false, 0));
        for (const Post& p : c.mPosts)
            ASSERT_TRUE(server.MessagePost(p.mId, nullptr, p.mPriority));
        EXPECT_EQ(server.ProcessQueue(), c.mPosts.size());
        EXPECT_EQ(dispatched, c.mExpectedIds);
    }
}

// Whatever the priorities, the queue hands messages out as a stable sort by descending
// priority would order them: the front walk and the back walk agree.
TEST(ServerPost, QueueMatchesAStableSortByPriority) {
    // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(20240611u);
    for (int round = 0; round < 50; ++round) {
        TestAllocator allocator;
        MessageQueue queue(&allocator);
        std::vector<MessageQueue::Message> posted;
        // From 1 to 200 messages per round, with priorities from -4 to 4. Nine values over that
        // many messages produce plenty of ties, which is where first in first out order could
        // break, and both signs make both walks run.
        const int count = 1 + int(random() % 200);
        for (int i = 0; i < count; ++i) {
            MessageQueue::Message message;
            message.mId = uint32_t(i);
            message.mnPriority = int32_t(random() % 9) - 4;
            posted.push_back(message);
            ASSERT_TRUE(queue.InsertMessage(message));
        }
        // The comparison has to be strict: with >= two equal messages would each sort before the
        // other, which std::stable_sort does not allow.
        std::stable_sort(posted.begin(), posted.end(), [](const auto& a, const auto& b) {
            return a.mnPriority > b.mnPriority;
        });
        ASSERT_EQ(queue.GetSize(), uint32_t(count));
        for (const auto& expected : posted) {
            MessageQueue::Message message;
            ASSERT_TRUE(queue.PopFront(&message));
            ASSERT_EQ(message.mId, expected.mId) << "round " << round;
        }
        MessageQueue::Message message;
        EXPECT_FALSE(queue.PopFront(&message));
        EXPECT_TRUE(queue.IsEmpty());
        // Checked while the queue still exists, so the nodes must have been freed by PopFront and
        // not by the destructor.
        EXPECT_EQ(allocator.GetLiveCount(), 0u);
    }
}

TEST(ServerPost, EmptyQueueDispatchesNothing) {
    TestAllocator allocator;
    Server server(&allocator);
    EXPECT_EQ(server.ProcessQueue(), 0u);
}

// Messages posted while the queue drains, by its own handlers, go out in the same drain
// and are counted.
TEST(ServerPost, PostsFromHandlersAreDrainedInTheSameCall) {
    TestAllocator allocator;
    Server server(&allocator);
    CallLog log;
    LogHandler handler("A", &log);
    // One message posted from outside plus nine posted by the handler makes the ten that the drain
    // must report, with ids 100 to 109. The tenth call finds the counter at 0 and posts nothing,
    // which ends the drain.
    int remaining = 9;
    handler.mAction = [&](uint32_t id, void*) {
        if (remaining-- > 0)
            server.MessagePost(id + 1, nullptr, 0);
    };
    ASSERT_TRUE(server.AddHandler(&handler, Server::kMessageIdAll, false, 0));
    ASSERT_TRUE(server.MessagePost(100, nullptr, 0));
    EXPECT_EQ(server.ProcessQueue(), 10u);
    ASSERT_EQ(log.size(), 10u);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(log[i].mId, 100 + i);
    EXPECT_EQ(server.ProcessQueue(), 0u);
}

// A message posted during a drain takes its place by priority among those still queued.
TEST(ServerPost, PostDuringDrainIsOrderedAmongTheRest) {
    TestAllocator allocator;
    Server server(&allocator);
    std::vector<uint32_t> ids;
    CallLog log;
    LogHandler handler("A", &log);
    handler.mAction = [&](uint32_t id, void*) {
        ids.push_back(id);
        // Id 1 is already out of the queue at this point, leaving 2 and 3 at priority 0. The new
        // message has priority 1 and goes ahead of both. Without the id check every dispatch would
        // post another message and the drain would not end.
        if (id == 1)
            server.MessagePost(9, nullptr, 1);
    };
    ASSERT_TRUE(server.AddHandler(&handler, Server::kMessageIdAll, false, 0));
    for (uint32_t id : {1u, 2u, 3u})
        ASSERT_TRUE(server.MessagePost(id, nullptr, 0));
    EXPECT_EQ(server.ProcessQueue(), 4u);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 9, 2, 3}));
}

TEST(ServerPost, RecordIsTheDataAndIsFreedOnceAfterItsLastHandler) {
    TestAllocator allocator;
    Server server(&allocator);
    CountedRecord::State state;
    // A new record starts with no references, so the one taken by MessagePost is its only one and
    // the bus's release destroys it. The counters live in the separate State object and can still
    // be read after that.
    auto* record = new CountedRecord(&state, 42);

    std::vector<std::string> order;
    auto check = [&](const char* name) {
        // The name is captured by value because the parameter is gone once check returns; the
        // other captures refer to locals of the test, which outlive the drain.
        return [&, name](uint32_t, void* data) {
            order.push_back(name);
            ASSERT_EQ(RecordOf(data), record);
            EXPECT_FALSE(state.mDestroyed);
            EXPECT_EQ(state.mRefCount, 1);  // the bus's reference only
            EXPECT_EQ(RecordOf(data)->GetValue(), 42u);
        };
    };
    CallLog log;
    LogHandler all("X", &log), own("A", &log), other("B", &log);
    all.mAction = check("X");
    own.mAction = check("A");
    other.mAction = check("B");
    ASSERT_TRUE(server.AddHandler(&all, Server::kMessageIdAll, false, 0));
    ASSERT_TRUE(server.AddHandler(&own, 0x20005, false, 1));
    ASSERT_TRUE(server.AddHandler(&other, 0x20005, false, 0));

    ASSERT_TRUE(server.MessagePost(0x20005, record, 0));
    EXPECT_EQ(state.mRefCount, 1);
    EXPECT_EQ(server.ProcessQueue(), 1u);
    // The all-messages handler runs first, then the handlers of the id by falling priority, 1
    // before 0. One message with three handlers still counts as one in the result of ProcessQueue.
    EXPECT_EQ(order, (std::vector<std::string>{"X", "A", "B"}));
    EXPECT_TRUE(state.mDestroyed);
    EXPECT_EQ(state.mReleases, 1);
}

TEST(ServerPost, HandlerKeepingTheRecordTakesItsOwnReference) {
    TestAllocator allocator;
    Server server(&allocator);
    CountedRecord::State state;
    IMessageRC* kept = nullptr;
    CallLog log;
    LogHandler handler("A", &log);
    handler.mAction = [&](uint32_t, void* data) {
        kept = static_cast<IMessageRC*>(data);
        // Handlers get the record on the bus's reference, which goes away after the dispatch. The
        // count runs from 1 after the post to 2 here, back to 1 when the drain releases, and to 0
        // with the test's own Release.
        kept->AddRef();
    };
    ASSERT_TRUE(server.AddHandler(&handler, 5, false, 0));
    ASSERT_TRUE(server.MessagePost(5, new CountedRecord(&state), 0));
    EXPECT_EQ(server.ProcessQueue(), 1u);
    EXPECT_FALSE(state.mDestroyed);
    EXPECT_EQ(state.mRefCount, 1);
    kept->Release();
    EXPECT_TRUE(state.mDestroyed);
}

TEST(ServerPost, NullRecordReachesHandlersAsNullData) {
    TestAllocator allocator;
    Server server(&allocator);
    CallLog log;
    LogHandler handler("A", &log);
    ASSERT_TRUE(server.AddHandler(&handler, 16, false, 0));
    // A null record is legal: the bus checks the pointer before AddRef and Release, and the
    // message is still dispatched and counted.
    ASSERT_TRUE(server.MessagePost(16, nullptr, 0));
    EXPECT_EQ(server.ProcessQueue(), 1u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].mpData, nullptr);
}

TEST(ServerPost, TargetAloneReceivesItsMessageAndIsReleasedAfter) {
    TestAllocator allocator;
    Server server(&allocator);
    CallLog log;
    LogHandler all("X", &log), own("A", &log);
    ASSERT_TRUE(server.AddHandler(&all, Server::kMessageIdAll, false, 0));
    ASSERT_TRUE(server.AddHandler(&own, 5, false, 0));

    CountedHandler::State targetState;
    auto* target = new CountedHandler(&targetState, &log, "T");
    // Without this reference the release after the dispatch would be the last one and destroy the
    // target before the checks. The count goes 1 here, 2 while the message is queued, and 1 again
    // after the drain.
    target->AddRef();  // the test's own reference
    CountedRecord::State recordState;
    auto* record = new CountedRecord(&recordState);

    ASSERT_TRUE(server.MessagePost(5, record, 0, target));
    EXPECT_EQ(targetState.mRefCount, 2);
    EXPECT_EQ(server.ProcessQueue(), 1u);
    ASSERT_EQ(Names(log), std::vector<std::string>{"T"});
    // The log holds the address of the IMessageRC part of the record, so the expected pointer is
    // converted to that type before the two are compared as void pointers.
    EXPECT_EQ(log[0].mpData, static_cast<IMessageRC*>(record));
    EXPECT_EQ(targetState.mRefCount, 1);
    EXPECT_TRUE(recordState.mDestroyed);
    EXPECT_EQ(recordState.mReleases, 1);
    target->Release();
    EXPECT_TRUE(targetState.mDestroyed);
}

// A posted message dispatched normally and one cut off by Shutdown cost the same: one
// reference taken and one given back, for the record and for the target.
TEST(ServerPost, ShutdownReleasesQueuedMessagesOnceWithoutDispatching) {
    TestAllocator allocator;
    CallLog log;
    LogHandler handler("A", &log);
    constexpr int kMessages = 5;
    CountedRecord::State records[kMessages];
    CountedHandler::State targets[kMessages];
    {
        // The inner scope makes the destructor shut down a second time after the explicit call;
        // the checks below the scope show that this released nothing again.
        Server server(&allocator);
        ASSERT_TRUE(server.AddHandler(&handler, Server::kMessageIdAll, false, 0));
        for (int i = 0; i < kMessages; ++i) {
            // Messages 1 and 3 get a target, while 0, 2 and 4 would go to the registered handler.
            // The priorities run from -2 to 2, so each post goes to the front of the queue.
            IHandlerRC* target = i % 2 ? new CountedHandler(&targets[i], &log, "T") : nullptr;
            ASSERT_TRUE(server.MessagePost(uint32_t(i), new CountedRecord(&records[i]), i - 2,
                                           target));
        }
        EXPECT_TRUE(server.Shutdown());
        for (int i = 0; i < kMessages; ++i) {
            EXPECT_TRUE(records[i].mDestroyed) << i;
            EXPECT_EQ(records[i].mReleases, 1) << i;
            EXPECT_EQ(targets[i].mReleases, i % 2) << i;
            EXPECT_EQ(targets[i].mDestroyed, i % 2 == 1) << i;
        }
        // The server is still alive here, so Shutdown itself must have given back the queue nodes,
        // the handler list and the table's buckets.
        EXPECT_EQ(allocator.GetLiveCount(), 0u);
        EXPECT_EQ(server.ProcessQueue(), 0u);
    }
    EXPECT_TRUE(log.empty());
    for (int i = 0; i < kMessages; ++i) {
        EXPECT_EQ(records[i].mReleases, 1) << i;
        EXPECT_EQ(targets[i].mCalls, 0) << i;
    }
}

TEST(ServerPost, DestructorReleasesWhatIsStillQueued) {
    TestAllocator allocator;
    CountedRecord::State state;
    {
        // Shutdown is not called explicitly. The queue's destructor would free the node but not
        // release the record, so the single release counted below has to come from the server's
        // destructor.
        Server server(&allocator);
        ASSERT_TRUE(server.MessagePost(1, new CountedRecord(&state), 0));
    }
    EXPECT_TRUE(state.mDestroyed);
    EXPECT_EQ(state.mReleases, 1);
    EXPECT_EQ(allocator.GetLiveCount(), 0u);
}

// A post that cannot get a queue node gives back the references it took, which frees a
// record nobody else holds, and says so.
TEST(ServerPost, PostWithoutMemoryGivesTheReferencesBack) {
    TestAllocator allocator;
    Server server(&allocator);
    CountedRecord::State recordState;
    CountedHandler::State targetState;
    auto* target = new CountedHandler(&targetState);
    target->AddRef();
    // Every allocation fails from here until the limit is lifted with -1, so the queue node cannot
    // be made. The record goes from 0 to 1 and back to 0, which destroys it; the target returns to
    // the test's own reference.
    allocator.FailAfter(0);
    EXPECT_FALSE(server.MessagePost(5, new CountedRecord(&recordState), 0, target));
    allocator.FailAfter(-1);
    EXPECT_TRUE(recordState.mDestroyed);
    EXPECT_EQ(recordState.mReleases, 1);
    EXPECT_EQ(targetState.mRefCount, 1);
    EXPECT_EQ(targetState.mCalls, 0);
    EXPECT_EQ(server.ProcessQueue(), 0u);
    target->Release();
}

}  // namespace
}  // namespace Korv::Messaging
