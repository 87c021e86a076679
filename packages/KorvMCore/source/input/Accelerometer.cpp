/*
 * Turns raw sensor samples into acceleration along the axes of the chosen orientation. The
 * platform delegate posts each sample as a message; HandleMessage hands it to OnRawAcceleration,
 * which rotates it, keeps it as the current reading and notifies the listeners. Enabling, focus
 * changes, Init and Shutdown all go through ApplySensorState, which switches the sensor and zeroes
 * the reading when it is off. The base class reaches the sensor through the SensorSet methods, so
 * the platform class must have its delegate in place before the base Init runs.
 */
#include <KorvMCore/input/Accelerometer.h>

#include <KorvMCore/input/AccelerometerIosDelegateMotionManager.h>
#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/input/DisplayFacts.h>
#include <KorvMCore/input/InputServices.h>
#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMessage/Server.h>

namespace Korv {
namespace Plarn {

// Init, Shutdown and the destructor all walk this list, so an id added here is both registered and
// removed.
const uint32_t Accelerometer::kHandledMessageIds[4] = {
    MessageIds::kRawAcceleration,
    MessageIds::kLifeCycleFocusLost,
    MessageIds::kLifeCycleFocusGained,
    MessageIds::kDisplayOrientationChanged,
};

Accelerometer::Accelerometer() = default;

Accelerometer::~Accelerometer()
{
    // Shutdown clears mRegistered, so this has work to do only when the module is destroyed
    // without a Shutdown.
    if (mRegistered && mMessageDispatcher)
        for (uint32_t id : kHandledMessageIds)
            mMessageDispatcher->RemoveHandler(this, id, Messaging::Server::kPriorityAny);
}

bool Accelerometer::Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator)
{
    ParametrizedModule<IAccelerometer>::Init(system, info, allocator);
    // The orientation message reports changes only, so the starting orientation is read here. If
    // no display can be read, mDisplayOrientation keeps its initial value.
    DisplayFacts display;
    if (ReadDisplayFacts(system, 0, display))
        OnDisplayOrientationChanged(static_cast<Orientation>(display.mOrientation));
    if (mMessageDispatcher)
    {
        for (uint32_t id : kHandledMessageIds)
            mMessageDispatcher->AddHandler(this, id, false, 0);
        mRegistered = true;
    }
    // The rate is set before the sensor is switched on, so that it starts with the right interval.
    SetUpdateFrequency(kDefaultUpdateFrequency);
    mRunning = true;
    ApplySensorState();
    return mRegistered;
}

void Accelerometer::Shutdown()
{
    mRunning = false;
    ApplySensorState();
    if (mRegistered && mMessageDispatcher)
        for (uint32_t id : kHandledMessageIds)
            mMessageDispatcher->RemoveHandler(this, id, Messaging::Server::kPriorityAny);
    mRegistered = false;
    ParametrizedModule<IAccelerometer>::Shutdown();
}

// Messages with a null payload are ignored where a payload is needed, and the result is true
// whatever the id.
bool Accelerometer::HandleMessage(uint32_t id, void* data)
{
    switch (id)
    {
    case MessageIds::kRawAcceleration:
        if (data)
        {
            const MessageCoord3f* sample = MessageRC::FromData<MessageCoord3f>(data);
            OnRawAcceleration(sample->mX, sample->mY, sample->mZ);
        }
        break;
    case MessageIds::kLifeCycleFocusLost:
        OnLifeCycleFocusLost();
        break;
    case MessageIds::kLifeCycleFocusGained:
        OnLifeCycleFocusGained();
        break;
    case MessageIds::kDisplayOrientationChanged:
        if (data)
            OnDisplayOrientationChanged(
                static_cast<Orientation>(MessageRC::FromData<MessageOrientation>(data)->mOrientation));
        break;
    default:
        break;
    }
    return true;
}

// Gives the last rotated sample, or zeros if the reading has been reset since. It does not poll
// the sensor.
void Accelerometer::GetAcceleration(float& x, float& y, float& z)
{
    x = mX;
    y = mY;
    z = mZ;
}

void Accelerometer::SetEnabled(bool enabled)
{
    mEnabled = enabled;
    ApplySensorState();
}

void Accelerometer::SetUpdateFrequency(float hertz)
{
    mUpdateFrequency = hertz;
    SensorSetUpdateFrequency(hertz);
}

// A fixed setting is returned as it is; kOrientationFollowDisplay is a marker that selects the
// orientation derived from the display.
Orientation Accelerometer::GetOrientation()
{
    if (mOrientationSetting == kOrientationFollowDisplay)
        return mDisplayOrientation;
    return static_cast<Orientation>(mOrientationSetting);
}

void Accelerometer::SetOrientation(Orientation orientation)
{
    if (orientation == mOrientationSetting)
        return;
    mOrientationSetting = orientation;
    // The stored reading was rotated for the old setting, so it is cleared rather than left in the
    // wrong axes until the next sample.
    ResetAcceleration();
}

void Accelerometer::OnRawAcceleration(float x, float y, float z)
{
    RawToStdAcceleration(x, y, z);
    float tx = x;
    float ty = y;
    // Rotates the sample in the screen plane; z is unaffected. With x = 1 and y = 0 after the
    // conversion above, landscape right gives (0, -1), upside down gives (-1, 0) and landscape
    // left gives (0, 1). Portrait and kOrientationNone keep the axes.
    switch (GetOrientation())
    {
    case kOrientationLandscapeRight:
        tx = y;
        ty = -x;
        break;
    case kOrientationPortraitUpsideDown:
        tx = -x;
        ty = -y;
        break;
    case kOrientationLandscapeLeft:
        tx = -y;
        ty = x;
        break;
    default:
        break;
    }
    // A sample that arrives while the module is off must not overwrite the zeroed reading or reach
    // the listeners.
    if (!IsEnabled())
        return;
    mX = tx;
    mY = ty;
    mZ = z;
    // Listeners get the IAccelerometer pointer as a void pointer, so they must cast it back to
    // that same type.
    mListeners.Notify(&IAccelerationListener::OnAcceleration, static_cast<void*>(static_cast<IAccelerometer*>(this)),
                      tx, ty, z);
}

void Accelerometer::OnLifeCycleFocusLost()
{
    mRunning = false;
    ApplySensorState();
}

void Accelerometer::OnLifeCycleFocusGained()
{
    // Sets the rate again before the sensor is switched back on, using the last value asked for.
    SetUpdateFrequency(mUpdateFrequency);
    mRunning = true;
    ApplySensorState();
}

// Maps the display's orientation to the one used for samples, with the two landscape sides
// exchanged. A display in landscape right is stored as landscape left, so OnRawAcceleration turns
// (x, y) into (-y, x). An unknown value becomes kOrientationNone.
void Accelerometer::OnDisplayOrientationChanged(Orientation orientation)
{
    Orientation derived;
    switch (orientation)
    {
    case kOrientationPortrait: derived = kOrientationPortrait; break;
    case kOrientationLandscapeRight: derived = kOrientationLandscapeLeft; break;
    case kOrientationPortraitUpsideDown: derived = kOrientationPortraitUpsideDown; break;
    case kOrientationLandscapeLeft: derived = kOrientationLandscapeRight; break;
    default: derived = kOrientationNone; break;
    }
    if (derived == mDisplayOrientation)
        return;
    mDisplayOrientation = derived;
    // With a fixed setting the reading stays valid. The derived orientation is still recorded,
    // ready for a return to following the display.
    if (mOrientationSetting == kOrientationFollowDisplay)
        ResetAcceleration();
}

void Accelerometer::ApplySensorState()
{
    const bool on = IsEnabled();
    SensorSetEnabled(on);
    if (!on)
        ResetAcceleration();
}

void Accelerometer::ResetAcceleration()
{
    mX = mY = mZ = 0.0f;
}

// This platform's module.

AccelerometerIos::AccelerometerIos() = default;

// mDelegate is destroyed here, before the base destructor runs, and its own destructor stops the
// sensor.
AccelerometerIos::~AccelerometerIos() = default;

bool AccelerometerIos::Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator)
{
    // The delegate, its allocator and its dispatcher must be ready before the base Init, which
    // already sets the rate and applies the sensor state. Without a delegate those calls would do
    // nothing and the sensor would not start.
    mDelegate = std::make_unique<AccelerometerIosDelegateMotionManager>(GetInputServices().mMotionSource);
    mDelegate->SetAllocator(allocator);
    mDelegate->SetDispatcher(system ? system->GetMessageDispatcher() : nullptr);
    return Accelerometer::Init(system, info, allocator);
}

void AccelerometerIos::Shutdown()
{
    // The base Shutdown makes a last SensorSetEnabled call, so the delegate is released only after
    // it.
    Accelerometer::Shutdown();
    mDelegate.reset();
}

void AccelerometerIos::SensorSetEnabled(bool enabled)
{
    // There is no delegate before Init or after Shutdown; calls at those times are ignored.
    if (mDelegate)
        mDelegate->SetEnabled(enabled);
}

void AccelerometerIos::SensorSetUpdateFrequency(float hertz)
{
    if (mDelegate)
        mDelegate->SetUpdateFrequency(hertz);
}

namespace {

Module* AllocAccelerometerModule(Allocator::ICoreAllocator* allocator, ISystem* system)
{
    // A device that reports no accelerometer gets no module, and the caller receives null.
    if (!system || system->GetPropertyAsInt(kPropertyAccelerometerCount) < 1)
        return nullptr;
    return NewObject<AccelerometerIos>(allocator, "KorvMCore::AccelerometerIos");
}

} // namespace

void RegisterAccelerometerModule()
{
    ModuleRegistry::AddEntry("Accelerometer",
                             ModuleRegistryEntry(&AllocAccelerometerModule, kModuleTypeIdAccelerometer, "Accelerometer",
                                                 "accelerometer", ModuleRegistryEntry::kInstantiationModeOnDemand));
}

} // namespace Plarn
} // namespace Korv
