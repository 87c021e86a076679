#pragma once
// The player's settings that change how the local car answers its controls: automatic
// acceleration and the tilt steering's sensitivity. The game's options implement it; the
// player's controller reads it every physics step.
//
// Threads: whatever the implementation allows; the controller reads on the main thread.

namespace velmor {
namespace car {

class DrivingOptions
{
public:
    virtual bool IsAutoAccelerateOn() const = 0;
    virtual float GetTiltSensitivity() const = 0;

protected:
    ~DrivingOptions() = default;
};

} // namespace car
} // namespace velmor
