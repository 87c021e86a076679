#pragma once
// The platform-independent part of a display module: listener lists, the raw display
// messages it handles and the standard ones it sends, size and orientation rules, the views
// list and the graphics context. The platform subclass (DisplayIos) makes the views and the
// renderer.
//
// Each raw display message (raw id = (k << 17) | 5, k = 0..5: resize, orientation, context
// lost, context reset, connected, disconnected) is meant for the display whose index its
// record carries. The display announces each change twice: the standard message (raw id |
// 0x100) sent synchronously on the bus, then its listeners.
//
// Threads: main thread only.

#include <KorvMCore/display/IDisplay.h>
#include <KorvMCore/display/IDisplayListener.h>
#include <KorvMCore/system/ListenerVector.h>
#include <KorvMCore/system/Module.h>
#include <KorvMessage/IHandler.h>

#include <cstdint>
#include <vector>

namespace Korv {
namespace Graphics {
class IGraphicsContext;
}

namespace Plarn {

// Registers display n ("Display<n>", type 400, index n, made on demand), and makes the
// displays the source of what the input modules read of them.
void RegisterDisplayModule(unsigned n);
// The registry's factory: a display only for an index below "sys.displayCount".
Module* AllocDisplayModule(Allocator::ICoreAllocator* allocator, ISystem* system, const void* userData);

class Display : public ParametrizedModule<IDisplay>, public Messaging::IHandler
{
public:
    // The six raw ids the display handles, in kind order.
    static const uint32_t kRawMessageIds[6];
    // Seconds of a rotation when animated, until set.
    static constexpr float kDefaultRotationSeconds = 0.3f;

    // This platform's display, in a block of the allocator; null when it has none.
    static Display* Create(Allocator::ICoreAllocator* allocator);

    // The listener lists take the display's allocator (null: the process default).
    explicit Display(Allocator::ICoreAllocator* allocator);
    ~Display() override;

    // Module start: listeners on the display's allocator, the raw handlers, size and
    // orientation.
    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    bool HandleMessage(uint32_t id, void* data) override;

    bool AddDisplayListener(IDisplayListener* listener) override { return mDisplayListeners.Add(listener); }
    bool RemoveDisplayListener(IDisplayListener* listener) override { return mDisplayListeners.Remove(listener); }
    bool AddDisplayContextListener(IDisplayContextListener* listener) override { return mContextListeners.Add(listener); }
    bool RemoveDisplayContextListener(IDisplayContextListener* listener) override
    {
        return mContextListeners.Remove(listener);
    }
    bool AddDisplayConnectionListener(IDisplayConnectionListener* listener) override
    {
        return mConnectionListeners.Add(listener);
    }
    bool RemoveDisplayConnectionListener(IDisplayConnectionListener* listener) override
    {
        return mConnectionListeners.Remove(listener);
    }

    IView* GetMainView() override { return mMainView; }
    void AddView(IView* view) override;
    void RemoveView(IView* view) override;
    void BringViewToFront(IView* view) override;
    NativeViewType GetNativeViewType() override { return mNativeViewType; }

    IEgl* GetEglInterface() override { return nullptr; }
    void ReleaseEglInterface(IEgl*) override {}
    bool InitDefaultEgl(IEgl*, GraphicsImplementationType) override { return false; }
    void ShutdownDefaultEgl(IEgl*) override {}

    bool CreateGraphicsContext(GraphicsImplementationType type, Allocator::ICoreAllocator* allocator) override;
    GraphicsImplementationType GetGraphicsContextImplementationType() override { return mGraphicsType; }
    void DestroyGraphicsContext() override;
    void* GetGraphicsInterface(const char* name) override;
    void ReleaseGraphicsInterface(void*) override {}

    void* GetDevice() override { return nullptr; }
    void* GetDeviceContext() override { return nullptr; }
    unsigned GetScreenWidth() override { return GetWidth(); }
    unsigned GetScreenHeight() override { return GetHeight(); }
    unsigned GetWidth() override;
    unsigned GetHeight() override;
    bool Resize(unsigned, unsigned) override { return false; }
    // Changes nothing: answers whether the flag already has that value.
    bool ToggleFullScreen(bool on) override { return mFullScreen == on; }
    bool IsFullScreen() override { return mFullScreen; }
    int GetViewState() override { return 0; }
    void GetDpi(float& x, float& y) override { x = y = 0.0f; }

    bool IsSupportedOrientation(Orientation orientation) override;
    unsigned GetSupportedOrientations() override { return kOrientationMaskAll; }
    Orientation GetOrientation() override;
    bool SetOrientation(Orientation orientation) override;
    bool SetOrientationRotationAnimated(bool animated, float seconds) override;
    bool IsAutoOrientationEnabled() override;
    int GetDisplayOrientationLockState() override { return 0; }
    void SetSupportedAutoOrientationsMask(unsigned mask) override;
    unsigned GetSupportedAutoOrientationsMask() override;
    DisplayModeType GetMode() override { return kDisplayModeDefault; }
    void SetMode(DisplayModeType) override {}

    int GetDisplayType() override { return mDisplayType; }

    // The size and orientation at start and after a connection: the platform's own with
    // auto-orientation, else portrait at the default size.
    virtual void InitSizeAndOrientation();
    // Turns the platform view to the platform orientation number.
    virtual void SetNativeOrientation(int platformOrientation) = 0;
    // Standard 1, 2, 4, 8 to platform 1, 3, 2, 4 and back; anything else to 0.
    virtual int StdToRawOrientation(Orientation orientation);
    virtual Orientation RawToStdOrientation(int platformOrientation);
    // The screen's smaller and larger side, in pixels; 0 while not connected.
    virtual unsigned GetDefaultWidth() = 0;
    virtual unsigned GetDefaultHeight() = 0;
    virtual void OnRawSizeChanged(int width, int height);
    virtual void OnRawDisplayOrientationChanged(int platformOrientation);
    virtual void OnRawDisplayConnected();
    virtual void OnRawDisplayDisconnected();
    virtual void* GetWindowHwnd() { return nullptr; }

    // The display's number among the displays (its module index).
    uint32_t GetIndex() const { return mIndex; }
    // Views added, in order, a view added twice listed twice.
    const std::vector<IView*>& GetViews() const { return mViews; }

protected:
    // Platform: the orientation the platform shows, as a standard value.
    virtual Orientation GetPlatformOrientation() = 0;
    // Platform: put a view's native object on top of the others / remove it.
    virtual void InsertNativeView(IView* view) {}
    virtual void RemoveNativeView(IView* view) {}
    virtual void BringNativeViewToFront(IView* view) {}

    // The size rule: a change of either side stores both and announces the resize.
    void OnStdSizeChanged(unsigned width, unsigned height);
    // Standard message, then the listeners of the kind.
    void NotifyResize();
    void NotifyOrientationChange();
    void NotifyContext(bool lost);
    void NotifyConnection(bool connected);
    // Posts a raw display message meant for this display.
    void PostRawSize(int width, int height);
    void PostRawOrientation(int platformOrientation);

    uint32_t mIndex = 0;
    ListenerVector<IDisplayListener> mDisplayListeners;
    ListenerVector<IDisplayContextListener> mContextListeners;
    ListenerVector<IDisplayConnectionListener> mConnectionListeners;

    NativeViewType mNativeViewType = kNativeViewTypeNone;
    GraphicsImplementationType mGraphicsType = kGraphicsImplementationTypeNone;
    Graphics::IGraphicsContext* mGraphicsContext = nullptr;  // owned, from the display's allocator

    unsigned mWidth = 0;   // pixels
    unsigned mHeight = 0;
    Orientation mOrientation = kOrientationNone;
    int mDisplayType = 0;
    bool mRotationAnimated = false;
    float mRotationSeconds = kDefaultRotationSeconds;
    bool mFullScreen = true;

    std::vector<IView*> mViews;  // not owned
    IView* mMainView = nullptr;  // owned, from the display's allocator
    bool mRegistered = false;
};

} // namespace Plarn
} // namespace Korv
