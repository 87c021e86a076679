#pragma once
// The root heap "Default": the general heap under every global new and delete and under the
// default core allocator. It lives in static storage, comes into being at the first
// allocation or at start-up, whichever is first, and is never shut down.

#include <cstddef>

namespace Korv {
namespace Allocator {

class GeneralAllocator;

// The root heap's GeneralAllocator; null until the root heap exists.
extern GeneralAllocator* gpKorvGeneralAllocator;

// Creates the root heap unless it exists; returns 1 in every case.
int InitSharedAllocator();

// The allocation of every new: a block of the root heap (created first if need be), aligned
// when nAlignment is above 16 or an offset is given. On failure, with bThrow the installed
// new-handler is called and the request retried, and std::bad_alloc is thrown when there is
// no handler; without bThrow, null is returned.
void* AllocateFromSharedAllocator(size_t nSize, size_t nAlignment, size_t nAlignmentOffset,
                                  int nFlags, bool bThrow);

// The release rule of every delete: a block of the root heap (one that lies in its cores or
// mapped blocks) goes back to it; any other address goes to the C library's free.
void FreeToSharedAllocator(void* p);

} // namespace Allocator

namespace Plarn {

// Size in bytes of the root heap's first core and of its core increment. The application
// supplies it (the game: 16 MiB); the library's own definition is a weak default of the same
// size, replaced by a definition in the application's objects.
size_t GetRootAllocatorInitialCoreSize();

} // namespace Plarn
} // namespace Korv
