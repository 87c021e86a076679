#pragma once
// The shell's module for one screen (type id 400, one per display index): its size in pixels
// and orientation, the OpenGL ES view and graphics context the engine draws through, the
// views shown on it, and listeners of size, orientation, context and connection changes.

#include <KorvMCore/display/DisplayTypes.h>
#include <KorvMCore/system/IModule.h>
#include <KorvMCore/view/Orientation.h>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Plarn {

class IDisplayConnectionListener;
class IDisplayContextListener;
class IDisplayListener;
class IEgl;
class IView;

class IDisplay : public IModule
{
public:
    // The listener-list rules: null ignored, no duplicates, removal during a pass deferred.
    virtual bool AddDisplayListener(IDisplayListener* listener) = 0;
    virtual bool RemoveDisplayListener(IDisplayListener* listener) = 0;
    virtual bool AddDisplayContextListener(IDisplayContextListener* listener) = 0;
    virtual bool RemoveDisplayContextListener(IDisplayContextListener* listener) = 0;
    virtual bool AddDisplayConnectionListener(IDisplayConnectionListener* listener) = 0;
    virtual bool RemoveDisplayConnectionListener(IDisplayConnectionListener* listener) = 0;

    // The view over the OpenGL ES view, made by CreateView; null before.
    virtual IView* GetMainView() = 0;
    // Views shown above the main view; not owned. Null and the main view are ignored.
    virtual void AddView(IView* view) = 0;
    virtual void RemoveView(IView* view) = 0;
    virtual void BringViewToFront(IView* view) = 0;

    virtual bool IsNativeViewTypeSupported(NativeViewType type) = 0;
    // Makes the main view and its renderer (the OpenGL ES context) once; true again for the
    // type already made, false for another type.
    virtual bool CreateView(NativeViewType type) = 0;

    // No EGL interface on this platform.
    virtual IEgl* GetEglInterface() = 0;
    virtual void ReleaseEglInterface(IEgl* egl) = 0;
    virtual bool InitDefaultEgl(IEgl* egl, GraphicsImplementationType type) = 0;
    virtual void ShutdownDefaultEgl(IEgl* egl) = 0;

    virtual void DestroyView() = 0;
    virtual NativeViewType GetNativeViewType() = 0;

    // Once per display until DestroyGraphicsContext; the type must fit the view's type.
    virtual bool CreateGraphicsContext(GraphicsImplementationType type, Allocator::ICoreAllocator* allocator) = 0;
    virtual GraphicsImplementationType GetGraphicsContextImplementationType() = 0;
    virtual void DestroyGraphicsContext() = 0;
    // The context's interface of that name; null without a context.
    virtual void* GetGraphicsInterface(const char* name) = 0;
    virtual void ReleaseGraphicsInterface(void* graphicsInterface) = 0;

    virtual void* GetDevice() = 0;
    virtual void* GetDeviceContext() = 0;
    virtual unsigned GetScreenWidth() = 0;
    virtual unsigned GetScreenHeight() = 0;
    // Pixels, as the content is drawn (landscape sizes in a landscape orientation).
    virtual unsigned GetWidth() = 0;
    virtual unsigned GetHeight() = 0;
    virtual bool Resize(unsigned width, unsigned height) = 0;
    virtual bool ToggleFullScreen(bool on) = 0;
    virtual bool IsFullScreen() = 0;
    virtual int GetViewState() = 0;
    virtual void GetDpi(float& x, float& y) = 0;

    // True when every bit of the orientation is supported (so 0 is).
    virtual bool IsSupportedOrientation(Orientation orientation) = 0;
    virtual unsigned GetSupportedOrientations() = 0;
    virtual Orientation GetOrientation() = 0;
    virtual bool SetOrientation(Orientation orientation) = 0;
    virtual bool SetOrientationRotationAnimated(bool animated, float seconds) = 0;
    virtual bool IsAutoOrientationEnabled() = 0;
    virtual int GetDisplayOrientationLockState() = 0;
    virtual void SetSupportedAutoOrientationsMask(unsigned mask) = 0;
    virtual unsigned GetSupportedAutoOrientationsMask() = 0;
    virtual DisplayModeType GetMode() = 0;
    virtual void SetMode(DisplayModeType mode) = 0;

    // Makes the renderer's context current / shows the frame; nothing without a renderer.
    virtual void MakeCurrent() = 0;
    virtual void SwapBuffers() = 0;
    virtual bool IsConnected() = 0;
    virtual int GetDisplayType() = 0;
};

} // namespace Plarn
} // namespace Korv
