#include "velmor/car/GameAccelerometer.h"

#include "zo/ProcessContext.h"

#include <cmath>
#include <numbers>

namespace velmor {
namespace car {

namespace {

constexpr float kMinimumMagnitude = 0.15f; // g

// The product with 180 in single precision, the rest in double, stored single.
float Degrees(float radians, double offset)
{
    return static_cast<float>(static_cast<double>(radians * 180.0f) / std::numbers::pi + offset);
}

// A part of the process context (MakeProcessPart), used on the main thread.
constinit const zo::ProcessSlot<GameAccelerometer> kGameAccelerometerSlot{"the game accelerometer", "main thread"};

} // namespace

void GameAccelerometer::MakeProcessPart(zo::ProcessContext& context)
{
    context.Make(kGameAccelerometerSlot);
}

GameAccelerometer* GameAccelerometer::GetGameAccelerometer()
{
    return zo::ProcessContext::GetCurrent().Get(kGameAccelerometerSlot);
}

GameAccelerometer::GameAccelerometer()
{
    if (zo::IAccelerometer* accelerometer = zo::IAccelerometer::GetAccelerometer())
        accelerometer->SetFrequency(30.0f);
}

void GameAccelerometer::Update()
{
    m_Accelerometer.Update();
    // A history of one sample: its mean is the roll itself.
    m_DrivingAngle = GetRoll();
}

float GameAccelerometer::Roll(const Vectormath::Aos::Vector3& a)
{
    const float m = length(a);
    return m > kMinimumMagnitude ? Degrees(std::acos(a.getX() / m), -90.0) : 0.0f;
}

float GameAccelerometer::Pitch(const Vectormath::Aos::Vector3& a)
{
    const float m = length(a);
    return m > kMinimumMagnitude ? Degrees(std::acos(-a.getZ() / m), 0.0) : 0.0f;
}

float GameAccelerometer::GetRoll() const
{
    return Roll(m_Accelerometer.GetAcceleration());
}

float GameAccelerometer::GetPitch() const
{
    return Pitch(m_Accelerometer.GetAcceleration());
}

} // namespace car
} // namespace velmor
