#pragma once
// The rigid-body library's sequential-impulse solver, reading the game's contact extras
// (ContactPointExtras): contacts through body A's centre of mass, and the ramming response.
// A manifold none of whose points carries an extra is converted by the library's own code, so
// every other contact is solved exactly as the library solves it.
//
// Main thread only, inside the physics step.

#include "velmor/physics/ContactPointExtras.h"

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace velmor {
namespace physics {

ATTRIBUTE_ALIGNED16(class) ContactSolver : public btSequentialImpulseConstraintSolver
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    ContactSolver();
    ~ContactSolver() override;

    // The factors ramming contacts are solved with; the physics world refreshes them from
    // the tuning values before every substep.
    void SetRamResponse(const RamResponse& response) { m_RamResponse = response; }
    const RamResponse& GetRamResponse() const { return m_RamResponse; }

protected:
    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;

private:
    // The library's conversion of one manifold, with the extras: centre-of-mass points are
    // taken at any distance with their lever arms at body A's position, and ramming points get
    // their factors.
    void ConvertShapedContact(btPersistentManifold* manifold, const btContactSolverInfo& info);
    // The library's contact row with the factors of both sides applied to that row alone.
    void SetupFactoredContact(btSolverConstraint& row, int bodyA, int bodyB, btManifoldPoint& point,
                              const btContactSolverInfo& info, btScalar& relaxation, const btVector3& leverA,
                              const btVector3& leverB, const ResponseFactors& a, const ResponseFactors& b);

    RamResponse m_RamResponse;
};

} // namespace physics
} // namespace velmor
