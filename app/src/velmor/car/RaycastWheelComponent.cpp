/*
 * Models a wheel as a ray along its suspension and turns the hit distance into a suspension
 * length. UpdateCollisionInfo does this each step and stores the contact record and flag, from
 * which the length and compression getters answer. The car model supplies m_ContactSpeed, which
 * drives the off-road bumps of the next ray. Spinning the visible wheel is separate:
 * RotateWheelAroundAxle accumulates an angle and poses a mesh child whose index is searched once
 * and cached.
 */
#include "velmor/car/RaycastWheelComponent.h"

#include "general/math/PerlinNoise.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/GroundColliderComponent.h"
#include "velmor/physics/RaycastResult.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmor {
namespace car {

using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::componentsold::transforms::TransformComponent;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

} // namespace

RaycastWheelComponent::RaycastWheelComponent() = default;
RaycastWheelComponent::~RaycastWheelComponent() = default;

ZO_COMPONENT_TYPE(RaycastWheelComponent, Component, {.loads = true});

void RaycastWheelComponent::AddRequiredComponents(Actor& actor)
{
    actor.AddRequiredComponent<TransformComponent>();
}

void RaycastWheelComponent::OnActorParentChanged()
{
    // Drops both a found index and a remembered failure, so the next GetMeshActorChildIndex call
    // walks the children again.
    m_MeshChildIndex = kNotSearched;
}

void RaycastWheelComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    m_Radius = record.Get<float>(u"Radius", 0.0f);
    m_RestLength = record.Get<float>(u"RestLength", 0.0f);
}

void RaycastWheelComponent::UpdateCollisionInfo(const component_ptr<physics::GroundColliderComponent>& ground,
                                                const zo::Timestep& step)
{
    TransformComponent* transform = GetOwner() ? GetOwner()->GetTransformComponent() : nullptr;
    physics::RaycastResult hit;
    // The ray spans the rest length plus the radius, the furthest the tyre's bottom reaches. With
    // a rest length of 0.2 and a radius of 0.3 it is 0.5 long, and a hit at 0.45 leaves a
    // suspension length of 0.15.
    if (!transform || !ground ||
        !ground->RayTest(transform->GetWorldPosition(), GetSuspensionDirection(), m_RestLength + m_Radius, hit))
    {
        m_InContact = false;
        return;
    }
    float length = hit.distance - m_Radius;
    if (hit.groundMaterialType == physics::GroundMaterialTypeOffRoad)
    {
        // Bumps in proportion to how fast the tyre crosses the ground.
        const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
        // The phase advances by distance travelled, not by time, so a standing wheel does not
        // shake: at speed 20 a 16 ms step adds 0.32 times the frequency tweak. The phase carries
        // over between steps to keep the bumps continuous.
        m_NoisePhase += m_ContactSpeed * (static_cast<float>(step.m_Milliseconds) * 0.001f) *
                        tweaks->CarsOffroadNoiseFrequency;
        length -= general::math::PerlinNoise::Noise1(m_NoisePhase) * m_RestLength * tweaks->CarsOffroadNoiseHeight;
        // Noise may push the length either way, so it is held between fully compressed and rest.
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow.
        length = std::clamp(length, 0.0f, std::max(m_RestLength, 0.0f));
    }
    m_CollisionInfo = WheelCollisionInfo(hit.hitPoint, hit.hitNormal, length, m_RestLength, hit.groundMaterial,
                                         hit.groundMaterialType);
    m_InContact = true;
}

Vector3 RaycastWheelComponent::GetSuspensionDirection() const
{
    TransformComponent* transform = GetOwner() ? GetOwner()->GetTransformComponent() : nullptr;
    if (!transform)
        return Vector3(0.0f, -1.0f, 0.0f);
    // Column 1 of the world transform is the actor's y axis, so the ray tilts with the car.
    return -transform->GetWorldTransform().getCol1().getXYZ();
}

float RaycastWheelComponent::GetSuspensionLength() const
{
    return m_InContact ? m_CollisionInfo.GetSuspensionLength() : m_RestLength;
}

float RaycastWheelComponent::GetSuspensionCompression() const
{
    return m_InContact ? m_CollisionInfo.GetSuspensionCompression() : 0.0f;
}

float RaycastWheelComponent::GetCircumference() const
{
    return m_Radius * kTwoPi;
}

int RaycastWheelComponent::GetMeshActorChildIndex()
{
    if (m_MeshChildIndex != kNotSearched)
        return m_MeshChildIndex;
    // Stored before the search so that a failed one is remembered as -1 and not repeated on every
    // call; kNotSearched is -2 to stay distinct from it.
    m_MeshChildIndex = -1;
    if (Actor* actor = GetOwner())
    {
        const Actor::ChildList& children = actor->GetChildren();
        for (size_t i = 0; i < children.size(); ++i)
        {
            const zo::String& name = children[i]->GetName();
            if (name.size() >= 4 && name.compare(0, 4, u"mesh") == 0)
            {
                m_MeshChildIndex = static_cast<int32_t>(i);
                break;
            }
        }
    }
    return m_MeshChildIndex;
}

void RaycastWheelComponent::RotateWheelAroundAxle(float angle)
{
    // std::fmod keeps the sign, so backward spin stays negative: 6.2 + 0.2 wraps to about 0.117,
    // and -6.2 - 0.2 to about -0.117. The angle accumulates even when there is no mesh to turn.
    m_SpinAngle = std::fmod(m_SpinAngle + angle, kTwoPi);
    const int index = GetMeshActorChildIndex();
    if (index < 0)
        return;
    // A quaternion takes half the angle: a quarter turn gives about (0.707, 0, 0, 0.707). The
    // rotation is set from the accumulated angle, replacing any local rotation the mesh had.
    if (TransformComponent* mesh = GetOwner()->GetChildren()[static_cast<size_t>(index)]->GetTransformComponent())
        mesh->SetLocalRotation(Quat(std::sin(m_SpinAngle * 0.5f), 0.0f, 0.0f, std::cos(m_SpinAngle * 0.5f)));
}

} // namespace car
} // namespace velmor
