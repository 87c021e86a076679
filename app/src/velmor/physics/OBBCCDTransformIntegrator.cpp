/*
 * Moves the bodies of one substep and keeps cars from passing through things. Update first records
 * a start and end pose for each body in the continuous set, then CalculateImpactTimes finds the
 * pairs that meet and marks both bodies with the time of impact, and a second loop moves every
 * active body in play, to its end pose or only as far as its impact. The states live in m_States
 * and m_Substep points into it, so the three stages must run in this order.
 */
#include "velmor/physics/OBBCCDTransformIntegrator.h"

#include "velmor/physics/BulletMath.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/physics/SteppedDynamicsWorld.h"
#include "velmor/physics/SweptOBBCollisionAlgorithm.h"
#include "zo/Timer.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

namespace velmor {
namespace physics {

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Transform3;
using Vectormath::Aos::Vector3;

namespace {

constexpr int kRaceCarGroup = 2;

float Seconds(const zo::Timestep& step)
{
    // Steps arrive in whole milliseconds, so 17 becomes 0.017 seconds.
    return static_cast<float>(step.m_Milliseconds) * 0.001f;
}

RigidBodyComponent* BodyComponentOf(const btRigidBody* body)
{
    return static_cast<RigidBodyComponent*>(body->getUserPointer());
}

} // namespace

OBBCCDTransformIntegrator::OBBCCDTransformIntegrator() = default;

OBBCCDTransformIntegrator::~OBBCCDTransformIntegrator() = default;

bool OBBCCDTransformIntegrator::IsInContinuousSet(const RigidBodyComponent& component)
{
    // The group is compared as a whole value, not as a bit mask: a body in groups 1 and 2 at once,
    // value 3, is not in the set.
    const int group = component.GetEffectiveCollisionGroup();
    return group == 1 || group == 2 || group == 4 || group == 32;
}

OBBCCDTransformIntegrator::State OBBCCDTransformIntegrator::CreateState(RigidBodyComponent& component,
                                                                        const zo::Timestep& step)
{
    State state;
    state.component = &component;
    Matrix4 start;
    Matrix4 end;
    // Game code has already moved these bodies when the substep is integrated, so their motion is
    // read backwards from the current pose. A dynamic body has not moved yet, and its end pose
    // must be predicted.
    if (component.GetRigidBody()->isStaticOrKinematicObject())
    {
        start = component.GetStartOfStepTransform();
        end = component.GetTransform();
    }
    else
    {
        start = component.GetTransform();
        end = component.PredictTransform(Seconds(step));
    }
    state.startRotation = start.getUpper3x3();
    state.startPosition = start.getTranslation();
    state.endRotation = end.getUpper3x3();
    state.endPosition = end.getTranslation();
    state.motion = state.endPosition - state.startPosition;
    return state;
}

bool OBBCCDTransformIntegrator::CollisionPossible(const State& a, const State& b)
{
    // The test finds the smallest distance between the two positions while both move in a straight
    // line, seen from a so that only the relative motion m counts. At fraction t the offset is d -
    // t * m, which is shortest at t = g / l. With d = (10, 0, 0) and m = (4, 0, 0), g is 40 and l
    // is 16, so the bodies are closest at the end of the substep, 6 apart; a reach of 4 rejects
    // the pair since 16 is not above 36.
    const Vector3 extentA = a.component->GetCCDBoundingBox().halfExtents;
    const Vector3 extentB = b.component->GetCCDBoundingBox().halfExtents;
    const float reach = std::max(extentA.getX(), extentA.getZ()) + std::max(extentB.getX(), extentB.getZ());
    const Vector3 d = b.startPosition - a.startPosition;
    const Vector3 m = a.motion - b.motion;
    const float g = dot(m, d);
    float distanceSqr;
    // The bodies are separating or have no relative motion, so they are closest at the start.
    // Taking this case first also keeps l above zero in the division below.
    if (g <= 0.0f)
    {
        distanceSqr = lengthSqr(d);
    }
    else
    {
        const float l = lengthSqr(m);
        distanceSqr = g >= l ? lengthSqr(d - m) : lengthSqr(d) - g * g / l;
    }
    return reach * reach > distanceSqr;
}

bool OBBCCDTransformIntegrator::DynamicCollisionTest(const State& a, const State& b, float& time)
{
    const auto& boxA = a.component->GetCCDBoundingBox();
    const auto& boxB = b.component->GetCCDBoundingBox();
    // The box centre is an offset in the body's own axes, so it is rotated before it is added to
    // the position. Both boxes keep their start rotation for the whole sweep.
    const Transform3 transformA(a.startRotation, a.startPosition + a.startRotation * boxA.centre);
    const Transform3 transformB(b.startRotation, b.startPosition + b.startRotation * boxB.centre);
    return SweptOBBCollisionAlgorithm::CalculateTimeOfImpact(boxA.halfExtents, transformA, a.motion, boxB.halfExtents,
                                                             transformB, b.motion, time);
}

void OBBCCDTransformIntegrator::CalculateImpactTimes(StateList& states, const zo::Timestep&)
{
    // Each pass finds the earliest impact among the bodies still free and fixes both of its bodies
    // at that time, so the loop ends after at most one pass per two bodies. If A meets B at 0.3
    // and B meets C at 0.5, the first pass holds A and B at 0.3, and the second no longer tests B
    // against C.
    while (states.size() >= 2)
    {
        float best = 1.0f;
        bool found = false;
        State* first = nullptr;
        State* second = nullptr;
        for (size_t i = 0; i + 1 < states.size(); ++i)
        {
            State& a = *states[i];
            if (a.impactTime < 1.0f)
                continue;
            const int groupA = a.component->GetEffectiveCollisionGroup();
            for (size_t j = i + 1; j < states.size(); ++j)
            {
                State& b = *states[j];
                const int groupB = b.component->GetEffectiveCollisionGroup();
                // The cheap filters come first because every pair is visited again in each pass;
                // the box sweep runs only for pairs that survive them all.
                if (groupA != kRaceCarGroup && groupB != kRaceCarGroup)
                    continue;
                if (a.component->IsCollidingWith(*b.component))
                    continue;
                // Both sides must accept each other: one mask that leaves out the other's group is
                // enough to drop the pair.
                if (!(groupA & b.component->GetCollisionMask()) || !(groupB & a.component->GetCollisionMask()))
                    continue;
                if (!CollisionPossible(a, b))
                    continue;
                if (b.impactTime < 1.0f)
                    continue;
                float time;
                if (DynamicCollisionTest(a, b, time))
                {
                    found = true;
                    if (time < best)
                    {
                        best = time;
                        first = &a;
                        second = &b;
                    }
                }
            }
        }
        // An impact at exactly 1.0 sets found but does not beat best, so first stays null; such a
        // pair touches only at the end of the substep and nobody is held.
        if (!found || !first)
            return;
        for (State* state : {first, second})
        {
            state->impactTime = best;
            state->component->GetRigidBody()->setHitFraction(best);
        }
    }
}

void OBBCCDTransformIntegrator::Update(btDiscreteDynamicsWorld* world, const zo::Timestep& step)
{
    btAlignedObjectArray<btRigidBody*>& bodies = world->getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i)
    {
        // There is no test for activity here, so a sleeping body still gets a state and can be hit
        // by a moving car.
        RigidBodyComponent* component = BodyComponentOf(bodies[i]);
        if (!component || !IsInContinuousSet(*component) || SteppedDynamicsWorld::IsOutOfPlay(*bodies[i]))
            continue;
        // The assignment replaces the whole state, which also sets the impact time back to 1. The
        // address is kept in m_Substep, so entries must stay in place until the impact times are
        // calculated.
        State& state = m_States[bodies[i]];
        state = CreateState(*component, step);
        m_Substep.push_back(&state);
    }

    CalculateImpactTimes(m_Substep, step);

    const float seconds = Seconds(step);
    for (int i = 0; i < bodies.size(); ++i)
    {
        btRigidBody* body = bodies[i];
        if (!body->isActive())
            continue;
        // A body out of play (a car not yet spawned, a prop that has left the race) stays
        // where it was put until it comes back: it would otherwise fall under gravity for as
        // long as it waits, through the world and far below it.
        if (SteppedDynamicsWorld::IsOutOfPlay(*body))
        {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        RigidBodyComponent* component = BodyComponentOf(body);
        if (component && IsInContinuousSet(*component))
        {
            auto found = m_States.find(body);
            if (found == m_States.end())
                continue;
            const State& state = found->second;
            if (state.impactTime < 1.0f)
            {
                // Only the position changes. With a motion of 0.6 along z and an impact time of
                // 0.25, the body ends 0.15 from its start. The broadphase is updated at once so
                // that its bounds match the shortened move.
                component->SetPosition(state.startPosition + state.motion * state.impactTime);
                component->ForceBroadphaseUpdate();
            }
            else
            {
                component->ProceedToTransform(Matrix4(state.endRotation, state.endPosition));
            }
            // Clears the fraction set by CalculateImpactTimes so that it does not carry over into
            // the next substep.
            body->setHitFraction(1.0f);
        }
        else if (!body->isStaticOrKinematicObject())
        {
            // Bodies outside the continuous set follow Bullet's usual predict and proceed, and
            // their motion state is synchronised by hand because this code moves them. Static and
            // kinematic bodies outside the set are not touched.
            btTransform predicted;
            body->predictIntegratedTransform(seconds, predicted);
            body->proceedToTransform(predicted);
            world->synchronizeSingleMotionState(body);
        }
    }

    // The pointers must not outlast the substep, since Forget may erase the states they point to.
    m_Substep.clear();
}

void OBBCCDTransformIntegrator::Forget(const btRigidBody* body)
{
    m_States.erase(body);
}

} // namespace physics
} // namespace velmor
