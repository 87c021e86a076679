/*
 * Checks the helper table's order, growth, tracer hand-out, enabling, lifetime and failure
 * handling. Most tests build helpers first and a table of their own second, so that the table is
 * destroyed before the helpers it lists. Constructing a helper also registers it with the
 * process-wide table, so a new helper may already have a tracer that the test's own table did not
 * give it.
 */
#include <KorvTrace/Trace.h>
#include <KorvTrace/TraceHelperTable.h>

#include "TraceTestSupport.h"

#include <memory>
#include <vector>

using namespace Korv::Trace;
using TraceTest::RecordingAllocator;
using TraceTest::RecordingTracer;

namespace {

const ReportingLocation kTableHere{"table.cpp", 7, "Table"};

// A table of the test's own, released at the end of the scope. The helpers it lists must
// outlive it: it detaches them when it goes.
struct OwnTable
{
    // A new table has a count of 0; this AddRef makes the scope its owner.
    OwnTable() : mpTable(CreateDefaultTraceHelperTable(nullptr)) { mpTable->AddRef(); }
    ~OwnTable() { mpTable->Release(); }
    TraceHelperTable* operator->() const { return mpTable; }
    TraceHelperTable* mpTable;
};

// Each helper sits in its own allocation, so the addresses stored by a table stay valid while the
// vector grows or is moved.
std::vector<std::unique_ptr<TraceHelper>> MakeHelpers(size_t count)
{
    std::vector<std::unique_ptr<TraceHelper>> helpers;
    for (size_t i = 0; i < count; ++i)
        helpers.push_back(std::make_unique<TraceHelper>(kTraceTypeTrace, "Many", 0, kTableHere));
    return helpers;
}

} // namespace

TEST(TraceHelperTable, KeepsEveryHelperInOrderAcrossGrowthAndRemoval)
{
    // One more than the initial capacity of 4096, so the last registration forces a single
    // doubling to 8192.
    auto helpers = MakeHelpers(4097);
    OwnTable table;
    for (size_t i = 0; i < helpers.size(); ++i)
    {
        ASSERT_TRUE(table->RegisterHelper(*helpers[i]));
        if (i == 0)
        {
            // The whole initial capacity is there after the first registration.
            EXPECT_EQ(table->GetHelperCapacity(), 4096u);
        }
    }
    EXPECT_EQ(table->GetHelperCapacity(), 8192u);
    ASSERT_EQ(table->GetHelperCount(), 4097u);
    for (size_t i = 0; i < helpers.size(); ++i)
        ASSERT_EQ(table->GetHelper(i), helpers[i].get()) << i;

    EXPECT_TRUE(table->UnregisterHelper(*helpers[2048]));
    ASSERT_EQ(table->GetHelperCount(), 4096u);
    // Entries before the gap keep their index and later ones move down by one: index 2047 still
    // gives helper 2047, index 2048 now gives helper 2049.
    for (size_t i = 0; i < 4096; ++i)
        ASSERT_EQ(table->GetHelper(i), helpers[i < 2048 ? i : i + 1].get()) << i;
    // With 4096 entries left the last index is 4095, so this one is just past the end.
    EXPECT_EQ(table->GetHelper(4096), nullptr);

    // A second removal of the same helper finds nothing.
    EXPECT_FALSE(table->UnregisterHelper(*helpers[2048]));
    EXPECT_EQ(table->GetHelperCount(), 4096u);
}

TEST(TraceHelperTable, OnlyTheFirstOfTwinRegistrationsIsRemoved)
{
    auto helpers = MakeHelpers(3);
    OwnTable table;
    table->RegisterHelper(*helpers[0]);
    table->RegisterHelper(*helpers[1]);
    table->RegisterHelper(*helpers[0]);
    table->RegisterHelper(*helpers[2]);
    // The list is 0, 1, 0, 2 before this call and 1, 0, 2 after it: the first match goes and the
    // second stays in its place.
    EXPECT_TRUE(table->UnregisterHelper(*helpers[0]));
    ASSERT_EQ(table->GetHelperCount(), 3u);
    EXPECT_EQ(table->GetHelper(0), helpers[1].get());
    EXPECT_EQ(table->GetHelper(1), helpers[0].get());
    EXPECT_EQ(table->GetHelper(2), helpers[2].get());
}

TEST(TraceHelperTable, HandsItsTracerToHelpersAndTakesItBackOnRemoval)
{
    RecordingTracer tracer;
    auto helpers = MakeHelpers(3);
    OwnTable table;
    table->RegisterHelper(*helpers[0]);
    table->UpdateTracer(&tracer);
    EXPECT_EQ(helpers[0]->GetTracer(), &tracer);

    // Registered later: given the current tracer at once.
    table->RegisterHelper(*helpers[1]);
    EXPECT_EQ(helpers[1]->GetTracer(), &tracer);

    // UpdateTracer() hands the stored tracer out again.
    helpers[0]->UpdateTracer(nullptr);
    table->UpdateTracer();
    EXPECT_EQ(helpers[0]->GetTracer(), &tracer);
    // Compared with this tracer and not with null, because the helper was never registered here
    // but may hold the process-wide table's tracer.
    EXPECT_NE(helpers[2]->GetTracer(), &tracer);

    table->UnregisterHelper(*helpers[1]);
    EXPECT_EQ(helpers[1]->GetTracer(), nullptr);
    // Removal assigns a null tracer, and that still counts as an assignment.
    EXPECT_TRUE(helpers[1]->IsTracerAssigned());
}

TEST(TraceHelperTable, SetAllEnabledReachesEveryRegisteredHelper)
{
    auto helpers = MakeHelpers(3);
    OwnTable table;
    table->RegisterHelper(*helpers[0]);
    table->RegisterHelper(*helpers[1]);
    table->SetAllEnabled(false);
    EXPECT_FALSE(helpers[0]->IsEnabled());
    EXPECT_FALSE(helpers[1]->IsEnabled());
    // Not registered with this table, so the switch passes it by.
    EXPECT_TRUE(helpers[2]->IsEnabled());
    table->SetAllEnabled(true);
    EXPECT_TRUE(helpers[0]->IsEnabled());
}

TEST(TraceHelperTable, DestroyingTheTableDetachesItsHelpers)
{
    RecordingTracer tracer;
    // Made outside the inner scope so that the helpers can still be examined after the table is
    // gone.
    auto helpers = MakeHelpers(2);
    {
        OwnTable table;
        table->UpdateTracer(&tracer);
        table->RegisterHelper(*helpers[0]);
        table->RegisterHelper(*helpers[1]);
    }
    EXPECT_EQ(helpers[0]->GetTracer(), nullptr);
    EXPECT_EQ(helpers[1]->GetTracer(), nullptr);
}

TEST(TraceHelperTable, LivesInItsAllocatorUntilTheLastRelease)
{
    RecordingAllocator allocator;
    TraceHelperTable* table = CreateDefaultTraceHelperTable(&allocator);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(allocator.LiveBlocks("KorvTrace/TraceHelperTable"), 1u);
    EXPECT_EQ(table->AddRef(), 1);
    EXPECT_EQ(table->AddRef(), 2);
    EXPECT_EQ(table->Release(), 1);
    EXPECT_EQ(allocator.LiveBlocks("KorvTrace/TraceHelperTable"), 1u);
    EXPECT_EQ(table->Release(), 0);
    // The block disappears with the release that brings the count to 0, not with the one before
    // it.
    EXPECT_EQ(allocator.LiveBlocks("KorvTrace/TraceHelperTable"), 0u);
}

TEST(TraceHelperTable, ARegistrationWithoutRoomFailsAndLeavesTheHelperAlone)
{
    auto helpers = MakeHelpers(1);
    OwnTable table;
    RecordingTracer tracer;
    table->UpdateTracer(&tracer);
    // Clears any tracer received at construction. The null found at the end then shows that the
    // failed registration never handed out the table's tracer.
    helpers[0]->UpdateTracer(nullptr);
    // The table's array comes from the library allocator and is not allocated before the first
    // registration, so this makes exactly that step fail.
    TraceTest::LibraryAllocator().SetFail(true);
    const bool registered = table->RegisterHelper(*helpers[0]);
    // Switched back at once because this allocator is shared with the other tests.
    TraceTest::LibraryAllocator().SetFail(false);
    EXPECT_FALSE(registered);
    EXPECT_EQ(table->GetHelperCount(), 0u);
    EXPECT_EQ(helpers[0]->GetTracer(), nullptr);
}

TEST(TraceHelperTable, AnswersItsInterfaces)
{
    OwnTable table;
    EXPECT_EQ(table->AsInterface(ITraceHelperTable::kIID),
              static_cast<ITraceHelperTable*>(table.mpTable));
    EXPECT_EQ(table->AsInterface(IUnknown32::kIID), static_cast<IUnknown32*>(table.mpTable));
    // A known id of an interface the table does not implement gives null.
    EXPECT_EQ(table->AsInterface(ITracer::kIID), nullptr);
}

TEST(TraceHelperTable, ReserveHelperMakesARegisteredHelperInLibraryMemory)
{
    OwnTable table;
    // A null group and level 3 go in; the fail type turns them into "Fail" and 150, as checked
    // below.
    TraceHelper* helper = table->ReserveHelper(kTraceTypeFail, nullptr, 3, kTableHere);
    ASSERT_NE(helper, nullptr);
    EXPECT_TRUE(TraceTest::LibraryAllocator().Owns(helper));
    const RecordingAllocator::Block block = TraceTest::LibraryAllocator().BlockOf(helper);
    // ReserveHelper passes no name to the allocator, which is recorded as this text.
    EXPECT_EQ(block.mTag, "(null)");
    EXPECT_EQ(block.mAlign, 8u);
    EXPECT_STREQ(helper->GetGroupName(), "Fail");
    EXPECT_EQ(helper->GetLevel(), 150);
    EXPECT_TRUE(helper->IsTracerAssigned());

    // The destructor has to run before Free: it takes the helper off the process-wide table, which
    // would otherwise keep a pointer to freed memory.
    helper->~TraceHelper();
    TraceTest::LibraryAllocator().Free(helper);
}
