// The process context: the program's kind makes only what its owner makes and destroys it
// newest first; a test's kind makes a part on first use; views are never freed; the current
// context comes back when a test's own goes.

#include "zo/ProcessContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gDestroyed;

struct Record
{
    int value = 7;
};

template <int N>
struct Part
{
    ~Part() { gDestroyed.push_back("part " + std::to_string(N)); }
};

struct Stage
{
    int laps = 3;
};

// What it owns reaches it as it goes, as the screen factory's screens reach the factory.
struct ScreenOwner
{
    ~ScreenOwner();
};
bool gReachableWhileGoing = false;

constinit const zo::ProcessSlot<Record> kRecordSlot{"record", "main thread"};
constinit const zo::ProcessSlot<Part<1>> kFirstSlot{"first", "main thread"};
constinit const zo::ProcessSlot<Part<2>> kSecondSlot{"second", "main thread"};
constinit const zo::ProcessSlot<Part<3>> kThirdSlot{"third", "main thread"};
constinit const zo::ProcessViewSlot<Stage> kStageSlot{"stage", "main thread"};
constinit const zo::ProcessSlot<ScreenOwner> kScreenOwnerSlot{"owner", "main thread"};

ScreenOwner::~ScreenOwner()
{
    gReachableWhileGoing = zo::ProcessContext::GetCurrent().Find(kScreenOwnerSlot) == this;
}

TEST(ProcessContext, TheProgramsKindDestroysWhatItMadeNewestFirstAndMakesNothingOnItsOwn)
{
    gDestroyed.clear();
    Stage stage;
    {
        zo::ScopedProcessContext scoped(zo::ProcessContext::kOnlyWhatIsMade);
        zo::ProcessContext& context = scoped.Get();
        EXPECT_EQ(&zo::ProcessContext::GetCurrent(), &context);
        EXPECT_EQ(context.Get(kRecordSlot), nullptr); // nobody made it

        context.Make(kSecondSlot);
        context.Make(kFirstSlot);
        context.Adopt(kThirdSlot, std::make_unique<Part<3>>());
        EXPECT_EQ(context.GetOwnedPartNames(), (std::vector<const char*>{"second", "first", "third"}));
        context.Attach(kStageSlot, &stage);
        EXPECT_EQ(context.Find(kStageSlot), &stage);

        context.DestroyParts();
        EXPECT_EQ(gDestroyed, (std::vector<std::string>{"part 3", "part 1", "part 2"}));
        EXPECT_EQ(context.Get(kFirstSlot), nullptr); // not made again once destroyed
        // The view is its owner's: still there, and still alive.
        EXPECT_EQ(context.Find(kStageSlot), &stage);
        context.Detach(kStageSlot, &stage);
        EXPECT_EQ(context.Find(kStageSlot), nullptr);
    }
    EXPECT_EQ(stage.laps, 3);
}

TEST(ProcessContext, APartIsReachableWhileItsDestructorRunsAndNotAfter)
{
    zo::ScopedProcessContext scoped(zo::ProcessContext::kOnlyWhatIsMade);
    scoped.Get().Make(kScreenOwnerSlot);
    gReachableWhileGoing = false;
    scoped.Get().DestroyParts();
    EXPECT_TRUE(gReachableWhileGoing);
    EXPECT_EQ(scoped.Get().Find(kScreenOwnerSlot), nullptr);
}

TEST(ProcessContext, ATestsKindMakesAPartOnceOnFirstUseAndTheContextBeforeComesBack)
{
    zo::ProcessContext& before = zo::ProcessContext::GetCurrent();
    Record* outer = before.Get(kRecordSlot);
    ASSERT_NE(outer, nullptr);
    {
        zo::ScopedProcessContext own;
        Record* made = zo::ProcessContext::GetCurrent().Get(kRecordSlot);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, outer);
        EXPECT_EQ(zo::ProcessContext::GetCurrent().Get(kRecordSlot), made);

        auto swapped = std::make_unique<Record>();
        swapped->value = 11;
        std::unique_ptr<Record> old = own.Get().Swap(kRecordSlot, std::move(swapped));
        EXPECT_EQ(old.get(), made);
        EXPECT_EQ(zo::ProcessContext::GetCurrent().Get(kRecordSlot)->value, 11);
    }
    EXPECT_EQ(&zo::ProcessContext::GetCurrent(), &before);
    EXPECT_EQ(before.Get(kRecordSlot), outer);
}

} // namespace
