#pragma once
// The core allocator interface served from a general heap. Holds no lock and no mutable
// state of its own: it is as thread-safe as its heap, so one adapter may serve all threads.

#include <memory/ICoreAllocator.h>

namespace Korv {
namespace Allocator {

class GeneralAllocator;

class CoreAllocatorGeneral : public ICoreAllocator
{
public:
    // Disposes of an owned heap in place of the adapter's own delete.
    typedef void (*ReleaseFunction)(CoreAllocatorGeneral* pCoreAllocator,
                                    GeneralAllocator* pGeneralAllocator, void* pContext);

    explicit CoreAllocatorGeneral(GeneralAllocator* pGeneralAllocator = nullptr,
                                  bool bOwnsGeneralAllocator = false,
                                  ReleaseFunction pReleaseFunction = nullptr,
                                  void* pReleaseContext = nullptr);
    // An owned heap goes to the release function when there is one, else it is deleted.
    ~CoreAllocatorGeneral() override;

    CoreAllocatorGeneral(const CoreAllocatorGeneral&) = delete;
    CoreAllocatorGeneral& operator=(const CoreAllocatorGeneral&) = delete;

    // The name tags the request; it is not stored. The flags are the heap's allocation flags.
    void* Alloc(size_t size, const char* name, unsigned flags) override;
    void* Alloc(size_t size, const char* name, unsigned flags, unsigned align,
                unsigned alignOffset = 0) override;
    void Free(void* p, size_t size = 0) override;
    using ICoreAllocator::AllocDebug;

    GeneralAllocator* GetAllocator() const { return mpGeneralAllocator; }
    void SetAllocator(GeneralAllocator* pGeneralAllocator) { mpGeneralAllocator = pGeneralAllocator; }

private:
    GeneralAllocator* mpGeneralAllocator;
    bool mbOwnsGeneralAllocator;
    ReleaseFunction mpReleaseFunction;
    void* mpReleaseContext;
};

} // namespace Allocator
} // namespace Korv
