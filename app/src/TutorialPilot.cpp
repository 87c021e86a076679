#include "TutorialPilot.h"

#include "velmor/car/DrivingInputEvents.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/ai/SteeringAssistController.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/state/TutorialStateComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/TrackCarDirection.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

// A person reads a prompt before acting on it (its text slides in for half a second), acts,
// and tries again now and then while the prompt stays.
constexpr float kReadSeconds = 1.0f;
constexpr float kRetrySeconds = 2.5f;
// The tilt prompt: a tilt clearly beyond the tutorial's threshold, held briefly.
constexpr float kSwerveTilt = 12.0f;
constexpr float kSwerveSeconds = 0.4f;
// The brake prompt: a short press.
constexpr float kBrakeSeconds = 0.5f;
// The hand-brake turn: full tilt with the hand brake until the car has come round, the car
// has stopped, or this long has passed.
constexpr float kTurnSeconds = 4.0f;
constexpr float kStoppedSpeed = 3.0f;  // m/s
// Stopped against something for this long, a person backs out for a while, steering the
// other way.
constexpr float kStuckSeconds = 2.0f;
constexpr float kBackOutSeconds = 2.0f;
constexpr float kUsableTopSpeed = 0.9f; // the share of its top speed the car reaches on the tutorial's road

int CurrentPrompt()
{
    event::RaceComponent* race = event::RaceComponent::GetRaceInProgress();
    const auto* tutorial =
        race ? dynamic_cast<const event::state::TutorialStateComponent*>(race->GetCurrentState().get()) : nullptr;
    return tutorial ? tutorial->GetSubState() : 0;
}

} // namespace

TutorialPilot::TutorialPilot(std::shared_ptr<const gamedata::Options> options, int direction)
    : PlayerCarController(options), m_Options(std::move(options)), m_Direction(direction)
{
}

TutorialPilot::~TutorialPilot() = default;

void TutorialPilot::OnSetVehicle()
{
    PlayerCarController::OnSetVehicle();
    const std::shared_ptr<zo::componentsold::Actor> vehicle = LockVehicle();
    zo::componentsold::component_ptr<car::RaycastCarComponent> body(vehicle->GetComponent(car::RaycastCarComponent::Type()));
    zo::componentsold::component_ptr<track::TrackPositionComponent> position(
        vehicle->GetComponent(track::TrackPositionComponent::Type()));
    m_Road = body && position ? std::make_unique<car::SteeringAssistController>(body, position, m_Direction) : nullptr;
    m_Body = body;
    m_Position = position;
}

float TutorialPilot::TiltForSteering(float degrees) const
{
    const float wanted = std::fabs(degrees);
    const float side = degrees < 0.0f ? -1.0f : 1.0f;
    float low = 0.0f;
    float high = kMaximumSteering;
    if (AdjustSteeringAngle(high) <= wanted)
        return side * high;
    // The controller's response rises with the tilt: halve the bracket until it is fine enough.
    for (int i = 0; i < 24; ++i)
    {
        const float middle = 0.5f * (low + high);
        (AdjustSteeringAngle(middle) < wanted ? low : high) = middle;
    }
    return side * high;
}

float TutorialPilot::Moving() const
{
    // Sideways half-way round a turn, the speed along the car's facing passes through nothing
    // while the car still slides fast: a person lets go only when the car itself has stopped.
    if (!m_Body)
        return 0.0f;
    const auto& body = m_Body->GetRigidBody();
    return body ? Vectormath::Aos::length(body->GetLinearVelocity()) : std::fabs(m_Body->m_ForwardSpeed);
}

void TutorialPilot::Press(bool& held, bool down, const zo::Event& start, const zo::Event& stop)
{
    if (held == down)
        return;
    held = down;
    OnEvent(down ? start : stop);
}

void TutorialPilot::Gesture(int prompt, float dt, float& tilt)
{
    m_GestureSeconds += dt;
    const bool due = m_PromptSeconds >= kReadSeconds && m_GestureSeconds >= kRetrySeconds;
    const float speed = m_Body ? m_Body->m_ForwardSpeed : 0.0f;
    switch (prompt)
    {
    case 3: // tilt to steer
        if (due)
            m_GestureSeconds = 0.0f;
        if (m_PromptSeconds >= kReadSeconds && m_GestureSeconds < kSwerveSeconds)
            tilt = tilt < 0.0f ? std::min(tilt, -kSwerveTilt) : std::max(tilt, kSwerveTilt);
        break;
    case 4: // brake
        if (due)
            m_GestureSeconds = 0.0f;
        Press(m_Braking, m_PromptSeconds >= kReadSeconds && m_GestureSeconds < kBrakeSeconds, car::StartBrakingEvent(),
              car::StopBrakingEvent());
        break;
    case 5: // nitro, once: then it has to run out
        if (GetPowerUpManager() && GetPowerUpManager()->IsPowerUpActive(powerups::PowerUpID::Nitro))
            m_NitroSeen = true;
        if (due && !m_NitroSeen)
        {
            m_GestureSeconds = 0.0f;
            OnEvent(car::StartNitroEvent());
        }
        break;
    case 7: // a hand-brake turn at the speed the prompt asks for
    {
        const float asked = debug::Tweaks::GetInstance()->TutorialMinHandbrakeSpeedMS;
        const float reachable = m_Road ? kUsableTopSpeed * m_Road->m_TopSpeed : asked;
        if (!m_HandBraking && m_PromptSeconds >= kReadSeconds && speed >= std::min(asked, reachable))
        {
            m_GestureSeconds = 0.0f;
            Press(m_HandBraking, true, car::StartHandBrakingEvent(), car::StopHandBrakingEvent());
        }
        else if (m_HandBraking && (m_GestureSeconds >= kTurnSeconds || Moving() < kStoppedSpeed))
        {
            // Did not come round: straighten out, speed up and turn the other way next time.
            Press(m_HandBraking, false, car::StartHandBrakingEvent(), car::StopHandBrakingEvent());
            m_TurnSide = -m_TurnSide;
        }
        if (m_HandBraking)
            tilt = m_TurnSide * kMaximumSteering;
        break;
    }
    default:
        break;
    }
}

void TutorialPilot::OnUpdate(const zo::Timestep& step)
{
    if (!IsActive())
    {
        PlayerCarController::OnUpdate(step);
        return;
    }
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    const int prompt = CurrentPrompt();
    if (prompt != m_Prompt)
    {
        // A new prompt: let go of whatever the last one asked for.
        m_Prompt = prompt;
        m_PromptSeconds = 0.0f;
        m_GestureSeconds = kRetrySeconds;
        if (!m_BackingOut)
            Press(m_Braking, false, car::StartBrakingEvent(), car::StopBrakingEvent());
        Press(m_HandBraking, false, car::StartHandBrakingEvent(), car::StopHandBrakingEvent());
    }
    m_PromptSeconds += dt;
    // Without automatic acceleration a person holds the accelerator.
    if (!m_Accelerating && !(m_Options && m_Options->AutoAccelerate.GetValue()))
    {
        m_Accelerating = true;
        OnEvent(car::StartAcceleratingEvent());
    }

    float tilt = 0.0f;
    if (m_Road && m_Body && m_Position)
    {
        // Facing against the way it steers for (after the hand-brake turn): drive on this way.
        const bool reversed = m_Position->GetDirection() == track::TrackCarDirection::Reverse;
        if (!m_HandBraking && reversed != (m_Road->m_Direction == car::SteeringAssistController::AgainstPath))
            m_Road->m_Direction = reversed ? car::SteeringAssistController::AgainstPath
                                           : car::SteeringAssistController::AlongPath;
        tilt = TiltForSteering(m_Road->SteerTowardsCenterLine(dt) * 180.0f / 3.14159265f);
    }
    const float speed = m_Body ? std::fabs(m_Body->m_ForwardSpeed) : 0.0f;
    if (m_BackingOut)
    {
        // The brake pedal held at a standstill reverses the car.
        m_BackOutSeconds += dt;
        tilt = -tilt;
        if (m_BackOutSeconds >= kBackOutSeconds)
        {
            m_BackingOut = false;
            Press(m_Braking, false, car::StartBrakingEvent(), car::StopBrakingEvent());
        }
    }
    else
    {
        m_StuckSeconds = speed < kStoppedSpeed && !m_HandBraking ? m_StuckSeconds + dt : 0.0f;
        if (m_StuckSeconds >= kStuckSeconds)
        {
            m_StuckSeconds = 0.0f;
            m_BackingOut = true;
            m_BackOutSeconds = 0.0f;
            Press(m_Braking, true, car::StartBrakingEvent(), car::StopBrakingEvent());
        }
        else
        {
            Gesture(prompt, dt, tilt);
        }
    }
    OnEvent(car::SteeringEvent(tilt));
    PlayerCarController::OnUpdate(step);
}

} // namespace velmor
