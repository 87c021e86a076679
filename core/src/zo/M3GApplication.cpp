#include "zo/M3GApplication.h"

#include "zo/BufferedEventListener.h"
#include "zo/BufferedPlatformDelegate.h"
#include "zo/Event.h"
#include "zo/IAccelerometer.h"
#include "zo/IView.h"
#include "zo/LayerStack.h"
#include "zo/Orientation.h"
#include "zo/Path.h"
#include "zo/GlyphBuffer.h"
#include "zo/Platform.h"
#include "zo/SpriteGraphics.h"
#include "zo/Task.h"
#include "zo/VFS.h"
#include "zo/debug/DebugHUDItem.h"
#include "zo/debug/DebugHUDLayer.h"
#include "zo/debug/DebugMenu.h"
#include "zo/debug/DebugMenuLayer.h"
#include "zo/log/Log.h"
#include "zo/m3g/IFrameBuffer.h"

#include "microedition/render/OpenGLESRenderer.h"

namespace zo {

boost::intrusive_ptr<::m3g::Renderer> M3GApplication::m_Renderer;

// The frame's read-outs. Each timer brackets one phase of the tick.
struct M3GApplication::FrameTimers
{
    using Timer = debug::DebugHUDTimer;

    debug::DebugHUDFrameCounter fps{u"FPS", kFrameCounterPeriod, true};
    Timer frame{u"time-frame", Timer::Microseconds, 1, false};
    Timer update{u"time-update", Timer::Microseconds, 1, false};
    Timer event{u"time-event", Timer::Microseconds, 1, false};
    Timer prepare{u"time-prepare", Timer::Microseconds, 1, false};
    Timer render{u"time-render", Timer::Microseconds, 1, false};
    Timer present{u"time-present", Timer::Microseconds, 1, false};
};

namespace {

// Times one phase of the tick for its read-out.
class TimedSection
{
public:
    explicit TimedSection(debug::DebugHUDTimer& timer) : m_Timer(timer) { m_Timer.Start(); }
    ~TimedSection() { m_Timer.Stop(); }

    TimedSection(const TimedSection&) = delete;
    TimedSection& operator=(const TimedSection&) = delete;

private:
    debug::DebugHUDTimer& m_Timer;
};

// The module's channel; quiet so far, there for the lines of later work.
log::LogBuffer s_M3GApplicationLog(u"M3GApplication", &log::trace, true, false);

} // namespace

// After the engine's end the holder is gone: there is no application, and none is made.
IApplication* IApplication::GetApplication()
{
    ApplicationHolder* holder = ProcessContext::GetCurrent().Get(kApplicationSlot);
    if (holder == nullptr)
        return nullptr;
    if (holder->application == nullptr && holder->factory)
        holder->application = holder->factory();
    return holder->application;
}

void IApplication::Finish()
{
    ApplicationHolder* holder = ProcessContext::GetCurrent().Get(kApplicationSlot);
    if (holder == nullptr)
        return;
    IApplication* application = holder->application;
    holder->application = nullptr;
    // Finished, none is made again until a factory is set anew: a screen that asks for the
    // application while the end destroys it (a menu's last event) would make a second one.
    holder->factory = nullptr;
    delete application;
}

void IApplication::SetFactory(Factory factory)
{
    if (ApplicationHolder* holder = ProcessContext::GetCurrent().Get(kApplicationSlot))
        holder->factory = std::move(factory);
}

M3GApplication::M3GApplication()
    : m_LayerStack(std::make_unique<LayerStack>()), m_FrameTimers(std::make_unique<FrameTimers>())
{
    // Held for the object's life by the constructing thread: the tick's try-lock succeeds on
    // this thread (the lock is recursive) and fails only while another thread holds it.
    m_Lock.Lock();
    m_PlatformDelegate = std::make_unique<BufferedPlatformDelegate>(static_cast<IPlatformDelegate&>(*this));
    m_BufferedEventListener.reset();
    m_EventListener = m_LayerStack.get();
    m_PlatformDelegate->SetBuffered(false);
}

M3GApplication::~M3GApplication()
{
    m_BufferedEventListener.reset();
    m_PlatformDelegate.reset();
    m_RetiredDelegate.reset();
    m_LayerStack.reset();
    m_DebugMenu.reset();
    m_DebugHUD.reset();
    m_FrameTimers.reset();
    debug::DebugMenu::Remove(kDebugShutdownPath);
    debug::DebugMenu::Remove(kDebugDrawCallsPath);
    // m_Lock goes down held: its owner took it for the object's whole life.
}

void M3GApplication::OnCreate()
{
    // The tick creates only what nobody created: the module's start report may come first.
    m_Created = true;
    CreateInitialMounts();
    debug::DebugMenu::Load(u"Core");
    m_View = CreateM3GView();
    // The old renderer goes first: its destructor removes the renderer's debug items, which
    // would otherwise be the new renderer's.
    m_Renderer.reset();
    m_Renderer = new ::m3g::OpenGLESRenderer();
    CreateGlyphPage();
    UpdateRenderTarget();
    Platform::GetPlatform()->PushView(m_View);
    if (m_View)
    {
        if (m_LayerStack)
            m_LayerStack->SetOrientation(m_View->GetOrientation());
        if (IAccelerometer* accelerometer = IAccelerometer::GetAccelerometer())
            accelerometer->SetOrientation(m_View->GetOrientation());
    }
    debug::DebugMenu::Add(kDebugShutdownPath, [] {
        if (Platform* platform = Platform::GetPlatform())
            platform->Exit();
    });
    debug::DebugMenu::Add(kDebugDrawCallsPath, &m_DrawCallLimit, -1, 250);
    CreateDebugOverlays();
}

void M3GApplication::CreateDebugOverlays()
{
    if (!m_LayerStack || m_DebugHUD)
        return;
    m_DebugHUD = std::make_shared<debug::DebugHUDLayer>();
    m_LayerStack->PushOverlay(m_DebugHUD);
    m_DebugMenu = std::make_shared<debug::DebugMenuLayer>();
    m_LayerStack->PushOverlay(m_DebugMenu);
}

std::shared_ptr<IView> M3GApplication::CreateM3GView()
{
    GLESConfig config;
    std::shared_ptr<IView> view = IViewGLES::CreateViewGLES(m_EventListener, config);
    view->SetOrientation(CreateInitialOrientation(view));
    return view;
}

std::shared_ptr<Orientation> M3GApplication::CreateInitialOrientation(const std::shared_ptr<IView>&)
{
    Platform* platform = Platform::GetPlatform();
    std::shared_ptr<Orientation> orientation = platform->GetViewOrientation();
    if (orientation->GetHeight() >= orientation->GetWidth())
        orientation = Orientation::GetLandscapeLeft(orientation->GetUntransformedHeight(), orientation->GetUntransformedWidth());
    platform->SetViewOrientation(orientation);
    return orientation;
}

void M3GApplication::UpdateRenderTarget()
{
    // Without a frame buffer of its own the renderer draws into the view's surface, the
    // context's default framebuffer (name 0), over the surface's whole size.
    auto* renderer = dynamic_cast<::m3g::OpenGLESRenderer*>(m_Renderer.get());
    if (renderer && m_View)
        renderer->SetDefaultTarget(0, m_View->GetUntransformedWidth(), m_View->GetUntransformedHeight());
}

void M3GApplication::CreateGlyphPage()
{
    // The first page of the glyph cache: coverage only, at the screen's density. Further pages
    // come only when one frame's text needs more.
    SpriteGraphics* graphics = SpriteGraphics::GetInstance();
    if (graphics && graphics->GetGlyphBuffer()->GetPageCount() == 0)
        graphics->GetGlyphBuffer()->AddTexturePage(kGlyphPageFormat, kGlyphPageSize, kGlyphPageSize, 0);
}

void M3GApplication::CreateInitialMounts()
{
    Platform* platform = Platform::GetPlatform();
    std::shared_ptr<IFileSystem> fileSystem = platform->GetFileSystem();
    VFS* vfs = VFS::GetVFS();
    if (vfs == nullptr)
        return;
    const String documents = platform->GetDocumentPath();
    const String resources = platform->GetResourcePath();
    // The legacy documents folder of earlier releases lives inside the documents folder here,
    // never at an absolute system path.
    if (!documents.empty())
    {
        vfs->Mount(fileSystem, Path::Join(documents, u"var"), u"/var");
        vfs->Mount(fileSystem, Path::Join(Path::Join(documents, kLegacyDocumentsFolder), u"var"), u"/old_var");
    }
    if (!resources.empty())
        vfs->Mount(fileSystem, resources, u"/");
}

void M3GApplication::OnDestroy()
{
    debug::DebugMenu::SaveAllAutosaveItems();
    m_LayerStack.reset();
    m_DebugMenu.reset();
    m_DebugHUD.reset();
    m_Renderer.reset();
    m_RetiredDelegate = std::move(m_PlatformDelegate);
    m_BufferedEventListener.reset();
    m_EventListener = nullptr;
    m_View.reset();
    m_ContextHook = nullptr;
}

void M3GApplication::OnDestroyThreadUnsafe()
{
    if (m_ContextHook)
        m_ContextHook();
    OnDestroy();
}

void M3GApplication::OnDeactivateThreadUnsafe()
{
    if (m_ContextHook)
        m_ContextHook();
    OnDeactivate();
}

void M3GApplication::OnActivate()
{
    m_Activated = true;
    if (m_PlatformDelegate)
        m_PlatformDelegate->SetBuffered(false);
    if (m_LayerStack)
        m_LayerStack->OnEvent(AppActivateEvent());
}

void M3GApplication::OnDeactivate()
{
    if (m_PlatformDelegate)
        m_PlatformDelegate->SetBuffered(false);
    if (m_LayerStack)
        m_LayerStack->OnEvent(AppDeactivateEvent());
}

void M3GApplication::OnSuspend()
{
    if (m_LayerStack)
        m_LayerStack->OnEvent(AppSuspendEvent());
}

void M3GApplication::OnResume()
{
    if (m_LayerStack)
        m_LayerStack->OnEvent(AppResumeEvent());
}

void M3GApplication::OnOrientationChange()
{
    if (!m_View)
        return;
    Platform* platform = Platform::GetPlatform();
    std::shared_ptr<Orientation> reported = platform->GetOrientation();
    const std::shared_ptr<Orientation>& current = m_View->GetOrientation();
    if (current && reported->GetWidth() == current->GetWidth() && reported->GetHeight() == current->GetHeight() &&
        reported->GetRotation() == current->GetRotation())
        return;
    // The game is drawn in landscape only: a portrait report is ignored.
    if (reported->GetHeight() >= reported->GetWidth())
        return;
    platform->SetViewOrientation(reported);
    UpdateRenderTarget();
    if (m_LayerStack)
        m_LayerStack->SetOrientation(reported);
    if (IAccelerometer* accelerometer = IAccelerometer::GetAccelerometer())
        accelerometer->SetOrientation(reported);
}

void M3GApplication::OnMusicPlayerStateChange()
{
    (void)Platform::GetPlatform()->GetMusicPlayerState();
}

void M3GApplication::OnUpdate()
{
    Timestep step;
    step.m_Milliseconds = m_Timer.Tick();
    if (m_LayerStack)
        m_LayerStack->OnUpdate(step);
}

void M3GApplication::OnRunLoopTick()
{
    // Hand-off with a thread that holds the render lock: wait for it as if deactivated.
    if (!m_Lock.TryLock())
    {
        if (m_Created)
            OnDeactivate();
        m_SuspendMonitor.Set(kSuspendWaiting);
        m_Activated = false;
        m_Lock.Lock();
        if (m_SuspendMonitor.Poll(kSuspendResumeRequested, kSuspendRunning))
            OnResume();
        else
            m_SuspendMonitor.Set(kSuspendRunning);
    }
    m_Lock.Unlock();

    if (!m_Activated)
    {
        if (!m_Created)
        {
            OnCreate();
            m_Created = true;
        }
        OnActivate();
        m_Activated = true;
    }
    // After a destroy there is nothing left to run.
    if (!m_LayerStack)
        return;

    if (m_DrawCallLimit != -1 && m_Renderer)
        m_Renderer->m_DrawCallBudget = m_DrawCallLimit;

    TimedSection frame(m_FrameTimers->frame);
    {
        TimedSection events(m_FrameTimers->event);
        if (m_PlatformDelegate)
            m_PlatformDelegate->Flush();
        if (m_BufferedEventListener)
            m_BufferedEventListener->Flush();
    }
    {
        TimedSection update(m_FrameTimers->update);
        OnUpdate();
    }
    if (!m_Drawing && !Task::IsAnyWorkerWaiting())
    {
        OnFrameNotDrawn();
        return;
    }
    if (m_Lock.TryLock())
    {
        Render();
        m_Lock.Unlock();
    }
}

void M3GApplication::Render()
{
    if (!m_Renderer || !m_LayerStack)
        return;
    // The HUD showed the last frame's counts during this frame's update.
    m_Renderer->GetStatistics().ResetFrame();
    {
        TimedSection prepare(m_FrameTimers->prepare);
        m_Renderer->Bind(nullptr);
        m_Renderer->SetOrientation(m_View ? m_View->GetOrientation() : nullptr);
    }
    {
        TimedSection render(m_FrameTimers->render);
        m_LayerStack->Draw(m_Renderer);
        m_Renderer->Release();
    }
    {
        TimedSection present(m_FrameTimers->present);
        OnPostRender();
        if (m_FrameBuffer && m_DisplayFrameBuffer)
        {
            if (m_DisplayFrameBuffer != m_FrameBuffer)
                m_FrameBuffer->Resolve(m_DisplayFrameBuffer);
            if (auto* view = dynamic_cast<IViewGLES*>(m_View.get()))
                view->Present(m_DisplayFrameBuffer->GetColorBuffer());
        }
    }
    m_RenderMonitor.Set(1);
    ++m_FramesDrawn;
}

} // namespace zo
