#include <KorvMCore/view/View.h>

#include <memory/ICoreAllocator.h>

namespace Korv {
namespace Plarn {

View::View(void* nativeViewObject, Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator ? allocator : Allocator::ICoreAllocator::GetDefaultAllocator())
    , mNativeViewObject(nativeViewObject)
{
}

void View::SetPosition(int32_t x, int32_t y)
{
    SetFrame(x, y, mWidth, mHeight);
}

void View::SetSize(uint32_t width, uint32_t height)
{
    SetFrame(mX, mY, width, height);
}

void View::SetFrame(int32_t x, int32_t y, uint32_t width, uint32_t height)
{
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
}

} // namespace Plarn
} // namespace Korv
