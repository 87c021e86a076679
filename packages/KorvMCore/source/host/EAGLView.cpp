#include <KorvMCore/host/EAGLView.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/host/ESRenderer.h>
#include <KorvMCore/system/CoreConfiguration.h>
#include <KorvMessage/Server.h>
#include <plat/AppHost.h>
#include <plat/FrameClock.h>
#include <plat/GLSurface.h>
#include <plat/PointerSource.h>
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
    host.pointerSource().setHandler([this](const plat::TouchEvent& touch) { OnTouch(touch); });
}

// The host may be gone by now (it ends before the delegate that owns the view), so the view
// leaves its callbacks in place: a host never runs again.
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

void EAGLView::OnTouch(const plat::TouchEvent& touch)
{
    switch (touch.phase)
    {
    case plat::TouchPhase::Began: touchesBegan(touch); break;
    case plat::TouchPhase::Moved: touchesMoved(touch); break;
    case plat::TouchPhase::Ended: touchesEnded(touch); break;
    case plat::TouchPhase::Cancelled: touchesCancelled(); break;
    }
}

void EAGLView::touchesBegan(const plat::TouchEvent& touch)
{
    if (mTouches.size() + 1 > kPointerCountMax)
    {
        PostCancelAll();
        mTouches.clear();
        return;
    }
    mTouches.insert(touch.id);
    GenerateRawTouchEvent(Ids::kRawTouchDown, touch.x * mContentScale, touch.y * mContentScale, touch.id);
}

void EAGLView::touchesMoved(const plat::TouchEvent& touch)
{
    if (mTouches.count(touch.id))
        GenerateRawTouchEvent(Ids::kRawTouchMove, touch.x * mContentScale, touch.y * mContentScale, touch.id);
}

void EAGLView::touchesEnded(const plat::TouchEvent& touch)
{
    if (mTouches.erase(touch.id))
        GenerateRawTouchEvent(Ids::kRawTouchUp, touch.x * mContentScale, touch.y * mContentScale, touch.id);
}

void EAGLView::touchesCancelled()
{
    PostCancelAll();
    mTouches.clear();
}

void EAGLView::PostCancelAll()
{
    if (!mDispatcher || !mAllocator)
        return;
    if (auto* record = CreateMessage<Message>(mAllocator, "KorvMCore::EAGLView::CancelAll"))
    {
        record->SetSource(kTouchSourceType, 0);
        mDispatcher->MessagePost(Ids::kRawTouchCancelAll, record, 0);
    }
}

void EAGLView::GenerateRawTouchEvent(uint32_t id, float x, float y, uint64_t touchId)
{
    if (!mDispatcher || !mAllocator)
        return;
    auto* record = CreateMessage<MessagePointer>(mAllocator, "KorvMCore::EAGLView::MessagePointer");
    if (!record)
        return;
    record->SetSource(kTouchSourceType, 0);
    record->mX = x;
    record->mY = y;
    record->mId = touchId;
    mDispatcher->MessagePost(id, record, 0);
}

} // namespace Plarn
} // namespace Korv
