#pragma once
// The device orientation handler's delegate on the platform.
//
// Threads: main thread; it only posts to the bus.

#include <memory>

namespace plat {
class DeviceOrientation;
}

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Messaging {
class Server;
}

namespace Plarn {

// The platform's side: observes the device's orientation notifications while enabled and
// posts each as message 13 (MessageOrientation with the raw value), priority 0.
class DeviceOrientationHandlerIosDelegate
{
public:
    // Observes the host's device; without one, a private device of its own that never turns.
    explicit DeviceOrientationHandlerIosDelegate(plat::DeviceOrientation* device);
    ~DeviceOrientationHandlerIosDelegate();
    DeviceOrientationHandlerIosDelegate(const DeviceOrientationHandlerIosDelegate&) = delete;
    DeviceOrientationHandlerIosDelegate& operator=(const DeviceOrientationHandlerIosDelegate&) = delete;

    void SetAllocator(Allocator::ICoreAllocator* allocator) { mAllocator = allocator; }
    void SetDispatcher(Messaging::Server* dispatcher) { mDispatcher = dispatcher; }

    // On: the device generates notifications and this observes them; off: neither.
    void SetEnabled(bool enabled);
    // A notification: posts the device's orientation now.
    void DidRotate();
    // The device's orientation now, raw.
    int GetIosDeviceOrientation() const;

    plat::DeviceOrientation& GetDevice() { return *mDevice; }

private:
    std::unique_ptr<plat::DeviceOrientation> mOwnDevice;  // when the host has none
    plat::DeviceOrientation* mDevice;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Messaging::Server* mDispatcher = nullptr;
    bool mObserving = false;
};

} // namespace Plarn
} // namespace Korv
