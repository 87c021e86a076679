/*
 * Runs the device's vibration, and only while the application has focus. Start either passes the
 * duration to the native call or, when UseManualTimer says so, starts a fixed native duration and
 * checks a stopwatch on kUpdate messages until the limit is reached. Losing focus stops a running
 * vibration and blocks new ones; gaining it allows new ones but does not resume the old.
 */
#include <KorvMCore/power/Vibrator.h>

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/power/PlatformServices.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMessage/Server.h>
#include <plat/Vibration.h>

namespace Korv {
namespace Plarn {

Vibrator::Vibrator()
    : mLimitStopwatch(StdC::Stopwatch::kUnitsMilliseconds)
{
}

Vibrator::~Vibrator()
{
    if (mRegistered && mMessageDispatcher)
    {
        mMessageDispatcher->RemoveHandler(this, MessageIds::kLifeCycleFocusLost, Messaging::Server::kPriorityAny);
        mMessageDispatcher->RemoveHandler(this, MessageIds::kLifeCycleFocusGained, Messaging::Server::kPriorityAny);
    }
    // The kUpdate handler is registered only during a manually timed run, so it has its own flag,
    // apart from the focus handlers.
    if (mTimerRunning && mMessageDispatcher)
        mMessageDispatcher->RemoveHandler(this, MessageIds::kUpdate, Messaging::Server::kPriorityAny);
}

bool Vibrator::Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator)
{
    ParametrizedModule<IVibrator>::Init(system, info, allocator);
    if (!mMessageDispatcher)
        return false;
    mMessageDispatcher->AddHandler(this, MessageIds::kLifeCycleFocusLost, false, 0);
    mMessageDispatcher->AddHandler(this, MessageIds::kLifeCycleFocusGained, false, 0);
    mRegistered = true;
    // The module is created on demand, possibly long after focus was gained, so the current state
    // is read here; waiting for the next focus message would leave it disabled until then.
    ILifeCycle* lifeCycle = system->GetLifeCycle();
    if (lifeCycle && lifeCycle->GetState() == ILifeCycle::kStateFocused)
        OnLifeCycleFocusGained();
    return true;
}

void Vibrator::Shutdown()
{
    // Disabling comes first, while the dispatcher is still at hand, so that Stop can remove a
    // pending kUpdate handler before the base class shuts down.
    SetEnabled(false);
    if (mRegistered && mMessageDispatcher)
    {
        mMessageDispatcher->RemoveHandler(this, MessageIds::kLifeCycleFocusLost, Messaging::Server::kPriorityAny);
        mMessageDispatcher->RemoveHandler(this, MessageIds::kLifeCycleFocusGained, Messaging::Server::kPriorityAny);
    }
    mRegistered = false;
    ParametrizedModule<IVibrator>::Shutdown();
}

bool Vibrator::HandleMessage(uint32_t id, void* data)
{
    switch (id)
    {
    case MessageIds::kLifeCycleFocusLost:
        OnLifeCycleFocusLost();
        break;
    case MessageIds::kLifeCycleFocusGained:
        OnLifeCycleFocusGained();
        break;
    case MessageIds::kUpdate:
        OnUpdate();
        break;
    default:
        break;
    }
    return true;
}

void Vibrator::Start(uint32_t milliseconds)
{
    // A request made without focus is dropped, not kept for later.
    if (!mEnabled)
        return;
    // Ending the earlier run keeps kUpdate from being registered twice and makes a new duration
    // replace the old one: with the manual timer, Start(500) followed 200 ms later by Start(100)
    // ends about 300 ms after the first call.
    Stop();
    if (UseManualTimer())
    {
        NativeStart(kManualTimerNativeDuration);
        mLimitStopwatch.SetTimeLimit(milliseconds, true);
        // The flag takes the result of AddHandler, so Stop removes only a handler that was really
        // added.
        if (mMessageDispatcher)
            mTimerRunning = mMessageDispatcher->AddHandler(this, MessageIds::kUpdate, false, 0);
    }
    else
    {
        NativeStart(milliseconds);
    }
}

void Vibrator::Stop()
{
    if (mTimerRunning)
    {
        if (mMessageDispatcher)
            mMessageDispatcher->RemoveHandler(this, MessageIds::kUpdate, Messaging::Server::kPriorityAny);
        mTimerRunning = false;
        mLimitStopwatch.Reset();
    }
    NativeStop();
}

void Vibrator::OnUpdate()
{
    // The limit is tested only on updates, so a run can overshoot by up to one update: with
    // updates every 16 ms, a limit of 40 ms ends at 48 ms.
    if (mTimerRunning && mLimitStopwatch.IsTimeUp())
        Stop();
}

void Vibrator::OnLifeCycleFocusLost()
{
    SetEnabled(false);
}

void Vibrator::OnLifeCycleFocusGained()
{
    SetEnabled(true);
}

void Vibrator::SetEnabled(bool enabled)
{
    // Only the change from enabled to disabled stops the motor, so repeated focus losses make no
    // further native calls.
    if (!enabled && mEnabled)
        Stop();
    mEnabled = enabled;
}

void VibratorIos::NativeStart(uint32_t milliseconds)
{
    // The platform's vibration has a length of its own.
    if (plat::Vibration* vibration = GetPlatformServices().mVibration)
        vibration->vibrate();
}

namespace {

Module* AllocVibratorModule(Allocator::ICoreAllocator* allocator, ISystem* system)
{
    // Without a vibrator there is no module at all, so users must expect null. InitOsProperties
    // sets the count to 1 only for a model that begins with "iPhone".
    if (!system || system->GetPropertyAsInt(kPropertyVibratorCount) < 1)
        return nullptr;
    return NewObject<VibratorIos>(allocator, "KorvMCore::VibratorIos");
}

} // namespace

void RegisterVibratorModule()
{
    ModuleRegistry::AddEntry("Vibrator",
                             ModuleRegistryEntry(&AllocVibratorModule, kModuleTypeIdVibrator, "Vibrator", "vibrator",
                                                 ModuleRegistryEntry::kInstantiationModeOnDemand));
}

} // namespace Plarn
} // namespace Korv
