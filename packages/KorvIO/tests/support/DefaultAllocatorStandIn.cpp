// Used only while the shell's allocation layer (KorvMCoreAllocator), which owns the process
// default allocator, is not part of the build: a malloc-backed allocator in its place, so that
// the library's tests link. Delete this file once that layer is always present.

#include <memory/ICoreAllocator.h>

#include <cstdint>
#include <cstdlib>

namespace {

class MallocAllocator : public Korv::Allocator::ICoreAllocator
{
public:
    void* Alloc(size_t size, const char* name, unsigned flags) override
    {
        return Alloc(size, name, flags, 16, 0);
    }

    void* Alloc(size_t size, const char*, unsigned, unsigned align, unsigned alignOffset) override
    {
        // Room for the alignment and the raw pointer kept just before the block.
        if (align < 16)
            align = 16;
        char* raw = static_cast<char*>(std::malloc(size + align + alignOffset + sizeof(void*)));
        if (!raw)
            return nullptr;
        uintptr_t p = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
        while ((p + alignOffset) % align != 0)
            ++p;
        reinterpret_cast<void**>(p)[-1] = raw;
        return reinterpret_cast<void*>(p);
    }

    void Free(void* p, size_t) override
    {
        if (p)
            std::free(static_cast<void**>(p)[-1]);
    }
};

} // namespace

Korv::Allocator::ICoreAllocator* Korv::Allocator::ICoreAllocator::GetDefaultAllocator()
{
    static MallocAllocator allocator;
    return &allocator;
}
