/*
 * Builds a car state record on demand by pulling from the driver and from components of its
 * vehicle actor. The constructor looks up the rigid body, engine and health once and holds on to
 * them, while the controller, vehicle and power-up manager are asked of the driver again at each
 * sample. PrepareUpdate stamps the race time, then lets each source fill its own section, with
 * PreparePhysicsUpdate handling pose and motion. A source that is absent is skipped, so the rest
 * of the record is still produced.
 */
#include "velmor/car/RaycastDriverMonitor.h"

#include "velmor/car/Controller.h"
#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/physics/BulletMath.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace velmor {
namespace car {

using Vectormath::Aos::Vector3;
using zo::componentsold::component_ptr;

namespace {

std::array<float, 3> ToArray(const Vector3& v)
{
    return {v.getX(), v.getY(), v.getZ()};
}

} // namespace

RaycastDriverMonitor::RaycastDriverMonitor(const std::shared_ptr<RaycastDriver>& driver) : m_Driver(driver)
{
    const std::shared_ptr<zo::componentsold::Actor>& vehicle = driver->GetVehicleActor();
    m_RigidBody = driver->GetRigidBodyComponent();
    // Without a vehicle, the engine and health pointers stay empty, which PrepareUpdate tests for
    // before using them.
    if (!vehicle)
        return;
    m_Engine = component_ptr<EngineComponent>(vehicle->GetComponent(EngineComponent::Type()));
    m_Health = component_ptr<HealthComponent>(vehicle->GetComponent(HealthComponent::Type()));
}

RaycastDriverMonitor::~RaycastDriverMonitor() = default;

multiplayer::RaycastCarUpdate RaycastDriverMonitor::PrepareUpdate(int32_t raceTimeMs) const
{
    multiplayer::RaycastCarUpdate update;
    update.raceTime = raceTimeMs;
    if (const std::shared_ptr<Controller>& controller = m_Driver->GetCurrentController())
        controller->PrepareUpdate(update.input);
    PreparePhysicsUpdate(update.physics);
    // A skipped section keeps whatever the record's construction gave it; nothing here tells the
    // receiver that the source was absent.
    if (m_Engine)
        m_Engine->PrepareUpdate(update.engine);
    if (m_Health)
        m_Health->PrepareUpdate(update.scoring);
    if (const auto& powerUps = m_Driver->GetPowerUpManager())
        powerUps->PrepareUpdate(update.powerups);
    return update;
}

void RaycastDriverMonitor::PreparePhysicsUpdate(multiplayer::PhysicsState& state) const
{
    const std::shared_ptr<zo::componentsold::Actor>& vehicle = m_Driver->GetVehicleActor();
    // Tested before the first write, so a missing body, vehicle or transform leaves the caller's
    // state untouched instead of half filled.
    if (!m_RigidBody || !vehicle || !vehicle->GetTransformComponent())
        return;
    zo::componentsold::transforms::TransformComponent& transform = *vehicle->GetTransformComponent();
    state.position = ToArray(transform.GetWorldPosition());
    const Vectormath::Aos::Quat& q = transform.GetLocalRotation();
    // Component order is x, y, z, w, with the scalar last; a reader of the record must use the
    // same order.
    state.rotation = {q.getX(), q.getY(), q.getZ(), q.getW()};
    state.linearVelocity = ToArray(m_RigidBody->GetLinearVelocity());
    state.angularVelocity = ToArray(m_RigidBody->GetAngularVelocity());
    state.linearFactor = ToArray(physics::FromBullet(m_RigidBody->GetRigidBody()->getLinearFactor()));
    state.angularDamping = m_RigidBody->GetRigidBody()->getAngularDamping();
}

} // namespace car
} // namespace velmor
