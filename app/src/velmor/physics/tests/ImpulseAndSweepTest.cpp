// The single-axis impulse and the swept-box test on their own.

#include "PhysicsTestSupport.h"

#include "velmor/physics/SingleAxisConstraint.h"
#include "velmor/physics/SweptOBBCollisionAlgorithm.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

namespace velmor::physics::test {
namespace {

using Vectormath::Aos::Transform3;

struct AxisCase
{
    const char* name;
    Vector3 velocity;
    Vector3 spin;
    Vector3 axis;
    Vector3 point; // relative to the body
    bool noMass;
    float expected;
};

// A 1 kg box of half extents 0.5 (inverse inertia 6 about every axis) at (3, 0, 0).
TEST(SingleAxisConstraint, Cases)
{
    const AxisCase cases[] = {
        {"at rest", Vector3(0), Vector3(0), Vector3(0, 0, 1), Vector3(0.5f, 0.2f, 0), false, 0.0f},
        {"2 m/s along the axis at the body's position", Vector3(0, 0, 2), Vector3(0), Vector3(0, 0, 1), Vector3(0), false, -2.0f},
        {"lever along the axis: no angular term", Vector3(0, 0, 2), Vector3(0), Vector3(0, 0, 1), Vector3(0, 0, 1), false, -2.0f},
        // r = (1, 0, 0), r x n = (0, -1, 0): k = 6, so -(2) / (1 + 6).
        {"lever across the axis", Vector3(0, 0, 2), Vector3(0), Vector3(0, 0, 1), Vector3(1, 0, 0), false, -2.0f / 7.0f},
        // The point moves with the spin: w x r = (0, 0, -1) at r = (1, 0, 0) for w = (0, 1, 0).
        {"spin moves the point", Vector3(0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 0, 0), false, 1.0f / 7.0f},
        {"nothing can move it", Vector3(0, 0, 2), Vector3(0), Vector3(0, 0, 1), Vector3(0), true, 0.0f},
    };
    for (const AxisCase& c : cases)
    {
        zo::componentsold::Scene scene;
        auto actor = MakeBox(scene, u"body", c.noMass ? 0.0f : 1.0f, 2, Vector3(0.5f), Vector3(3, 0, 0));
        auto body = Get<RigidBodyComponent>(actor);
        // The mass properties need the box in the compound, and the body its place, as the world
        // gives them.
        body->AddCollider(Get<BoxColliderComponent>(actor));
        body->SetTransform(Matrix4::translation(Vector3(3, 0, 0)));
        body->GetRigidBody()->setLinearVelocity(btVector3(c.velocity.getX(), c.velocity.getY(), c.velocity.getZ()));
        body->GetRigidBody()->setAngularVelocity(btVector3(c.spin.getX(), c.spin.getY(), c.spin.getZ()));
        body->GetRigidBody()->updateInertiaTensor();
        const SingleAxisConstraint constraint(*body, c.axis, Vector3(3, 0, 0) + c.point);
        EXPECT_NEAR(constraint.GetImpulseMagnitude(), c.expected, 1e-4f) << c.name;
        EXPECT_FALSE(std::isnan(constraint.GetImpulseMagnitude())) << c.name;
    }
}

struct SweepCase
{
    const char* name;
    Transform3 a;
    Vector3 motionA;
    Transform3 b;
    Vector3 motionB;
    bool hit;
    float time;
};

TEST(SweptOBBCollisionAlgorithm, Cases)
{
    const Vector3 half(1, 0.5f, 2);
    const Transform3 origin = Transform3::identity();
    auto at = [](float x, float y, float z) { return Transform3(Vectormath::Aos::Matrix3::identity(), Vector3(x, y, z)); };
    const SweepCase cases[] = {
        // The gap between the boxes is 1 m; A moves 3 m at B.
        {"1 m gap, 3 m motion", origin, Vector3(0, 0, -3), at(0, 0, -5), Vector3(0), true, 1.0f / 3.0f},
        {"the target moves instead", origin, Vector3(0), at(0, 0, -5), Vector3(0, 0, 3), true, 1.0f / 3.0f},
        {"overlapping at the start", origin, Vector3(0, 0, -3), at(0, 0, -3.5f), Vector3(0), true, 0.0f},
        {"falls short", origin, Vector3(0, 0, -0.9f), at(0, 0, -5), Vector3(0), false, 0.0f},
        {"moving apart", origin, Vector3(0, 0, 3), at(0, 0, -5), Vector3(0), false, 0.0f},
        {"passing beside", origin, Vector3(0, 0, -10), at(3, 0, -5), Vector3(0), false, 0.0f},
        {"neither moves, apart", origin, Vector3(0), at(0, 0, -5), Vector3(0), false, 0.0f},
        // B turned a quarter about y: its 2 m half length lies along x, 1 m along z.
        {"turned target", origin, Vector3(0, 0, -4), Transform3(Vectormath::Aos::Matrix3::rotationY(1.5707963f), Vector3(0, 0, -5)),
         Vector3(0), true, 0.5f},
    };
    for (const SweepCase& c : cases)
    {
        float time = -1.0f;
        const bool hit = SweptOBBCollisionAlgorithm::CalculateTimeOfImpact(half, c.a, c.motionA, half, c.b, c.motionB, time);
        EXPECT_EQ(hit, c.hit) << c.name;
        if (c.hit)
        {
            EXPECT_NEAR(time, c.time, 1e-5f) << c.name;
        }
    }
}

} // namespace
} // namespace velmor::physics::test
