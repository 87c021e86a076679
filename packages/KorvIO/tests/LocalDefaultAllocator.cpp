// TEMPORARY, not committed: stands in for the process default allocator until it lands.
#include <memory/ICoreAllocator.h>
#include <cstdlib>
namespace {
class MallocAllocator : public Korv::Allocator::ICoreAllocator
{
public:
    // malloc(0) may return null, which would look like a failed allocation; asking for one byte
    // instead keeps null for real failures.
    void* Alloc(size_t size, const char*, unsigned) override { return std::malloc(size ? size : 1); }
    void* Alloc(size_t size, const char*, unsigned, unsigned align, unsigned alignOffset) override
    {
        char* raw = static_cast<char*>(std::malloc(size + 64));
        (void)align; (void)alignOffset;
        return raw ? raw : nullptr;
    }
    void Free(void* p, size_t) override { std::free(p); }
};
}
Korv::Allocator::ICoreAllocator* Korv::Allocator::ICoreAllocator::GetDefaultAllocator()
{
    // Created on the first call, so it is ready even when a static object of another source file
    // allocates before main.
    static MallocAllocator a;
    return &a;
}
