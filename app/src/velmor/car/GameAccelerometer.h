#pragma once
// The process-wide tilt angle. The in-race input layer polls it every frame and posts the
// driving angle as the steering event; the camera's horizon tilt reads roll and pitch. All
// angles in degrees, from the newest accelerometer sample (units of g).
//
// Main thread. A part of the process context (MakeProcessPart), which the program makes after
// the engine accelerometer it reads, so that it goes first.

#include "zo/Forward.h"
#include "zo/IAccelerometer.h"

namespace velmor {
namespace car {

class GameAccelerometer
{
public:
    // The current context's; null after the engine's end.
    static GameAccelerometer* GetGameAccelerometer();
    static void MakeProcessPart(zo::ProcessContext& context);

    // Asks the platform for 30 samples a second. Made by the process context.
    GameAccelerometer();

    virtual ~GameAccelerometer() = default;

    // Polls the accelerometer; the driving angle becomes the roll.
    virtual void Update();
    float GetDrivingAngleDegrees() const { return m_DrivingAngle; }
    float GetRoll() const;
    float GetPitch() const;

    // From one acceleration: 0 when it is 0.15 g or weaker.
    static float Roll(const Vectormath::Aos::Vector3& acceleration);
    static float Pitch(const Vectormath::Aos::Vector3& acceleration);

private:
    zo::Accelerometer m_Accelerometer;
    float m_DrivingAngle = 0.0f;
};

} // namespace car
} // namespace velmor
