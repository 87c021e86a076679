/*
 * Turns frame time into substeps and runs each one in a set order, calling the hooks between the
 * library's stages. stepSimulation fixes the number of substeps, saves kinematic velocities and
 * applies gravity once, then internalSingleStepSimulation predicts, collides, solves, integrates
 * and updates activation. The two static marking functions only set flag bits on an object;
 * updateAabbs, which the library calls from its collision detection, acts on them and clears them.
 * A mark made after that point in a substep therefore waits for the next bounding-box update.
 */
#include "velmor/physics/SteppedDynamicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btContactSolverInfo.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btIDebugDraw.h>
#include <LinearMath/btQuickprof.h>

namespace velmor {
namespace physics {

SteppedDynamicsWorld::SteppedDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                           btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration)
{
    // Starting with a sixtieth in hand means a variable-step frame never falls short of a
    // whole substep.
    m_localTime = btScalar(1.) / btScalar(60.);
    // Written straight to the member: no bodies are in the world yet, and the library hands the
    // world's gravity to each one as it is added.
    m_gravity = btVector3(0, -10, 0);
    PinSolverSettings(getSolverInfo());
}

void SteppedDynamicsWorld::PinSolverSettings(btContactSolverInfo& info)
{
    info.m_tau = btScalar(0.6);
    info.m_damping = btScalar(1.0);
    info.m_friction = btScalar(0.3);
    info.m_restitution = btScalar(0.);
    info.m_maxErrorReduction = btScalar(20.);
    info.m_numIterations = 10;
    info.m_erp = btScalar(0.2);
    info.m_erp2 = btScalar(0.2);
    info.m_globalCfm = btScalar(0.);
    info.m_frictionERP = btScalar(0.2);
    info.m_frictionCFM = btScalar(0.);
    info.m_sor = btScalar(1.);
    // Penetration deeper than 0.04 is corrected apart from the velocities, so pushing bodies out
    // of each other adds no bounce; shallower contacts are corrected within the velocity solve.
    info.m_splitImpulse = true;
    info.m_splitImpulsePenetrationThreshold = btScalar(-.04);
    info.m_splitImpulseTurnErp = btScalar(0.1);
    info.m_linearSlop = btScalar(0.0);
    info.m_warmstartingFactor = btScalar(0.85);
    info.m_solverMode = SOLVER_USE_WARMSTARTING | SOLVER_SIMD;
    info.m_minimumSolverBatchSize = 128;
    info.m_maxGyroscopicForce = btScalar(100.);
    info.m_singleAxisRollingFrictionThreshold = btScalar(1e30);
    info.m_leastSquaresResidualThreshold = btScalar(0.);
    info.m_restitutionVelocityThreshold = btScalar(0.2);
}

void SteppedDynamicsWorld::ForceBroadphaseUpdate(btCollisionObject& object)
{
    if (object.getBroadphaseHandle())
        object.setCollisionFlags(object.getCollisionFlags() | kRefreshMarkFlag);
}

void SteppedDynamicsWorld::RefilterBroadphasePairs(btCollisionObject& object)
{
    // Both bits are needed, because updateAabbs looks at the refilter bit only on an object that
    // has the refresh bit.
    if (object.getBroadphaseHandle())
        object.setCollisionFlags(object.getCollisionFlags() | kRefreshMarkFlag | kRefilterMarkFlag);
}

bool SteppedDynamicsWorld::IsOutOfPlay(const btCollisionObject& object)
{
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    // An object without a broadphase entry does not count as out of play.
    return proxy && proxy->m_collisionFilterGroup == 0;
}

int SteppedDynamicsWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep)
{
    startProfiling(timeStep);

    int numSimulationSubSteps = 0;
    if (maxSubSteps)
    {
        m_fixedTimeStep = fixedTimeStep;
        m_localTime += timeStep;
        if (m_localTime >= fixedTimeStep)
        {
            // With 1/60 s in hand, a 0.040 s frame makes 0.0567 s: three substeps of 1/60 s, and
            // 0.0067 s is carried over. The full count is subtracted even if maxSubSteps allows
            // fewer, so time beyond the limit is dropped rather than caught up later.
            numSimulationSubSteps = int(m_localTime / fixedTimeStep);
            m_localTime -= numSimulationSubSteps * fixedTimeStep;
        }
    }
    else
    {
        // A maxSubSteps of 0 selects variable stepping: the whole frame becomes one substep, or
        // none if its length is practically zero.
        fixedTimeStep = timeStep;
        m_localTime = m_latencyMotionStateInterpolation ? 0 : timeStep;
        m_fixedTimeStep = 0;
        if (btFuzzyZero(timeStep))
        {
            numSimulationSubSteps = 0;
            maxSubSteps = 0;
        }
        else
        {
            numSimulationSubSteps = 1;
            maxSubSteps = 1;
        }
    }

    // gDisableDeactivation is a library global, so this debug mode reaches every world in the
    // process; without a drawer it keeps its value.
    if (getDebugDrawer())
        gDisableDeactivation = (getDebugDrawer()->getDebugMode() & btIDebugDraw::DBG_NoDeactivation) != 0;

    if (numSimulationSubSteps)
    {
        const int clampedSimulationSteps = numSimulationSubSteps > maxSubSteps ? maxSubSteps : numSimulationSubSteps;
        // Game code moves kinematic bodies once per frame; their velocities are over one
        // fixed step, whatever number of substeps follows.
        saveKinematicState(fixedTimeStep);
        // Gravity is added as a force and stays on the bodies through all substeps until
        // clearForces below. Clearing inside the loop would leave the second and later substeps
        // without it.
        applyGravity();
        for (int i = 0; i < clampedSimulationSteps; i++)
        {
            internalSingleStepSimulation(fixedTimeStep);
            // Written after every substep, so hooks in the next one find the motion states up to
            // date.
            synchronizeMotionStates();
        }
    }
    else
    {
        synchronizeMotionStates();
    }

    clearForces();

#ifndef BT_NO_PROFILE
    CProfileManager::Increment_Frame_Counter();
#endif
    // This is the count before clamping, so it can exceed the number of substeps that were run.
    return numSimulationSubSteps;
}

void SteppedDynamicsWorld::internalSingleStepSimulation(btScalar timeStep)
{
    BT_PROFILE("internalSingleStepSimulation");

    if (m_internalPreTickCallback)
        (*m_internalPreTickCallback)(this, timeStep);
    RunHook(StartOfStep, timeStep);

    // Prediction comes before the boxes are built, since they may cover the predicted pose. A
    // velocity changed in the BeforeCollisionDetection hook does not alter that pose in this
    // substep.
    predictUnconstraintMotion(timeStep);

    btDispatcherInfo& dispatchInfo = getDispatchInfo();
    dispatchInfo.m_timeStep = timeStep;
    dispatchInfo.m_stepCount = 0;
    dispatchInfo.m_debugDraw = getDebugDrawer();

    RunHook(BeforeCollisionDetection, timeStep);
    createPredictiveContacts(timeStep);
    performDiscreteCollisionDetection();
    // Islands are built from the contacts just found, and the solver works on them, so these
    // stages cannot change places.
    calculateSimulationIslands();
    RunHook(AfterCollisionDetection, timeStep);

    getSolverInfo().m_timeStep = timeStep;
    solveConstraints(getSolverInfo());
    // The velocities are solved but the poses have not moved: the last point at which a velocity
    // change still affects this substep's integration.
    RunHook(BeforeIntegration, timeStep);

    integrateTransforms(timeStep);
    RunHook(AfterIntegration, timeStep);

    updateActions(timeStep);
    updateActivationState(timeStep);

    if (m_internalTickCallback)
        (*m_internalTickCallback)(this, timeStep);
    RunHook(EndOfStep, timeStep);
}

void SteppedDynamicsWorld::integrateTransforms(btScalar timeStep)
{
    // A hook in this slot must move the bodies itself; none of the library's integration runs
    // beside it, its continuous collision sweeps included.
    if (m_Hooks[Integration])
        m_Hooks[Integration](this, timeStep);
    else
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

void SteppedDynamicsWorld::saveKinematicState(btScalar timeStep)
{
    for (int i = 0; i < m_collisionObjects.size(); i++)
    {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        // The library derives a kinematic body's velocity from its pose change since the last
        // save: 0.5 m over 1/60 s gives 30 m/s. A second save in the same frame would see no
        // change and give zero.
        if (body && body->isActive() && body->isKinematicObject() && !IsOutOfPlay(*body))
            body->saveKinematicState(timeStep);
    }
}

void SteppedDynamicsWorld::updateActivationState(btScalar timeStep)
{
    BT_PROFILE("updateActivationState");
    for (int i = 0; i < m_nonStaticRigidBodies.size(); i++)
    {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body || IsOutOfPlay(*body))
            continue;
        body->updateDeactivation(timeStep);
        if (body->wantsSleeping())
        {
            if (body->isStaticOrKinematicObject())
            {
                body->setActivationState(ISLAND_SLEEPING);
            }
            else
            {
                // This only asks for sleep. The library's island stage puts bodies to sleep once
                // their whole island wants it, so a resting body stays awake while something in
                // its island moves.
                if (body->getActivationState() == ACTIVE_TAG)
                    body->setActivationState(WANTS_DEACTIVATION);
                if (body->getActivationState() == ISLAND_SLEEPING)
                {
                    // Leftover velocity is removed so that the body does not drift off when it is
                    // woken.
                    body->setAngularVelocity(btVector3(0, 0, 0));
                    body->setLinearVelocity(btVector3(0, 0, 0));
                }
            }
        }
        else if (body->getActivationState() != DISABLE_DEACTIVATION)
        {
            // A body that is moving again loses its pending deactivation here.
            body->setActivationState(ACTIVE_TAG);
        }
    }
}

void SteppedDynamicsWorld::updateAabbs()
{
    BT_PROFILE("updateAabbs");
    for (int i = 0; i < m_collisionObjects.size(); i++)
    {
        btCollisionObject* object = m_collisionObjects[i];
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (object->getCollisionFlags() & kRefreshMarkFlag)
        {
            if ((object->getCollisionFlags() & kRefilterMarkFlag) && object->getBroadphaseHandle())
            {
                // Pairs made under the old filter would otherwise stay for as long as the boxes
                // overlap (for ever against the track's), each with its contact test.
                btOverlappingPairCache* pairs = getBroadphase()->getOverlappingPairCache();
                // The pairs' cached collision algorithms are released first, then the pairs
                // themselves are removed.
                pairs->cleanProxyFromPairs(object->getBroadphaseHandle(), getDispatcher());
                pairs->removeOverlappingPairsContainingProxy(object->getBroadphaseHandle(), getDispatcher());
            }
            // Marks work for one update, and also on sleeping bodies and those in group 0, which
            // the branch below may pass over.
            object->setCollisionFlags(object->getCollisionFlags() & ~(kRefreshMarkFlag | kRefilterMarkFlag));
            RefreshMarkedAabb(*object);
        }
        else if (m_forceUpdateAllAabbs ||
                 ((object->isActive() || object->isKinematicObject()) && proxy && proxy->m_collisionFilterGroup != 0 &&
                  proxy->m_collisionFilterMask != 0))
        {
            // With m_forceUpdateAllAabbs set every unmarked object comes here; otherwise sleeping
            // non-kinematic ones and those with a zero group or mask keep their old box.
            updateSingleAabb(object);
        }
    }
}

void SteppedDynamicsWorld::RefreshMarkedAabb(btCollisionObject& object)
{
    // The box as the library computes it in updateSingleAabb.
    btVector3 minAabb, maxAabb;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), minAabb, maxAabb);
    const btVector3 contactThreshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    minAabb -= contactThreshold;
    maxAabb += contactThreshold;
    // For moving bodies the box also covers the predicted pose, so pairs exist for what the body
    // may reach in this substep. With a threshold of 0.02, a box from -1 to 1 predicted 0.5 ahead
    // spans -1.02 to 1.52.
    if (getDispatchInfo().m_useContinuous && object.getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        !object.isStaticOrKinematicObject())
    {
        btVector3 minAabb2, maxAabb2;
        object.getCollisionShape()->getAabb(object.getInterpolationWorldTransform(), minAabb2, maxAabb2);
        minAabb2 -= contactThreshold;
        maxAabb2 += contactThreshold;
        minAabb.setMin(minAabb2);
        maxAabb.setMax(maxAabb2);
    }
    // A body moved back inside its enlarged tree box would otherwise keep its stale pairs
    // until it leaves that box: the dynamic tree re-tests at once only when forced.
    if (auto* tree = dynamic_cast<btDbvtBroadphase*>(getBroadphase()))
        tree->setAabbForceUpdate(object.getBroadphaseHandle(), minAabb, maxAabb, getDispatcher());
    else
        getBroadphase()->setAabb(object.getBroadphaseHandle(), minAabb, maxAabb, getDispatcher());
}

void SteppedDynamicsWorld::debugDrawWorld()
{
    // The library skips objects with the no-visualisation flag; lend it to the bodies out of
    // play for the duration of the drawing.
    btAlignedObjectArray<btCollisionObject*> hidden;
    for (int i = 0; i < m_collisionObjects.size(); i++)
    {
        btCollisionObject* object = m_collisionObjects[i];
        // Objects that already carry the flag are left off the list, so the restore below does not
        // take away a flag that was set elsewhere.
        if (IsOutOfPlay(*object) && !(object->getCollisionFlags() & btCollisionObject::CF_DISABLE_VISUALIZE_OBJECT))
        {
            object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_DISABLE_VISUALIZE_OBJECT);
            hidden.push_back(object);
        }
    }
    btDiscreteDynamicsWorld::debugDrawWorld();
    for (int i = 0; i < hidden.size(); i++)
        hidden[i]->setCollisionFlags(hidden[i]->getCollisionFlags() & ~btCollisionObject::CF_DISABLE_VISUALIZE_OBJECT);
}

} // namespace physics
} // namespace velmor
