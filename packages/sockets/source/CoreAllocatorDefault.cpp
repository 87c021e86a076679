#include <sockets/CoreAllocatorDefault.h>

#include <new>

namespace Korv {
namespace Sockets {

CoreAllocatorDefault gCoreAllocatorDefault;
Allocator::ICoreAllocator* gpCoreAllocator = &gCoreAllocatorDefault;

void* CoreAllocatorDefault::Alloc(size_t size, const char*, unsigned)
{
    return new (std::nothrow) char[size];
}

void* CoreAllocatorDefault::Alloc(size_t size, const char*, unsigned, unsigned, unsigned)
{
    return new (std::nothrow) char[size];
}

void CoreAllocatorDefault::Free(void* p, size_t)
{
    if (p)
        delete[] static_cast<char*>(p);
}

} // namespace Sockets
} // namespace Korv
