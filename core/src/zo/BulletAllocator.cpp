// The physics library's allocation hook. It lives in its own unit so that only programs that
// install it link the physics library's base.
#include "zo/Alloc.h"

#include <LinearMath/btAlignedAllocator.h>

namespace zo {
namespace {

void* BulletAllocate(size_t size)
{
    return Alloc(size, "bullet", "bullet", __FILE__, __LINE__);
}

void BulletFree(void* block)
{
    Dealloc(block);
}

} // namespace

void InitBulletAllocator()
{
    // The library aligns its own blocks on top of these (it over-allocates and keeps the
    // original pointer), so plain C heap blocks are enough.
    btAlignedAllocSetCustom(BulletAllocate, BulletFree);
}

} // namespace zo
