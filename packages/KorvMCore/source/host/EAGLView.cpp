#include <KorvMCore/host/EAGLView.h>

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/host/ESRenderer.h>
#include <KorvMCore/input/TouchCapture.h>
#include <KorvMCore/system/CoreConfiguration.h>
#include <KorvMessage/Server.h>
#include <plat/AppHost.h>
#include <plat/FrameClock.h>
#include <plat/GLSurface.h>
#include <plat/PointerSource.h>

#include <memory>
#include <plat/Screen.h>

namespace Korv {
namespace Plarn {

namespace Ids = MessageIds;

EAGLView::EAGLView(plat::AppHost& host, int width, int height, bool enableRetina, unsigned screenIndex)
    : mHost(host)
    , mScreenIndex(screenIndex)
{
    mNativeView.mName = "EAGLView";
    mNativeView.mWidth = static_cast<float>(width);
    mNativeView.mHeight = static_cast<float>(height);
    const float screenScale = host.screen().scale();
    if (enableRetina && screenScale > 0.0f)
        mContentScale = screenScale;
    mUseDisplayLink = GetCoreConfiguration()->IsDisplayLinkEnabled();

    host.frameClock().setFrameCallback([this] { drawView(); });
}

// The host may be gone by now (it ends before the delegate that owns the view), so the view
// leaves its frame callback in place (a host never runs again); the touch capture was stopped
// at termination, while the host lived.
EAGLView::~EAGLView() = default;

plat::GLSurface& EAGLView::GetSurface()
{
    return mHost.glSurface();
}

unsigned EAGLView::FrameIntervalForFpsLimit(unsigned fpsLimit)
{
    return plat::FrameClock::intervalForFpsLimit(fpsLimit);
}

void EAGLView::startAnimation()
{
    if (mAnimating)
        return;
    // The display link fires every n-th refresh; the timer of a system without one runs at
    // the limit, which the host's clock can only give in whole refreshes too.
    mHost.frameClock().setFrameInterval(FrameIntervalForFpsLimit(mFpsLimit));
    mHost.frameClock().startAnimation();
    mAnimating = true;
}

void EAGLView::stopAnimation()
{
    if (!mAnimating)
        return;
    mHost.frameClock().stopAnimation();
    mAnimating = false;
}

void EAGLView::SetFpsLimit(uint32_t limit)
{
    mFpsLimit = limit;
    if (mAnimating)
    {
        stopAnimation();
        startAnimation();
    }
}

void EAGLView::drawView()
{
    if (mDrawingView)
        return;
    mDrawingView = true;
    // Input of this heartbeat was pumped before the frame: its raw messages are queued ahead
    // of the tick and, all at priority 0, dispatched first.
    if (mDispatcher)
    {
        mDispatcher->MessagePost(Ids::kRawFrameTick, nullptr, 0);
        mDispatcher->ProcessQueue();
    }
    if (mSystem && !mSystem->IsAlive() && mTerminate)
        mTerminate();
    mDrawingView = false;
}

void EAGLView::layoutSubviews()
{
    if (mRenderer)
        mRenderer->resizeFromLayer(*this);
}

void EAGLView::StartTouchCapture()
{
    if (!mDispatcher || !mAllocator)
        return;
    mTouchCapture = std::make_unique<TouchCapture>(mDispatcher, mAllocator);
    mTouchCapture->Attach(mHost.pointerSource());
}

void EAGLView::StopTouchCapture()
{
    mTouchCapture.reset();
}

size_t EAGLView::GetTrackedTouchCount() const
{
    return mTouchCapture ? mTouchCapture->GetTrackedCount() : 0;
}

} // namespace Plarn
} // namespace Korv
