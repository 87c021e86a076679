// The simulation step: the emission budget and its reference time, bursts, ageing and
// killing, the order of the random draws, nearest-first sorting, motion under acceleration,
// and where particles start in local and world space.

#include "ParticleTestSupport.h"

#include "microedition/m3g/AnimationController.h"

#include <cmath>
#include <numbers>

namespace particles::test {
namespace {

// The budget is the distance from the reference time, which moves only when it buys a
// particle; a new pool's reference is 0, and a stopped emitter keeps it at the current time.
TEST(ParticleSimulation, EmissionBudgetFollowsTheReferenceTime)
{
    struct Case
    {
        const char* what;
        float rate;
        std::vector<int> times;
        bool stopBeforeLast; // the emitter stops for every step but the last
        int drawnAfterLast;
        float referenceAfterLast;
    };
    const Case cases[] = {
        {"rate 10, first step at 16: 16 ms buy nothing", 10.0f, {16}, false, 0, 0.0f},
        {"rate 10, then at 116: 116 ms buy one", 10.0f, {16, 116}, false, 1, 116.0f},
        {"a pool first updated late fills every free slot", 10.0f, {100000}, false, 8, 100000.0f},
        {"rate 0 never emits", 0.0f, {16, 5000, 10000}, false, 0, 0.0f},
        {"restarting after a stop releases no backlog", 10.0f, {0, 5000, 5050}, true, 0, 5000.0f},
        {"and emits once a full interval has passed", 10.0f, {0, 5000, 5100}, true, 1, 5100.0f},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.emission->m_EmissionRate = c.rate;
        rig.mode->m_MeanLifetime = 1.0e6f;
        rig.Build();
        for (size_t s = 0; s < c.times.size(); ++s)
        {
            rig.emitter->m_Emitting = !(c.stopBeforeLast && s + 1 < c.times.size());
            rig.Step(c.times[s]);
        }
        EXPECT_EQ(rig.Drawn(), c.drawnAfterLast) << c.what;
        EXPECT_EQ(rig.Pool().GetEmissionReferenceTime(), c.referenceAfterLast) << c.what;
        EXPECT_EQ(rig.Pool().IsActive(), c.drawnAfterLast > 0) << c.what;
    }
}

// Capacity 8, burst delay 1 s, rate 10: the first step's budget is 1000 ms, enough for 10,
// and all 8 start at once; nothing more until a reset, after which the burst repeats.
TEST(ParticleSimulation, BurstUsesEverySlotOnceUntilReset)
{
    Rig rig;
    rig.emission->m_EmissionRate = 10.0f;
    rig.emission->m_Burst = true;
    rig.emission->m_BurstDelay = 1;
    rig.Build(Emitter::QUADS, 8);
    EXPECT_TRUE(rig.Pool().IsActive()) << "a burst that has not started is active";

    rig.Step(16);
    EXPECT_EQ(rig.Drawn(), 8);
    EXPECT_EQ(rig.Pool().GetBurstCount(), 8);
    rig.Step(500);
    EXPECT_EQ(rig.Drawn(), 8);
    EXPECT_TRUE(rig.Pool().IsActive());
    rig.Step(1100); // every particle has outlived its 1000 ms
    EXPECT_EQ(rig.Drawn(), 0);
    EXPECT_FALSE(rig.Pool().IsActive());
    rig.Step(5000);
    EXPECT_EQ(rig.Drawn(), 0) << "a spent burst stays spent";

    rig.emitter->Reset(rig.effect->GetFirstVertex(0), rig.effect->GetVertexBuffer());
    EXPECT_TRUE(rig.Pool().IsActive());
    rig.Step(6000);
    EXPECT_EQ(rig.Drawn(), 8);
}

// A particle is drawn in the step where its age equals its lifetime and killed in the next; a
// time that jumps back kills every particle born after it, and their slots stay empty for
// that step.
TEST(ParticleSimulation, AgeingKillsAfterTheLifetimeAndBeforeTheBirth)
{
    Rig rig;
    rig.emission->m_EmissionRate = 1.0f;
    rig.Build(Emitter::QUADS, 4);
    rig.Step(1000); // slot 0, born at 1000 exactly: the first step has no past to spread over
    EXPECT_EQ(rig.Pool().GetBirthTime(0), 1000.0f);
    rig.emitter->m_Emitting = false;
    rig.Step(2000);
    EXPECT_EQ(rig.Drawn(), 1) << "age 1000 of 1000 is still alive";
    rig.Step(2001);
    EXPECT_EQ(rig.Drawn(), 0);
    EXPECT_FALSE(rig.Pool().IsAlive(0));

    Rig back;
    back.emission->m_EmissionRate = 1.0f;
    back.mode->m_MeanLifetime = 1.0e6f;
    back.Build(Emitter::QUADS, 4);
    back.Step(1000);
    back.Step(2000);
    ASSERT_TRUE(back.Pool().IsAlive(0) && back.Pool().IsAlive(1));
    back.Step(999); // both were born later; the budget of 1001 ms buys one, in slot 2
    EXPECT_FALSE(back.Pool().IsAlive(0));
    EXPECT_FALSE(back.Pool().IsAlive(1));
    EXPECT_TRUE(back.Pool().IsAlive(2));
    EXPECT_EQ(back.Drawn(), 1);
}

// Each started particle draws, in this order: lifetime, (three position numbers with a
// positive radius,) speed, tilt, spin, rotation, rotation speed, birth time. The start point
// takes z from the cosine of the same angle as x.
TEST(ParticleSimulation, RandomNumbersAreDrawnInAFixedOrder)
{
    for (const float radius : {0.0f, 2.0f})
    {
        Rig rig;
        rig.emission->m_EmissionRate = 1.0f;
        rig.emission->m_EmissionRadius = radius;
        rig.emission->m_InitialSpeed = 1.0f;
        rig.emission->m_InitialSpeedDeviation = 0.5f;
        rig.emission->m_EmissionAngle = 30.0f;
        rig.emission->m_EmissionAngleDeviation = 10.0f;
        rig.mode->m_LifetimeDeviation = 100.0f;
        rig.mode->m_InitialRotation = 45.0f;
        rig.mode->m_InitialRotationDeviation = 20.0f;
        rig.mode->m_RotationSpeedDeviation = 0.5f;
        rig.Build(Emitter::QUADS, 1);
        rig.Step(500);  // starts the clock at 500; the budget of 500 ms buys nothing
        rig.Step(1500); // one particle, born within (500, 1500]

        midp::JRandom r(kSeed);
        const double lifetime = 1000.0 + 100.0 * (2.0 * r.NextFloat() - 1.0);
        double expectedPosition[3] = {0.0, 0.0, 0.0};
        if (radius > 0.0f)
        {
            const double theta = 2.0 * r.NextFloat() * std::numbers::pi;
            const double phi = (r.NextFloat() - 0.5) * std::numbers::pi;
            const double rho = r.NextFloat() * radius;
            expectedPosition[0] = rho * std::sin(phi) * std::cos(theta);
            expectedPosition[1] = rho * std::sin(phi) * std::sin(theta);
            expectedPosition[2] = rho * std::cos(theta);
        }
        const double speed = 1.0 + 0.5 * r.NextFloat();
        const double tilt = (30.0 + (2.0 * r.NextFloat() - 1.0) * 10.0) * std::numbers::pi / 180.0;
        const double spin = (2.0 * r.NextFloat() - 1.0) * std::numbers::pi;
        const double rotation = (45.0 + 20.0 * (2.0 * r.NextFloat() - 1.0)) * std::numbers::pi / 180.0;
        const double rotationSpeed = (2.0 * r.NextFloat() - 1.0) * 0.5 + 1.0;
        const double u = r.NextFloat();
        const double birth = (1.0 - u) * 1500.0 + u * 500.0;

        const Particles& pool = rig.Pool();
        const char* what = radius > 0.0f ? "radius 2" : "radius 0";
        EXPECT_NEAR(pool.GetLifetime(0), lifetime, 1e-3) << what;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pool.GetStartPosition(0)[i], expectedPosition[i], 1e-5) << what << " position " << i;
        // +y tilted about x, then spun about y.
        const double velocity[3] = {speed * std::sin(tilt) * std::sin(spin), speed * std::cos(tilt),
                                    speed * std::sin(tilt) * std::cos(spin)};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pool.GetStartVelocity(0)[i], velocity[i], 1e-5) << what << " velocity " << i;
        EXPECT_NEAR(pool.GetRotation(0), rotation, 1e-5) << what;
        EXPECT_NEAR(pool.GetRotationSpeedFactor(0), rotationSpeed, 1e-6) << what;
        EXPECT_NEAR(pool.GetBirthTime(0), birth, 1e-3) << what;
    }
}

// Two particles at squared distances 9 (started first, slot 0) and 4 (slot 1) from the
// camera: sorted, the nearer one takes draw index 0; unsorted, slot order stands.
TEST(ParticleSimulation, SortingDrawsTheNearestFirst)
{
    for (const bool sorted : {true, false})
    {
        Rig rig;
        rig.emission->m_EmissionRate = 1.0f;
        rig.mode->m_MeanLifetime = 1.0e6f;
        rig.mode->m_Sorted = sorted;
        rig.Build(Emitter::QUADS, 2);
        rig.emitter->SetTranslation(0.0f, 3.0f, 0.0f);
        rig.Step(1000);
        rig.emitter->SetTranslation(0.0f, 2.0f, 0.0f);
        rig.Step(2000);
        ASSERT_EQ(rig.Drawn(), 2);
        EXPECT_FLOAT_EQ(rig.Centre(0)[1], sorted ? 2.0f : 3.0f) << (sorted ? "sorted" : "unsorted");
        EXPECT_FLOAT_EQ(rig.Centre(1)[1], sorted ? 3.0f : 2.0f) << (sorted ? "sorted" : "unsorted");
    }
}

// position = start + tau v + tau^2 a (not tau^2 a / 2), velocity = v + tau a; an acceleration
// of (0, 0, 0) that was never set adds nothing.
TEST(ParticleSimulation, AccelerationAddsTauSquaredTimesA)
{
    Rig rig;
    rig.emission->m_EmissionRate = 1.0f;
    rig.emission->m_InitialSpeed = 2.0f; // straight up
    const float gravity[3] = {0.0f, -10.0f, 0.0f};
    rig.emission->SetAcceleration(gravity);
    rig.mode->m_MeanLifetime = 1.0e6f;
    rig.Build(Emitter::QUADS, 1);
    rig.Step(1000);
    rig.Step(3000); // tau = 2 s
    EXPECT_FLOAT_EQ(rig.Pool().GetPosition(0)[1], 2.0f * 2.0f - 4.0f * 10.0f);
    EXPECT_FLOAT_EQ(rig.Centre(0)[1], -36.0f);

    rig.emission->SetAcceleration(nullptr);
    EXPECT_EQ(rig.emission->GetAcceleration(), nullptr);
    rig.Step(4000); // tau = 3 s
    EXPECT_FLOAT_EQ(rig.Pool().GetPosition(0)[1], 6.0f);
}

// Local space: particles start at the emitter in the effect's coordinates, and world gravity
// is brought into them. World space: they start at the effect's world position (also when a
// component hands the world matrix to the pre-render step) and stay where they were born.
TEST(ParticleSimulation, LocalAndWorldSpace)
{
    const float gravity[3] = {0.0f, -10.0f, 0.0f};
    const auto place = [](Rig& rig) {
        // A quarter turn about z, at x = 5.
        m3g::Transform& world = rig.effect->GetWorldTransform();
        world.SetIdentity();
        world.PostTranslate(5.0f, 0.0f, 0.0f);
        world.PostRotate(90.0f, 0.0f, 0.0f, 1.0f);
    };

    Rig local;
    local.emission->m_EmissionRate = 1.0f;
    local.emission->SetAcceleration(gravity);
    local.mode->m_MeanLifetime = 1.0e6f;
    local.Build(Emitter::QUADS, 1);
    place(local);
    local.Step(1000);
    local.Step(2000);
    // tau = 1: 10 units of world -y are local -x under the quarter turn.
    EXPECT_NEAR(local.Pool().GetPosition(0)[0], -10.0f, 1e-4);
    EXPECT_NEAR(local.Pool().GetPosition(0)[1], 0.0f, 1e-4);
    // The quad faces the camera: in world space its first half-axis runs along world x.
    std::array<float, 4> corner0 = local.Position(0), corner2 = local.Position(2);
    float axis[4] = {(corner0[0] - corner2[0]) / 2, (corner0[1] - corner2[1]) / 2, 0.0f, 0.0f};
    local.effect->GetWorldTransform().TransformVector(axis);
    EXPECT_NEAR(axis[0], 0.5f, 1e-5);
    EXPECT_NEAR(axis[1], 0.0f, 1e-5);

    Rig world;
    world.emission->m_EmissionRate = 1.0f;
    world.emission->SetAcceleration(gravity);
    world.mode->m_MeanLifetime = 1.0e6f;
    world.Build(Emitter::QUADS, 2);
    world.effect->SetUseWorldSpaceTransform(true);
    place(world);
    world.Step(1000);
    world.effect->GetWorldTransform().SetIdentity(); // the effect moves on; its particle does not
    world.emitter->m_Emitting = false;
    world.Step(2000);
    EXPECT_NEAR(world.Pool().GetPosition(0)[0], 5.0f, 1e-4);
    EXPECT_NEAR(world.Pool().GetPosition(0)[1], -10.0f, 1e-4);
    // The component form of the pre-render step replaces the world transform first.
    world.emitter->m_Emitting = true;
    world.effect->Animate(3000);
    world.effect->PreRender(&world.camera, nullptr, Vectormath::Aos::Matrix4::translation({0.0f, 7.0f, 0.0f}));
    EXPECT_NEAR(world.Pool().GetStartPosition(1)[1], 7.0f, 1e-4);
}

// The emitter's animation controller maps the effect's time: a controller at half speed
// simulates half the time.
TEST(ParticleSimulation, TheControllerMapsTheEffectTime)
{
    Rig rig;
    rig.emission->m_EmissionRate = 1.0f;
    rig.Build(Emitter::QUADS, 1);
    rig.emitter->GetAnimationController()->SetSpeed(0.5f, 0);
    rig.Step(4000);
    EXPECT_EQ(rig.Pool().GetLastUpdateTime(), 2000.0f);
    EXPECT_EQ(rig.effect->GetAnimationTime(), 4000);
}

} // namespace
} // namespace particles::test
