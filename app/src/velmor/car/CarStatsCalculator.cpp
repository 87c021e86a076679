/*
 * Looks up the car's engine, car model and rigid body once, in the constructor, and copies the
 * numbers out; whatever the car lacks leaves its handle empty and its figures at 0.
 */
#include "velmor/car/CarStatsCalculator.h"

#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/componentsold/Actor.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace velmor {
namespace car {

using zo::componentsold::component_ptr;

CarStatsCalculator::CarStatsCalculator(const std::shared_ptr<zo::componentsold::Actor>& car) : m_Car(car)
{
    if (!car)
        return;
    m_Engine = component_ptr<EngineComponent>(car->GetComponent(EngineComponent::Type()));
    m_CarModel = component_ptr<RaycastCarComponent>(car->GetComponent(RaycastCarComponent::Type()));
    component_ptr<physics::RigidBodyComponent> body(car->GetComponent(physics::RigidBodyComponent::Type()));
    if (body)
    {
        // Bullet returns the body's own gravity as an acceleration, not a force, so the mass is
        // not in it.
        m_Gravity = body->GetRigidBody()->getGravity().y();
        m_Mass = body->GetMass();
    }
    if (m_Engine)
        m_TopSpeed = m_Engine->GetScaledMaxSpeed();
}

} // namespace car
} // namespace velmor
