#pragma once
// The accelerometer module (type id 100). The sensor delivers its samples on a thread of its
// own; they cross to the main thread only as message 1 posted on the bus, so they reach the
// listeners in the frame's drain of the bus, in the order they were taken. There each sample
// is turned to the standard frame of the orientation, kept as the last acceleration and given
// to the listeners.
//
// The sensor runs exactly while the module is enabled by its user AND running (the
// application has focus). A sample that arrives while it is not (posted before the switch
// off) is dropped.
//
// Threads: the module lives on the main thread; the delegate's sample handler runs on the
// sensor thread and touches nothing but the bus and the allocator.

#include <KorvMCore/input/IAccelerometer.h>
#include <KorvMCore/system/ListenerVector.h>
#include <KorvMCore/system/Module.h>
#include <KorvMessage/IHandler.h>

#include <memory>

namespace Korv {
namespace Plarn {

class AccelerometerIosDelegateMotionManager;

class Accelerometer : public ParametrizedModule<IAccelerometer>, public Messaging::IHandler
{
public:
    // Samples a second until the user asks for another rate.
    static constexpr float kDefaultUpdateFrequency = 10.0f;

    Accelerometer();
    ~Accelerometer() override;

    // Follows display 0's orientation, registers for samples, focus and display turns, sets
    // 10 Hz and starts running (the sensor stays off until SetEnabled(true)).
    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    bool HandleMessage(uint32_t id, void* data) override;

    bool AddAccelerationListener(IAccelerationListener* listener) override { return mListeners.Add(listener); }
    bool RemoveAccelerationListener(IAccelerationListener* listener) override { return mListeners.Remove(listener); }
    void GetAcceleration(float& x, float& y, float& z) override;
    // Enabled by the user and running.
    bool IsEnabled() override { return mEnabled && mRunning; }
    void SetEnabled(bool enabled) override;
    float GetUpdateFrequency() override { return mUpdateFrequency; }
    void SetUpdateFrequency(float hertz) override;
    Orientation GetOrientation() override;
    // A new setting forgets the last acceleration.
    void SetOrientation(Orientation orientation) override;

    // The platform's share: start or stop the sensor, and set its rate.
    virtual void SensorSetEnabled(bool enabled) {}
    virtual void SensorSetUpdateFrequency(float hertz) {}
    // The platform's axis convention; this platform's samples are already standard.
    virtual void RawToStdAcceleration(float& x, float& y, float& z) {}
    // One sample from the sensor (main thread).
    virtual void OnRawAcceleration(float x, float y, float z);
    virtual void OnLifeCycleFocusLost();
    virtual void OnLifeCycleFocusGained();
    // A display orientation (standard value).
    virtual void OnDisplayOrientationChanged(Orientation orientation);

    bool IsRunning() const { return mRunning; }

    // The messages the module handles.
    static const uint32_t kHandledMessageIds[4];

private:
    void ApplySensorState();
    void ResetAcceleration();

    bool mRunning = false;
    bool mEnabled = false;
    float mUpdateFrequency = 0.0f;
    ListenerVector<IAccelerationListener> mListeners;
    // The display's orientation with the landscape values swapped: the device is turned the
    // other way than the interface.
    Orientation mDisplayOrientation = kOrientationPortrait;
    int32_t mOrientationSetting = kOrientationFollowDisplay;
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    bool mRegistered = false;
};

class AccelerometerIos : public Accelerometer
{
public:
    AccelerometerIos();
    ~AccelerometerIos() override;

    // Creates the delegate over the platform's motion source, then the common start.
    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    void SensorSetEnabled(bool enabled) override;
    void SensorSetUpdateFrequency(float hertz) override;

    AccelerometerIosDelegateMotionManager* GetDelegate() { return mDelegate.get(); }

private:
    std::unique_ptr<AccelerometerIosDelegateMotionManager> mDelegate;
};

// Registers "Accelerometer" (type id 100, made on demand); made only when the property
// "sys.accelerometerCount" is at least 1.
void RegisterAccelerometerModule();

} // namespace Plarn
} // namespace Korv
