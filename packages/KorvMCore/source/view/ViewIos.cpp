#include <KorvMCore/view/ViewIos.h>

#include <KorvMCore/system/CoreConfiguration.h>
#include <KorvMCore/view/NativeView.h>
#include <KorvMCore/view/Orientation.h>
#include <KorvMCore/view/ViewScreen.h>

#include <cstdint>

namespace Korv {
namespace Plarn {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kPi = 3.14159265358979323846f;

float RotationOf(int32_t statusBarOrientation)
{
    switch (statusBarOrientation)
    {
    case kPlatformOrientationPortraitUpsideDown:
        return kPi;
    case kPlatformOrientationLandscapeRight:
        return kHalfPi;
    case kPlatformOrientationLandscapeLeft:
        return -kHalfPi;
    default:
        return 0.0f;
    }
}

// Position plus size, kept signed: a view lying wholly left of or above the screen has a
// negative far edge.
float FarEdge(int32_t position, uint32_t size)
{
    return static_cast<float>(static_cast<int64_t>(position) + static_cast<int64_t>(size));
}

} // namespace

ViewIos::ViewIos(NativeView* nativeView, Allocator::ICoreAllocator* allocator)
    : View(nativeView, allocator)
{
}

void ViewIos::SetFrame(int32_t x, int32_t y, uint32_t width, uint32_t height)
{
    View::SetFrame(x, y, width, height);
    NativeView* native = GetNative();
    if (!native)
        return;
    IViewScreen* screen = GetViewScreen();
    const float screenScale = screen ? screen->GetScale() : 0.0f;
    const float s = screenScale > 0.0f ? screenScale : 1.0f;

    if (width == 0 && height == 0)
    {
        uint32_t displayWidth = 0;
        uint32_t displayHeight = 0;
        if (GetDisplaySize(displayWidth, displayHeight))
        {
            width = displayWidth;
            height = displayHeight;
        }
        x = 0;
        y = 0;
    }

    const float w = static_cast<float>(width) / s;
    const float h = static_cast<float>(height) / s;
    if (GetCoreConfiguration()->IsAutorotateEnabled() || !screen)
    {
        native->mX = static_cast<float>(x) / s;
        native->mY = static_cast<float>(y) / s;
        native->mWidth = w;
        native->mHeight = h;
    }
    else
    {
        UpdateOrientation();
        float boundsWidth = 0.0f;
        float boundsHeight = 0.0f;
        screen->GetBoundsSize(boundsWidth, boundsHeight);
        switch (screen->GetStatusBarOrientation())
        {
        case kPlatformOrientationPortraitUpsideDown:
            native->mX = boundsWidth - FarEdge(x, width) / s;
            native->mY = boundsHeight - FarEdge(y, height) / s;
            native->mWidth = w;
            native->mHeight = h;
            break;
        case kPlatformOrientationLandscapeRight:
            native->mX = boundsWidth - FarEdge(y, height) / s;
            native->mY = static_cast<float>(x) / s;
            native->mWidth = h;
            native->mHeight = w;
            break;
        case kPlatformOrientationLandscapeLeft:
            native->mX = static_cast<float>(y) / s;
            native->mY = boundsHeight - FarEdge(x, width) / s;
            native->mWidth = h;
            native->mHeight = w;
            break;
        default:
            native->mX = static_cast<float>(x) / s;
            native->mY = static_cast<float>(y) / s;
            native->mWidth = w;
            native->mHeight = h;
            break;
        }
    }
    ++native->mDisplayRequests;
    ++native->mLayoutRequests;
    if (screen)
        screen->PlaceView(*native);
}

void ViewIos::UpdateOrientation()
{
    NativeView* native = GetNative();
    if (!native)
        return;
    IViewScreen* screen = GetViewScreen();
    native->mRotation = RotationOf(screen ? screen->GetStatusBarOrientation() : kPlatformOrientationUnknown);
}

} // namespace Plarn
} // namespace Korv
