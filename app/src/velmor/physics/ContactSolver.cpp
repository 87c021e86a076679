/*
 * Takes over Bullet's conversion of contact manifolds into solver rows wherever a point carries
 * one of the game's marks. Each accepted point of such a manifold appends one normal row and then
 * its friction rows to the solver's pools, which Bullet's iterations work through afterwards.
 * Ramming points get their normal row from SetupFactoredContact, the others from the library's own
 * setup. The pools are tied together by index, so a normal row has to exist before the friction
 * rows that refer to it. The ramming factors are read from m_RamResponse during conversion, so
 * they must be set before the solve starts.
 */
#include "velmor/physics/ContactSolver.h"

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace velmor {
namespace physics {
namespace {

// One marked point sends the whole manifold down the shaped path, its unmarked points included. An
// empty manifold gives false.
bool HasExtras(const btPersistentManifold& manifold)
{
    for (int i = 0; i < manifold.getNumContacts(); i++)
        if (ContactPointExtras::HasAny(manifold.getContactPoint(i)))
            return true;
    return false;
}

} // namespace

ContactSolver::ContactSolver() = default;

ContactSolver::~ContactSolver() = default;

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info)
{
    for (int i = 0; i < count; i++)
    {
        if (HasExtras(*manifolds[i]))
            ConvertShapedContact(manifolds[i], info);
        else
            convertContact(manifolds[i], info);
    }
}

// Follows the steps of Bullet's convertContact. For each point the normal row comes before
// friction, because the setup also fills in the relaxation that the friction rows are built with.
void ContactSolver::ConvertShapedContact(btPersistentManifold* manifold, const btContactSolverInfo& info)
{
    // The solver stores its body index on the collision object, so the const has to be cast away.
    auto* colObj0 = const_cast<btCollisionObject*>(manifold->getBody0());
    auto* colObj1 = const_cast<btCollisionObject*>(manifold->getBody1());

    const int solverBodyIdA = getOrInitSolverBody(*colObj0, info.m_timeStep);
    const int solverBodyIdB = getOrInitSolverBody(*colObj1, info.m_timeStep);
    // Both indices are fetched before either pointer is taken: getOrInitSolverBody can grow the
    // pool and move its contents, which would leave an earlier pointer dangling.
    btSolverBody* solverBodyA = &m_tmpSolverBodyPool[solverBodyIdA];
    btSolverBody* solverBodyB = &m_tmpSolverBodyPool[solverBodyIdB];

    // No response between two static bodies.
    if (solverBodyA->m_invMass.fuzzyZero() && solverBodyB->m_invMass.fuzzyZero())
        return;

    for (int j = 0; j < manifold->getNumContacts(); j++)
    {
        btManifoldPoint& cp = manifold->getContactPoint(j);
        const bool throughCentre = ContactPointExtras::IsCentreOfMass(cp);
        // Points are rejected before a row is appended, so a skipped point leaves no unfilled row
        // in the pool.
        if (!throughCentre && cp.getDistance() > manifold->getContactProcessingThreshold())
            continue;

        btVector3 rel_pos1;
        btVector3 rel_pos2;
        if (throughCentre)
        {
            // The contact acts at body A's position: no lever arm on A, so it cannot turn A.
            rel_pos1.setZero();
            // B's lever arm reaches to A's origin, not to the touching point. With A at (4, 0, 0)
            // and B at (1, 0, 0) it is (3, 0, 0).
            rel_pos2 = colObj0->getWorldTransform().getOrigin() - colObj1->getWorldTransform().getOrigin();
        }
        else
        {
            rel_pos1 = cp.getPositionWorldOnA() - colObj0->getWorldTransform().getOrigin();
            rel_pos2 = cp.getPositionWorldOnB() - colObj1->getWorldTransform().getOrigin();
        }

        // The size before the append is the index of the row about to be added: with 5 rows in the
        // pool the new one is row 5. Friction rows keep this index to find the normal impulse that
        // limits them.
        const int frictionIndex = m_tmpSolverContactConstraintPool.size();
        // The new row holds whatever the memory held before, so the setup has to write each field
        // the iterations read. The reference stays good for the rest of the pass because friction
        // rows go into other pools.
        btSolverConstraint& solverConstraint = m_tmpSolverContactConstraintPool.expandNonInitializing();
        solverConstraint.m_solverBodyIdA = solverBodyIdA;
        solverConstraint.m_solverBodyIdB = solverBodyIdB;
        // After the solve Bullet writes the applied impulse back to the point through this
        // pointer.
        solverConstraint.m_originalContactPoint = &cp;

        btVector3 vel1;
        btVector3 vel2;
        // These velocities carry no ramming factors and serve only to choose the friction
        // direction, so friction follows the bodies' real sliding.
        solverBodyA->getVelocityInLocalPointNoDelta(rel_pos1, vel1);
        solverBodyB->getVelocityInLocalPointNoDelta(rel_pos2, vel2);
        const btVector3 vel = vel1 - vel2;
        const btScalar rel_vel = cp.m_normalWorldOnB.dot(vel);

        btScalar relaxation;
        ResponseFactors factorsA;
        ResponseFactors factorsB;
        // A point marked only as centre of mass gets factors of 1 and so takes the library's
        // setup. So does a ram whose two velocity factors are both 1, whatever its mass and
        // angular factors.
        ContactPointExtras::GetFactors(cp, m_RamResponse, factorsA, factorsB);
        // A ram answers through the velocity factors; without them the contact is plain.
        if (factorsA.linearVelocity != 1.0f || factorsB.linearVelocity != 1.0f)
            SetupFactoredContact(solverConstraint, solverBodyIdA, solverBodyIdB, cp, info, relaxation, rel_pos1,
                                 rel_pos2, factorsA, factorsB);
        else
            setupContactConstraint(solverConstraint, solverBodyIdA, solverBodyIdB, cp, info, relaxation, rel_pos1,
                                   rel_pos2);

        // Friction rows as the library makes them.
        solverConstraint.m_frictionIndex = m_tmpSolverContactFrictionConstraintPool.size();
        // Rolling friction gates the spinning row too: at zero the point gets no torsional rows at
        // all, otherwise up to three, one about the normal and two about axes in the contact
        // plane.
        if (cp.m_combinedRollingFriction > 0.f)
        {
            addTorsionalFrictionConstraint(cp.m_normalWorldOnB, solverBodyIdA, solverBodyIdB, frictionIndex, cp,
                                           cp.m_combinedSpinningFriction, rel_pos1, rel_pos2, colObj0, colObj1,
                                           relaxation);
            btVector3 axis0, axis1;
            btPlaneSpace1(cp.m_normalWorldOnB, axis0, axis1);
            axis0.normalize();
            axis1.normalize();
            applyAnisotropicFriction(colObj0, axis0, btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION);
            applyAnisotropicFriction(colObj1, axis0, btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION);
            applyAnisotropicFriction(colObj0, axis1, btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION);
            applyAnisotropicFriction(colObj1, axis1, btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION);
            // The axes were unit length before the anisotropic scaling, so a tiny length means a
            // body's friction factors have cancelled that axis and it needs no row.
            if (axis0.length() > 0.001)
                addTorsionalFrictionConstraint(axis0, solverBodyIdA, solverBodyIdB, frictionIndex, cp,
                                               cp.m_combinedRollingFriction, rel_pos1, rel_pos2, colObj0, colObj1,
                                               relaxation);
            if (axis1.length() > 0.001)
                addTorsionalFrictionConstraint(axis1, solverBodyIdA, solverBodyIdB, frictionIndex, cp,
                                               cp.m_combinedRollingFriction, rel_pos1, rel_pos2, colObj0, colObj1,
                                               relaxation);
        }

        // Stored directions are reused only if caching is on and the point is marked as
        // initialised; otherwise they are worked out afresh.
        if (!(info.m_solverMode & SOLVER_ENABLE_FRICTION_DIRECTION_CACHING) ||
            !(cp.m_contactPointFlags & BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED))
        {
            // Taking out the normal part leaves the sliding velocity. With vel (3, -2, 0) and
            // normal (0, 1, 0), rel_vel is -2 and the result (3, 0, 0); its squared length 9 then
            // scales it to (1, 0, 0).
            cp.m_lateralFrictionDir1 = vel - cp.m_normalWorldOnB * rel_vel;
            const btScalar lat_rel_vel = cp.m_lateralFrictionDir1.length2();
            if (!(info.m_solverMode & SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION) && lat_rel_vel > SIMD_EPSILON)
            {
                cp.m_lateralFrictionDir1 *= 1.f / btSqrt(lat_rel_vel);
                applyAnisotropicFriction(colObj0, cp.m_lateralFrictionDir1, btCollisionObject::CF_ANISOTROPIC_FRICTION);
                applyAnisotropicFriction(colObj1, cp.m_lateralFrictionDir1, btCollisionObject::CF_ANISOTROPIC_FRICTION);
                addFrictionConstraint(cp.m_lateralFrictionDir1, solverBodyIdA, solverBodyIdB, frictionIndex, cp, rel_pos1,
                                      rel_pos2, colObj0, colObj1, relaxation, info);
                if (info.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS)
                {
                    // Normalised again because the anisotropic scaling may have changed the length
                    // of the first direction.
                    cp.m_lateralFrictionDir2 = cp.m_lateralFrictionDir1.cross(cp.m_normalWorldOnB);
                    cp.m_lateralFrictionDir2.normalize();
                    applyAnisotropicFriction(colObj0, cp.m_lateralFrictionDir2, btCollisionObject::CF_ANISOTROPIC_FRICTION);
                    applyAnisotropicFriction(colObj1, cp.m_lateralFrictionDir2, btCollisionObject::CF_ANISOTROPIC_FRICTION);
                    addFrictionConstraint(cp.m_lateralFrictionDir2, solverBodyIdA, solverBodyIdB, frictionIndex, cp,
                                          rel_pos1, rel_pos2, colObj0, colObj1, relaxation, info);
                }
            }
            else
            {
                // Without a usable sliding velocity, dividing by its length would blow up, so two
                // axes perpendicular to the normal are used.
                btPlaneSpace1(cp.m_normalWorldOnB, cp.m_lateralFrictionDir1, cp.m_lateralFrictionDir2);
                applyAnisotropicFriction(colObj0, cp.m_lateralFrictionDir1, btCollisionObject::CF_ANISOTROPIC_FRICTION);
                applyAnisotropicFriction(colObj1, cp.m_lateralFrictionDir1, btCollisionObject::CF_ANISOTROPIC_FRICTION);
                addFrictionConstraint(cp.m_lateralFrictionDir1, solverBodyIdA, solverBodyIdB, frictionIndex, cp, rel_pos1,
                                      rel_pos2, colObj0, colObj1, relaxation, info);
                if (info.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS)
                {
                    applyAnisotropicFriction(colObj0, cp.m_lateralFrictionDir2, btCollisionObject::CF_ANISOTROPIC_FRICTION);
                    applyAnisotropicFriction(colObj1, cp.m_lateralFrictionDir2, btCollisionObject::CF_ANISOTROPIC_FRICTION);
                    addFrictionConstraint(cp.m_lateralFrictionDir2, solverBodyIdA, solverBodyIdB, frictionIndex, cp,
                                          rel_pos1, rel_pos2, colObj0, colObj1, relaxation, info);
                }
                // Only directions that come from the normal alone are marked for reuse; ones taken
                // from the sliding velocity would go stale as it changes.
                if ((info.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS) &&
                    (info.m_solverMode & SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION))
                    cp.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
            }
        }
        else
        {
            // Reused directions also bring the point's own target motion and friction CFM, which
            // the fresh rows above leave at their defaults.
            addFrictionConstraint(cp.m_lateralFrictionDir1, solverBodyIdA, solverBodyIdB, frictionIndex, cp, rel_pos1,
                                  rel_pos2, colObj0, colObj1, relaxation, info, cp.m_contactMotion1, cp.m_frictionCFM);
            if (info.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS)
                addFrictionConstraint(cp.m_lateralFrictionDir2, solverBodyIdA, solverBodyIdB, frictionIndex, cp, rel_pos1,
                                      rel_pos2, colObj0, colObj1, relaxation, info, cp.m_contactMotion2, cp.m_frictionCFM);
        }
        // Has to come last: it reaches the friction rows through m_frictionIndex, so they must
        // already be in the pool.
        setFrictionConstraintImpulse(solverConstraint, solverBodyIdA, solverBodyIdB, cp, info);
    }
}

// Builds the row in dependent steps: softness, angular response, effective mass, normals,
// restitution, warm start, right-hand side. The warm start needs the normals and the right-hand
// side needs m_jacDiagABInv, so neither can move up. A side without an original rigid body counts
// as immovable and contributes zero throughout.
void ContactSolver::SetupFactoredContact(btSolverConstraint& row, int bodyIdA, int bodyIdB, btManifoldPoint& cp,
                                         const btContactSolverInfo& info, btScalar& relaxation, const btVector3& rel_pos1,
                                         const btVector3& rel_pos2, const ResponseFactors& a, const ResponseFactors& b)
{
    btSolverBody* bodyA = &m_tmpSolverBodyPool[bodyIdA];
    btSolverBody* bodyB = &m_tmpSolverBodyPool[bodyIdB];
    btRigidBody* rb0 = bodyA->m_originalBody;
    btRigidBody* rb1 = bodyB->m_originalBody;

    relaxation = info.m_sor;
    // The time step must be above zero.
    const btScalar invTimeStep = btScalar(1) / info.m_timeStep;
    btScalar cfm = info.m_globalCfm;
    btScalar erp = info.m_erp2;
    // Either flag alone makes the point ignore stiffness and damping; the value without a flag
    // stays at the solver's global one.
    if (cp.m_contactPointFlags & (BT_CONTACT_FLAG_HAS_CONTACT_CFM | BT_CONTACT_FLAG_HAS_CONTACT_ERP))
    {
        if (cp.m_contactPointFlags & BT_CONTACT_FLAG_HAS_CONTACT_CFM)
            cfm = cp.m_contactCFM;
        if (cp.m_contactPointFlags & BT_CONTACT_FLAG_HAS_CONTACT_ERP)
            erp = cp.m_contactERP;
    }
    else if (cp.m_contactPointFlags & BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING)
    {
        // A step of 0.01 with stiffness 1000 and damping 10 gives denom 20, cfm 0.05 and erp 0.5;
        // the division by the step below then makes cfm 5. The lower bound covers stiffness and
        // damping both being zero.
        btScalar denom = info.m_timeStep * cp.m_combinedContactStiffness1 + cp.m_combinedContactDamping1;
        if (denom < SIMD_EPSILON)
            denom = SIMD_EPSILON;
        cfm = btScalar(1) / denom;
        erp = (info.m_timeStep * cp.m_combinedContactStiffness1) / denom;
    }
    cfm *= invTimeStep;

    // The angular scale narrows how far this contact may turn each body; the mass factor
    // makes the body heavier in this contact's effective mass. Both live in this row only.
    const btVector3& normal = cp.m_normalWorldOnB;
    const btVector3 torqueAxis0 = rel_pos1.cross(normal);
    const btVector3 torqueAxis1 = rel_pos2.cross(normal);
    // An angular factor of 0, the default rammer's, stops this contact from turning the body and
    // removes its rotation from the effective mass. The torque axis stored below stays unscaled,
    // so existing spin still counts towards the closing speed.
    row.m_angularComponentA = rb0 ? rb0->getInvInertiaTensorWorld() * torqueAxis0 * rb0->getAngularFactor() * a.angular
                                  : btVector3(0, 0, 0);
    row.m_angularComponentB = rb1 ? rb1->getInvInertiaTensorWorld() * -torqueAxis1 * rb1->getAngularFactor() * b.angular
                                  : btVector3(0, 0, 0);
    btScalar denom0 = 0.f;
    btScalar denom1 = 0.f;
    btScalar plain = 0.f; // the same without the mass factors
    if (rb0)
    {
        const btScalar turn = normal.dot(row.m_angularComponentA.cross(rel_pos1));
        // Dividing the inverse mass makes the body heavier: mass 1000 with factor 3 goes from
        // 0.001 to about 0.00033. A factor of zero or less counts as 1.
        denom0 = rb0->getInvMass() / (a.mass > 0.f ? a.mass : 1.f) + turn;
        plain += rb0->getInvMass() + turn;
    }
    if (rb1)
    {
        // The minus undoes the one already in m_angularComponentB, so the term adds to the
        // denominator as it does for A.
        const btScalar turn = normal.dot((-row.m_angularComponentB).cross(rel_pos2));
        denom1 = rb1->getInvMass() / (b.mass > 0.f ? b.mass : 1.f) + turn;
        plain += rb1->getInvMass() + turn;
    }
    // The impulse of this row still reaches each body through its own mass, so a row that
    // counts a body heavier than it is overshoots on every solver pass. Against another car
    // the overshoot stays small and the passes settle; against a fixed body (a roadblock's
    // barrier) the heavier car took three times the impulse it should, each pass threw it
    // back harder and within a second the car flew off the world at a million metres a
    // second. The row is kept within the overshoot that settles.
    constexpr btScalar kMostOvershoot = 1.6f;
    // Without rotation, a rammer of mass 1000 and factor 3 against a fixed body has denom 0.00033
    // and plain 0.001; plain / 1.6 = 0.000625 wins, limiting the overshoot to 1.6. Against a free
    // body of mass 1000 the sum 0.00133 beats 0.00125 and stands, an overshoot of 1.5.
    row.m_jacDiagABInv = relaxation / (std::max(denom0 + denom1, plain / kMostOvershoot) + cfm);

    if (rb0)
    {
        row.m_contactNormal1 = normal;
        row.m_relpos1CrossNormal = torqueAxis0;
    }
    else
    {
        // Written out as zero because the row came from the pool uninitialised.
        row.m_contactNormal1.setZero();
        row.m_relpos1CrossNormal.setZero();
    }
    if (rb1)
    {
        row.m_contactNormal2 = -normal;
        row.m_relpos2CrossNormal = -torqueAxis1;
    }
    else
    {
        row.m_contactNormal2.setZero();
        row.m_relpos2CrossNormal.setZero();
    }

    // The velocity factors change how fast the two bodies close as this contact sees it.
    btScalar restitution = 0.f;
    // Negative once the overlap exceeds the slop: distance -0.03 with slop 0.01 gives -0.02, and
    // only that remainder is corrected.
    const btScalar penetration = cp.getDistance() + info.m_linearSlop;
    {
        const btVector3 vel1 = rb0 ? rb0->getLinearVelocity() * a.linearVelocity + rb0->getAngularVelocity().cross(rel_pos1)
                                   : btVector3(0, 0, 0);
        const btVector3 vel2 = rb1 ? rb1->getLinearVelocity() * b.linearVelocity + rb1->getAngularVelocity().cross(rel_pos2)
                                   : btVector3(0, 0, 0);
        const btScalar rel_vel = normal.dot(vel1 - vel2);
        row.m_friction = cp.m_combinedFriction;
        // Closing speeds are negative here. A rammer closing at -10 on a resting body counts as
        // -12.5 with factor 1.25, so restitution 0.2 asks for a rebound of 2.5. Separating bodies
        // would give a negative rebound, which is cut to 0.
        restitution = restitutionCurve(rel_vel, cp.m_combinedRestitution, info.m_restitutionVelocityThreshold);
        if (restitution <= btScalar(0.))
            restitution = 0.f;
    }

    if (info.m_solverMode & SOLVER_USE_WARMSTARTING)
    {
        // Starts from the point's stored impulse. The bodies receive it through their own inverse
        // masses, without the mass factors. For B the signs of normal and impulse combine to push
        // it against the normal.
        row.m_appliedImpulse = cp.m_appliedImpulse * info.m_warmstartingFactor;
        if (rb0)
            bodyA->internalApplyImpulse(row.m_contactNormal1 * bodyA->internalGetInvMass(), row.m_angularComponentA,
                                        row.m_appliedImpulse);
        if (rb1)
            bodyB->internalApplyImpulse(-row.m_contactNormal2 * bodyB->internalGetInvMass(), -row.m_angularComponentB,
                                        -(btScalar)row.m_appliedImpulse);
    }
    else
    {
        row.m_appliedImpulse = 0.f;
    }
    row.m_appliedPushImpulse = 0.f;

    {
        const btVector3 forceA = rb0 ? bodyA->m_externalForceImpulse : btVector3(0, 0, 0);
        const btVector3 torqueA = rb0 ? bodyA->m_externalTorqueImpulse : btVector3(0, 0, 0);
        const btVector3 forceB = rb1 ? bodyB->m_externalForceImpulse : btVector3(0, 0, 0);
        const btVector3 torqueB = rb1 ? bodyB->m_externalTorqueImpulse : btVector3(0, 0, 0);
        // Includes this step's external forces. The factor scales linear motion only, not spin.
        // B's normal is already negated, so the two parts are added, not subtracted.
        const btScalar vel1Dotn = row.m_contactNormal1.dot((bodyA->m_linearVelocity + forceA) * a.linearVelocity) +
                                  row.m_relpos1CrossNormal.dot(bodyA->m_angularVelocity + torqueA);
        const btScalar vel2Dotn = row.m_contactNormal2.dot((bodyB->m_linearVelocity + forceB) * b.linearVelocity) +
                                  row.m_relpos2CrossNormal.dot(bodyB->m_angularVelocity + torqueB);
        const btScalar rel_vel = vel1Dotn + vel2Dotn;

        btScalar positionalError = 0.f;
        btScalar velocityError = restitution - rel_vel;
        // A gap may close within one step, so that much speed is allowed: a gap of 0.05 at step
        // 0.01 permits 5. Closing at 3 without rebound then gives 3 - 5 = -2, which the lower
        // limit turns into no push. For an overlap of 0.02 and erp 0.2 the other branch asks for
        // 0.4 of separating speed.
        if (penetration > 0)
            velocityError -= penetration * invTimeStep;
        else
            positionalError = -penetration * erp * invTimeStep;

        const btScalar penetrationImpulse = positionalError * row.m_jacDiagABInv;
        const btScalar velocityImpulse = velocityError * row.m_jacDiagABInv;
        // Shallow contacts correct position and velocity together. With split impulse on, deeper
        // overlaps put the position part in a separate push that moves the bodies apart without
        // adding to their real velocity.
        if (!info.m_splitImpulse || penetration > info.m_splitImpulsePenetrationThreshold)
        {
            row.m_rhs = penetrationImpulse + velocityImpulse;
            row.m_rhsPenetration = 0.f;
        }
        else
        {
            row.m_rhs = velocityImpulse;
            row.m_rhsPenetration = penetrationImpulse;
        }
        // Scaled like the right-hand side, since the solver subtracts this times the accumulated
        // impulse on each pass.
        row.m_cfm = cfm * row.m_jacDiagABInv;
        // A contact can push but not pull, hence the lower limit of 0.
        row.m_lowerLimit = 0;
        row.m_upperLimit = 1e10f;
    }
}

} // namespace physics
} // namespace velmor
