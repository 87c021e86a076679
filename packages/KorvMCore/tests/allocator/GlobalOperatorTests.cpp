// The replaced global operators: every new form comes from the root heap, every delete form
// goes back to it, memory of the C library goes to free, and requests the heap cannot serve
// throw (or give null in the nothrow forms). The named operators of the containers follow the
// same routes. Sanitizer builds keep the system's operators; only the named ones are tested
// there.

#include <KorvMCore/AllocationOperators.h>
#include <KorvMCore/SharedAllocator.h>
#include <QrMalloc/GeneralAllocator.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>

using Korv::Allocator::GeneralAllocator;
using Korv::Allocator::gpKorvGeneralAllocator;

namespace {

// True only when the root heap exists and its ValidateAddress hands back the very pointer passed
// in; with no heap yet the answer is false. It is also called on released blocks, so it works on
// the address alone and must not read through the pointer.
bool InRootHeap(const void* p)
{
    return gpKorvGeneralAllocator && gpKorvGeneralAllocator->ValidateAddress(p, 1) == p;
}

// Sums ordinary used chunks and mapped blocks, so a block counted under either heading changes the
// result. The heap pointer is used unchecked: call this only where the root heap is known to
// exist.
size_t RootUsedChunks()
{
    GeneralAllocator::Statistics s;
    gpKorvGeneralAllocator->GetStatistics(s);
    return s.mnUsedChunkCount + s.mnMappedCount;
}

// The alignment is above what plain new guarantees, so new-expressions on this type pick the
// std::align_val_t overloads. The size rounds up to the alignment: 100 bytes become 128, and an
// array of three asks for 384.
struct alignas(64) Aligned64
{
    char bytes[100];
};
// Ten bytes of content still make a 4096-byte object, because a type's size is a multiple of its
// alignment.
struct alignas(4096) Aligned4096
{
    char bytes[10];
};

// Fails after the storage has been obtained but before an object exists, which is the moment when
// the language itself has to give the block back.
struct Throws
{
    Throws() { throw std::runtime_error("constructor"); }
    int value = 0;
};

// Recorded by an initialiser that runs before the allocator's own start-up initialiser.
struct EarlyAllocation
{
    EarlyAllocation()
    {
        // The allocation comes before the read of the heap pointer, since it is the allocation
        // that may bring the heap into being; read first, the pointer could still be null.
        block = new int(42);
        heapAfter = gpKorvGeneralAllocator;
    }
    int* block;
    GeneralAllocator* heapAfter;
};
// Lower priorities run first and those up to 100 are reserved for the implementation, so 101 is
// the earliest a program may ask for. Objects without a priority are initialised later.
__attribute__((init_priority(101))) EarlyAllocation gEarly;

int gHandlerCalls = 0;
// operator new calls the installed handler again after each failure until memory is found or no
// handler is left. A handler that returned without changing anything would therefore loop for
// ever; this one removes itself.
void GiveUpHandler()
{
    ++gHandlerCalls;
    std::set_new_handler(nullptr); // the next failure throws
}

// GTEST_SKIP returns from the enclosing function, so the macro has to stand in the test body
// itself, ahead of anything that relies on the replaced operators. The condition is an ordinary
// if, so the rest of the test still has to compile in both builds.
#define SKIP_WITHOUT_REPLACED_OPERATORS()                                                    \
    if (!KORV_REPLACE_GLOBAL_NEW)                                                            \
    GTEST_SKIP() << "the build keeps the system's global operators"

// Huge but not a compile-time constant, so that no new-expression is rejected at build time.
volatile size_t gHugeSize = size_t(1) << 62;

} // namespace

TEST(GlobalOperators, EveryNewFormComesFromTheRootHeapAndEveryDeleteReturnsIt)
{
    SKIP_WITHOUT_REPLACED_OPERATORS();
    const size_t before = RootUsedChunks();
    // Pairs an allocation with the release that matches it. The lambdas capture nothing, which is
    // what lets them convert to plain function pointers.
    struct Case
    {
        const char* form;
        void* (*make)();
        void (*release)(void*);
        size_t alignment;
    };
    // Typed rows leave the choice of overload to the compiler. A delete-expression never selects a
    // nothrow delete, so those rows call the operator by name, as do the rows that spell out a
    // size. Alignment and size given to a release must repeat those of the allocation.
    const Case cases[] = {
        {"new", [] { return static_cast<void*>(new int(1)); },
         [](void* p) { delete static_cast<int*>(p); }, 16},
        {"new[]", [] { return static_cast<void*>(new int[10]); },
         [](void* p) { delete[] static_cast<int*>(p); }, 16},
        {"new nothrow", [] { return static_cast<void*>(new (std::nothrow) int(1)); },
         [](void* p) { ::operator delete(p, std::nothrow); }, 16},
        {"new[] nothrow", [] { return static_cast<void*>(new (std::nothrow) int[10]); },
         [](void* p) { ::operator delete[](p, std::nothrow); }, 16},
        {"aligned new", [] { return static_cast<void*>(new Aligned64); },
         [](void* p) { delete static_cast<Aligned64*>(p); }, 64},
        {"aligned new[]", [] { return static_cast<void*>(new Aligned64[3]); },
         [](void* p) { delete[] static_cast<Aligned64*>(p); }, 64},
        {"page-aligned new", [] { return static_cast<void*>(new Aligned4096); },
         [](void* p) { delete static_cast<Aligned4096*>(p); }, 4096},
        {"aligned new nothrow",
         [] { return ::operator new(100, std::align_val_t(128), std::nothrow); },
         [](void* p) { ::operator delete(p, std::align_val_t(128), std::nothrow); }, 128},
        {"aligned new[] nothrow",
         [] { return ::operator new[](100, std::align_val_t(256), std::nothrow); },
         [](void* p) { ::operator delete[](p, std::align_val_t(256), std::nothrow); }, 256},
        {"sized delete", [] { return ::operator new(48); },
         [](void* p) { ::operator delete(p, size_t(48)); }, 16},
        {"sized delete[]", [] { return ::operator new[](48); },
         [](void* p) { ::operator delete[](p, size_t(48)); }, 16},
        {"sized aligned delete", [] { return ::operator new(48, std::align_val_t(64)); },
         [](void* p) { ::operator delete(p, size_t(48), std::align_val_t(64)); }, 64},
        {"sized aligned delete[]", [] { return ::operator new[](48, std::align_val_t(64)); },
         [](void* p) { ::operator delete[](p, size_t(48), std::align_val_t(64)); }, 64},
        {"large new", [] { return ::operator new(1 << 20); },
         [](void* p) { ::operator delete(p); }, 16},
        {"zero-size new", [] { return ::operator new(0); },
         [](void* p) { ::operator delete(p); }, 16},
    };
    for (const Case& c : cases)
    {
        void* const p = c.make();
        ASSERT_NE(p, nullptr) << c.form;
        EXPECT_TRUE(InRootHeap(p)) << c.form;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u) << c.form;
        c.release(p);
        // Only the address is looked at here, as the block is already gone. This has to come
        // before the next row allocates, which might be given the same address again.
        EXPECT_FALSE(InRootHeap(p)) << c.form << ": released";
    }
    // The checks inside the loop see one address each; the total also shows a chunk left behind by
    // any of the rows.
    EXPECT_EQ(RootUsedChunks(), before);
}

TEST(GlobalOperators, DeleteOfCLibraryMemoryGoesToFreeAndNullIsIgnored)
{
    SKIP_WITHOUT_REPLACED_OPERATORS();
    // uordblks is the C library's count of bytes in use. Blocks of 100000 bytes stay below its
    // default threshold for separate mappings, which are counted in another field.
    const size_t before = mallinfo2().uordblks;
    void* const block = std::malloc(100000); // above the C library's per-thread cache
    void* const array = std::malloc(100000);
    // A lower bound, because chunk headers and rounding add to the 200000 bytes requested.
    EXPECT_GE(mallinfo2().uordblks, before + 200000);
    // Deliberately mismatched: this is the path that memory from malloc takes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
    ::operator delete(block);
    ::operator delete[](array);
#pragma GCC diagnostic pop
    // Equality is exact, so nothing between the two readings may keep C library memory.
    EXPECT_EQ(mallinfo2().uordblks, before);

    const size_t used = RootUsedChunks();
    ::operator delete(nullptr);
    ::operator delete[](nullptr);
    // A delete-expression on null may skip the operator altogether, so the two direct calls above
    // are what surely hand it a null.
    delete static_cast<int*>(nullptr);
    EXPECT_EQ(RootUsedChunks(), used);
}

TEST(GlobalOperators, RequestsTheHeapCannotServeThrowOrGiveNull)
{
    SKIP_WITHOUT_REPLACED_OPERATORS();
    // 1 << 62 bytes is more than a 64-bit process can address, so failure does not depend on the
    // machine's memory. The cast to void drops a result that is never produced.
    EXPECT_THROW(static_cast<void>(::operator new(gHugeSize)), std::bad_alloc);
    EXPECT_THROW(static_cast<void>(::operator new[](gHugeSize)), std::bad_alloc);
    EXPECT_THROW(static_cast<void>(::operator new(gHugeSize, std::align_val_t(64))), std::bad_alloc);
    EXPECT_THROW(static_cast<void>(::operator new[](gHugeSize, std::align_val_t(64))), std::bad_alloc);
    EXPECT_EQ(::operator new(gHugeSize, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](gHugeSize, std::nothrow), nullptr);
    EXPECT_EQ(::operator new(gHugeSize, std::align_val_t(64), std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](gHugeSize, std::align_val_t(64), std::nothrow), nullptr);
    EXPECT_THROW(static_cast<void>(::operator new(gHugeSize, "Test/huge", 0, 0, __FILE__, __LINE__)), std::bad_alloc);

    // An installed new-handler is given its chance before the exception.
    gHandlerCalls = 0;
    // Installed only now, so the requests above failed with no handler in place.
    std::set_new_handler(GiveUpHandler);
    EXPECT_THROW(static_cast<void>(::operator new(gHugeSize)), std::bad_alloc);
    // First failure: the handler runs, counts 1 and removes itself. Second failure: no handler is
    // left, so the exception is thrown.
    EXPECT_EQ(gHandlerCalls, 1);
    EXPECT_EQ(std::get_new_handler(), nullptr);
}

TEST(GlobalOperators, NewFromAnEarlierStaticInitialiserCreatesTheRootHeapOnce)
{
    SKIP_WITHOUT_REPLACED_OPERATORS();
    // The initialiser ran before the allocator's start-up one; its block came from the root
    // heap, which that later initialiser found and kept.
    ASSERT_NE(gEarly.heapAfter, nullptr);
    // Had the later initialiser made a heap of its own, the pointer would differ from the one
    // recorded here.
    EXPECT_EQ(gEarly.heapAfter, gpKorvGeneralAllocator);
    EXPECT_TRUE(InRootHeap(gEarly.block));
    EXPECT_EQ(*gEarly.block, 42);
    delete gEarly.block;
    // gEarly outlives the test, so it must not keep the address of a released block.
    gEarly.block = nullptr;
}

TEST(NamedOperators, NamedFormsFollowTheGlobalRoutes)
{
    int* const single = new ("Test/NamedOperators/single", 0, 0, __FILE__, __LINE__) int(7);
    int* const array = new ("Test/NamedOperators/array", 0, 0, __FILE__, __LINE__) int[16];
    // Alignment 64 at offset 8: the aligned spot lies inside the block, not at its start.
    void* const aligned = ::operator new[](1000, 64, 8, "Test/NamedOperators/aligned", 0, 0,
                                           __FILE__, __LINE__);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(*single, 7);
    if (KORV_REPLACE_GLOBAL_NEW)
    {
        EXPECT_TRUE(InRootHeap(single));
        EXPECT_TRUE(InRootHeap(array));
        // With the check below, an address such as 0x1030 passes, as 0x1030 + 0x10 = 0x1040 is a
        // multiple of 0x40.
        EXPECT_TRUE(InRootHeap(aligned));
        // The offset rounds up to 16: the address plus 16 is a multiple of 64.
        EXPECT_EQ((reinterpret_cast<uintptr_t>(aligned) + 16) % 64, 0u);
    }
    else
    {
        // With the system's operators the offset plays no part, and the start of the block itself
        // is aligned.
        EXPECT_FALSE(InRootHeap(single));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    }
    // No delete-expression can pass the name along, so a block from the named new ends in the
    // ordinary delete. Both must therefore work on the same source of memory.
    delete single;
    delete[] array;
    ::operator delete[](aligned, size_t(64), size_t(8), "Test/NamedOperators/aligned", 0, 0,
                        __FILE__, __LINE__);
}

TEST(NamedOperators, AThrowingConstructorReleasesTheBlock)
{
    const size_t before = KORV_REPLACE_GLOBAL_NEW ? RootUsedChunks() : 0;
    // The caller never receives a pointer. The compiler releases the block through the operator
    // delete whose extra parameters match those of the new, and without such an overload it would
    // release nothing.
    EXPECT_THROW(new ("Test/NamedOperators/throws", 0, 0, __FILE__, __LINE__) Throws,
                 std::runtime_error);
    // The first element already throws, so the second is never constructed; the whole array block
    // goes back through the matching delete[].
    EXPECT_THROW(new ("Test/NamedOperators/throws", 0, 0, __FILE__, __LINE__) Throws[2],
                 std::runtime_error);
    if (KORV_REPLACE_GLOBAL_NEW)
    {
        EXPECT_EQ(RootUsedChunks(), before);
    }
}
