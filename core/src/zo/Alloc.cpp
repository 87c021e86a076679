/*
 * Forwards to malloc, realloc and free; if Realloc fails to grow a block, the old one stays valid.
 */
#include "zo/Alloc.h"

#include <cstdlib>

namespace zo {

void* Alloc(size_t size, const char* /*category*/, const char* /*label*/, const char* /*file*/,
            int /*line*/)
{
    return std::malloc(size);
}

void* Realloc(void* block, size_t size)
{
    return std::realloc(block, size);
}

void Dealloc(void* block)
{
    std::free(block);
}

} // namespace zo
