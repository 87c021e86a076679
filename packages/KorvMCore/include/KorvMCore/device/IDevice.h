#pragma once
// The device module's interface (type id 300): facts about the hardware and the operating
// system (texts owned by the platform properties, "" when unknown) and the device's physical
// orientation.

#include <KorvMCore/system/IModule.h>
#include <KorvMCore/view/Orientation.h>

namespace Korv {
namespace Plarn {

class IDevice;

class IDeviceOrientationListener
{
public:
    virtual ~IDeviceOrientationListener() = default;
    virtual void OnDeviceOrientationChanged(IDevice* device, Orientation orientation) = 0;
};

class IDevice : public IModule
{
public:
    virtual const char* GetManufacturer() = 0;
    virtual const char* GetModel() = 0;
    virtual const char* GetPlatformName() = 0;
    virtual const char* GetPlatformVersion() = 0;
    virtual const char* GetLanguage() = 0;
    virtual const char* GetLocale() = 0;
    // The rules of ListenerVector; ignored without an orientation handler.
    virtual bool AddDeviceOrientationListener(IDeviceOrientationListener* listener) = 0;
    virtual bool RemoveDeviceOrientationListener(IDeviceOrientationListener* listener) = 0;
    // A standard orientation, face up (16) or face down (32); 0 when unknown.
    virtual Orientation GetDeviceOrientation() = 0;
    virtual bool IsDeviceOrientationSupported() = 0;
};

} // namespace Plarn
} // namespace Korv
