#pragma once
// The motion sensor's delegate of the accelerometer module.
//
// Threads: set up and switched on the main thread; OnAccelerometerEvent runs on the sensor's
// thread and touches nothing but the bus and the allocator, both thread-safe.

#include <memory>

namespace plat {
class MotionSource;
struct Acceleration;
}

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Messaging {
class Server;
}

namespace Plarn {

// The motion sensor's side: runs the platform's motion source and posts each sample on the
// bus as message 1 (MessageCoord3f) with priority 0, from the sensor thread.
class AccelerometerIosDelegateMotionManager
{
public:
    // Drives the host's motion source; without one, a private source of its own (a device
    // at rest).
    explicit AccelerometerIosDelegateMotionManager(plat::MotionSource* source);
    // Stops the sensor: no sample is posted after it.
    ~AccelerometerIosDelegateMotionManager();
    AccelerometerIosDelegateMotionManager(const AccelerometerIosDelegateMotionManager&) = delete;
    AccelerometerIosDelegateMotionManager& operator=(const AccelerometerIosDelegateMotionManager&) = delete;

    // The motion source stands for one accelerometer on every machine.
    static int GetAccelerometerCount() { return 1; }

    // Set before the sensor first runs.
    void SetAllocator(Allocator::ICoreAllocator* allocator) { mAllocator = allocator; }
    void SetDispatcher(Messaging::Server* dispatcher) { mDispatcher = dispatcher; }

    // On: starts the updates unless they run. Off: stops them; when it returns no sample is
    // posted any more.
    void SetEnabled(bool enabled);
    // A rate that is not a positive finite number leaves the interval as it is.
    void SetUpdateFrequency(float hertz);
    bool IsActive() const;

    // The sample handler (sensor thread).
    void OnAccelerometerEvent(const plat::Acceleration& sample);

    plat::MotionSource& GetSource() { return *mSource; }

private:
    std::unique_ptr<plat::MotionSource> mOwnSource;  // when the host has none
    plat::MotionSource* mSource;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Messaging::Server* mDispatcher = nullptr;
    double mIntervalSeconds;
    bool mStarted = false;  // this delegate started the source
};

} // namespace Plarn
} // namespace Korv
