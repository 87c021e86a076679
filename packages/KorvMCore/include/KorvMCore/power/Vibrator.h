#pragma once
// The vibrator module: enabled exactly while the application has focus. A platform that
// cannot time a vibration itself starts it without end and stops it from the frame update
// once the asked length has passed (UseManualTimer); this platform plays its own fixed
// vibration instead.
//
// Threads: main thread only.

#include <KorvMCore/power/IVibrator.h>
#include <KorvMCore/system/Module.h>
#include <KorvMessage/IHandler.h>
#include <KorvStdC/Time.h>

namespace Korv {
namespace Plarn {

class Vibrator : public ParametrizedModule<IVibrator>, public Messaging::IHandler
{
public:
    // The length a manually timed vibration is started with: it is stopped by the timer.
    static constexpr uint32_t kManualTimerNativeDuration = 2147483647u;

    Vibrator();
    ~Vibrator() override;

    // Registers for focus gained and lost, and is enabled at once when the life cycle is
    // focused.
    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    bool HandleMessage(uint32_t id, void* data) override;
    void Start(uint32_t milliseconds) override;
    void Stop() override;
    bool IsVibrating() override { return false; }
    virtual void OnUpdate();
    virtual void OnLifeCycleFocusLost();
    virtual void OnLifeCycleFocusGained();
    // The platform's part.
    virtual void NativeStart(uint32_t milliseconds) {}
    virtual void NativeStop() {}
    virtual bool UseManualTimer() { return false; }
    virtual bool IsEnabled() { return mEnabled; }
    // Disabling stops a running vibration first.
    virtual void SetEnabled(bool enabled);
    bool IsSupported(Feature feature) override { return false; }

private:
    bool mEnabled = false;
    // Milliseconds of a manually timed vibration.
    StdC::LimitStopwatch mLimitStopwatch;
    // A manually timed vibration runs and the frame update is registered.
    bool mTimerRunning = false;
    bool mRegistered = false;
};

// Plays the platform's vibration; the platform decides its length.
class VibratorIos : public Vibrator
{
public:
    void NativeStart(uint32_t milliseconds) override;
};

// Registers "Vibrator" (type id 1200, made on demand). The module is made only when the
// property "sys.vibratorCount" is at least 1.
void RegisterVibratorModule();

} // namespace Plarn
} // namespace Korv
