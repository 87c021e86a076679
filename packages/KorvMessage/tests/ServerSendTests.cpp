// Synchronous delivery: dispatch order, the all-messages id, targets, registrations and
// removals, and handlers that call back into the bus from inside HandleMessage.

#include <KorvMessage/Server.h>

#include "TestAllocator.h"
#include "TestHandlers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <new>

// The dispatch list moves to the heap through the global nothrow array operator; counting
// its calls shows when that happens. Only the bus uses this form in this program.
static std::atomic<int> gNothrowArrayAllocations{0};

// Replaces the global operator for the whole test program. It forwards to the throwing form, so
// the memory can be freed by the plain delete[] that the bus uses, and turns an exception into
// null, as callers of the nothrow form expect. The counter goes up before the attempt, so a failed
// allocation would be counted too.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++gNothrowArrayAllocations;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace Korv::Messaging {
namespace {

using Testing::CallLog;
using Testing::CountedHandler;
using Testing::LogHandler;
using Testing::Names;
using Testing::TestAllocator;

constexpr uint32_t kAll = Server::kMessageIdAll;

struct Registration {
    const char* mHandler;
    uint32_t mId;
    int32_t mPriority;
};

// A bus with named log handlers, created on first use.
class Fixture {
public:
    Fixture() : mServer(&mAllocator) {}

    // The same name yields the same handler for the life of the fixture, which lets a test
    // register, configure and remove it by name. The map owns the handlers through unique_ptr, so
    // adding more names does not move existing ones.
    LogHandler* Handler(const std::string& name) {
        auto& slot = mHandlers[name];
        if (!slot)
            slot = std::make_unique<LogHandler>(name, &mLog);
        return slot.get();
    }
    // Registers uncounted, because the fixture owns the handlers and the bus must not release
    // them. A failed ASSERT_TRUE leaves this function only; the calling test goes on.
    void Register(const std::vector<Registration>& registrations) {
        for (const Registration& r : registrations)
            ASSERT_TRUE(mServer.AddHandler(Handler(r.mHandler), r.mId, false, r.mPriority));
    }
    // The log is cleared first, so the result names only the calls made during this send,
    // including those from sends nested inside it. A handler's action must therefore use
    // mServer.MessageSend: calling Send from inside would wipe the outer send's log.
    std::vector<std::string> Send(uint32_t id, void* data = nullptr) {
        mLog.clear();
        mServer.MessageSend(id, data);
        return Names(mLog);
    }

    // The order of these members matters. The allocator is built before the server and destroyed
    // after it, since the server frees its memory through it in its destructor. The handlers go
    // first of all, which is allowed only because their registrations are uncounted, and they go
    // before the log they write to.
    TestAllocator mAllocator;
    Server mServer;
    CallLog mLog;
    std::map<std::string, std::unique_ptr<LogHandler>> mHandlers;
};

struct OrderCase {
    const char* mName;
    std::vector<Registration> mRegistrations;
    uint32_t mSentId;
    std::vector<std::string> mExpected;
};

TEST(ServerSend, DispatchOrder) {
    // Among equal priorities the newest registration is called first, the opposite of the message
    // queue, where ties keep posting order. In the second case A and C share -3 and C came later,
    // so the order is B (2), D (0), C, A.
    const OrderCase cases[] = {
        {"equal priorities: the later first; higher priority before both",
         {{"A", 5, 0}, {"B", 5, 0}, {"C", 5, 1}}, 5, {"C", "B", "A"}},
        {"negative priorities sort below zero",
         {{"A", 5, -3}, {"B", 5, 2}, {"C", 5, -3}, {"D", 5, 0}}, 5, {"B", "D", "C", "A"}},
        {"all-messages handlers come first, whatever the priorities",
         {{"A", 5, 100}, {"X", kAll, -100}}, 5, {"X", "A"}},
        {"a handler under both ids is called twice, the all-messages call first",
         {{"A", kAll, 0}, {"A", 5, 0}, {"B", 5, 1}}, 5, {"A", "B", "A"}},
        {"sending the all-messages id calls each of its handlers once",
         {{"A", kAll, 0}, {"B", kAll, 1}, {"C", 5, 0}}, kAll, {"B", "A"}},
        {"a second registration of one handler is a record of its own",
         {{"A", 5, 0}, {"A", 5, 0}}, 5, {"A", "A"}},
        {"handlers of other ids are not called", {{"A", 5, 0}, {"B", 6, 0}}, 6, {"B"}},
        {"an id without handlers reaches only the all-messages handlers",
         {{"X", kAll, 0}, {"A", 5, 0}}, 7, {"X"}},
        {"nobody registered", {}, 5, {}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.mName);
        Fixture f;
        f.Register(c.mRegistrations);
        EXPECT_EQ(f.Send(c.mSentId), c.mExpected);
    }
}

TEST(ServerSend, HandlersSeeTheIdAndDataWhateverTheyAnswer) {
    Fixture f;
    f.Register({{"A", 0x20006, 1}, {"B", 0x20006, 0}});
    // The result is set on A because it runs first, with priority 1 against 0; only then would
    // stopping on a false answer keep B from being called.
    f.Handler("A")->mResult = false;  // a false answer does not stop delivery
    int payload = 0;
    f.Send(0x20006, &payload);
    ASSERT_EQ(f.mLog.size(), 2u);
    for (const auto& call : f.mLog) {
        EXPECT_EQ(call.mId, 0x20006u);
        EXPECT_EQ(call.mpData, &payload);
    }
}

TEST(ServerSend, TargetBypassesEveryRegisteredHandler) {
    Fixture f;
    f.Register({{"X", kAll, 0}, {"A", 5, 0}});
    // The target writes to a log of its own, so an empty fixture log proves that neither the
    // all-messages handler nor the one registered for id 5 was called.
    CallLog targetLog;
    LogHandler target("T", &targetLog);
    int payload = 0;
    f.mServer.MessageSend(5, &payload, &target);
    EXPECT_TRUE(f.mLog.empty());
    ASSERT_EQ(targetLog.size(), 1u);
    EXPECT_EQ(targetLog[0].mId, 5u);
    EXPECT_EQ(targetLog[0].mpData, &payload);
}

struct RemoveCase {
    const char* mName;
    std::vector<Registration> mRegistrations;
    struct Removal {
        const char* mHandler;
        uint32_t mId;
        int32_t mPriority;
        bool mExpectedResult;
    };
    // Applied in order to one fixture, so a later removal sees the effect of the earlier ones.
    std::vector<Removal> mRemovals;
    std::vector<std::string> mExpectedAfter;  // what sending 5 reaches afterwards
};

TEST(ServerSend, RemoveHandler) {
    const int32_t any = Server::kPriorityAny;
    // In the first two cases the list is A (3), B (2), A (1). Any priority takes the first A met,
    // the one with 3, and leaves B, A; asking for exactly 1 passes over that A, takes the last,
    // and leaves A, B.
    const RemoveCase cases[] = {
        {"any priority removes the first registration in dispatch order",
         {{"A", 5, 1}, {"B", 5, 2}, {"A", 5, 3}}, {{"A", 5, any, true}}, {"B", "A"}},
        {"an exact priority removes only a registration of that priority",
         {{"A", 5, 1}, {"B", 5, 2}, {"A", 5, 3}}, {{"A", 5, 1, true}}, {"A", "B"}},
        {"a priority the handler was not registered with matches nothing",
         {{"A", 5, 1}, {"B", 5, 2}}, {{"A", 5, 2, false}}, {"B", "A"}},
        {"identical registrations go one per call",
         {{"A", 5, 0}, {"A", 5, 0}, {"B", 5, -1}},
         {{"A", 5, 0, true}},
         {"A", "B"}},
        {"then the second",
         {{"A", 5, 0}, {"A", 5, 0}, {"B", 5, -1}},
         {{"A", 5, 0, true}, {"A", 5, 0, true}, {"A", 5, 0, false}},
         {"B"}},
        {"an id without handlers", {{"A", 5, 0}}, {{"A", 6, any, false}}, {"A"}},
        {"a handler that is not registered", {{"A", 5, 0}}, {{"B", 5, any, false}}, {"A"}},
        {"an all-messages registration", {{"A", kAll, 0}, {"A", 5, 0}},
         {{"A", kAll, 0, true}}, {"A"}},
        {"the registration of another id stays", {{"A", 5, 0}, {"A", 6, 0}},
         {{"A", 6, 0, true}}, {"A"}},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.mName);
        Fixture f;
        f.Register(c.mRegistrations);
        for (const auto& r : c.mRemovals)
            EXPECT_EQ(f.mServer.RemoveHandler(f.Handler(r.mHandler), r.mId, r.mPriority),
                      r.mExpectedResult);
        EXPECT_EQ(f.Send(5), c.mExpectedAfter);
    }
}

TEST(ServerSend, AnIdHasAnEntryExactlyWhileItHasHandlers) {
    Fixture f;
    EXPECT_EQ(f.mAllocator.GetLiveCount("KorvMessage/List"), 0);
    f.Register({{"A", 5, 0}, {"B", 5, 0}, {"A", 6, 0}});
    // Three registrations under two ids count as 2, so this tag follows the lists and not the
    // handlers in them. The count below stays at 2 while B remains under id 5, drops to 1 when B
    // goes, and returns to 2 with C.
    EXPECT_EQ(f.mAllocator.GetLiveCount("KorvMessage/List"), 2);

    EXPECT_TRUE(f.mServer.RemoveHandler(f.Handler("A"), 5, 0));
    EXPECT_EQ(f.mAllocator.GetLiveCount("KorvMessage/List"), 2);
    EXPECT_TRUE(f.mServer.RemoveHandler(f.Handler("B"), 5, 0));
    EXPECT_EQ(f.mAllocator.GetLiveCount("KorvMessage/List"), 1);
    // The list of id 5 is already gone, so the lookup finds nothing and the removal reports false.
    EXPECT_FALSE(f.mServer.RemoveHandler(f.Handler("B"), 5, 0));

    // The id's next registration makes a fresh entry.
    f.Register({{"C", 5, 0}});
    EXPECT_EQ(f.Send(5), std::vector<std::string>{"C"});
    EXPECT_EQ(f.mAllocator.GetLiveCount("KorvMessage/List"), 2);
}

TEST(ServerSend, NullHandlerLeavesTheTableUnchanged) {
    Fixture f;
    EXPECT_FALSE(f.mServer.AddHandler(nullptr, 5, false, 0));
    EXPECT_FALSE(f.mServer.AddHandler(nullptr, 5, true, 0));
    // Null is rejected before the reference is taken and before any list is created, so the
    // counted variant does not call AddRef through a null pointer and the allocator is not asked
    // for anything.
    EXPECT_EQ(f.mAllocator.GetAllocCount(), 0u);
    EXPECT_TRUE(f.Send(5).empty());
    EXPECT_FALSE(f.mServer.RemoveHandler(nullptr, 5, Server::kPriorityAny));
}

TEST(ServerSend, ManyIdsEachReachTheirOwnHandlers) {
    Fixture f;
    constexpr uint32_t kIds = 600;
    // Distinct for each index because the index also sits above bit 16, while the low byte repeats
    // every 256: index 1 gives 0x20001 and index 257 gives 0x2020001. Lookup therefore has to tell
    // apart ids that share their low bits.
    auto idOf = [](uint32_t i) { return (i * 0x20000u) | (i & 0xFFu); };
    for (uint32_t i = 0; i < kIds; ++i)
        ASSERT_TRUE(f.mServer.AddHandler(f.Handler("H" + std::to_string(i)), idOf(i), false, 0));
    for (uint32_t i = 0; i < kIds; ++i)
        ASSERT_EQ(f.Send(idOf(i)), std::vector<std::string>{"H" + std::to_string(i)}) << i;
    // Removes the 300 even-numbered handlers. The sends that follow must reach the odd ones alone,
    // and 300 lists remain.
    for (uint32_t i = 0; i < kIds; i += 2)
        ASSERT_TRUE(f.mServer.RemoveHandler(f.Handler("H" + std::to_string(i)), idOf(i), 0));
    for (uint32_t i = 0; i < kIds; ++i)
        EXPECT_EQ(f.Send(idOf(i)).size(), i % 2 ? 1u : 0u) << i;
    EXPECT_EQ(f.mAllocator.GetLiveCount("KorvMessage/List"), int(kIds / 2));
}

// Up to 32 handlers of one send (both ids together) are dispatched from the stack; beyond,
// the list moves to a heap array that doubles whenever it fills.
TEST(ServerSend, DispatchListOverflowsToTheHeap) {
    struct Case {
        uint32_t mAllHandlers;
        uint32_t mOwnHandlers;
        int mExpectedHeapArrays;
    };
    // The total decides, not the split: 16 + 16 fits the stack array, 16 + 17 needs one heap array
    // of 64, and 32 + 32 fills that one exactly. 65 handlers need a second array of 128, and 300
    // go through 64, 128, 256 and 512, which makes four.
    const Case cases[] = {
        {0, 1, 0},  {0, 32, 0},  {16, 16, 0}, {0, 33, 1},
        {16, 17, 1}, {32, 32, 1}, {0, 65, 2},  {100, 200, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mAllHandlers << " + " << c.mOwnHandlers);
        Fixture f;
        std::vector<std::string> expected;
        // Registered with rising priorities, so dispatch order reverses registration order.
        for (uint32_t i = 0; i < c.mAllHandlers; ++i)
            f.Register({{("X" + std::to_string(i)).c_str(), kAll, int32_t(i)}});
        for (uint32_t i = 0; i < c.mOwnHandlers; ++i)
            f.Register({{("A" + std::to_string(i)).c_str(), 5, int32_t(i)}});
        // The test before the decrement lets an unsigned index count down to 0 and stop there; a
        // count of 0 gives no iteration at all.
        for (uint32_t i = c.mAllHandlers; i-- > 0;)
            expected.push_back("X" + std::to_string(i));
        for (uint32_t i = c.mOwnHandlers; i-- > 0;)
            expected.push_back("A" + std::to_string(i));

        // The counter is shared by the whole program and not reset, so each case looks at the
        // difference across its own send.
        const int before = gNothrowArrayAllocations;
        EXPECT_EQ(f.Send(5), expected);
        EXPECT_EQ(gNothrowArrayAllocations - before, c.mExpectedHeapArrays);
    }
}

TEST(ServerSend, CountedHandlersHoldOneReferencePerRegistration) {
    TestAllocator allocator;
    CountedHandler::State state;
    {
        Server server(&allocator);
        auto* handler = new CountedHandler(&state);
        ASSERT_TRUE(server.AddHandler(handler, 5, true, 0));
        ASSERT_TRUE(server.AddHandler(handler, 6, true, 0));
        ASSERT_TRUE(server.AddHandler(handler, kAll, true, 0));
        EXPECT_EQ(state.mRefCount, 3);

        // A send raises the count for the call and gives it back afterwards.
        server.MessageSend(5, nullptr);
        // Id 5 reaches two registrations of the one handler, its own and the all-messages one.
        // Each copied record takes a reference of its own, so the three AddRef calls from
        // registering become five.
        EXPECT_EQ(state.mCalls, 2);
        EXPECT_EQ(state.mRefCount, 3);
        EXPECT_EQ(state.mAddRefs, 5);

        EXPECT_TRUE(server.RemoveHandler(handler, 6, 0));
        EXPECT_EQ(state.mRefCount, 2);
        EXPECT_FALSE(state.mDestroyed);
    }
    // The destructor shuts down: the remaining registrations are released once each.
    EXPECT_TRUE(state.mDestroyed);
    EXPECT_EQ(state.mRefCount, 0);
    // Five references taken and five given back: two after the send, one by RemoveHandler and two
    // by the server's destructor.
    EXPECT_EQ(state.mReleases, state.mAddRefs);
    EXPECT_FALSE(state.mCalledWhileDestroyed);
    EXPECT_EQ(allocator.GetLiveCount(), 0u);
}

TEST(ServerSend, ShutdownReleasesEveryRegistrationOnce) {
    TestAllocator allocator;
    Server server(&allocator);
    CountedHandler::State counted;
    auto* handler = new CountedHandler(&counted);
    CallLog log;
    LogHandler plain("P", &log);
    ASSERT_TRUE(server.AddHandler(handler, 5, true, 0));
    ASSERT_TRUE(server.AddHandler(handler, 5, true, 1));
    ASSERT_TRUE(server.AddHandler(&plain, 5, false, 0));

    EXPECT_TRUE(server.Shutdown());
    EXPECT_TRUE(counted.mDestroyed);
    // Two registrations of one handler under the same id hold two references. The first release
    // leaves it alive and the second destroys it; the uncounted handler in the same list is not
    // released.
    EXPECT_EQ(counted.mReleases, 2);
    EXPECT_EQ(allocator.GetLiveCount(), 0u);

    server.MessageSend(5, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(server.RemoveHandler(&plain, 5, Server::kPriorityAny));
    // Shutting down again has nothing left to release.
    EXPECT_TRUE(server.Shutdown());
    EXPECT_EQ(counted.mReleases, 2);

    // The bus stays usable.
    ASSERT_TRUE(server.AddHandler(&plain, 5, false, 0));
    server.MessageSend(5, nullptr);
    EXPECT_EQ(log.size(), 1u);
}

// What handlers do to the bus from inside HandleMessage, during a send of id 5 to the
// handlers A (priority 2), B (1) and C (0). Each case lets A act once, then sends 5 a
// second time.
TEST(ServerSend, HandlersCallingBackIntoTheBus) {
    struct Case {
        const char* mName;
        std::function<void(Fixture&)> mActionOfA;
        std::vector<std::string> mFirstSend;
        std::vector<std::string> mSecondSend;
    };
    // The first expected list shows the copied dispatch list at work, the second shows the table
    // after the change. When A sends 5 again, the inner send takes a fresh copy and calls A, B and
    // C before the outer one goes on with B and C, which gives A, A, B, C, B, C.
    const Case cases[] = {
        {"adding a handler: it misses the message being dispatched",
         [](Fixture& f) { f.mServer.AddHandler(f.Handler("D"), 5, false, 5); },
         {"A", "B", "C"}, {"D", "A", "B", "C"}},
        {"adding an all-messages handler: the same",
         [](Fixture& f) { f.mServer.AddHandler(f.Handler("X"), kAll, false, 0); },
         {"A", "B", "C"}, {"X", "A", "B", "C"}},
        {"removing a later handler: it still receives this message",
         [](Fixture& f) { f.mServer.RemoveHandler(f.Handler("C"), 5, 0); },
         {"A", "B", "C"}, {"A", "B"}},
        {"removing itself",
         [](Fixture& f) { f.mServer.RemoveHandler(f.Handler("A"), 5, 2); },
         {"A", "B", "C"}, {"B", "C"}},
        {"removing every handler of the id: the entry goes, the dispatch goes on",
         [](Fixture& f) {
             for (const char* name : {"A", "B", "C"})
                 f.mServer.RemoveHandler(f.Handler(name), 5, Server::kPriorityAny);
         },
         {"A", "B", "C"}, {}},
        {"sending another message: delivered in full before the outer send goes on",
         [](Fixture& f) { f.mServer.MessageSend(6, nullptr); },
         {"A", "E", "F", "B", "C"}, {"A", "B", "C"}},
        {"sending the same id again",
         [](Fixture& f) { f.mServer.MessageSend(5, nullptr); },
         {"A", "A", "B", "C", "B", "C"}, {"A", "B", "C"}},
        {"posting: the message waits for the next drain",
         [](Fixture& f) { f.mServer.MessagePost(6, nullptr, 0); },
         {"A", "B", "C"}, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        Fixture f;
        f.Register({{"A", 5, 2}, {"B", 5, 1}, {"C", 5, 0}, {"E", 6, 1}, {"F", 6, 0}});
        bool acted = false;
        f.Handler("A")->mAction = [&](uint32_t id, void*) {
            if (id == 5 && !acted) {
                // Set before the action runs: in the case that sends 5 again, A is entered a
                // second time from inside its own action and would otherwise recurse without end.
                acted = true;
                c.mActionOfA(f);
            }
        };
        EXPECT_EQ(f.Send(5), c.mFirstSend);
        EXPECT_EQ(f.Send(5), c.mSecondSend);
    }
}

TEST(ServerSend, PostFromAHandlerIsDispatchedByTheNextDrain) {
    Fixture f;
    f.Register({{"A", 5, 0}, {"E", 6, 0}});
    f.Handler("A")->mAction = [&](uint32_t, void*) { f.mServer.MessagePost(6, nullptr, 0); };
    EXPECT_EQ(f.Send(5), std::vector<std::string>{"A"});
    // ProcessQueue is called directly and not through Send, so the A logged by the first send has
    // to be cleared by hand.
    f.mLog.clear();
    EXPECT_EQ(f.mServer.ProcessQueue(), 1u);
    EXPECT_EQ(Names(f.mLog), std::vector<std::string>{"E"});
}

// A counted handler removed during a dispatch, its table reference its last one, is kept
// alive by the dispatch's own reference until its call is over.
TEST(ServerSend, CountedHandlerRemovedDuringDispatchLivesThroughItsCall) {
    TestAllocator allocator;
    Server server(&allocator);
    CallLog log;
    LogHandler remover("R", &log);
    CountedHandler::State state;
    auto* counted = new CountedHandler(&state, &log, "C");
    ASSERT_TRUE(server.AddHandler(&remover, 5, false, 1));
    ASSERT_TRUE(server.AddHandler(counted, 5, true, 0));
    // The remover has priority 1 and runs before the counted handler at 0. By then the count is 2,
    // one from the registration and one from the dispatch copy. The removal brings it to 1, the
    // handler still gets its call, and the release after that call destroys it.
    remover.mAction = [&](uint32_t, void*) {
        EXPECT_TRUE(server.RemoveHandler(counted, 5, Server::kPriorityAny));
        EXPECT_FALSE(state.mDestroyed);
    };

    server.MessageSend(5, nullptr);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"R", "C"}));
    EXPECT_FALSE(state.mCalledWhileDestroyed);
    EXPECT_TRUE(state.mDestroyed);
    EXPECT_EQ(state.mRefCount, 0);
}

// Allocation failures at every step of a first registration leave no trace: no memory
// kept, no reference kept, nothing called.
TEST(ServerSend, AddHandlerWithoutMemoryFailsCleanly) {
    // Lets 0 to 5 allocations succeed before the rest fail. The loop does not depend on how many a
    // registration needs: each round checks whichever outcome AddHandler reported.
    for (int allowed = 0; allowed < 6; ++allowed) {
        SCOPED_TRACE(allowed);
        TestAllocator allocator;
        CountedHandler::State state;
        auto* handler = new CountedHandler(&state);
        handler->AddRef();  // the test's own reference
        {
            Server server(&allocator);
            allocator.FailAfter(allowed);
            const bool added = server.AddHandler(handler, 5, true, 0);
            allocator.FailAfter(-1);
            server.MessageSend(5, nullptr);
            if (added) {
                // The test's reference and the registration's; the one taken for the send has
                // already been given back.
                EXPECT_EQ(state.mRefCount, 2);
                EXPECT_EQ(state.mCalls, 1);
            } else {
                // AddHandler took its reference before trying to allocate, so being back at 1
                // shows that the failure path released it.
                EXPECT_EQ(state.mRefCount, 1);
                EXPECT_EQ(state.mCalls, 0);
                // No list and no list node is left behind (a grown bucket array may stay
                // with the table).
                EXPECT_EQ(allocator.GetLiveCount("KorvMessage/List"), 0);
                EXPECT_EQ(allocator.GetLiveCount(nullptr), 0);
                // A later attempt with memory works.
                EXPECT_TRUE(server.AddHandler(handler, 5, true, 0));
            }
        }
        // Holds for both outcomes, since a failed round registers again with memory available and
        // the server's destructor releases that registration. Only the test's own reference is
        // left.
        EXPECT_EQ(state.mRefCount, 1);
        EXPECT_EQ(allocator.GetLiveCount(), 0u);
        handler->Release();
    }
}

TEST(ServerSend, NullAllocatorRefusesWithoutCrashing) {
    // With no allocator nothing can be stored, so registering and posting report false. Sending,
    // draining and shutting down find an empty table and an empty queue and have nothing to free,
    // so they work as on any unused server.
    Server server(nullptr);
    CallLog log;
    LogHandler handler("A", &log);
    EXPECT_TRUE(server.Init());
    EXPECT_FALSE(server.AddHandler(&handler, 5, false, 0));
    server.MessageSend(5, nullptr);
    EXPECT_FALSE(server.MessagePost(5, nullptr, 0));
    EXPECT_EQ(server.ProcessQueue(), 0u);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(server.Shutdown());
}

}  // namespace
}  // namespace Korv::Messaging
