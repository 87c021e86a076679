/*
 * Holds the camera at a point of the car and widens its field of view with speed. SetCarActor
 * looks up the car's components and its top speed once, and each OnUpdate then moves the spring
 * and places the eye through the car's transform. The bumper and bonnet updates differ only in the
 * offset they load first.
 */
#include "velmor/cameras/FixedPositionCameraController.h"

#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <algorithm>

namespace velmor {
namespace cameras {

using Vectormath::Aos::Vector3;
using zo::componentsold::component_ptr;

FixedPositionCameraController::FixedPositionCameraController(const Vector3& eyeOffset) : m_EyeOffset(eyeOffset) {}

void FixedPositionCameraController::SetCarActor(const std::shared_ptr<zo::componentsold::Actor>& actor)
{
    // Cleared first, so a null actor leaves no handle to the previous car and OnUpdate stops at
    // its first test.
    m_CarTransform = {};
    m_Body = {};
    m_Car = {};
    m_Engine = {};
    if (actor)
    {
        m_CarTransform = component_ptr<zo::componentsold::transforms::TransformComponent>(actor->GetTransformComponent());
        m_Body = component_ptr<physics::RigidBodyComponent>(actor->GetComponent(physics::RigidBodyComponent::Type()));
        m_Car = component_ptr<car::RaycastCarComponent>(actor->GetComponent(car::RaycastCarComponent::Type()));
        m_Engine = component_ptr<car::EngineComponent>(actor->GetComponent(car::EngineComponent::Type()));
    }
    // Read only here, so a later change of the engine's top speed needs another call.
    m_ScaledMaxSpeed = m_Engine ? m_Engine->GetScaledMaxSpeed() : 0.0f;
}

void FixedPositionCameraController::OnUpdate(const zo::Timestep& step)
{
    if (!m_CarTransform)
        return;
    const float dt = static_cast<float>(step.m_Milliseconds) / 1000.0f;
    const float speed = m_Body ? Vectormath::Aos::length(m_Body->GetLinearVelocity()) : 0.0f;
    // A car without a top speed counts as at it.
    const float share = m_ScaledMaxSpeed > 0.0f ? std::min(speed / m_ScaledMaxSpeed, 1.0f) : 1.0f;
    // With the default limits, half of top speed aims at 60 + 0.5 x 15 = 67.5 degrees.
    m_FovTarget = std::min(m_FovMinimum + share * (m_FovMaximum - m_FovMinimum), m_FovMaximum);
    if (m_KeepFovInside)
        m_FovTarget = std::max(m_FovTarget, m_FovMinimum);
    // Semi-implicit: the new velocity moves the value.
    m_FovVelocity += (-m_FovStiffness * (m_FovCurrent - m_FovTarget) - m_FovDamping * m_FovVelocity) * dt;
    // The default damping of 20 is twice the square root of the stiffness of 100, so the view
    // settles without oscillating.
    m_FovCurrent += m_FovVelocity * dt;
    m_FieldOfView = m_FovCurrent;

    m_Rotation = m_CarTransform->GetLocalRotation();
    m_Position = Vector3(m_CarTransform->TransformPoint(m_Offset + m_EyeOffset));
}

void BumperCameraController::OnUpdate(const zo::Timestep& step)
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    // Set before the shared update, which places the eye from it; afterwards it would show a frame
    // late.
    m_Offset = Vector3(tweaks->CameraBumperOffsetX, tweaks->CameraBumperOffsetY, tweaks->CameraBumperOffsetZ);
    FixedPositionCameraController::OnUpdate(step);
}

void BonnetCameraController::OnUpdate(const zo::Timestep& step)
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    m_Offset = Vector3(tweaks->CameraBonnetOffsetX, tweaks->CameraBonnetOffsetY, tweaks->CameraBonnetOffsetZ);
    FixedPositionCameraController::OnUpdate(step);
}

} // namespace cameras
} // namespace velmor
