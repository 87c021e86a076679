#pragma once
// The device module (type id 300): answers from the platform properties and owns the device
// orientation handler.
//
// Threads: main thread only.

#include <KorvMCore/device/IDevice.h>
#include <KorvMCore/system/Module.h>

namespace Korv {
namespace Plarn {

class DeviceOrientationHandler;

class Device : public ParametrizedModule<IDevice>
{
public:
    Device() = default;
    ~Device() override;

    // Creates and starts the orientation handler (CreateOrientationHandler).
    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    // The device's name ("sys.dev.name"), also as the module's name.
    const char* GetName() const override;
    const char* GetManufacturer() override;
    const char* GetModel() override;
    const char* GetLanguage() override;
    const char* GetLocale() override;
    const char* GetPlatformName() override;
    const char* GetPlatformVersion() override;
    virtual const char* GetUniqueId();
    bool AddDeviceOrientationListener(IDeviceOrientationListener* listener) override;
    bool RemoveDeviceOrientationListener(IDeviceOrientationListener* listener) override;
    Orientation GetDeviceOrientation() override;
    bool IsDeviceOrientationSupported() override;

    DeviceOrientationHandler* GetOrientationHandler() { return mOrientationHandler; }

protected:
    // The platform's handler, made in a block of the allocator; null for none.
    virtual DeviceOrientationHandler* CreateOrientationHandler(Allocator::ICoreAllocator* allocator) { return nullptr; }

private:
    const char* Property(const char* key) const;

    DeviceOrientationHandler* mOrientationHandler = nullptr;  // owned
};

class DeviceIos : public Device
{
public:
    // This platform hands out no device identifier: "".
    const char* GetUniqueId() override { return ""; }

protected:
    DeviceOrientationHandler* CreateOrientationHandler(Allocator::ICoreAllocator* allocator) override;
};

// Registers "Device" (type id 300, made on demand), made on every platform.
void RegisterDeviceModule();

} // namespace Plarn
} // namespace Korv
