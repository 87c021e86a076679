#pragma once
// A core allocator over malloc that counts what it serves, to check where blocks come from.

#include <memory/ICoreAllocator.h>

#include <cstdlib>

namespace Korv {
namespace Plarn {
namespace Testing {

class CountingAllocator : public Allocator::ICoreAllocator
{
public:
    void* Alloc(size_t size, const char*, unsigned) override
    {
        ++mAllocs;
        return std::malloc(size ? size : 1);
    }
    void* Alloc(size_t size, const char* name, unsigned flags, unsigned, unsigned) override
    {
        return Alloc(size, name, flags);
    }
    void Free(void* p, size_t) override
    {
        if (p)
            ++mFrees;
        std::free(p);
    }

    int Live() const { return mAllocs - mFrees; }

    int mAllocs = 0;
    int mFrees = 0;
};

} // namespace Testing
} // namespace Plarn
} // namespace Korv
