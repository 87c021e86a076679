// The root heap "Default" and the default core allocator over it.

#include <KorvMCore/SharedAllocator.h>

#include <KorvMCore/GeneralAllocatorT.h>
#include <QrMalloc/GeneralAllocator.h>
#include <memory/CoreAllocatorGeneral.h>

#include <cstdlib>
#include <new>

namespace Korv {
namespace Allocator {

typedef Plarn::GeneralAllocatorT<GeneralAllocator> RootAllocator;

namespace {

// Static storage: creating the root heap needs no allocation, and no exit-time destructor is
// registered, so the heap outlives every object that may still free into it at exit.
alignas(RootAllocator) unsigned char gKorvGeneralAllocatorMemory[sizeof(RootAllocator)];

// Runs before the ordinary static initialisers of the program; any of those (or of other
// libraries) that allocates earlier creates the root heap on the spot.
__attribute__((constructor(500))) void CreateSharedAllocatorAtStartUp()
{
    InitSharedAllocator();
}

} // namespace

GeneralAllocator* gpKorvGeneralAllocator = nullptr;

int InitSharedAllocator()
{
    // No lock: the first call happens during static initialisation, on the main thread,
    // before any other thread exists.
    if (gpKorvGeneralAllocator)
        return 1;

    RootAllocator* const pRoot = new (gKorvGeneralAllocatorMemory) RootAllocator();
    pRoot->SetName("Default");

    const size_t nCoreSize = Plarn::GetRootAllocatorInitialCoreSize();
    pRoot->SetOption(GeneralAllocator::kOptionCoreIncrement, static_cast<long long>(nCoreSize));
    pRoot->AddCoreEx(nullptr, nCoreSize, GeneralAllocator::kCoreTypeUser, nCoreSize, false,
                     false, nullptr, nullptr, nullptr, nullptr);
    gpKorvGeneralAllocator = pRoot;

    // A first block proves the heap serves; a failure leaves it in place all the same.
    if (void* const p = pRoot->Malloc(1, 0))
        FreeToSharedAllocator(p);
    return 1;
}

void* AllocateFromSharedAllocator(size_t nSize, size_t nAlignment, size_t nAlignmentOffset,
                                  int nFlags, bool bThrow)
{
    if (!gpKorvGeneralAllocator)
        InitSharedAllocator();
    GeneralAllocator* const pHeap = gpKorvGeneralAllocator;
    for (;;)
    {
        void* const p = (nAlignment > 16 || nAlignmentOffset)
                            ? pHeap->MallocAligned(nSize, nAlignment, nAlignmentOffset, nFlags)
                            : pHeap->Malloc(nSize, nFlags);
        if (p || !bThrow)
            return p;
        // A non-nothrow new may not return null: the caller would construct at address 0.
        std::new_handler pHandler = std::get_new_handler();
        if (!pHandler)
            throw std::bad_alloc();
        pHandler();
    }
}

void FreeToSharedAllocator(void* p)
{
    GeneralAllocator* const pHeap = gpKorvGeneralAllocator;
    if (!pHeap || !pHeap->FreeIfOwned(p))
        std::free(p);
}

ICoreAllocator* ICoreAllocator::GetDefaultAllocator()
{
    if (!gpKorvGeneralAllocator)
        InitSharedAllocator();
    // Does not own the heap: its destruction at exit leaves the root heap alone.
    static CoreAllocatorGeneral sDefaultAllocator(gpKorvGeneralAllocator, false, nullptr, nullptr);
    return &sDefaultAllocator;
}

} // namespace Allocator

namespace Plarn {

__attribute__((weak)) size_t GetRootAllocatorInitialCoreSize()
{
    return 0x1000000;
}

} // namespace Plarn
} // namespace Korv
