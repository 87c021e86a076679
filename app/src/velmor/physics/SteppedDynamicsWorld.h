#pragma once
// The rigid-body library's discrete dynamics world with the game's places to act inside every
// substep: seven hook slots (start of step, before and after collision detection, before,
// instead of and after the transform integration, end of step), collision group 0 as "out of
// play", and a refresh mark that makes the next bounding-box update re-test a body's pairs at
// once. Everything else is the library's own behaviour; with every slot empty a substep moves
// bodies exactly as btDiscreteDynamicsWorld does.
//
// Differences from the library's defaults: the fixed-step accumulator starts at 1/60 s, the
// kinematic state is saved once per stepSimulation with the fixed step (not the fixed step
// times the substeps), and the solver settings are written out here rather than taken from
// whatever the library version defaults to.
//
// Main thread only.

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace velmor {
namespace physics {

class SteppedDynamicsWorld : public btDiscreteDynamicsWorld
{
public:
    // A hook takes the world and the substep length in seconds.
    using Hook = void (*)(btDiscreteDynamicsWorld* world, btScalar step);

    enum HookSlot
    {
        StartOfStep = 0,
        BeforeCollisionDetection,
        AfterCollisionDetection,
        BeforeIntegration,
        Integration, // replaces the library's integration when set
        AfterIntegration,
        EndOfStep,
        HookSlotCount
    };

    // A collision flag bit the library leaves unused: the body's broadphase entry is due for
    // a refresh with an immediate pair re-test.
    static constexpr int kRefreshMarkFlag = 1 << 20;
    // Another: the body's collision group or mask changed, so its pairs are made again through
    // the filter (the pair cache tests the filter only when a pair is made).
    static constexpr int kRefilterMarkFlag = 1 << 21;

    SteppedDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* configuration);

    void SetHook(HookSlot slot, Hook hook) { m_Hooks[slot] = hook; }
    Hook GetHook(HookSlot slot) const { return m_Hooks[slot]; }

    // Marks a body that is in a world for a refresh of its bounding box and pairs in the next
    // bounding-box update; nothing for a body without a broadphase entry.
    static void ForceBroadphaseUpdate(btCollisionObject& object);
    // The same, and the body's pairs are dropped first, so that only those its new group and
    // mask allow are made again.
    static void RefilterBroadphasePairs(btCollisionObject& object);
    // Group 0 takes a body out of play: no pairs, no activation changes, no debug drawing.
    static bool IsOutOfPlay(const btCollisionObject& object);

    // The library's solver settings as this game relies on them.
    static void PinSolverSettings(btContactSolverInfo& info);

    int stepSimulation(btScalar timeStep, int maxSubSteps = 1, btScalar fixedTimeStep = btScalar(1.) / btScalar(60.)) override;
    void updateAabbs() override;
    void debugDrawWorld() override;

protected:
    void internalSingleStepSimulation(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;
    void updateActivationState(btScalar timeStep) override;

private:
    void RunHook(HookSlot slot, btScalar step)
    {
        if (m_Hooks[slot])
            m_Hooks[slot](this, step);
    }
    void RefreshMarkedAabb(btCollisionObject& object);

    Hook m_Hooks[HookSlotCount] = {};
};

} // namespace physics
} // namespace velmor
