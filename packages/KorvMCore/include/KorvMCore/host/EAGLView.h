#pragma once
// The OpenGL ES view and the frame driver. Its display link is the host's frame clock: each
// heartbeat pumps input first (the view's touch capture posts the host's touches as raw
// pointer messages),
// then drawView posts the frame tick and drains the bus, and ends the run once the shell is
// no longer alive. It also implements the system's frame-rate control.
//
// Threads: main thread only.

#include <KorvMCore/system/SystemIos.h>
#include <KorvMCore/view/NativeView.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace plat {
class AppHost;
class GLSurface;
struct TouchEvent;
}

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Messaging {
class Server;
}

namespace Plarn {

class ESRenderer;
class TouchCapture;

class EAGLView : public IFrameRateControl
{
public:
    // Touches tracked at once; one more cancels them all.
    static constexpr unsigned kPointerCountMax = 5;
    static constexpr unsigned kDefaultFpsLimit = 60;

    // The view over the host's surface, sized width x height pixels. The host's frame
    // callback is taken over by the view for the rest of the run.
    EAGLView(plat::AppHost& host, int width, int height, bool enableRetina, unsigned screenIndex);
    ~EAGLView() override;
    EAGLView(const EAGLView&) = delete;
    EAGLView& operator=(const EAGLView&) = delete;

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return mAnimating; }
    uint32_t GetFpsLimit() override { return mFpsLimit; }
    // Takes effect at once when animating.
    void SetFpsLimit(uint32_t limit) override;
    // Display refreshes per frame for a limit: the smallest whole number not below 60 / limit.
    static unsigned FrameIntervalForFpsLimit(unsigned fpsLimit);

    // One frame: the frame tick posted and the bus drained, then the liveness check. A call
    // while a frame runs returns at once.
    void drawView();
    // Re-reads the drawable's size into the renderer.
    void layoutSubviews();

    bool canBecomeFirstResponder() const { return true; }
    unsigned GetPointerCountMax() const { return kPointerCountMax; }
    bool UseDisplayLink() const { return mUseDisplayLink; }

    // Touch capture: from here on the host's touches are posted on the view's bus, with its
    // allocator; until StopTouchCapture, which must come while the host lives.
    void StartTouchCapture();
    void StopTouchCapture();
    // Touches tracked at once, at most kPointerCountMax.
    size_t GetTrackedTouchCount() const;

    ESRenderer* getRenderer() const { return mRenderer; }
    void setRenderer(ESRenderer* renderer) { mRenderer = renderer; }

    void SetSystem(SystemIos* system) { mSystem = system; }
    SystemIos* GetSystem() const { return mSystem; }
    void SetAllocator(Allocator::ICoreAllocator* allocator) { mAllocator = allocator; }
    Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }
    void SetDispatcher(Messaging::Server* dispatcher) { mDispatcher = dispatcher; }
    Messaging::Server* GetDispatcher() const { return mDispatcher; }
    bool IsDrawingView() const { return mDrawingView; }

    // Called at the end of the frame in which the shell stopped being alive.
    void SetTerminateHandler(std::function<void()> handler) { mTerminate = std::move(handler); }

    plat::GLSurface& GetSurface();
    plat::AppHost& GetHost() { return mHost; }
    NativeView& GetNativeView() { return mNativeView; }
    float GetContentScale() const { return mContentScale; }
    unsigned GetScreenIndex() const { return mScreenIndex; }

private:
    plat::AppHost& mHost;
    unsigned mScreenIndex;
    NativeView mNativeView;
    float mContentScale = 1.0f;

    SystemIos* mSystem = nullptr;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Messaging::Server* mDispatcher = nullptr;
    ESRenderer* mRenderer = nullptr;  // the display's; null until it makes one

    bool mAnimating = false;
    bool mUseDisplayLink = true;
    uint32_t mFpsLimit = kDefaultFpsLimit;
    bool mDrawingView = false;
    std::unique_ptr<TouchCapture> mTouchCapture;
    std::function<void()> mTerminate;
};

} // namespace Plarn
} // namespace Korv
