#pragma once
// The accelerometer module's interface (type id 100) and its listeners. Acceleration is in
// multiples of standard gravity, turned to the frame of the module's orientation; rates are
// in hertz.

#include <KorvMCore/system/IModule.h>
#include <KorvMCore/view/Orientation.h>

namespace Korv {
namespace Plarn {

class IAccelerationListener
{
public:
    virtual ~IAccelerationListener() = default;
    // source is the module's IAccelerometer interface.
    virtual void OnAcceleration(void* source, float x, float y, float z) = 0;
};

class IAccelerometer : public IModule
{
public:
    // The orientation setting that follows the display's orientation.
    static constexpr int32_t kOrientationFollowDisplay = 0x2000;

    // The rules of ListenerVector: null and duplicates are ignored.
    virtual bool AddAccelerationListener(IAccelerationListener* listener) = 0;
    virtual bool RemoveAccelerationListener(IAccelerationListener* listener) = 0;
    // The last sample delivered; (0, 0, 0) while the sensor is off.
    virtual void GetAcceleration(float& x, float& y, float& z) = 0;
    virtual float GetUpdateFrequency() = 0;
    virtual void SetUpdateFrequency(float hertz) = 0;
    // The orientation samples are turned to: the display's while the setting is
    // kOrientationFollowDisplay, else the setting.
    virtual Orientation GetOrientation() = 0;
    virtual void SetOrientation(Orientation orientation) = 0;
    // The sensor runs while enabled and the application has focus.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() = 0;
};

} // namespace Plarn
} // namespace Korv
