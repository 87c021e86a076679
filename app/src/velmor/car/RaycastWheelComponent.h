#pragma once
// One wheel of a raycast car: an actor under its axle with its radius and suspension rest
// length. Every car step it casts its ray down onto the track's ground and keeps what it hit;
// it also spins its mesh child (the first child whose name starts with "mesh").
//
// Records ("RaycastWheelComponent"): "Radius", "RestLength" (f32, metres; missing reads 0).
//
// Main thread, inside the car model's step.

#include "velmor/car/WheelCollisionInfo.h"
#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/Component.h"
#include "zo/Forward.h"

#include <cstdint>

namespace velmor {
namespace car {

class RaycastWheelComponent : public zo::componentsold::Component
{
public:
    RaycastWheelComponent();
    ~RaycastWheelComponent() override;

    ZO_COMPONENT(RaycastWheelComponent);
    // A transform on the wheel's actor.
    void AddRequiredComponents(zo::componentsold::Actor& actor) override;
    // The mesh child is searched again.
    void OnActorParentChanged() override;
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // Casts the ground ray for this step. A miss keeps the last contact record but ends the
    // contact. On off-road ground the suspension gets bumps that grow with the tyre's speed.
    void UpdateCollisionInfo(const zo::componentsold::component_ptr<physics::GroundColliderComponent>& ground,
                             const zo::Timestep& step);

    const WheelCollisionInfo& GetCollisionInfo() const { return m_CollisionInfo; }
    bool IsInContact() const { return m_InContact; }
    // A contact stated directly, as the visuals read it; the next ray replaces it.
    void SetContact(bool inContact, const WheelCollisionInfo& info)
    {
        m_InContact = inContact;
        m_CollisionInfo = info;
    }
    // The wheel actor's world -y: the ray's direction.
    Vectormath::Aos::Vector3 GetSuspensionDirection() const;
    // The contact's length while in contact, else the rest length.
    float GetSuspensionLength() const;
    // Metres; 0 without contact.
    float GetSuspensionCompression() const;
    float GetCircumference() const;
    // The index of the mesh child among the wheel actor's children, or -1.
    int GetMeshActorChildIndex();
    // Spins the mesh child about its x axis by angle radians (the spin is kept within one turn).
    void RotateWheelAroundAxle(float angle);

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetRestLength() const { return m_RestLength; }
    void SetRestLength(float length) { m_RestLength = length; }
    float GetSpinAngle() const { return m_SpinAngle; }

    // Written by the car model each step: degrees, and the contact's speed in the ground plane.
    float m_SlipAngle = 0.0f;
    float m_ContactSpeed = 0.0f;

private:
    static constexpr int kNotSearched = -2;

    float m_Radius = 0.0f;
    float m_RestLength = 0.0f;
    WheelCollisionInfo m_CollisionInfo;
    bool m_InContact = false;
    float m_NoisePhase = 0.0f;
    float m_SpinAngle = 0.0f; // radians, within (-2 pi, 2 pi)
    int32_t m_MeshChildIndex = kNotSearched;
};

} // namespace car
} // namespace velmor
