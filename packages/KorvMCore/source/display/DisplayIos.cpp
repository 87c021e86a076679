/*
 * Binds one display of the core to the EAGLView owned by the application delegate, and makes on it
 * an OpenGL ES renderer, a main view and a graphics context. The EAGLView is borrowed: its pointer
 * is fetched on Init or connection and dropped on Shutdown or disconnection, while renderer and
 * main view belong to this object until DestroyView. The view is created before the context; both
 * steps, like a change of orientation, move to the host's main queue when a worker asks for them.
 * MakeCurrent and SwapBuffers then bracket each frame through the renderer.
 */
#include <KorvMCore/display/DisplayIos.h>

#include <KorvMCore/host/AppDelegate.h>
#include <KorvMCore/host/EAGLView.h>
#include <KorvMCore/host/ESRenderer.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/CoreConfiguration.h>
#include <KorvMCore/view/NativeView.h>
#include <KorvMCore/view/ViewIos.h>
#include <KorvMGraphics/UndrawnOpenGLES11.h>
#include <plat/AppHost.h>
#include <plat/GLSurface.h>
#include <plat/MainQueue.h>
#include <plat/Screen.h>

#include <algorithm>

namespace Korv {
namespace Plarn {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kPi = 3.14159265358979323846f;

struct Frame
{
    float x, y, width, height;
};

// Where the view goes on a screen of W x H points showing the status bar in that orientation,
// for a drawable of w x h points before turning.
Frame FrameFor(int statusBarOrientation, float W, float H, float w, float h)
{
    // The orientation decides which edges the frame is pushed against, and landscape swaps its
    // sides. With W=1024, H=768, w=768, h=1024, LandscapeRight gives {0, 0, 1024, 768}, the whole
    // screen; with h=1000 it gives x=24 and stays flush with the right edge.
    switch (statusBarOrientation)
    {
    case kPlatformOrientationPortraitUpsideDown: return {W - w, H - h, w, h};
    case kPlatformOrientationLandscapeRight: return {W - h, 0.0f, h, w};
    case kPlatformOrientationLandscapeLeft: return {0.0f, H - w, h, w};
    default: return {0.0f, 0.0f, w, h};
    }
}

void SetViewFrame(NativeView& view, const Frame& frame)
{
    view.mX = frame.x;
    view.mY = frame.y;
    view.mWidth = frame.width;
    view.mHeight = frame.height;
}

bool IsLandscape(int platformOrientation)
{
    return platformOrientation == kPlatformOrientationLandscapeRight ||
           platformOrientation == kPlatformOrientationLandscapeLeft;
}

} // namespace

Display* Display::Create(Allocator::ICoreAllocator* allocator)
{
    return NewObject<DisplayIos>(allocator, "KorvMCore::DisplayIos", allocator);
}

DisplayIos::DisplayIos(Allocator::ICoreAllocator* allocator)
    : Display(allocator)
{
}

DisplayIos::~DisplayIos()
{
    DestroyView();
}

bool DisplayIos::Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator)
{
    mIndex = info ? info->GetIndex() : 0;
    TakeDelegateObjects();
    return Display::Init(system, info, allocator);
}

void DisplayIos::Shutdown()
{
    // The base shuts down while mGLView is still set; if it were cleared first, a DestroyView
    // during that call would leave the view holding a deleted renderer.
    Display::Shutdown();
    mGLView = nullptr;
}

void DisplayIos::TakeDelegateObjects()
{
    AppDelegate* delegate = AppDelegate::GetInstance();
    // There is no second screen: a display of another index has no view.
    mGLView = delegate ? delegate->GetGLView(mIndex) : nullptr;
}

bool DisplayIos::IsMainThread() const
{
    // Without a view the running host is asked. Without a host every thread counts as the main
    // one, so callers work in place instead of queueing.
    plat::AppHost* host = mGLView ? &mGLView->GetHost() : plat::AppHost::running();
    return !host || host->mainQueue().isMainThread();
}

bool DisplayIos::IsNativeViewTypeSupported(NativeViewType type)
{
    // The host makes its surface with one OpenGL ES generation at start-up: the view of that
    // generation is the one this display can make.
    if (!mGLView)
        return type == kNativeViewTypeGLES;
    return type == (mGLView->GetSurface().api() == plat::GLApi::ES2 ? kNativeViewTypeGLES2 : kNativeViewTypeGLES);
}

bool DisplayIos::CreateView(NativeViewType type)
{
    if (!IsConnected())
        return false;
    // Asking again for the type in place succeeds without work. A different type is refused until
    // DestroyView has reset mNativeViewType.
    if (type == mNativeViewType)
        return true;
    if (mNativeViewType != kNativeViewTypeNone || !IsNativeViewTypeSupported(type))
        return false;
    if (!IsMainThread())
    {
        // The view is made on the main thread; the calling worker then gets a context of its
        // own in the same share group.
        bool created = false;
        mGLView->GetHost().mainQueue().runSync([&] { created = CreateViewOnMainThread(type); });
        if (created && mRenderer)
            mRenderer->initSecondaryThread();
        return created;
    }
    return CreateViewOnMainThread(type);
}

bool DisplayIos::CreateViewOnMainThread(NativeViewType type)
{
    // Checked again here because another thread can have created or dropped the view while a
    // worker's request waited in the main queue.
    if (type == mNativeViewType)
        return true;
    if (!mGLView || mNativeViewType != kNativeViewTypeNone)
        return false;
    if (!mMainView)
    {
        mMainView = NewObject<ViewIos>(mAllocator, "KorvMCore::DisplayIos::mMainView", &mGLView->GetNativeView(),
                                       mAllocator);
        if (!mMainView)
            return false;
        mMainView->SetFrame(0, 0, GetWidth(), GetHeight());
    }
    ESRenderer* renderer = nullptr;
    if (type == kNativeViewTypeGLES2)
        renderer = NewObject<ES2Renderer>(mAllocator, "KorvMCore::DisplayIos::mRenderer", mGLView->GetSurface());
    else
        renderer = NewObject<ES1Renderer>(mAllocator, "KorvMCore::DisplayIos::mRenderer", mGLView->GetSurface());
    if (!renderer)
        return false;
    // On failure the renderer is deleted before anything refers to it and mNativeViewType stays
    // None, so CreateView can be tried again.
    if (!renderer->initUsingSharedContext(true))
    {
        DeleteObject(mAllocator, renderer);
        return false;
    }
    // The renderer takes the layer's size before the view gets it, and the members are set last: a
    // type other than None therefore means that a renderer exists.
    renderer->resizeFromLayer(*mGLView);
    mGLView->setRenderer(renderer);
    mRenderer = renderer;
    mNativeViewType = type;
    return true;
}

void DisplayIos::DestroyView()
{
    if (!mRenderer)
        return;
    // The view lets go of the renderer before it is deleted, as layoutSubviews would otherwise
    // call into freed memory.
    if (mGLView)
        mGLView->setRenderer(nullptr);
    DeleteObject(mAllocator, mRenderer);
    mRenderer = nullptr;
    mNativeViewType = kNativeViewTypeNone;
    DeleteObject(mAllocator, mMainView);
    mMainView = nullptr;
}

bool DisplayIos::CreateGraphicsContext(GraphicsImplementationType type, Allocator::ICoreAllocator* allocator)
{
    if (!IsMainThread() && mGLView)
    {
        bool created = false;
        mGLView->GetHost().mainQueue().runSync([&] { created = CreateGraphicsContextOnMainThread(type, allocator); });
        return created;
    }
    return CreateGraphicsContextOnMainThread(type, allocator);
}

bool DisplayIos::CreateGraphicsContextOnMainThread(GraphicsImplementationType type, Allocator::ICoreAllocator* allocator)
{
    // A surface with nothing drawn has no GL library behind it: its context takes the calls
    // and keeps no textures, buffers or pixels.
    if (!mGLView || mGLView->GetSurface().isDrawn())
        return Display::CreateGraphicsContext(type, allocator);
    // One context at a time, and on an undrawn surface only ES 1.1 over a GLES view. The object
    // comes from mAllocator; the allocator argument serves the drawn path alone.
    if (mGraphicsContext || !mAllocator || type != kGraphicsImplementationTypeOpenGLES11 ||
        mNativeViewType != kNativeViewTypeGLES)
        return false;
    mGraphicsContext =
        NewObject<Graphics::UndrawnOpenGLES11>(mAllocator, "KorvMCore::DisplayIos::mGraphicsContext");
    if (!mGraphicsContext)
        return false;
    mGraphicsType = type;
    return true;
}

void DisplayIos::MakeCurrent()
{
    if (mRenderer)
        mRenderer->beginRender();
}

void DisplayIos::SwapBuffers()
{
    if (mRenderer)
        mRenderer->endRender();
}

unsigned DisplayIos::GetDefaultWidth()
{
    if (!IsConnected())
        return 0;
    plat::Screen& screen = mGLView->GetHost().screen();
    // The shorter side is the width whichever way the screen is turned: 1024 x 768 at content
    // scale 1 gives 768 here and 1024 from GetDefaultHeight. A fraction left by the scale is cut
    // off.
    const float side = static_cast<float>(std::min(screen.width(), screen.height()));
    return static_cast<unsigned>(side * mGLView->GetContentScale());
}

unsigned DisplayIos::GetDefaultHeight()
{
    if (!IsConnected())
        return 0;
    plat::Screen& screen = mGLView->GetHost().screen();
    const float side = static_cast<float>(std::max(screen.width(), screen.height()));
    return static_cast<unsigned>(side * mGLView->GetContentScale());
}

Orientation DisplayIos::GetPlatformOrientation()
{
    if (!mGLView)
        return kOrientationNone;
    return RawToStdOrientation(mGLView->GetHost().screen().interfaceOrientation());
}

void DisplayIos::SetNativeOrientation(int platformOrientation)
{
    if (!mGLView || !mRenderer)
        return;
    if (!IsMainThread())
    {
        mGLView->GetHost().mainQueue().runSync([this, platformOrientation] { SetNativeOrientation(platformOrientation); });
        return;
    }
    plat::Screen& screen = mGLView->GetHost().screen();
    const float s = screen.scale() > 0.0f ? screen.scale() : 1.0f;
    // The screen keeps its orientation; the request is recorded.
    screen.requestInterfaceOrientation(platformOrientation);

    float rotation = 0.0f;
    switch (platformOrientation)
    {
    case kPlatformOrientationPortrait: rotation = 0.0f; break;
    case kPlatformOrientationPortraitUpsideDown: rotation = kPi; break;
    case kPlatformOrientationLandscapeRight: rotation = kHalfPi; break;
    case kPlatformOrientationLandscapeLeft: rotation = -kHalfPi; break;
    // An unknown value has been recorded as a request by now, but the view stays as it was and no
    // message goes out.
    default: return;
    }
    const unsigned dw = GetDefaultWidth();
    const unsigned dh = GetDefaultHeight();
    const float W = static_cast<float>(screen.width()) / s;
    const float H = static_cast<float>(screen.height()) / s;
    const bool landscape = IsLandscape(platformOrientation);
    // Landscape swaps the sides to get the drawable before turning, then cuts it to whole pixels.
    // A 2048 x 1536 screen at scale 2 has W=1024 and H=768; a landscape request makes w=1536 and
    // h=2048, and FrameFor, given 768 and 1024, turns them back to 1024 x 768 if the screen is
    // landscape too.
    const float a = landscape ? H : W;
    const float b = landscape ? W : H;
    const float w = static_cast<float>(static_cast<int>(a * s));
    const float h = static_cast<float>(static_cast<int>(b * s));

    NativeView& view = mGLView->GetNativeView();
    view.mRotation = rotation;
    // The rotation follows the requested orientation, the frame the one the screen reports.
    SetViewFrame(view, FrameFor(screen.interfaceOrientation(), W, H, w / s, h / s));
    ++view.mLayoutRequests;

    PostRawOrientation(platformOrientation);
    // dw comes from the shorter side, so landscape posts the two swapped, with the long side as
    // width.
    if (landscape)
        PostRawSize(static_cast<int>(dh), static_cast<int>(dw));
    else
        PostRawSize(static_cast<int>(dw), static_cast<int>(dh));
}

void DisplayIos::OnRawDisplayConnected()
{
    // The view is back before the base reacts to the connection; on disconnection it is gone
    // before the base reacts.
    TakeDelegateObjects();
    Display::OnRawDisplayConnected();
}

void DisplayIos::OnRawDisplayDisconnected()
{
    mGLView = nullptr;
    Display::OnRawDisplayDisconnected();
}

void DisplayIos::InsertNativeView(IView* view)
{
    // Views of this platform place themselves on the host's screen; the screen records the
    // order of placement, so a newly inserted view is the topmost.
    if (auto* native = static_cast<NativeView*>(view->GetNativeViewObject()))
        ++native->mDisplayRequests;
}

void DisplayIos::RemoveNativeView(IView* view)
{
    (void)view;
}

void DisplayIos::BringNativeViewToFront(IView* view)
{
    if (auto* native = static_cast<NativeView*>(view->GetNativeViewObject()))
        ++native->mDisplayRequests;
}

} // namespace Plarn
} // namespace Korv
