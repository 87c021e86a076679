#include "PlarnApplication.h"

#include "TesselWrapper.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"
#include "zo/AccelerometerKORVMT.h"
#include "zo/BufferedPlatformDelegate.h"
#include "zo/FreeTypeFont.h"
#include "zo/gles/GLES.h"
#include "zo/M3GApplication.h"
#include "zo/Platform.h"
#include "zo/PlatformHost.h"
#include "zo/ProcessContext.h"
#include "zo/System.h"
#include "zo/Timer.h"
#include "zo/ViewInteractive.h"

#include <KorvMCore/device/Device.h>
#include <KorvMCore/device/IDevice.h>
#include <KorvMCore/display/Display.h>
#include <KorvMCore/display/IDisplay.h>
#include <KorvMCore/display/OpenGLESView.h>
#include <KorvMCore/input/Accelerometer.h>
#include <KorvMCore/input/IAccelerometer.h>
#include <KorvMCore/input/PhysicalKeyboard.h>
#include <KorvMCore/input/TouchScreen.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMGraphics/IOpenGLES11.h>
#include <KorvMGraphics/IOpenGLES20.h>

#include <algorithm>
#include <cstdio>

namespace Korv {
namespace VELMOR {

namespace {

// The shell module's process-wide state: a part of the process context (MakeProcessPart),
// main thread. Null once the engine's end has destroyed the context's parts: the module's last
// steps then read it as "no focus, no engine".
struct ShellState
{
    PlarnApplication* instance = nullptr;
    bool hasFocus = false;
    PlarnApplication::KeyObserver keyObserver;
    // Between the engine's start and the module's end: the only time a callback may reach (and
    // so, on first use, make) the engine application.
    bool engineLive = false;
};

constinit const zo::ProcessSlot<ShellState> kShellSlot{"the shell module's state", "main thread"};

ShellState* Shell()
{
    return zo::ProcessContext::GetCurrent().Get(kShellSlot);
}

void SetFocus(bool focus)
{
    if (ShellState* shell = Shell())
        shell->hasFocus = focus;
}

void SetEngineLive(bool live)
{
    if (ShellState* shell = Shell())
        shell->engineLive = live;
}

Plarn::Module* AllocApplicationModule(Allocator::ICoreAllocator* allocator, Plarn::ISystem*)
{
    return Plarn::NewObject<PlarnApplication>(allocator, "VELMOR::PlarnApplication");
}

// The engine accelerometer is the process context's; the module only starts and stops it, while
// the engine lives.
zo::AccelerometerKORVMT* EngineAccelerometer()
{
    return static_cast<zo::AccelerometerKORVMT*>(zo::IAccelerometer::GetAccelerometer());
}

template <typename Interface>
Interface* Fetch(Plarn::IModuleManager* manager, int32_t typeId)
{
    return manager ? static_cast<Interface*>(manager->GetModule(typeId, 0)) : nullptr;
}

template <typename Interface>
void Release(Plarn::IModuleManager* manager, Interface*& module)
{
    if (module && manager)
        manager->ReleaseModule(module);
    module = nullptr;
}

} // namespace

void PlarnApplication::Register(Plarn::ModuleRegistryEntry::InstantiationMode mode)
{
    Plarn::ModuleRegistry::AddEntry(kModuleName, Plarn::ModuleRegistryEntry(&AllocApplicationModule,
                                                                             Plarn::kModuleTypeIdApplication,
                                                                             kModuleName, "VELMOR::PlarnApplication",
                                                                             mode));
}

PlarnApplication* PlarnApplication::GetInstance()
{
    const ShellState* shell = Shell();
    return shell ? shell->instance : nullptr;
}

bool PlarnApplication::HasFocus()
{
    const ShellState* shell = Shell();
    return shell && shell->hasFocus;
}

int32_t PlarnApplication::EngineKeyCode(uint32_t shellKey)
{
    switch (shellKey)
    {
    case 22: return 1004;
    case 23: return 1005;
    case 24: return 1002;
    case 25: return 1003;
    case 31: return 1001;
    default: return static_cast<int32_t>(shellKey); // space (32) and every unlisted key
    }
}

uint32_t PlarnApplication::ShellKeyOf(uint32_t keyboardKey)
{
    switch (keyboardKey)
    {
    case 'a': return kShellKeyAccelerate;
    case 'z': return kShellKeyBrake;
    case 's': return kShellKeyHandBrake;
    case 'n': return kShellKeyNitro;
    case 'b': return kShellKeyBackCamera;
    default: return keyboardKey;
    }
}

void PlarnApplication::MakeProcessPart(zo::ProcessContext& context)
{
    context.Make(kShellSlot);
}

void PlarnApplication::SetKeyObserver(KeyObserver observer)
{
    if (ShellState* shell = Shell())
        shell->keyObserver = std::move(observer);
}

int64_t PlarnApplication::PositionWord(float x, float y, unsigned width, unsigned height)
{
    // NaN goes to the origin; a view of no size holds everything at 0.
    const auto hold = [](float v, unsigned size) {
        const float top = size > 0 ? static_cast<float>(std::min<unsigned>(size, 0x8000u) - 1) : 0.0f;
        return v >= 0.0f ? std::min(v, top) : 0.0f;
    };
    return PositionWord(hold(x, width), hold(y, height));
}

int64_t PlarnApplication::PositionWord(float x, float y)
{
    const int32_t word = static_cast<int32_t>((static_cast<uint32_t>(static_cast<int32_t>(x)) << 16) |
                                              (static_cast<uint32_t>(static_cast<int32_t>(y)) & 0xFFFFu));
    return word;
}

PlarnApplication::PlarnApplication() : mTessel(std::make_unique<TesselWrapper>())
{
    if (ShellState* shell = Shell())
        shell->instance = this;
}

PlarnApplication::~PlarnApplication()
{
    if (ShellState* shell = Shell(); shell && shell->instance == this)
        shell->instance = nullptr;
}

zo::M3GApplication* PlarnApplication::Engine()
{
    if (const ShellState* shell = Shell(); !shell || !shell->engineLive)
        return nullptr;
    return dynamic_cast<zo::M3GApplication*>(zo::IApplication::GetApplication());
}

void PlarnApplication::RegisterModules()
{
    Plarn::RegisterDeviceModule();
    Plarn::RegisterDisplayModule(0);
    Plarn::RegisterPhysicalKeyboardModule();
    Plarn::RegisterTouchscreenModule();
    Plarn::RegisterAccelerometerModule();
}

void PlarnApplication::PublishPlatformFacts()
{
    zo::PlatformHostFacts facts;
    if (mDisplay)
    {
        facts.screenWidth = static_cast<int>(mDisplay->GetWidth());
        facts.screenHeight = static_cast<int>(mDisplay->GetHeight());
    }
    const char* id = GetApplicationId();
    const char* version = GetVersion();
    facts.applicationId = id ? id : "";
    facts.applicationVersion = version ? version : "";
    const char* locale = mDevice ? mDevice->GetLocale() : nullptr;
    facts.locale = locale ? locale : "";
    zo::SetPlatformHostFacts(facts);
}

namespace {

// A start the engine cannot make leaves nothing to run: the shell exits with a failure at its
// next heartbeat instead of waiting for frames that never come (a race would wait forever, a
// run with a frame limit would count no frames and still end with success).
void EndTheRun(Plarn::ISystem* system)
{
    if (system)
        system->Exit(1);
}

} // namespace

bool PlarnApplication::Init(Plarn::ISystem* system, const Plarn::ModuleInfo* info,
                            Allocator::ICoreAllocator* allocator)
{
    const bool initialised = Plarn::Application::Init(system, info, allocator);
    // The font engine comes first: fonts are made as soon as loading starts.
    zo::InitFreeType();
    RegisterModules();
    mDevice = Fetch<Plarn::IDevice>(mModuleManager, Plarn::kModuleTypeIdDevice);
    mDisplay = Fetch<Plarn::IDisplay>(mModuleManager, Plarn::kModuleTypeIdDisplay);
    mPhysicalKeyboard = Fetch<Plarn::IPhysicalKeyboard>(mModuleManager, Plarn::kModuleTypeIdPhysicalKeyboard);
    mTouchscreen = Fetch<Plarn::ITouchscreen>(mModuleManager, Plarn::kModuleTypeIdTouchScreen);
    mAccelerometer = Fetch<Plarn::IAccelerometer>(mModuleManager, Plarn::kModuleTypeIdAccelerometer);

    // Every GL call of the renderer goes through display 0's OpenGL ES 1.1 interface, the
    // fixed-function back end's; a host started with OpenGL ES 2.0 offers only that view, and
    // the renderer then draws with generated shaders.
    const Plarn::OpenGLESInterfaces interfaces = Plarn::CreateOpenGLESView(mDisplay);
    Graphics::IOpenGLES11* gl = interfaces.gl11;
    Graphics::IOpenGLES20* gl2 = interfaces.gl20;
    if (!gl && !gl2)
    {
        // Without a context the engine cannot draw a frame: the start fails instead of
        // crashing in the first GL call.
        std::fprintf(stderr, "velmor: display 0 has no OpenGL ES interface; the game cannot draw\n");
        EndTheRun(system);
        return false;
    }

    if (gl)
        zo::gles::Init(1, gl);
    else
        zo::gles::Init(2, gl2);
    if (!zo::gles::HasFramebufferObjects())
    {
        // The game draws into textures (the minimap): without framebuffer objects that would
        // fail deep inside a race, so the start fails here instead.
        std::fprintf(stderr, "velmor: the OpenGL ES context lacks GL_OES_framebuffer_object; the game cannot draw\n");
        zo::gles::Init(1, nullptr);
        EndTheRun(system);
        return false;
    }

    AddUpdateListener(this);
    AddLifeCycleListener(this);
    if (mPhysicalKeyboard)
    {
        mPhysicalKeyboard->AddKeyListener(this);
        mPhysicalKeyboard->AddPhysicalKeyboardListener(this);
    }
    if (mTouchscreen)
        mTouchscreen->AddPointerListener(this);
    if (mAccelerometer)
        mAccelerometer->SetEnabled(true);
    if (zo::AccelerometerKORVMT* accelerometer = EngineAccelerometer())
        accelerometer->Init(mAccelerometer);
    mDisplay->AddDisplayListener(this);

    zo::System::Init();
    mEngineStarted = true;
    SetEngineLive(true);
    PublishPlatformFacts();
    zo::Platform::GetPlatform()->ImplInit(mDevice, allocator);

    // The shell's life cycle is already focused: the engine hears the same start, in the
    // order a start has, before the first frame.
    OnLifeCycleStart();
    OnLifeCycleResume();
    if (zo::M3GApplication* engine = Engine())
        engine->OnOrientationChange();
    OnLifeCycleFocusGained();
    return initialised;
}

void PlarnApplication::Shutdown()
{
    SetEngineLive(false);
    if (mEngineStarted)
    {
        if (zo::AccelerometerKORVMT* accelerometer = EngineAccelerometer())
            accelerometer->Shutdown();
        // The end's one order, whatever ended the run: no loader starts any more, and the
        // loader, start-up and worker threads are stopped and waited for; then the application
        // goes with its layers and caches, then the engine's singletons (the shutdown pass ends
        // the sound manager with them), and the host after this module. A thread that does not
        // end leaves the engine standing: destroyed under a running loader it would crash.
        if (zo::System::StopThreads())
        {
            zo::IApplication::Finish();
            zo::System::Shutdown();
            mSoundTimer.reset();
            zo::ShutdownFreeType(); // the pass has destroyed every font
            zo::Platform::GetPlatform()->Shutdown();
            zo::gles::Init(1, nullptr); // the display's context goes with the display
        }
        mEngineStarted = false;
    }
    SetFocus(false);

    if (mTouchscreen)
        mTouchscreen->RemovePointerListener(this);
    RemoveLifeCycleListener(this);
    RemoveUpdateListener(this);
    Release(mModuleManager, mDevice);
    if (mDisplay)
        mDisplay->RemoveDisplayListener(this);
    Release(mModuleManager, mDisplay);
    if (mPhysicalKeyboard)
    {
        mPhysicalKeyboard->RemovePhysicalKeyboardListener(this);
        mPhysicalKeyboard->RemoveKeyListener(this);
    }
    Release(mModuleManager, mPhysicalKeyboard);
    Release(mModuleManager, mTouchscreen);
    if (mAccelerometer)
    {
        mAccelerometer->SetUpdateFrequency(1.0f);
        mAccelerometer->SetEnabled(false);
    }
    Release(mModuleManager, mAccelerometer);
    Plarn::Application::Shutdown();
}

void PlarnApplication::OnLifeCycleStart()
{
    if (zo::M3GApplication* engine = Engine())
        engine->GetPlatformDelegate()->OnCreate();
}

void PlarnApplication::OnLifeCycleResume()
{
    if (zo::M3GApplication* engine = Engine())
        engine->OnResume();
}

void PlarnApplication::OnLifeCycleFocusGained()
{
    // Focus is set before the engine activates, so its first frame may run at once.
    SetFocus(true);
    if (zo::M3GApplication* engine = Engine())
    {
        engine->OnActivate();
        ActivateSound();
    }
}

void PlarnApplication::OnLifeCycleFocusLost()
{
    if (zo::M3GApplication* engine = Engine())
        engine->OnDeactivate();
    if (const std::shared_ptr<velmor::sound::SoundManager> sound = SoundIfStarted())
        sound->SetCategoryMute(velmor::sound::kCategoryMaster, true);
    SetFocus(false);
}

// The module keeps these sound steps for every engine application it hosts (the game's own
// sets only the volumes and the player's music): sound set-up on the first activation (the
// manager, then the interface and composed-music projects), the master category unmuted on
// every activation and muted on every deactivation, and the manager updated after every frame
// by the display link's clock, so a headless run's sound repeats.
void PlarnApplication::ActivateSound()
{
    const std::shared_ptr<velmor::sound::SoundManager> sound = velmor::sound::SoundManager::GetSoundManager();
    if (!sound)
        return;
    sound->Init();
    if (!mSoundTimer)
    {
        velmor::sound::SoundLoader::LoadUIEvents();
        velmor::sound::SoundLoader::LoadMusicEventsComposed();
        mSoundTimer = std::make_unique<zo::FrameTimer>();
    }
    sound->SetCategoryMute(velmor::sound::kCategoryMaster, false);
}

std::shared_ptr<velmor::sound::SoundManager> PlarnApplication::SoundIfStarted() const
{
    return mSoundTimer ? velmor::sound::SoundManager::GetSoundManager() : nullptr;
}

void PlarnApplication::UpdateSound()
{
    const std::shared_ptr<velmor::sound::SoundManager> sound = SoundIfStarted();
    if (!sound)
        return;
    // The step of the display link's clock: virtual time in a headless run, so the sound it
    // writes repeats exactly; the engine's frame timer reads the wall clock.
    zo::Timestep step;
    step.m_Milliseconds = mSoundTimer->Tick();
    sound->OnUpdate(step);
}

void PlarnApplication::OnLifeCyclePause()
{
    if (zo::M3GApplication* engine = Engine())
        engine->OnSuspend();
}

void PlarnApplication::OnLifeCycleExit()
{
    if (zo::M3GApplication* engine = Engine())
        engine->OnDestroy();
}

void PlarnApplication::OnAudioInterruptionBegin()
{
    // The application tells the sound, with the player's music volume.
    if (zo::M3GApplication* engine = Engine())
        engine->OnUserMusicPlay();
}

void PlarnApplication::OnAudioInterruptionEnd()
{
    if (zo::M3GApplication* engine = Engine())
        engine->OnUserMusicStop();
}

void PlarnApplication::OnUpdate(void*)
{
    // Nothing is drawn or presented without focus.
    if (!HasFocus())
        return;
    if (zo::M3GApplication* engine = Engine())
    {
        engine->OnRunLoopTick();
        UpdateSound();
    }
    if (mDisplay)
        mDisplay->SwapBuffers();
}

void PlarnApplication::PostPointer(int32_t type, uint32_t pointerId, float x, float y)
{
    zo::Korvmt_Event record;
    record.Type = type;
    record.Value = static_cast<int32_t>(pointerId);
    record.Position = mDisplay ? PositionWord(x, y, mDisplay->GetWidth(), mDisplay->GetHeight()) : PositionWord(x, y);
    zo::Platform::GetPlatform()->_processEvent(&record);
}

void PlarnApplication::OnPointerDown(void*, uint32_t pointerId, float x, float y)
{
    PostPointer(zo::Korvmt_Event::kPointerDown, pointerId, x, y);
}

void PlarnApplication::OnPointerMove(void*, uint32_t pointerId, float x, float y)
{
    PostPointer(zo::Korvmt_Event::kPointerMove, pointerId, x, y);
}

void PlarnApplication::OnPointerUp(void*, uint32_t pointerId, float x, float y)
{
    PostPointer(zo::Korvmt_Event::kPointerUp, pointerId, x, y);
}

void PlarnApplication::PostKey(int32_t type, uint32_t key)
{
    zo::Korvmt_Event record;
    record.Type = type;
    record.Value = EngineKeyCode(key);
    zo::Platform::GetPlatform()->_processEvent(&record);
}

void PlarnApplication::OnKeyDown(void*, uint32_t keyboardKey)
{
    if (const ShellState* shell = Shell(); shell && shell->keyObserver && shell->keyObserver(keyboardKey, true))
        return;
    const uint32_t key = ShellKeyOf(keyboardKey);
    // The back keys first give the screens their chance (the answer is not needed).
    if (key == kShellKeyBack || key == kShellKeyEscape)
    {
        if (zo::M3GApplication* engine = Engine())
            engine->OnBackPressed();
    }
    PostKey(zo::Korvmt_Event::kKeyDown, key);
}

void PlarnApplication::OnKeyUp(void*, uint32_t keyboardKey)
{
    if (const ShellState* shell = Shell(); shell && shell->keyObserver && shell->keyObserver(keyboardKey, false))
        return;
    PostKey(zo::Korvmt_Event::kKeyUp, ShellKeyOf(keyboardKey));
}

void PlarnApplication::OnDisplayResize(void*, unsigned, unsigned)
{
    // The engine reads the screen size from the facts; the view follows orientation changes.
    PublishPlatformFacts();
}

void PlarnApplication::OnDisplayOrientationChange(void*, Plarn::Orientation)
{
    PublishPlatformFacts();
    if (zo::M3GApplication* engine = Engine())
        engine->OnOrientationChange();
}

} // namespace VELMOR
} // namespace Korv
