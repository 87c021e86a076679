#pragma once
// The engine's application skeleton: the base of the game's single application object. It
// owns the layer stack, the main view, the process-wide renderer, the frame timer and the
// queue that turns the platform's life-cycle reports into calls on the application.
//
// The game module drives it on the main thread: it reports start through the platform
// delegate, calls the life-cycle handlers and the orientation handler directly, and calls
// OnRunLoopTick once per focused frame.

#include "zo/IPlatformDelegate.h"
#include "zo/ProcessContext.h"
#include "zo/ThreadLock.h"
#include "zo/ThreadMonitor.h"
#include "zo/Timer.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <memory>

namespace m3g {
class Renderer;
}

namespace zo {

class BufferedEventListener;
class BufferedPlatformDelegate;
class IEventListener;
class IView;
class LayerStack;
struct Orientation;

namespace m3g {
class IFrameBuffer;
}

namespace debug {
class DebugHUDLayer;
class DebugMenuLayer;
} // namespace debug

class IApplication
{
public:
    using Factory = std::function<IApplication*()>;

    virtual ~IApplication() = default;
    virtual BufferedPlatformDelegate* GetPlatformDelegate() = 0;

    // The current process context's application (kApplicationSlot), made by the factory on
    // the first call; null without one.
    static IApplication* GetApplication();
    // Deletes the application (nothing when there is none) and lets go of the factory: no
    // application is made after the end until one is set again.
    static void Finish();
    // The game registers how its application is made.
    static void SetFactory(Factory factory);
};

// The process's engine application and how it is made: a part of the process context, the
// first the program makes. The factory is set before the shell starts and the application is
// made on the first GetApplication and deleted by Finish, all on the main thread, before the
// engine's end destroys the holder. An application Finish has not deleted is left standing
// with the holder gone (a thread that did not stop may still be in it).
struct ApplicationHolder
{
    IApplication::Factory factory;
    IApplication* application = nullptr; // owned from the factory's call to Finish
};

inline constinit const ProcessSlot<ApplicationHolder> kApplicationSlot{"engine application", "main thread"};

class IRunLoopDelegate
{
public:
    virtual ~IRunLoopDelegate() = default;
    virtual void OnRunLoopTick() = 0;
};

class M3GApplication : public IApplication, public IPlatformDelegate, public IRunLoopDelegate
{
public:
    // Monitor states of the render hand-off with a thread that holds m_Lock.
    static constexpr int kSuspendRunning = 1;
    static constexpr int kSuspendWaiting = 2;
    static constexpr int kSuspendResumeRequested = 3;

    M3GApplication();
    ~M3GApplication() override;

    M3GApplication(const M3GApplication&) = delete;
    M3GApplication& operator=(const M3GApplication&) = delete;

    BufferedPlatformDelegate* GetPlatformDelegate() override { return m_PlatformDelegate.get(); }

    void OnCreate() override;
    void OnDestroy() override;
    void OnDestroyThreadUnsafe() override;
    void OnActivate() override;
    void OnActivateThreadUnsafe() override {}
    void OnDeactivate() override;
    void OnDeactivateThreadUnsafe() override;
    void OnSuspend() override;
    void OnSuspendThreadUnsafe() override {}
    void OnResume() override;
    void OnResumeThreadUnsafe() override {}
    void OnMemoryWarning() override {}
    void OnOrientationChange() override;
    void OnMusicPlayerStateChange() override;
    virtual void OnUserMusicStop() = 0;
    virtual void OnUserMusicPlay() = 0;
    // True when the back key was used.
    virtual bool OnBackPressed() { return false; }
    virtual void OnStartRestoringOGLContext() {}
    void OnRunLoopTick() override;
    virtual void OnUpdate();
    virtual void OnPostRender() {}
    // In place of the draw and OnPostRender, for a frame that drawing switched off skips.
    virtual void OnFrameNotDrawn() {}
    virtual int GetMaxSamples() { return 0; }
    virtual std::shared_ptr<IView> CreateM3GView();
    virtual std::shared_ptr<Orientation> CreateInitialOrientation(const std::shared_ptr<IView>& view);
    virtual void CreateInitialMounts();
    // The glyph cache's first page, once per process.
    void CreateGlyphPage();
    // Points the renderer's default target at the view's surface and size.
    void UpdateRenderTarget();

    LayerStack* GetLayerStack() const { return m_LayerStack.get(); }
    const std::shared_ptr<IView>& GetView() const { return m_View; }
    static const boost::intrusive_ptr<::m3g::Renderer>& GetRenderer() { return m_Renderer; }
    // Debug-menu items of the application, from its creation to its destruction.
    static constexpr const char16_t* kDebugShutdownPath = u"Core/Shutdown";
    static constexpr const char16_t* kDebugDrawCallsPath = u"Core/Draw Calls";

    // Debug cap on draw calls per frame (the item "Core/Draw Calls", -1 to 250); -1: none.
    void SetDrawCallLimit(int32_t limit) { m_DrawCallLimit = limit; }
    int32_t GetDrawCallLimit() const { return m_DrawCallLimit; }
    // Whether a frame was drawn since the render monitor was last set to another state.
    bool HasRendered() { return m_RenderMonitor.Poll(1, 1); }
    // Frames drawn by the base tick.
    uint64_t GetFramesDrawn() const { return m_FramesDrawn; }
    // Off: the frames are run (events, update, OnPostRender) but not drawn, except a frame in
    // which a loader's worker waits for a draw to serve its hand-off. For runs that need the
    // simulation and not its pictures (a replay's substep hashes, speed measurements).
    void SetDrawing(bool drawing) { m_Drawing = drawing; }
    bool IsDrawing() const { return m_Drawing; }

    // The developers' overlays, above every other layer from the creation on: the debug HUD
    // (the stack's overlay) and the debug menu that F1 opens above it.
    const std::shared_ptr<debug::DebugHUDLayer>& GetDebugHUD() const { return m_DebugHUD; }
    const std::shared_ptr<debug::DebugMenuLayer>& GetDebugMenu() const { return m_DebugMenu; }
    // The frame counter "FPS" (shown) and the hidden timers "time-frame", "time-update",
    // "time-event", "time-prepare", "time-render" and "time-present" (microseconds).
    static constexpr float kFrameCounterPeriod = 0.5f;

protected:
    // The glyph cache's first page: JSR-184 ALPHA, 512 x 512 logical pixels.
    static constexpr int kGlyphPageFormat = 96;
    static constexpr int kGlyphPageSize = 512;
    // Legacy documents folder name inside the documents folder, mounted at "/old_var".
    static constexpr const char16_t* kLegacyDocumentsFolder = u"app_docPath";

    std::shared_ptr<IView> m_View;
    std::shared_ptr<m3g::IFrameBuffer> m_FrameBuffer;        // drawn into; empty unless a subclass sets it
    std::shared_ptr<m3g::IFrameBuffer> m_DisplayFrameBuffer; // presented; empty unless a subclass sets it
    ThreadLock m_Lock;            // render hand-off; the constructing thread holds it for life
    ThreadMonitor m_RenderMonitor{0};  // 1 after every presented frame
    bool m_Drawing = true;
    ThreadMonitor m_SuspendMonitor{0}; // kSuspend* states
    std::function<void()> m_ContextHook; // run first by the destroy and deactivate twins
    std::unique_ptr<LayerStack> m_LayerStack;
    std::unique_ptr<BufferedPlatformDelegate> m_PlatformDelegate;
    std::unique_ptr<BufferedEventListener> m_BufferedEventListener; // optional input queue
    IEventListener* m_EventListener = nullptr; // where the view sends input: the layer stack
    GameTimer m_Timer;
    int32_t m_DrawCallLimit = -1;

    static boost::intrusive_ptr<::m3g::Renderer> m_Renderer;

private:
    struct FrameTimers;

    void Render();
    void CreateDebugOverlays();

    // A delegate retired by OnDestroy lives on until the destructor: OnDestroy runs inside
    // one of its calls.
    std::unique_ptr<BufferedPlatformDelegate> m_RetiredDelegate;
    uint64_t m_FramesDrawn = 0;
    std::shared_ptr<debug::DebugHUDLayer> m_DebugHUD;
    std::shared_ptr<debug::DebugMenuLayer> m_DebugMenu;
    std::unique_ptr<FrameTimers> m_FrameTimers; // the frame read-outs, for the object's life
    bool m_Created = false;
    bool m_Activated = false;
};

} // namespace zo
