/*
 * Turns separate input events into levels and writes them to the car once per step. OnEvent stores
 * what the pedals and the tilt last said, or passes a power-up request on; OnUpdate later combines
 * those levels with the car's speed and the engine's boosts and writes the result to m_Inputs. The
 * inputs also carry state back: the handbrake's fade, the reverse latch and the steering blend are
 * read from values written earlier, so the order of reads and writes in OnUpdate is part of its
 * behaviour.
 */
#include "velmor/car/PlayerCarController.h"

#include "general/math/Spline2D.h"
#include "general/ui/SwipeEvents.h"
#include "general/ui/UIEventListeners.h"
#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/DrivingInputEvents.h"
#include "velmor/car/DrivingOptions.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/track/RaceStage.h"
#include "zo/componentsold/Actor.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace car {

using Input = VehicleInputStateComponent;
using powerups::PowerUpID;
using Vectormath::Aos::Vector2;

namespace {

std::shared_ptr<general::math::Spline2D> SteeringCurve()
{
    // Gentle near the centre and steeper towards the limit: the first 15 degrees of tilt give 10
    // of steering, the next 15 give 20 more.
    return std::make_shared<general::math::Spline2D>(
        korvstl::vector<Vector2>{Vector2(0, 0), Vector2(15, 10), Vector2(30, 30)}, false, 0.0f);
}

template <class E>
bool Is(const zo::Event& event)
{
    // The cast runs only after the id matches, and its success is what lets OnEvent use a
    // static_cast on the steering event.
    return event.GetId() == E::kId && dynamic_cast<const E*>(&event) != nullptr;
}

} // namespace

PlayerCarController::PlayerCarController(std::shared_ptr<const DrivingOptions> options)
    : m_Options(std::move(options)), m_NormalCurve(SteeringCurve()), m_DriftCurve(SteeringCurve())
{
    // Registered as a bare pointer, so the destructor has to take it out again.
    general::ui::UIEventListeners::Get().Add(this);
}

PlayerCarController::~PlayerCarController()
{
    general::ui::UIEventListeners::Get().Remove(this);
}

void PlayerCarController::Reset()
{
    m_Throttle = m_Brake = m_Handbrake = 0.0f;
    m_SteeringAngle = 0.0f;
    m_StopWhenInactive = false;
}

void PlayerCarController::OnSetVehicle()
{
    const std::shared_ptr<zo::componentsold::Actor> vehicle = LockVehicle();
    m_Car = zo::componentsold::component_ptr<RaycastCarComponent>(vehicle->GetComponent(RaycastCarComponent::Type()));
}

bool PlayerCarController::OnSwipeDownStartedEvent(const zo::Event&)
{
    const track::RaceStage* race = track::RaceStage::GetCurrent();
    // While paused the swipe is left unconsumed and the handbrake untouched; with no current race
    // it still pulls the handbrake.
    if (race && race->IsPaused())
        return false;
    m_Handbrake = 1.0f;
    return true;
}

bool PlayerCarController::OnEvent(const zo::Event& event)
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    if (Is<StartAcceleratingEvent>(event))
        return m_Throttle = 1.0f, true;
    if (Is<StopAcceleratingEvent>(event))
        return m_Throttle = 0.0f, true;
    // OnUpdate adds a step to m_SlowTime before its strict comparison with the delay, so setting
    // it to the delay itself is enough: with a delay of 0.5 s, one step of 0.033 s already passes
    // it.
    if (Is<StartBrakingEvent>(event))
    {
        m_Brake = 1.0f;
        // Already standing: reverse on the next step.
        if (m_SlowTime > 0.0f)
            m_SlowTime = tweaks->ControlsReverseDelay;
        return true;
    }
    if (Is<StopBrakingEvent>(event))
        return m_Brake = 0.0f, true;
    if (Is<StartHandBrakingEvent>(event))
        return m_Handbrake = 1.0f, true;
    if (Is<StopHandBrakingEvent>(event))
        return m_Handbrake = 0.0f, true;
    if (tweaks->ControlsSwipeTriggersHandbrake)
    {
        if (Is<general::ui::SwipeDownStartedEvent>(event))
            return OnSwipeDownStartedEvent(event);
        if (Is<general::ui::SwipeDownFinishedEvent>(event))
            return m_Handbrake = 0.0f, true;
    }
    if (Is<SteeringEvent>(event))
        return m_SteeringAngle = static_cast<const SteeringEvent&>(event).GetValue(), true;
    // Pedals and steering work without a power-up manager; the events below need one and go
    // unconsumed without it.
    if (!m_PowerUpManager)
        return false;
    DriverPowerUps& powerUps = *m_PowerUpManager;
    if (Is<StartNitroEvent>(event))
        return powerUps.ActivatePowerUp(PowerUpID::Nitro), true;
    if (Is<StopNitroEvent>(event))
        return powerUps.DeactivatePowerUp(PowerUpID::Nitro), true;
    if (Is<ToggleNitroEvent>(event))
    {
        if (powerUps.IsPowerUpActive(PowerUpID::Nitro))
            powerUps.DeactivatePowerUp(PowerUpID::Nitro);
        else
            powerUps.ActivatePowerUp(PowerUpID::Nitro);
        return true;
    }
    // Nothing is read from these events, so the id alone picks the power-up.
    const std::pair<int, PowerUpID> starts[] = {
        {StartOverdriveEvent::kId, PowerUpID::Overdrive}, {StartOilSlickEvent::kId, PowerUpID::OilSlick},
        {StartJammerEvent::kId, PowerUpID::Jammer},       {StartRoadblockEvent::kId, PowerUpID::Roadblock},
        {StartSpikeStripEvent::kId, PowerUpID::SpikeStrip}, {StartEMPEvent::kId, PowerUpID::EMP},
    };
    for (const auto& [id, powerUp] : starts)
    {
        if (event.GetId() == id)
        {
            powerUps.ActivatePowerUp(powerUp);
            return true;
        }
    }
    return false;
}

float PlayerCarController::YawFactorTarget(float speed, float throttle)
{
    if (speed <= 0.0f)
        return 0.0f;
    if (speed >= 15.0f)
        return 0.31f;
    // At full throttle this gives 0.7 up to 10 m/s and then fades: 12.5 m/s gives 0.7 x 0.5 =
    // 0.35. From 15 m/s the fixed 0.31 above applies whatever the throttle.
    return throttle * 0.7f * std::clamp(1.0f - (std::max(speed, 10.0f) - 10.0f) / 5.0f, 0.0f, 1.0f);
}

void PlayerCarController::OnUpdate(const zo::Timestep& step)
{
    if (!m_Inputs)
        return;
    VehicleInputStateComponent& inputs = *m_Inputs;
    if (!IsActive())
    {
        if (m_StopWhenInactive)
        {
            inputs.SetInput(Input::Throttle, 0.0f);
            inputs.SetInput(Input::Brake, 1.0f);
            inputs.SetInput(Input::Handbrake, 1.0f);
        }
        return;
    }
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const float dt = static_cast<float>(step.m_Milliseconds) / 1000.0f;
    // Overwrites the throttle pedal's level in each step; either brake at 1 takes it to 0.
    if (m_Options && m_Options->IsAutoAccelerateOn())
        m_Throttle = 1.0f - std::clamp(m_Brake + m_Handbrake, 0.0f, 1.0f);

    const float v = m_Car ? m_Car->m_ForwardSpeed : 0.0f;
    m_SlowTime = (v >= -kSlowSpeed && v <= kSlowSpeed) ? m_SlowTime + dt : 0.0f;

    // The fade starts from the input, not from the pedal: from 1 it takes 4 seconds. If the car
    // has dropped the input to 0 (HandbrakeYawImpulse), nothing is left to fade.
    float handbrake = m_Handbrake > 0.0f ? 1.0f : std::max(inputs.GetInput(Input::Handbrake) - kHandbrakeFadeRate * dt, 0.0f);

    const EngineComponent* engine = m_Car ? m_Car->GetEngine().get() : nullptr;
    const bool nitro = engine && engine->IsNitroActive();
    const bool overdrive = engine && engine->IsOverdriveActive();
    const float averageKph = m_Car ? m_Car->GetAverageSpeed() * 3.6f : 0.0f;
    float throttle = nitro ? 1.0f : m_Throttle;
    if (overdrive && averageKph < tweaks->OverdriveAutoThrottleSpeed)
        throttle = 1.0f;

    float brake = m_Brake;
    float reverse = 0.0f;
    const bool boosting = nitro || overdrive;
    const bool reversing = inputs.GetInput(Input::Reverse) > 0.0f;
    // Reversing starts only after standing longer than the delay with the handbrake off. From then
    // on the Reverse input alone keeps it going, so passing 2 m/s backwards, which clears
    // m_SlowTime, does not turn the pedal back into a brake. Releasing the pedal writes 0 and ends
    // it.
    if (!boosting && (reversing || (m_Brake > 0.0f && m_Handbrake == 0.0f && m_SlowTime > tweaks->ControlsReverseDelay)))
    {
        brake = 0.0f;
        reverse = m_Brake;
    }

    // No braking below a speed while boosting: a cop's nitro, a racer's overdrive.
    const std::shared_ptr<RaycastDriver> driver = m_Car ? m_Car->GetDriver() : nullptr;
    const bool cop = driver && driver->IsPoliceCar();
    if (((cop && nitro) || (!cop && overdrive)) && (m_Brake > 0.0f || m_Handbrake > 0.0f))
    {
        const float limit = nitro ? tweaks->NitroMinSpeedWhileBraking : tweaks->OverdriveMinSpeedWhileBraking;
        // Only this step's values are cleared. The pedal levels stay, so braking resumes without a
        // new event once the car is fast enough.
        if (averageKph < limit)
            brake = handbrake = 0.0f;
    }

    const float target = YawFactorTarget(v, throttle);
    // Rises at once but falls by at most 2 per second: from 0.7 to 0.31 takes about 0.2 s.
    m_YawFactor = target > m_YawFactor ? target : std::max(target, m_YawFactor - kYawFallRate * dt);

    // Must be written before the steering angle, because AdjustSteeringAngle reads this input
    // back. A full handbrake makes it 0, while m_YawFactor keeps its unscaled value for the next
    // step.
    inputs.SetInput(Input::YawFactor, (1.0f - handbrake) * m_YawFactor);
    inputs.SetInput(Input::Throttle, throttle);
    inputs.SetInput(Input::Brake, brake);
    inputs.SetInput(Input::Handbrake, handbrake);
    inputs.SetInput(Input::Reverse, reverse);
    inputs.SetInput(Input::SteeringAngle, AdjustSteeringAngle(m_SteeringAngle));
}

float PlayerCarController::TiltSensitivity() const
{
    return m_Options ? m_Options->GetTiltSensitivity()
                     : debug::Tweaks::GetInstance()->ControlsDefaultTiltSensitivity;
}

float PlayerCarController::AdjustSteeringAngle(float angle) const
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    // The curves work on the size of the tilt and the sign is put back at the end. With
    // sensitivity 1 and no dead zone, -15 becomes 15, the curve gives 10 and the result is -10.
    const float m = std::min(std::abs(angle), kMaximumSteering) * TiltSensitivity();
    const float normal = m_NormalCurve->GetYValueAt(std::max(m - tweaks->ControlsDeadZone, 0.0f));
    const float drift = m_DriftCurve->GetYValueAt(std::max(m - tweaks->ControlsDriftingDeadZone, 0.0f));
    // Both curves are built from the same points, so the blend changes the angle only where the
    // two dead zones differ.
    const float t = std::clamp(m_Inputs ? m_Inputs->GetInput(Input::YawFactor) : 0.0f, 0.0f, 1.0f);
    const float result = (normal + (drift - normal) * t) * (angle < 0.0f ? -1.0f : 1.0f);
    return std::clamp(result, -kMaximumSteering, kMaximumSteering);
}

} // namespace car
} // namespace velmor
