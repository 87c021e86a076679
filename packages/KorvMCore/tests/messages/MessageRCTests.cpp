// The records' life cycle: made from a core allocator with no reference, freed through it
// exactly once when the last reference goes, also when posted through the bus and when
// dispatched on another thread than the one that posted.

#include <KorvMCore/Message.h>
#include <KorvMessage/IHandler.h>
#include <KorvMessage/Server.h>

#include "TestAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace Korv::Plarn {
namespace {

using Testing::TestAllocator;

// Needs an allocator with no live blocks, since it expects exactly one after creation. It leaves
// none behind, so one allocator can serve a row of calls.
template <typename T>
void CheckFreshRecord(TestAllocator& allocator) {
    // Names the record type in a failure, as the same lines run for every type.
    SCOPED_TRACE(typeid(T).name());
    T* record = CreateMessage<T>(&allocator);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(allocator.GetLastAlign(), 8u);
    // Creation gives no reference. Whoever wants to free an unposted record must first take one.
    EXPECT_EQ(record->GetRefCount(), 0);
    EXPECT_EQ(record->GetAllocator(), &allocator);
    EXPECT_EQ(record->GetSourceType(), MessageRC::kSourceTypeNone);
    EXPECT_EQ(record->GetSourceIndex(), 0u);
    EXPECT_EQ(allocator.GetLiveCount(), 1u);
    // Takes the count from 0 to 1 and back to 0, and it is this return to 0 that frees the record.
    record->AddRef();
    record->Release();
    EXPECT_EQ(allocator.GetLiveCount(), 0u);
    // The pointer given back must be the very one the allocator handed out, otherwise it counts as
    // a bad free.
    EXPECT_EQ(allocator.GetBadFreeCount(), 0);
}

TEST(MessageRC, EveryRecordStartsEmptyAndFreesItselfWhereItCameFrom) {
    TestAllocator allocator;
    CheckFreshRecord<Message>(allocator);
    CheckFreshRecord<MessageKeyChar>(allocator);
    CheckFreshRecord<MessageLocation>(allocator);
    CheckFreshRecord<MessageOrientation>(allocator);
    CheckFreshRecord<MessagePointer>(allocator);
    CheckFreshRecord<MessageToggle>(allocator);
    CheckFreshRecord<MessageKeyboardVisibilityChangingState>(allocator);
    CheckFreshRecord<MessageNotification>(allocator);
    CheckFreshRecord<MessageCoord2i>(allocator);
    CheckFreshRecord<MessageCoord3f>(allocator);
}

// AddRef and Release return the count after the change, here 1, 2, 1, 0. The block must still be
// live at 1 and be gone at 0.
TEST(MessageRC, FreedWhenTheLastReferenceGoes) {
    TestAllocator allocator;
    auto* record = CreateMessage<MessagePointer>(&allocator, "test/pointer");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->AddRef(), 1);
    EXPECT_EQ(record->AddRef(), 2);
    EXPECT_EQ(record->Release(), 1);
    EXPECT_EQ(allocator.GetLiveCount("test/pointer"), 1u);
    EXPECT_EQ(record->Release(), 0);
    EXPECT_EQ(allocator.GetLiveCount("test/pointer"), 0u);
    EXPECT_EQ(allocator.GetBadFreeCount(), 0);
}

// A record whose destructor takes and drops a reference to itself (as a record handing
// itself to a last listener would) is still destroyed and freed only once.
class SelfReferencingRecord : public MessageRC {
public:
    explicit SelfReferencingRecord(Allocator::ICoreAllocator* allocator)
        : MessageRC(allocator) {}
    // The pair raises the count and brings it back down while the object is being destroyed. If
    // that Release were taken for the last one again, destruction would start a second time and
    // the counter would pass 1.
    ~SelfReferencingRecord() override {
        ++sDestructions;
        AddRef();
        Release();
    }
    // Static, because the record itself is gone when the test reads the number.
    static inline int sDestructions = 0;
};

TEST(MessageRC, ReferencesTakenWhileDyingDoNotFreeTwice) {
    TestAllocator allocator;
    // The counter outlives a single run of the test, so it is reset before use.
    SelfReferencingRecord::sDestructions = 0;
    auto* record = CreateMessage<SelfReferencingRecord>(&allocator);
    ASSERT_NE(record, nullptr);
    record->AddRef();
    EXPECT_EQ(record->Release(), 0);
    EXPECT_EQ(SelfReferencingRecord::sDestructions, 1);
    EXPECT_EQ(allocator.GetLiveCount(), 0u);
    EXPECT_EQ(allocator.GetBadFreeCount(), 0);
}

// Both a failing allocator and a missing one give null instead of a half-made record, so callers
// must check the result before they fill it.
TEST(MessageRC, CreationWithoutMemoryGivesNull) {
    TestAllocator allocator;
    allocator.SetFail(true);
    EXPECT_EQ(CreateMessage<MessageCoord3f>(&allocator), nullptr);
    EXPECT_EQ(CreateMessage<MessageNotification>(nullptr), nullptr);
}

TEST(MessageRC, SourceOfTheSender) {
    TestAllocator allocator;
    auto* record = CreateMessage<MessageCoord2i>(&allocator);
    ASSERT_NE(record, nullptr);
    record->SetSource(400, 1);
    EXPECT_EQ(record->GetSourceType(), 400);
    EXPECT_EQ(record->GetSourceIndex(), 1u);
    // The record was never posted and has no reference yet, so this pair is what frees it.
    record->AddRef();
    record->Release();
}

TEST(MessageNotification, TextIsCopiedAndFreedWithTheRecord) {
    TestAllocator allocator;
    const std::string textTag = "KorvMCore::MessageNotification::mText";
    auto* record = CreateMessage<MessageNotification>(&allocator);
    ASSERT_NE(record, nullptr);
    // A record without text gives an empty string and not null, so readers can use the result
    // directly.
    EXPECT_STREQ(record->GetText(), "");
    EXPECT_EQ(record->mNumber, 0);

    char url[] = "velmor://race?track=3";
    ASSERT_TRUE(record->SetText(url));
    url[0] = 'X';  // the record holds its own copy
    EXPECT_STREQ(record->GetText(), "velmor://race?track=3");
    EXPECT_EQ(record->GetTextLength(), 21u);
    EXPECT_EQ(allocator.GetLiveCount(textTag), 1u);

    // Without memory, the text held stays.
    allocator.SetFail(true);
    // The new block has to be obtained before the old one is let go, or a failed call would lose
    // the text already held.
    EXPECT_FALSE(record->SetText("0badc0de"));
    allocator.SetFail(false);
    EXPECT_STREQ(record->GetText(), "velmor://race?track=3");

    ASSERT_TRUE(record->SetText("0badc0de"));
    EXPECT_STREQ(record->GetText(), "0badc0de");
    // Still one block: replacing the text frees the one before it.
    EXPECT_EQ(allocator.GetLiveCount(textTag), 1u);
    // Null clears the text. It succeeds and leaves no block, not even one for an empty string.
    ASSERT_TRUE(record->SetText(nullptr));
    EXPECT_STREQ(record->GetText(), "");
    EXPECT_EQ(record->GetTextLength(), 0u);
    EXPECT_EQ(allocator.GetLiveCount(textTag), 0u);

    // Text is left in place on purpose, so the record's end has to free two blocks, its own and
    // the text's.
    ASSERT_TRUE(record->SetText("token"));
    record->AddRef();
    record->Release();
    EXPECT_EQ(allocator.GetLiveCount(), 0u);
    EXPECT_EQ(allocator.GetBadFreeCount(), 0);
}

// Runs a function for each message and reports it as handled. Returning true does not keep the
// message from later handlers, as the dispatch to three of them below shows.
class FunctionHandler : public Messaging::IHandler {
public:
    explicit FunctionHandler(std::function<void(uint32_t, void*)> f) : mFunction(std::move(f)) {}
    bool HandleMessage(uint32_t id, void* data) override {
        mFunction(id, data);
        return true;
    }

private:
    std::function<void(uint32_t, void*)> mFunction;
};

// Posted once and kept by nobody, a record is freed exactly once, after the last handler of
// its dispatch returned.
TEST(MessageRC, PostedRecordIsFreedAfterItsLastHandler) {
    // Records and the bus have separate allocators, so the bus's own blocks don't disturb the
    // count of live records.
    TestAllocator recordAllocator;
    TestAllocator busAllocator;
    Messaging::Server bus(&busAllocator);
    std::vector<std::string> seen;
    auto reader = [&](const char* name) {
        // The name is captured by value because it is a parameter of the outer function, which has
        // returned by the time a message arrives. The rest are the test's locals and outlive the
        // bus calls.
        return [&, name](uint32_t id, void* data) {
            auto* sample = MessageRC::FromData<MessageCoord3f>(data);
            EXPECT_EQ(id, MessageIds::kRawAcceleration);
            EXPECT_EQ(sample->mY, -0.5f);
            // The one reference belongs to the bus, which holds it until the last handler has
            // returned.
            EXPECT_EQ(sample->GetRefCount(), 1);
            EXPECT_EQ(recordAllocator.GetLiveCount(), 1u);
            seen.push_back(name);
        };
    };
    FunctionHandler all(reader("all")), first(reader("first")), second(reader("second"));
    ASSERT_TRUE(bus.AddHandler(&all, MessageIds::kAll, false, 0));
    ASSERT_TRUE(bus.AddHandler(&first, MessageIds::kRawAcceleration, false, 0));
    ASSERT_TRUE(bus.AddHandler(&second, MessageIds::kRawAcceleration, false, 0));

    auto* sample = CreateMessage<MessageCoord3f>(&recordAllocator);
    ASSERT_NE(sample, nullptr);
    sample->mX = 0.25f;
    sample->mY = -0.5f;
    sample->mZ = 1.0f;
    // The record goes in with a count of 0. Posting takes the reference that keeps it alive in the
    // queue, so the sender has nothing to release.
    ASSERT_TRUE(bus.MessagePost(MessageIds::kRawAcceleration, sample, 0));
    EXPECT_EQ(recordAllocator.GetLiveCount(), 1u);
    // Counts messages, not handler calls: one message went to three handlers.
    EXPECT_EQ(bus.ProcessQueue(), 1u);
    // The handler for every message comes first. Of the two added under the same id with equal
    // arguments, the later one is called first.
    EXPECT_EQ(seen, (std::vector<std::string>{"all", "second", "first"}));
    EXPECT_EQ(recordAllocator.GetLiveCount(), 0u);
    EXPECT_EQ(recordAllocator.GetBadFreeCount(), 0);
}

TEST(MessageRC, HandlerKeepingARecordHoldsItPastTheDispatch) {
    TestAllocator allocator;
    Messaging::Server bus(&allocator);
    MessageToggle* kept = nullptr;
    FunctionHandler keeper([&](uint32_t, void* data) {
        kept = MessageRC::FromData<MessageToggle>(data);
        // The reference must be taken before the handler returns. Without it the bus would drop
        // the last one after the dispatch and leave the kept pointer dangling.
        kept->AddRef();
    });
    ASSERT_TRUE(bus.AddHandler(&keeper, MessageIds::kKeepAwakeChanged, false, 0));
    auto* toggle = CreateMessage<MessageToggle>(&allocator, "test/toggle");
    ASSERT_NE(toggle, nullptr);
    toggle->mValue = true;
    ASSERT_TRUE(bus.MessagePost(MessageIds::kKeepAwakeChanged, toggle, 0));
    bus.ProcessQueue();
    // The handler receives the posted record itself, not a copy.
    ASSERT_EQ(kept, toggle);
    EXPECT_EQ(allocator.GetLiveCount("test/toggle"), 1u);
    EXPECT_TRUE(kept->mValue);
    kept->Release();
    EXPECT_EQ(allocator.GetLiveCount("test/toggle"), 0u);
}

// Made and posted on a sensor thread, dispatched and freed on the draining thread.
TEST(MessageRC, RecordsPostedFromAnotherThreadAreFreedByTheDrain) {
    TestAllocator recordAllocator;
    TestAllocator busAllocator;
    Messaging::Server bus(&busAllocator);
    std::atomic<int> samples{0};
    FunctionHandler handler([&](uint32_t, void* data) {
        if (MessageRC::FromData<MessageCoord3f>(data)->mZ == 1.0f)
            ++samples;
    });
    ASSERT_TRUE(bus.AddHandler(&handler, MessageIds::kRawAcceleration, false, 0));

    constexpr int kSamples = 3000;
    std::atomic<bool> done{false};
    std::thread sensor([&] {
        for (int i = 0; i < kSamples; ++i) {
            auto* sample = CreateMessage<MessageCoord3f>(&recordAllocator);
            // The record is filled in before posting. Afterwards the draining thread may free it
            // at any moment, so the sensor must not touch it again.
            sample->mZ = 1.0f;
            bus.MessagePost(MessageIds::kRawAcceleration, sample, 0);
        }
        // Set only after the last post, which is what lets the loop below treat it as a sign that
        // the queue is complete.
        done = true;
    });
    int dispatched = 0;
    for (;;) {
        // Once the sensor is done, everything it posted is queued: one more drain gets it.
        const bool finished = done;
        // The flag is read before this drain. If it were read afterwards, a record posted between
        // the two would stay in the queue when the loop ended.
        dispatched += int(bus.ProcessQueue());
        if (finished)
            break;
    }
    sensor.join();
    // The first number counts messages taken off the queue, the second those whose value arrived
    // intact. Both must reach 3000.
    EXPECT_EQ(dispatched, kSamples);
    EXPECT_EQ(samples, kSamples);
    EXPECT_EQ(recordAllocator.GetLiveCount(), 0u);
    EXPECT_EQ(recordAllocator.GetBadFreeCount(), 0);
}

}  // namespace
}  // namespace Korv::Plarn
