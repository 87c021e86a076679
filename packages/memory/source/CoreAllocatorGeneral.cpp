/*
 * Forwards each request to the general heap the adapter holds, dropping the name and the size
 * given to Free, and disposes of that heap at the end only if it owns it.
 */
#include <memory/CoreAllocatorGeneral.h>

#include <QrMalloc/GeneralAllocator.h>

namespace Korv {
namespace Allocator {

CoreAllocatorGeneral::CoreAllocatorGeneral(GeneralAllocator* pGeneralAllocator,
                                           bool bOwnsGeneralAllocator,
                                           ReleaseFunction pReleaseFunction, void* pReleaseContext)
    : mpGeneralAllocator(pGeneralAllocator)
    , mbOwnsGeneralAllocator(bOwnsGeneralAllocator)
    , mpReleaseFunction(pReleaseFunction)
    , mpReleaseContext(pReleaseContext)
{
}

CoreAllocatorGeneral::~CoreAllocatorGeneral()
{
    if (!mbOwnsGeneralAllocator)
        return;
    if (mpReleaseFunction)
        mpReleaseFunction(this, mpGeneralAllocator, mpReleaseContext);
    else
        delete mpGeneralAllocator; // shuts the heap down and releases its storage
}

void* CoreAllocatorGeneral::Alloc(size_t size, const char* /*name*/, unsigned flags)
{
    // The heap pointer is used unchecked, so an adapter built without a heap needs SetAllocator
    // before its first request.
    return mpGeneralAllocator->Malloc(size, static_cast<int>(flags));
}

void* CoreAllocatorGeneral::Alloc(size_t size, const char* /*name*/, unsigned flags,
                                  unsigned align, unsigned alignOffset)
{
    // The heap takes alignment and offset before the flags, the reverse of this interface's order.
    return mpGeneralAllocator->MallocAligned(size, align, alignOffset, static_cast<int>(flags));
}

void CoreAllocatorGeneral::Free(void* p, size_t /*size*/)
{
    mpGeneralAllocator->Free(p);
}

} // namespace Allocator
} // namespace Korv
