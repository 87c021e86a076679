#pragma once
// Follows the device's physical orientation. The platform posts each turn as message 13
// with the platform's raw value; the handler maps it to the standard value and, while it is
// enabled (the application has focus) and display 0 is loaded and not locked to its
// orientation, reports it: message 269 sent synchronously, then the listeners. Turns while
// disabled still update the current orientation; at focus gained the system's orientation is
// compared once with the one at focus loss.
//
// Raw to standard: 1 -> 1, 2 -> 4, 3 -> 8, 4 -> 2, 5 -> 16, 6 -> 32, else 0.
//
// Threads: main thread only; the platform's notifications only post to the bus.

#include <KorvMCore/device/IDevice.h>
#include <KorvMCore/system/ListenerVector.h>
#include <KorvMessage/IHandler.h>

#include <cstdint>
#include <memory>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Messaging {
class Server;
}

namespace Plarn {

class DeviceOrientationHandlerIosDelegate;
class ISystem;

class DeviceOrientationHandler : public Messaging::IHandler
{
public:
    DeviceOrientationHandler() = default;
    ~DeviceOrientationHandler() override;

    bool HandleMessage(uint32_t id, void* data) override;

    // The current orientation is the system's; registers for turns and focus; runs focus
    // gained when the life cycle is focused.
    virtual bool Init(ISystem* system, Allocator::ICoreAllocator* allocator, IDevice* device);
    virtual void Shutdown();
    virtual bool AddDeviceOrientationListener(IDeviceOrientationListener* listener);
    virtual bool RemoveDeviceOrientationListener(IDeviceOrientationListener* listener);
    virtual bool IsDeviceOrientationSupported() { return false; }
    virtual bool IsEnabled() { return mEnabled; }
    virtual void SetEnabled(bool enabled) { mEnabled = enabled; }
    virtual void OnRawDeviceOrientationChange(int raw);
    virtual void OnLifeCycleFocusLost();
    virtual void OnLifeCycleFocusGained();
    virtual Orientation RawToStdOrientation(int raw);
    // The system's orientation now, standard.
    virtual Orientation GetOsDeviceOrientation() { return kOrientationNone; }

    void OnStdDeviceOrientationChange(Orientation orientation);
    void NotifyDeviceOrientationChange(Orientation orientation);
    Orientation GetDeviceOrientation() const { return mOrientation; }

    // The messages the handler handles.
    static const uint32_t kHandledMessageIds[3];

protected:
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Messaging::Server* mMessageDispatcher = nullptr;

private:
    bool mEnabled = false;
    Orientation mOrientation = kOrientationNone;
    Orientation mOrientationAtFocusLoss = kOrientationNone;
    ListenerVector<IDeviceOrientationListener> mListeners;
    IDevice* mDevice = nullptr;
    ISystem* mSystem = nullptr;
    bool mRegistered = false;
};

class DeviceOrientationHandlerIos : public DeviceOrientationHandler
{
public:
    DeviceOrientationHandlerIos();
    ~DeviceOrientationHandlerIos() override;

    // Creates the delegate over the platform's device, then the common start.
    bool Init(ISystem* system, Allocator::ICoreAllocator* allocator, IDevice* device) override;
    void Shutdown() override;
    bool IsDeviceOrientationSupported() override { return true; }
    void SetEnabled(bool enabled) override;
    Orientation GetOsDeviceOrientation() override;

    DeviceOrientationHandlerIosDelegate* GetDelegate() { return mDelegate.get(); }

private:
    std::unique_ptr<DeviceOrientationHandlerIosDelegate> mDelegate;
};

} // namespace Plarn
} // namespace Korv
