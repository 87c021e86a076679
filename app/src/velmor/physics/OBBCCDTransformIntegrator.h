#pragma once
// The integration of every physics substep, with continuous collision for fast cars: each body
// of a moving game object (props, race cars, traffic, group 32) sweeps its oriented box along
// its straight motion over the substep; the earliest time at which a pair involving a race car
// would start to overlap holds both bodies of that pair at that moment (position only: they
// keep their rotation and velocities), and the narrow phase resolves the touch in the next
// substep. Every other body is integrated as the library would. Rotation during the substep
// is not swept, and pairs already in contact are left to the contact solver.
//
// Main thread, inside the physics step.

#include "velmor/physics/IPhysicsWorldTransformIntegrator.h"
#include "velmor/physics/PhysicsForward.h"
#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

class btRigidBody;

namespace velmor {
namespace physics {

class OBBCCDTransformIntegrator : public IPhysicsWorldTransformIntegrator
{
public:
    // Start and end pose of one body in this substep; the impact time is a fraction of the
    // substep, 1 for none.
    struct State
    {
        RigidBodyComponent* component = nullptr;
        Vectormath::Aos::Matrix3 startRotation = Vectormath::Aos::Matrix3::identity();
        Vectormath::Aos::Vector3 startPosition{0.0f, 0.0f, 0.0f};
        Vectormath::Aos::Matrix3 endRotation = Vectormath::Aos::Matrix3::identity();
        Vectormath::Aos::Vector3 endPosition{0.0f, 0.0f, 0.0f};
        Vectormath::Aos::Vector3 motion{0.0f, 0.0f, 0.0f};
        float impactTime = 1.0f;
    };
    using StateList = korvstl::vector<State*>;

    OBBCCDTransformIntegrator();
    ~OBBCCDTransformIntegrator() override;

    void Update(btDiscreteDynamicsWorld* world, const zo::Timestep& step) override;

    // Props, race cars, traffic and group 32, while their actor is enabled.
    static bool IsInContinuousSet(const RigidBodyComponent& component);
    // Static and kinematic bodies (moved by game code during the step) from their start-of-step
    // pose to where they are now; dynamic bodies from now to their predicted pose.
    static State CreateState(RigidBodyComponent& component, const zo::Timestep& step);
    // Earliest impact first; a body with an impact time takes part in no later test.
    static void CalculateImpactTimes(StateList& states, const zo::Timestep& step);
    // Conservative: spheres around the bodies' positions (x and z extent only) can meet.
    static bool CollisionPossible(const State& a, const State& b);
    static bool DynamicCollisionTest(const State& a, const State& b, float& time);

    // Drops what the integrator remembers of a body that leaves the world.
    void Forget(const btRigidBody* body);

private:
    korvstl::hash_map<const btRigidBody*, State> m_States; // per body; overwritten each substep
    StateList m_Substep;                                   // this substep's, in simulated-body order
};

} // namespace physics
} // namespace velmor
