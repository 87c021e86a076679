#pragma once
// This platform's display: the OpenGL ES view, window and screen come from the application
// delegate (display 0 its main ones); the main view is a ViewIos over the OpenGL ES view and
// the renderer an ES1Renderer over the host's GL surface. Calls that must run on the main
// thread (view and context creation, turning the view) are run there and waited for.
//
// Threads: main thread, except the forwarding calls named above.

#include <KorvMCore/display/Display.h>

namespace Korv {
namespace Plarn {

class EAGLView;
class ESRenderer;

class DisplayIos : public Display
{
public:
    explicit DisplayIos(Allocator::ICoreAllocator* allocator);
    ~DisplayIos() override;

    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    // Only the OpenGL ES view (type 5).
    bool IsNativeViewTypeSupported(NativeViewType type) override;
    bool CreateView(NativeViewType type) override;
    void DestroyView() override;
    bool CreateGraphicsContext(GraphicsImplementationType type, Allocator::ICoreAllocator* allocator) override;

    void MakeCurrent() override;
    void SwapBuffers() override;
    // True while the display has its OpenGL ES view.
    bool IsConnected() override { return mGLView != nullptr; }

    void SetNativeOrientation(int platformOrientation) override;
    unsigned GetDefaultWidth() override;
    unsigned GetDefaultHeight() override;
    void OnRawDisplayConnected() override;
    void OnRawDisplayDisconnected() override;

    ESRenderer* GetRenderer() const { return mRenderer; }

protected:
    Orientation GetPlatformOrientation() override;
    void InsertNativeView(IView* view) override;
    void RemoveNativeView(IView* view) override;
    void BringNativeViewToFront(IView* view) override;

private:
    // The delegate's view for this display's index.
    void TakeDelegateObjects();
    bool CreateViewOnMainThread(NativeViewType type);
    // An undrawn surface gets the context that draws nothing (OpenGL ES 1.1 only).
    bool CreateGraphicsContextOnMainThread(GraphicsImplementationType type, Allocator::ICoreAllocator* allocator);
    bool IsMainThread() const;

    EAGLView* mGLView = nullptr;          // the delegate's, not owned
    ESRenderer* mRenderer = nullptr;      // owned, null without a view
};

} // namespace Plarn
} // namespace Korv
