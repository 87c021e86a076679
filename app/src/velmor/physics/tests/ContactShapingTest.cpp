// What the contact callback and the swept-box integrator do to cars: the overdrive ram, walls
// through the centre of mass, and a fast car held at its impact time.

#include "PhysicsTestSupport.h"

#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/physics/ContactPointExtras.h"
#include "velmor/physics/ContactSolver.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/SteppedDynamicsWorld.h"
#include "velmor/powerups/PowerUpManager.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace velmor::physics::test {
namespace {

using powerups::PowerUpID;

// A race car's driver as far as the contacts ask: its body and whether it runs overdrive.
class ProbeDriver : public car::RaycastDriver
{
public:
    float GetSpeed() const override { return 0.0f; }
    float GetScaledSpeed() const override { return 0.0f; }
    Vectormath::Aos::Vector3 GetCarPosition() const override { return Vectormath::Aos::Vector3(0.0f); }
    bool IsCarOnGround() const override { return true; }
};

class ProbePowerUps : public powerups::PowerUpManager
{
public:
    explicit ProbePowerUps(bool overdrive) : m_Overdrive(overdrive) {}
    bool IsPowerUpActive(PowerUpID id) const override { return m_Overdrive && id == PowerUpID::Overdrive; }

private:
    bool m_Overdrive;
};

// A race in progress with a driver for each given car.
class Race
{
public:
    Race() { event::RaceComponent::SetRaceInProgress(&race); }
    ~Race() { event::RaceComponent::SetRaceInProgress(nullptr); }

    std::shared_ptr<car::RaycastDriver> Drive(const std::shared_ptr<Actor>& car, bool overdrive)
    {
        auto driver = std::make_shared<ProbeDriver>();
        driver->SetVehicleActor(car);
        driver->SetPowerUpManager(std::make_shared<ProbePowerUps>(overdrive));
        race.AddDriver(driver);
        return driver;
    }

    event::RaceComponent race;
};

// The factors the solver would answer the first manifold point between two bodies with, as
// seen from the first body given.
bool FactorsBetween(PhysicsWorld& world, const std::shared_ptr<Actor>& first, const std::shared_ptr<Actor>& second,
                    ResponseFactors& mine, ResponseFactors& theirs)
{
    btDispatcher* dispatcher = world.GetDynamicsWorld()->getDispatcher();
    const btRigidBody* a = Get<RigidBodyComponent>(first)->GetRigidBody();
    const btRigidBody* b = Get<RigidBodyComponent>(second)->GetRigidBody();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0)
            continue;
        const bool straight = manifold->getBody0() == a && manifold->getBody1() == b;
        const bool swapped = manifold->getBody0() == b && manifold->getBody1() == a;
        if (!straight && !swapped)
            continue;
        ResponseFactors factorsA, factorsB;
        ContactPointExtras::GetFactors(manifold->getContactPoint(0), world.GetSolver()->GetRamResponse(), factorsA, factorsB);
        mine = straight ? factorsA : factorsB;
        theirs = straight ? factorsB : factorsA;
        return true;
    }
    return false;
}

struct RamCase
{
    const char* name;
    bool overdriveA;
    bool bHasDriver;
    bool overdriveB;
    bool rammingDrivers; // the tuning switch for rams against drivers
    ResponseFactors a;
    ResponseFactors b;
};

TEST(OverdriveRam, FactorsByWhoRamsWhom)
{
    Fixtures::Get();
    const ResponseFactors rammer{1.25f, 0.0f, 3.0f};
    const ResponseFactors other{0.5f, 1.0f, 1.0f};
    const ResponseFactors plain;
    const RamCase cases[] = {
        {"overdrive car into traffic", true, false, false, false, rammer, other},
        {"two overdrive cars", true, true, true, true, plain, plain},
        {"overdrive into a driver, switch off", true, true, false, false, plain, plain},
        {"overdrive into a driver, switch on", true, true, false, true, rammer, other},
        {"no overdrive", false, false, false, false, plain, plain},
    };
    for (const RamCase& c : cases)
    {
        debug::Tweaks::GetInstance()->CarContactOverridesEnabled = c.rammingDrivers;
        zo::componentsold::Scene scene;
        PhysicsWorld world;
        world.SetGravity(0.0f);
        Race race;
        auto a = MakeBox(scene, u"a", 1000.0f, 2, Vector3(1, 0.5f, 2), Vector3(0, 0, 0));
        auto b = MakeBox(scene, u"b", 1000.0f, c.bHasDriver ? 2 : 4, Vector3(1, 0.5f, 2), Vector3(0, 0, -3.99f));
        world.OnActorAddedToScene(*b);
        world.OnActorAddedToScene(*a);
        race.Drive(a, c.overdriveA);
        if (c.bHasDriver)
            race.Drive(b, c.overdriveB);
        world.StepSimulation(0.033f);
        ResponseFactors mine, theirs;
        ASSERT_TRUE(FactorsBetween(world, a, b, mine, theirs)) << c.name;
        EXPECT_EQ(mine, c.a) << c.name;
        EXPECT_EQ(theirs, c.b) << c.name;
    }
    debug::Tweaks::GetInstance()->CarContactOverridesEnabled = false;
}

struct BodyState
{
    float mass;
    btVector3 inverseInertia;
    btVector3 angularFactor;
    btVector3 linearFactor;
};

BodyState StateOf(const std::shared_ptr<Actor>& actor)
{
    const btRigidBody& body = *Get<RigidBodyComponent>(actor)->GetRigidBody();
    return {body.getMass(), body.getInvInertiaDiagLocal(), body.getAngularFactor(), body.getLinearFactor()};
}

void ExpectSame(const BodyState& before, const BodyState& after, const char* who)
{
    EXPECT_EQ(before.mass, after.mass) << who;
    EXPECT_EQ(before.inverseInertia, after.inverseInertia) << who;
    EXPECT_EQ(before.angularFactor, after.angularFactor) << who;
    EXPECT_EQ(before.linearFactor, after.linearFactor) << who;
}

// A car at 10 m/s against a traffic car, both placed touching again before every substep
// (so that every substep rams) or left to part; the traffic car's speed at the end.
float Ram(bool overdrive, int substeps, bool placeEverySubstep, int* rammingSubsteps, BodyState* before, BodyState* after)
{
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    world.SetGravity(0.0f);
    Race race;
    auto rammer = MakeBox(scene, u"rammer", 1000.0f, 2, Vector3(1, 0.5f, 2), Vector3(0, 0, 0));
    auto traffic = MakeBox(scene, u"traffic", 1000.0f, 4, Vector3(1, 0.5f, 2), Vector3(0.3f, 0, -3.99f));
    world.OnActorAddedToScene(*rammer);
    world.OnActorAddedToScene(*traffic);
    race.Drive(rammer, overdrive);
    if (before)
        before[0] = StateOf(rammer), before[1] = StateOf(traffic);
    auto rammerBody = Get<RigidBodyComponent>(rammer);
    auto trafficBody = Get<RigidBodyComponent>(traffic);
    rammerBody->SetLinearVelocity(Vector3(0, 0, -10));
    for (int i = 0; i < substeps; ++i)
    {
        if (placeEverySubstep)
        {
            rammerBody->SetTransform(Matrix4::translation(Vector3(0, 0, 0)));
            trafficBody->SetTransform(Matrix4::translation(Vector3(0.3f, 0, -3.99f)));
            rammerBody->SetLinearVelocity(Vector3(0, 0, -10));
            rammerBody->SetAngularVelocity(Vector3(0));
            trafficBody->SetLinearVelocity(Vector3(0));
            trafficBody->SetAngularVelocity(Vector3(0));
        }
        world.StepSimulation(0.033f);
        ResponseFactors mine, theirs;
        if (rammingSubsteps && FactorsBetween(world, rammer, traffic, mine, theirs) && mine.mass != 1.0f)
            ++*rammingSubsteps;
    }
    if (after)
        after[0] = StateOf(rammer), after[1] = StateOf(traffic);
    return -trafficBody->GetLinearVelocity().getZ();
}

TEST(OverdriveRam, ThirtyRammingSubstepsLeaveBothBodiesAsTheyWere)
{
    Fixtures::Get();
    int ramming = 0;
    BodyState before[2], after[2];
    Ram(true, 30, true, &ramming, before, after);
    EXPECT_EQ(ramming, 30);
    ExpectSame(before[0], after[0], "rammer");
    ExpectSame(before[1], after[1], "traffic");
    // The ram still tells: the traffic car is shoved off faster than by a plain push.
    EXPECT_GT(Ram(true, 3, false, nullptr, nullptr, nullptr), Ram(false, 3, false, nullptr, nullptr, nullptr) + 1.0f);
}

// A car in overdrive driven on into a fixed body (a roadblock's barrier: no mass, traffic's
// group) is stopped by it as by any wall: it never gains speed from the ram, and it stays in
// the world however long it pushes.
TEST(OverdriveRam, AFixedBarrierStopsTheRammerWithoutThrowingItOff)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    world.SetGravity(0.0f);
    Race race;
    auto rammer = MakeBox(scene, u"rammer", 1500.0f, 2, Vector3(0.9f, 0.4f, 2.2f), Vector3(0, 0, 0));
    auto barrier = MakeBox(scene, u"barrier", 0.0f, 32, Vector3(2.0f, 0.6f, 0.3f), Vector3(0.5f, 0, -2.45f));
    world.OnActorAddedToScene(*rammer);
    world.OnActorAddedToScene(*barrier);
    race.Drive(rammer, true);
    auto body = Get<RigidBodyComponent>(rammer);
    int ramming = 0;
    float fastest = 0.0f;
    for (int i = 0; i < 90; ++i)
    {
        // The engine keeps pushing the car on at 12 m/s.
        const Vector3 v = body->GetLinearVelocity();
        body->SetLinearVelocity(Vector3(v.getX(), v.getY(), std::min(v.getZ(), -12.0f)));
        world.StepSimulation(0.033f);
        ResponseFactors mine, theirs;
        if (FactorsBetween(world, rammer, barrier, mine, theirs) && mine.mass != 1.0f)
            ++ramming;
        fastest = std::max(fastest, length(body->GetLinearVelocity()));
    }
    EXPECT_GT(ramming, 10) << "the car rammed the barrier";
    EXPECT_LT(fastest, 20.0f) << "the ram threw the car off at " << fastest << " m/s";
    const Vector3 at = body->GetPosition();
    EXPECT_LT(length(at), 10.0f) << "the car left the barrier for (" << at.getX() << ", " << at.getY() << ", "
                                 << at.getZ() << ")";
}

TEST(WallContact, ActsThroughTheCarsCentreOfMass)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    world.SetGravity(0.0f);
    auto wall = MakeBox(scene, u"wall", 0.0f, 16, Vector3(1, 5, 50), Vector3(5, 0, 0));
    auto car = MakeBox(scene, u"car", 1000.0f, 2, Vector3(1, 0.5f, 2), Vector3(3.2f, 0, 0));
    // The car first, so that it is the contact's first body, as it always is against the
    // track's wall mesh.
    world.OnActorAddedToScene(*car);
    world.OnActorAddedToScene(*wall);
    // Turned slightly and sliding into the wall: an off-centre contact would spin it.
    Get<RigidBodyComponent>(car)->SetRotation(Quat::rotationY(0.3f));
    Get<RigidBodyComponent>(car)->SetLinearVelocity(Vector3(5, 0, -5));
    for (int i = 0; i < 10; ++i)
        world.StepSimulation(0.033f);
    EXPECT_NEAR(length(Get<RigidBodyComponent>(car)->GetAngularVelocity()), 0.0f, 1e-5f);
    EXPECT_LT(Get<RigidBodyComponent>(car)->GetLinearVelocity().getX(), 0.5f);
    EXPECT_LT(Get<RigidBodyComponent>(car)->GetPosition().getX(), 4.0f);
}

TEST(SweptBoxes, ARaceCarAt60IsHeldAtAParkedTrafficCar)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    world.SetGravity(0.0f);
    world.twoDevice = true;
    world.SetFixedTimeStep(0.067f);
    auto car = MakeBox(scene, u"car", 1000.0f, 2, Vector3(1, 0.5f, 2), Vector3(0, 0, 0));
    auto traffic = MakeBox(scene, u"traffic", 1000.0f, 4, Vector3(1, 0.5f, 2), Vector3(0, 0, -5));
    world.OnActorAddedToScene(*car);
    world.OnActorAddedToScene(*traffic);
    auto body = Get<RigidBodyComponent>(car);
    auto parked = Get<RigidBodyComponent>(traffic);
    body->SetLinearVelocity(Vector3(0, 0, -60));

    // 1 m apart, 4.02 m of motion: the boxes (5 cm inside the bodies) meet a quarter in. The
    // car keeps its rotation and its speed.
    world.StepSimulation(0.067f);
    EXPECT_NEAR(body->GetPosition().getZ(), -1.1f, 1e-3f);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().getZ(), -60.0f);
    EXPECT_FLOAT_EQ(parked->GetPosition().getZ(), -5.0f);
    // From then on the contact carries the traffic car along; the car never drives into it.
    for (int i = 0; i < 10; ++i)
    {
        world.StepSimulation(0.067f);
        EXPECT_GT(body->GetPosition().getZ() - parked->GetPosition().getZ(), 3.9f) << i;
    }
    EXPECT_NEAR(body->GetLinearVelocity().getZ(), parked->GetLinearVelocity().getZ(), 1.0f);
    EXPECT_LT(parked->GetLinearVelocity().getZ(), -20.0f);
}

} // namespace
} // namespace velmor::physics::test
