/*
 * Takes over a received car state and brings the local body up to date with it in stages. Apply
 * checks the record, then ApplyRigidbody saves the current pose and overwrites the body, and the
 * engine and health take their parts. Simulate then steps the car model and the body together
 * through short chunks. Interpolate last pulls the result back towards the saved pose, so it needs
 * an Apply before it and relies on the pose saved there.
 */
#include "velmor/car/RaycastCarSimulator.h"

#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/Log.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/physics/BulletMath.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/log/LogBuffer.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

namespace velmor {
namespace car {

using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::component_ptr;

namespace {

Vector3 ToVector(const std::array<float, 3>& v)
{
    return Vector3(v[0], v[1], v[2]);
}

} // namespace

RaycastCarSimulator::RaycastCarSimulator(const component_ptr<RaycastCarComponent>& car) : m_Car(car)
{
    // A null car or one without an owner leaves every component empty; Apply then returns false,
    // and Simulate and Interpolate do nothing. A missing engine or health only skips its own part
    // of a record.
    zo::componentsold::Actor* actor = car ? car->GetOwner() : nullptr;
    if (!actor)
        return;
    m_RigidBody = component_ptr<physics::RigidBodyComponent>(actor->GetComponent(physics::RigidBodyComponent::Type()));
    m_Engine = component_ptr<EngineComponent>(actor->GetComponent(EngineComponent::Type()));
    m_Health = component_ptr<HealthComponent>(actor->GetComponent(HealthComponent::Type()));
}

RaycastCarSimulator::~RaycastCarSimulator() = default;

bool RaycastCarSimulator::Apply(const multiplayer::RaycastCarUpdate& update)
{
    if (!m_RigidBody)
        return false;
    // The gears index the car's own list: a record naming others is refused whole.
    if (m_Engine && !m_Engine->IsValidUpdate(update.engine))
    {
        if (error.enabled)
            error.stream << "car state record refused: gears " << update.engine.currentGear << " and "
                         << update.engine.targetGear << " outside the car's " << m_Engine->GetGearCount() << "\n";
        return false;
    }
    ApplyRigidbody(update.physics);
    if (m_Engine)
        m_Engine->ApplyUpdate(update.engine);
    if (m_Health)
        m_Health->ApplyUpdate(update.scoring);
    return true;
}

void RaycastCarSimulator::ApplyRigidbody(const multiplayer::PhysicsState& state)
{
    zo::componentsold::transforms::TransformComponent* transform = m_RigidBody->GetOwner()->GetTransformComponent();
    // Saved before the setters below overwrite the body, since Interpolate blends from this pose.
    m_PreviousPosition = transform->GetWorldPosition();
    m_PreviousRotation = transform->GetLocalRotation();
    physics::RigidBodyComponent& body = *m_RigidBody;
    body.SetLinearVelocity(ToVector(state.linearVelocity));
    body.SetAngularVelocity(ToVector(state.angularVelocity));
    body.SetPosition(ToVector(state.position));
    body.SetRotation(Quat(state.rotation[0], state.rotation[1], state.rotation[2], state.rotation[3]));
    // The track position follows the transform once the track exists.
    body.GetRigidBody()->setLinearFactor(physics::ToBullet(ToVector(state.linearFactor)));
    body.SetDamping(0.0f, state.angularDamping);
}

void RaycastCarSimulator::Simulate(const zo::Timestep& step)
{
    if (!m_RigidBody)
        return;
    btRigidBody& body = *m_RigidBody->GetRigidBody();
    // Bullet accumulates forces until they are cleared, so gravity is added once ahead of the loop
    // and clearForces after it keeps it out of the next step.
    body.applyGravity();
    const physics::PhysicsWorld* world = m_RigidBody->GetPhysicsWorld();
    // A chunk of at least a millisecond, so that every run ends.
    const int chunkLimit = std::max(1, static_cast<int>((world ? world->GetFixedTimeStep() : 0.033f) * 1000.0f));
    // The cap keeps the sign: 500 becomes 300 and -500 becomes -300.
    int remaining = std::clamp(step.m_Milliseconds, -kMaximumRunMilliseconds, kMaximumRunMilliseconds);
    while (remaining != 0)
    {
        // With a 33 ms limit, a run of 80 ms is cut into 33, 33 and 14.
        const int chunk = std::clamp(remaining, -chunkLimit, chunkLimit);
        // Reduced before the callbacks, so they see the time left after this chunk, 0 on the last
        // one.
        remaining -= chunk;
        const zo::Timestep chunkStep{chunk};
        const zo::Timestep remainingStep{remaining};
        if (m_PreStep)
            m_PreStep(chunkStep, remainingStep);
        if (chunk != 0)
        {
            // The model goes first, so that its impulses are in the body's velocity when the body
            // moves.
            m_Car->Update(chunkStep);
            m_RigidBody->Simulate(chunkStep);
        }
        if (m_PostStep)
            m_PostStep(chunkStep, remainingStep);
    }
    body.clearForces();
}

void RaycastCarSimulator::Interpolate()
{
    const float a = m_InterpolationFactor;
    if (a >= 1.0f || !m_RigidBody)
        return;
    zo::componentsold::transforms::TransformComponent* transform = m_RigidBody->GetOwner()->GetTransformComponent();
    const Vector3 current = transform->GetWorldPosition();
    // With a factor of 0.5, a car simulated 2 m ahead of its old place is shown 1 m ahead.
    const Vector3 position = m_PreviousPosition + (current - m_PreviousPosition) * a;
    Quat p = m_PreviousRotation;
    const Quat c = transform->GetLocalRotation();
    float d = dot(p, c);
    // A quaternion and its negative are the same rotation; flipping one keeps the blend on the
    // shorter arc.
    if (d < 0.0f)
    {
        p = -p;
        d = -d;
    }
    Quat rotation;
    // Near d = 1 the sine approaches zero and the division below would break down.
    if (d < 0.999f)
    {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        rotation = p * (std::sin((1.0f - a) * theta) / s) + c * (std::sin(a * theta) / s);
    }
    else
    {
        // Close rotations blend linearly, without normalising.
        rotation = p * (1.0f - a) + c * a;
    }
    m_RigidBody->SetPosition(position);
    m_RigidBody->SetRotation(rotation);
}

} // namespace car
} // namespace velmor
