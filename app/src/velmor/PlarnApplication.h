#pragma once
// The one application module of the shell and the only bridge between the shell and the
// engine: it fetches the shell's device, display and input modules, has display 0 make the
// OpenGL ES 1.1 view and context, starts the engine's platform object and accelerometer on
// them, and turns the shell's callbacks (frame update, life cycle, pointers, keys, display)
// into calls on the engine's single application object (zo::IApplication::GetApplication(),
// made by the factory the program installs).
//
// Threads: main thread only.

#include <KorvMCore/display/IDisplayListener.h>
#include <KorvMCore/input/IKeyListener.h>
#include <KorvMCore/input/IPointerListener.h>
#include <KorvMCore/lifecycle/ILifeCycleListener.h>
#include <KorvMCore/lifecycle/IUpdateListener.h>
#include <KorvMCore/system/Application.h>
#include <KorvMCore/system/ModuleRegistry.h>

#include <cstdint>
#include <functional>
#include <memory>

class TesselWrapper;

namespace zo {
class FrameTimer;
class M3GApplication;
class ProcessContext;
} // namespace zo

namespace velmor {
namespace sound {
class SoundManager;
}
} // namespace velmor

namespace Korv {
namespace Plarn {
class IAccelerometer;
class IDevice;
class IDisplay;
class IPhysicalKeyboard;
class ITouchscreen;
} // namespace Plarn

namespace VELMOR {

class PlarnApplication : public Plarn::Application,
                         public Plarn::ILifeCycleListener,
                         public Plarn::IUpdateListener,
                         public Plarn::IPointerListener,
                         public Plarn::IKeyListener,
                         public Plarn::IPhysicalKeyboardListener,
                         public Plarn::IDisplayListener
{
public:
    static constexpr const char* kModuleName = "Korv::VELMOR::PlarnApplication";

    // Engine key codes of the shell keys the game knows; every other key keeps its shell code.
    static constexpr uint32_t kShellKeyBack = 16;
    static constexpr uint32_t kShellKeyEscape = 27;
    // The driving keys of the shell and the engine codes they travel as (the in-race input
    // layer reads the engine codes).
    static constexpr uint32_t kShellKeyBackCamera = 22; // 1004
    static constexpr uint32_t kShellKeyHandBrake = 23;  // 1005
    static constexpr uint32_t kShellKeyNitro = 24;      // 1002
    static constexpr uint32_t kShellKeyBrake = 25;      // 1003
    static constexpr uint32_t kShellKeyAccelerate = 31; // 1001

    // Adds the module's registry entry (type 1000000) with the instantiation mode.
    static void Register(Plarn::ModuleRegistryEntry::InstantiationMode mode);
    // The module of this process; null before the shell made it and after it is gone.
    static PlarnApplication* GetInstance();
    // Whether the engine has focus: frames run only while it has.
    static bool HasFocus();
    // The engine key code a shell key travels as.
    static int32_t EngineKeyCode(uint32_t shellKey);
    // The shell key of a keyboard key: the letters of the driving keys (a accelerate, z brake,
    // s hand brake, n nitro, b back camera) become the shell's driving keys; every other key
    // stays.
    static uint32_t ShellKeyOf(uint32_t keyboardKey);
    // The position word of a pointer record: x and y truncated toward zero, x above bit 16,
    // y in the low 16 bits, the 32-bit word sign-extended.
    static int64_t PositionWord(float x, float y);
    // The same for a position first held inside a view of width x height pixels, so that no
    // position (a drag past an edge) spills into the other coordinate.
    static int64_t PositionWord(float x, float y, unsigned width, unsigned height);

    // Sees every keyboard key (its code before the shell's mapping) before the game does; true
    // keeps the key from the game. The program's own keys (restart, quit after a race).
    using KeyObserver = std::function<bool(uint32_t keyboardKey, bool down)>;
    static void SetKeyObserver(KeyObserver observer);
    // The module's process-wide state (its instance, the focus, the engine's life, the key
    // observer) as a part of the program's context.
    static void MakeProcessPart(zo::ProcessContext& context);

    PlarnApplication();
    ~PlarnApplication() override;

    bool Init(Plarn::ISystem* system, const Plarn::ModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    void OnLifeCycleStart() override;
    void OnLifeCycleResume() override;
    void OnLifeCycleFocusGained() override;
    void OnLifeCycleFocusLost() override;
    void OnLifeCyclePause() override;
    void OnLifeCycleExit() override;
    void OnAudioInterruptionBegin() override;
    void OnAudioInterruptionEnd() override;

    void OnUpdate(void* source) override;

    void OnPointerDown(void* source, uint32_t pointerId, float x, float y) override;
    void OnPointerMove(void* source, uint32_t pointerId, float x, float y) override;
    void OnPointerUp(void* source, uint32_t pointerId, float x, float y) override;
    void OnPointerCancel(void*, uint32_t, float, float) override {}

    void OnDisplayResize(void* source, unsigned width, unsigned height) override;
    void OnDisplayOrientationChange(void* source, Plarn::Orientation orientation) override;

    void OnKeyDown(void* source, uint32_t key) override;
    void OnKeyRepeat(void*, uint32_t) override {}
    void OnKeyUp(void* source, uint32_t key) override;
    void OnKeyCancel(void*, uint32_t) override {}
    void OnKeyboardVisibilityChanged(void*, bool) override {}
    void OnKeyboardVisibilityWillChange(void*, KeyboardChangingState) override {}

    Plarn::IDisplay* GetDisplay() const { return mDisplay; }

private:
    void RegisterModules();
    // The display's size and the device's answers, for the engine's platform object.
    void PublishPlatformFacts();
    void PostPointer(int32_t type, uint32_t pointerId, float x, float y);
    void PostKey(int32_t type, uint32_t key);
    void ActivateSound();
    void UpdateSound();
    // The sound manager once the first activation has set sound up; null before.
    std::shared_ptr<velmor::sound::SoundManager> SoundIfStarted() const;

    static zo::M3GApplication* Engine();

    Plarn::IDevice* mDevice = nullptr;
    Plarn::IDisplay* mDisplay = nullptr;
    Plarn::IPhysicalKeyboard* mPhysicalKeyboard = nullptr;
    Plarn::ITouchscreen* mTouchscreen = nullptr;
    Plarn::IAccelerometer* mAccelerometer = nullptr;
    std::unique_ptr<TesselWrapper> mTessel;
    std::unique_ptr<zo::FrameTimer> mSoundTimer; // the sound's frame step; made with the sound
    bool mEngineStarted = false; // the engine's platform, accelerometer and GL are set up
};

} // namespace VELMOR
} // namespace Korv
