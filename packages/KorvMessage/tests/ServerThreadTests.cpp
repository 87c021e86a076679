// Posting from several threads while the bus is drained, and registrations changing on
// other threads while the main thread sends. Each test is bounded: a stuck bus fails after
// kHangLimit instead of hanging the run.

#include <KorvMessage/Server.h>

#include "TestAllocator.h"
#include "TestHandlers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace Korv::Messaging {
namespace {

using Testing::CountedHandler;
using Testing::CountedRecord;
using Testing::TestAllocator;

// Stresses a Server from several threads and then checks counters that outlive the objects being
// counted. Heap records and counted handlers write their references, dispatches and destruction
// into State objects owned by the test, so the results stay readable after the objects delete
// themselves. Two tests post while one or two threads drain the queue; the third adds and removes
// handlers while the main thread sends. The threads are joined before the states are read, so no
// count is still moving when it is checked.
constexpr auto kHangLimit = std::chrono::seconds(60);

// Message value: poster in the high half, sequence number in the low half.
constexpr uint32_t Encode(uint32_t poster, uint32_t sequence) {
    // Poster 2 with sequence 5 gives 0x00020005. A sequence must stay below 65536 or it would
    // spill into the poster bits; the largest case here posts 4000 per poster.
    return (poster << 16) | sequence;
}

// Faults are only counted during dispatch; the test compares the counters with zero once the drain
// is over.
class DrainHandler : public IHandler {
public:
    // Starting at -1 lets sequence 0 pass as later than anything seen before.
    explicit DrainHandler(uint32_t posters) : mLastPriorityZero(posters, -1) {}

    bool HandleMessage(uint32_t id, void* data) override {
        auto* record = static_cast<CountedRecord*>(static_cast<IMessageRC*>(data));
        ++record->GetState()->mDispatches;
        // A record is created with count 0, so a count below 1 here means that nobody holds a
        // reference during the dispatch.
        if (record->GetState()->mRefCount < 1)
            ++mDeadRecords;
        if (id == 0) {
            // Messages of priority 0 from one poster keep their posting order.
            const uint32_t poster = record->GetValue() >> 16;
            const int sequence = int(record->GetValue() & 0xFFFF);
            // Sequences must rise but need not be consecutive: urgent messages take 3, 7, 11 and
            // so on, so id 0 sees 0, 1, 2, 4. A repeated message is caught too, since an equal
            // sequence also fails.
            if (sequence <= mLastPriorityZero[poster])
                ++mOutOfOrder;
            mLastPriorityZero[poster] = sequence;
        }
        return true;
    }

    std::vector<int> mLastPriorityZero;  // per poster; touched by one drainer at a time
    std::atomic<int> mOutOfOrder{0};
    std::atomic<int> mDeadRecords{0};
};

struct PostCase {
    uint32_t mPosters;
    uint32_t mMessagesPerPoster;
};

TEST(ServerThreads, PostersAndAMainThreadDrain) {
    const PostCase cases[] = {{1, 4000}, {4, 2000}, {8, 1000}};
    for (const PostCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mPosters << " posters");
        TestAllocator allocator;
        Server server(&allocator);
        DrainHandler handler(c.mPosters);
        ASSERT_TRUE(server.AddHandler(&handler, 0, false, 0));
        ASSERT_TRUE(server.AddHandler(&handler, 1, false, 0));

        const uint32_t total = c.mPosters * c.mMessagesPerPoster;
        // One state per message, kept here because a record's destructor still writes to its
        // state.
        auto states = std::make_unique<CountedRecord::State[]>(total);
        std::atomic<uint32_t> postersDone{0};
        std::atomic<bool> start{false};
        std::vector<std::thread> posters;
        for (uint32_t p = 0; p < c.mPosters; ++p) {
            posters.emplace_back([&, p] {
                // The gate holds early posters back until every thread exists, so that their posts
                // overlap.
                while (!start)
                    std::this_thread::yield();
                for (uint32_t s = 0; s < c.mMessagesPerPoster; ++s) {
                    // Each poster owns its own slice of states: with 2000 messages each, poster 2
                    // and sequence 5 use index 4005.
                    auto* record = new CountedRecord(&states[p * c.mMessagesPerPoster + s],
                                                     Encode(p, s));
                    // Every fourth message is urgent (id 1); the rest are routine (id 0).
                    const bool urgent = s % 4 == 3;
                    // Urgent sequences 3, 7 and 11 get priorities 1, 2 and 3, and then the pattern
                    // repeats; routine messages all have priority 0.
                    server.MessagePost(urgent ? 1 : 0, record, urgent ? 1 + int32_t(s % 3) : 0);
                }
                ++postersDone;
            });
        }

        start = true;
        uint32_t dispatched = 0;
        const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
        // Both conditions matter: the queue can be empty while posters are still working, and
        // posters can be done while messages still wait.
        while (postersDone < c.mPosters || dispatched < total) {
            dispatched += server.ProcessQueue();
            if (std::chrono::steady_clock::now() > giveUp)
                break;
        }
        for (auto& t : posters)
            t.join();
        // After a timeout this picks up what the posters queued before they were joined, so the
        // total below reflects what was really lost.
        dispatched += server.ProcessQueue();

        EXPECT_EQ(dispatched, total);
        EXPECT_EQ(handler.mOutOfOrder, 0);
        EXPECT_EQ(handler.mDeadRecords, 0);
        uint32_t wrong = 0;
        for (uint32_t i = 0; i < total; ++i) {
            const auto& s = states[i];
            if (s.mDispatches != 1 || s.mReleases != 1 || s.mRefCount != 0 || !s.mDestroyed)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << "records not dispatched and released exactly once";
        // Shutdown comes before the live count because the server is still in scope there, and
        // before handler, declared later, is destroyed ahead of it.
        server.Shutdown();
        EXPECT_EQ(allocator.GetLiveCount(), 0u);
    }
}

// Two threads draining one bus still dispatch every message once.
TEST(ServerThreads, TwoDrainersShareTheQueue) {
    TestAllocator allocator;
    Server server(&allocator);
    CountedHandler::State handlerState;
    auto* handler = new CountedHandler(&handlerState);
    // The action can run on both draining threads, so it touches only the atomic counter of the
    // record it was given.
    handler->mAction = [](uint32_t, void* data) {
        ++static_cast<CountedRecord*>(static_cast<IMessageRC*>(data))->GetState()->mDispatches;
    };
    ASSERT_TRUE(server.AddHandler(handler, 7, true, 0));

    constexpr uint32_t kTotal = 6000;
    auto states = std::make_unique<CountedRecord::State[]>(kTotal);
    std::atomic<bool> posting{true};
    std::atomic<uint32_t> dispatched{0};
    const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
    // Both drainers add to the same total, so either may leave once the sum reaches kTotal, even
    // if it dispatched little itself.
    auto drain = [&] {
        while (posting || dispatched < kTotal) {
            dispatched += server.ProcessQueue();
            if (std::chrono::steady_clock::now() > giveUp)
                break;
        }
    };
    std::thread other(drain);
    std::thread poster([&] {
        // Priorities cycle through -2, -1, 0, 1 and 2, so negative ones are queued as well.
        for (uint32_t i = 0; i < kTotal; ++i)
            server.MessagePost(7, new CountedRecord(&states[i], i), int32_t(i % 5) - 2);
        posting = false;
    });
    drain();
    poster.join();
    other.join();

    EXPECT_EQ(dispatched, kTotal);
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < kTotal; ++i)
        if (states[i].mDispatches != 1 || states[i].mReleases != 1 || !states[i].mDestroyed)
            ++wrong;
    EXPECT_EQ(wrong, 0u);
    // The handler began with count 0 and the test took no reference, so this removal must drop the
    // last one and destroy it.
    EXPECT_TRUE(server.RemoveHandler(handler, 7, Server::kPriorityAny));
    EXPECT_TRUE(handlerState.mDestroyed);
    EXPECT_FALSE(handlerState.mCalledWhileDestroyed);
}

// Other threads add and remove counted handlers while the main thread sends: every handler
// is alive whenever it is called and every reference comes back.
TEST(ServerThreads, RegistrationsChangeWhileTheMainThreadSends) {
    TestAllocator allocator;
    constexpr int kThreads = 3;
    constexpr int kRounds = 2000;
    // Declared outside the inner block so that the states outlive the server and any reference it
    // still holds.
    CountedHandler::State states[kThreads];
    {
        Server server(&allocator);
        std::atomic<int> running{kThreads};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                auto* handler = new CountedHandler(&states[t]);
                // Without it, the first RemoveHandler could drop the last reference and delete the
                // handler that the next round registers again.
                handler->AddRef();  // this thread's reference
                for (int r = 0; r < kRounds; ++r) {
                    const uint32_t id = r % 2 ? 5 : Server::kMessageIdAll;
                    server.AddHandler(handler, id, true, t);
                    // Yielding leaves the handler registered a little longer for a send to reach
                    // it. Rounds 0 and 3 both yield, so this happens with either id.
                    if (r % 3 == 0)
                        std::this_thread::yield();
                    server.RemoveHandler(handler, id, Server::kPriorityAny);
                }
                // If a send still holds a reference, the handler is destroyed later, by whichever
                // thread releases last.
                handler->Release();
                --running;
            });
        }
        const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
        // The null data is harmless: these handlers have no action that would read it.
        while (running > 0 && std::chrono::steady_clock::now() < giveUp)
            server.MessageSend(5, nullptr);
        for (auto& t : threads)
            t.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(states[t].mDestroyed) << t;
        EXPECT_FALSE(states[t].mCalledWhileDestroyed) << t;
        EXPECT_EQ(states[t].mRefCount, 0) << t;
        EXPECT_EQ(states[t].mAddRefs, states[t].mReleases) << t;
    }
    EXPECT_EQ(allocator.GetLiveCount(), 0u);
}

}  // namespace
}  // namespace Korv::Messaging
