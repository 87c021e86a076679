// A race car's contacts on the sample circuit: what a collision with traffic, a wall, a prop
// or another car does; power-up hits; contact and wreck effects; the crash sequence; and one
// real contact between the player's car and a traffic car.

#include "general/tests/EventCounter.h"
#include "TrafficTestSupport.h"

#include "velmor/car/CarCrashManager.h"
#include "velmor/car/CarFeedback.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/Controller.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaceCarFeedback.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/physics/tests/BoxActor.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/rendering/EffectsManager.h"
#include "velmor/track/TrackCollidableComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/IEventListener.h"

#include <memory>

#include <algorithm>
#include <cmath>
#include <map>

namespace velmor::traffic::test {
namespace {

using car::RaycastDriver;
using powerups::PowerUpID;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

using general::test::EventCounter;

// Replaces the car's feedback in a test and counts the requests by name, so a test can tell how
// often a sound or effect was asked for without playing anything. Positions and transforms are
// dropped, so nothing here can check where an effect was placed.
class Recorder : public car::CarFeedback
{
public:
    void PlayOneShot(const zo::String& event, const Vector3&) override { ++sounds[zo::StringToStdString(event)]; }
    void InstanceEffect(const zo::String& file, bool, const Vectormath::Aos::Matrix4&, const Vectormath::Aos::Quat&) override
    {
        ++effects[zo::StringToStdString(file)];
    }
    // Looks the name up with find, so asking about an effect that was never started gives 0 and
    // adds no entry. That matters to the test that checks whether effects is empty.
    int Effect(const char16_t* file) const
    {
        const auto it = effects.find(zo::StringToStdString(file));
        return it == effects.end() ? 0 : it->second;
    }
    std::map<std::string, int> sounds;
    std::map<std::string, int> effects;
};

// Reports Overdrive as active for as long as the flag is set, with no charge or timer behind it,
// so a ram test can fix the rammer's state through a whole contact.
class OverdriveSlots : public powerups::PowerUpManager
{
public:
    bool IsPowerUpActive(PowerUpID id) const override { return id == PowerUpID::Overdrive && overdrive; }
    bool overdrive = true;
};

// Counts the drops and still runs the real deployment, so a test can compare its own count with
// what HasBeenDeployed reports.
class CountingStrip : public powerups::SpikeStripPowerUp
{
public:
    using SpikeStripPowerUp::SpikeStripPowerUp;
    void DeployStrip() override
    {
        ++deployed;
        SpikeStripPowerUp::DeployStrip();
    }
    int deployed = 0;
};

// A car carrying its spike strip, ready to drop (active) or not.
class StripSlots : public powerups::PowerUpManager
{
public:
    bool IsPowerUpActive(PowerUpID id) const override { return id == PowerUpID::SpikeStrip && active; }
    // The strip is a member of this object, so the pointer handed out lives no longer than the
    // slots do. The cast is needed because the method is const while its caller gets a power-up it
    // may deploy. Any other id gives null.
    powerups::PowerUp* GetPowerUpUnsafe(PowerUpID id) const override
    {
        return id == PowerUpID::SpikeStrip ? const_cast<CountingStrip*>(&strip) : nullptr;
    }
    bool active = true;
    CountingStrip strip;
};

// Keeps the last stop flag it was given and does nothing else. The empty overrides keep it from
// steering or braking, so the speeds measured after a crash starts are not changed by a
// controller.
class StopRecorder : public car::Controller
{
public:
    void SetStopFlag(bool value) override { stop = value; }
    bool stop = false;

protected:
    void OnUpdate(const zo::Timestep&) override {}
    void OnSetVehicle() override {}
    void OnSetTrackComponent() override {}
};

// The circuit with the race running: the player is the local driver, other racers can be
// added, the race layer exists.
class Race : public Circuit
{
public:
    // The circuit base is built first, so the scene and the player already exist when the layer
    // and the race use them.
    Race() : layer(scene)
    {
        race.SetLocalDriver(player);
        race.AddDriver(player);
        // The race in progress is one static pointer shared by the whole process. Tests that need
        // several races make each one inside its own loop pass, so one is gone before the next
        // registers itself.
        event::RaceComponent::SetRaceInProgress(&race);
    }
    // Runs before the members are destroyed, so the static pointer is cleared while the race it
    // names still exists.
    ~Race() { event::RaceComponent::SetRaceInProgress(nullptr); }

    // Another race car on the circuit, placed at (distance, offset) facing along the track.
    std::shared_ptr<RaycastDriver> AddRacer(bool police, float distance, float offset,
                                            const zo::String& model = u"racer_car_01")
    {
        // The model name serves twice, as part of the prefab's path and as the name passed along
        // with it, so one argument selects both.
        auto actor = zo::componentsold::SceneDeserializer::DeserializePrefab(
            u"/published/cars/models/" + model + u".prefabs.sb", model, coast.cache, {});
        // A prefab that fails to load gives an empty pointer, and nothing has been added to the
        // scene, the world or the race by then. Callers that go on without a check rely on the
        // model being there.
        if (!actor)
            return {};
        // The actor goes to the scene and to the physics world separately. Both calls come before
        // the driver takes the actor and before the body is positioned.
        scene->GetScene()->AddRootActor(actor);
        world.OnActorAddedToScene(*actor);
        auto driver = std::make_shared<RaycastDriver>(u"racer", police);
        driver->SetPowerUpManager(powerups::PowerUpManager::ForCar(police));
        driver->SetVehicleActor(actor);
        driver->SetTrackComponent(scene->GetTrackComponent());
        const track::TrackSplinePointInfo point =
            MainPath()->GetSplinePointInfo(track::TrackSplineCoordinate(distance, offset));
        // The body is set 0.7 above the spline point, so the car does not start with its centre in
        // the road surface. Position comes from the spline coordinate and heading from the tangent
        // at the same point.
        driver->GetRigidBodyComponent()->SetPosition(point.position + Vector3(0.0f, 0.7f, 0.0f));
        driver->SetCarToFaceDown(point.tangent);
        race.AddDriver(driver);
        return driver;
    }

    // A contact record between two bodies, one point, as the physics would give it.
    static physics::CollisionInfo Contact(const RaycastDriver& driver, const physics::RigidBodyComponent* other,
                                          const Vector3& normal, float relativeVelocity)
    {
        // Fills the record from the point of view of the given driver: its body is the one hit and
        // other is what it touched. The single point sits at the body's own position, so tests
        // that care about where a contact lies overwrite the points afterwards.
        physics::CollisionInfo info;
        info.body = driver.GetRigidBodyComponent();
        // The record holds a pointer to a mutable body, while tests often have only a const one,
        // hence the cast.
        info.other = zo::componentsold::component_ptr<physics::RigidBodyComponent>(
            const_cast<physics::RigidBodyComponent*>(other));
        info.normal = normal;
        info.pointCount = 1;
        info.contactPoints[0] = driver.GetRigidBodyComponent()->GetPosition();
        info.contactNormals[0] = normal;
        info.position = info.contactPoints[0];
        // Stored as given and not worked out from the two bodies, so a test can choose the
        // strength of a hit whatever the speeds of the cars are.
        info.relativeNormalVelocity = relativeVelocity;
        return info;
    }

    event::RaceComponent race;
    layers::RaceLayer layer;
};

// Steps one driver through its substep the way the race does (power-ups, then the driver).
void Drive(RaycastDriver& driver, int steps)
{
    // Only the driver and its power-ups move on in time here. The physics world is not stepped, so
    // the car stays where it was placed while timers and effects run. At 33 ms a step, 60 steps
    // make 1.98 s.
    for (int i = 0; i < steps; ++i)
    {
        const zo::Timestep step{Circuit::kStepMs};
        // A driver may have no power-up manager, and is then updated alone.
        if (driver.GetPowerUpManager())
            driver.GetPowerUpManager()->Update(step);
        driver.Update(step);
    }
}

// Sends made-up contacts to the player and compares the velocity before and after. Fast traffic
// costs a twentieth of the speed in every direction: 20 becomes 19, and (12, -16) becomes (11.4,
// -15.2). At 0.9 nothing is lost. A wall takes away the part along its normal, so (5, 0, -20) with
// normal x leaves (0, 0, -20). A disabled body changes nothing.
TEST(Collisions, SpeedResponseByWhatWasHit)
{
    Race race;
    ASSERT_TRUE(race.Ready());
    const auto& traffic = race.manager->GetPool()[0];
    traffic->SetCurrentPath(race.MainPath());
    traffic->SpawnCar(track::TrackSplineCoordinate(300.0f, 1.7f), track::TrackCarDirection::Forward);
    const auto& wall = race.manager->GetPool()[1];
    wall->SpawnCar(track::TrackSplineCoordinate(400.0f, 1.7f), track::TrackCarDirection::Forward);
    // A pooled traffic car is given the wall's collision group, so the response is shown to follow
    // the group of the body that was hit and no separate wall actor is needed.
    wall->GetRigidBodyComponent()->SetCollisionGroup(car::HealthComponent::kWallGroup);
    const auto& pooled = race.manager->GetPool()[2]; // its actor is disabled
    struct Case
    {
        const char* name;
        const physics::RigidBodyComponent* other;
        Vector3 normal;
        Vector3 before;
        Vector3 after;
    };
    const Case cases[] = {
        {"traffic, slow", traffic->GetRigidBodyComponent().get(), Vector3(0, 0, 1), Vector3(0, 0, -0.9f), Vector3(0, 0, -0.9f)},
        {"traffic, fast", traffic->GetRigidBodyComponent().get(), Vector3(0, 0, 1), Vector3(0, 0, -20.0f), Vector3(0, 0, -19.0f)},
        {"traffic, diagonal", traffic->GetRigidBodyComponent().get(), Vector3(0, 0, 1), Vector3(12, 0, -16), Vector3(11.4f, 0, -15.2f)},
        {"wall", wall->GetRigidBodyComponent().get(), Vector3(1, 0, 0), Vector3(5, 0, -20), Vector3(0, 0, -20)},
        {"disabled body", pooled->GetRigidBodyComponent().get(), Vector3(1, 0, 0), Vector3(5, 0, -20), Vector3(5, 0, -20)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from the same place, so what an earlier contact did to the car does not
        // carry over.
        race.PlacePlayer(100.0f, 0.0f);
        race.player->GetRigidBodyComponent()->DisableKinematic();
        race.player->SetCarVelocity(c.before);
        // The strength passed is the full length of the velocity, also for the diagonal case,
        // where (12, -16) gives 20. The event is handled at once, so the velocity can be read on
        // the next line without stepping the world.
        EXPECT_TRUE(race.player->OnEvent(
            physics::OnCollisionEnterEvent(Race::Contact(*race.player, c.other, c.normal, length(c.before)))));
        const Vector3 after = race.player->GetRigidBodyComponent()->GetLinearVelocity();
        EXPECT_NEAR(after.getX(), c.after.getX(), 1e-4f);
        EXPECT_NEAR(after.getZ(), c.after.getZ(), 1e-4f);
    }
}

// The same prop is hit by the player and then by an AI car while one listener counts for both. The
// count stays at 1 after the second hit, which shows that the AI car added nothing.
TEST(Collisions, KnockedPropPostsOneEvent)
{
    Race race;
    ASSERT_TRUE(race.Ready());
    // Takes the first prop found under any root actor. If a prop has no rigid body the pointer
    // stays null and the search goes on to the next one.
    const physics::RigidBodyComponent* cone = nullptr;
    for (const auto& actor : race.scene->GetScene()->GetRootActors())
    {
        std::vector<zo::componentsold::component_ptr<physics::TrackCollidableComponent>> props;
        zo::componentsold::Actor::GetComponentsInChildren<physics::TrackCollidableComponent>(actor, props);
        for (const auto& prop : props)
            if (!cone)
            {
                prop->GetOwner()->SetEnabled(true); // shown, as over a visible piece
                cone = dynamic_cast<const physics::RigidBodyComponent*>(
                    prop->GetOwner()->GetComponent(physics::RigidBodyComponent::Type()).get());
            }
    }
    ASSERT_TRUE(cone);
    // The contact is told apart by the other body's collision group, so this checks that the prop
    // found really carries the group before the events are sent.
    ASSERT_EQ(cone->GetEffectiveCollisionGroup(), physics::TrackCollidableComponent::kGroup);
    EventCounter listener;
    race.player->AddEventListener(&listener);
    race.PlacePlayer(100.0f, 0.0f);
    race.player->OnEvent(physics::OnCollisionEnterEvent(Race::Contact(*race.player, cone, Vector3(0, 0, 1), 3.0f)));
    EXPECT_EQ(listener.counts[RaycastDriver::kKnockedPropEventId], 1);
    // An AI car knocking it posts nothing.
    auto ai = race.AddRacer(false, 200.0f, 0.0f);
    ai->AddEventListener(&listener);
    ai->OnEvent(physics::OnCollisionEnterEvent(Race::Contact(*ai, cone, Vector3(0, 0, 1), 3.0f)));
    EXPECT_EQ(listener.counts[RaycastDriver::kKnockedPropEventId], 1);
    // The listener is a local that is destroyed before the race and its cars, so it is taken off
    // both of them first.
    race.player->RemoveEventListener(&listener);
    ai->RemoveEventListener(&listener);
}

// The contact goes to the target, and the rammer's slots say whether Overdrive is on. The normal
// is the same in all three cases, so the different outcomes come from where the rammer stands and
// from its overdrive flag, not from the contact record.
TEST(Collisions, OverdriveRamOnlyHeadOn)
{
    struct Case
    {
        const char* name;
        float rammerDistance; // along the track, the target stands at 300
        float rammerOffset;
        bool overdrive;
        bool rammed;
    };
    const Case cases[] = {{"from behind in overdrive", 294.0f, 0.0f, true, true},
                          {"from the side in overdrive", 300.0f, -5.0f, true, false},
                          {"from behind without overdrive", 294.0f, 0.0f, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Race race;
        ASSERT_TRUE(race.Ready());
        auto target = race.AddRacer(false, 300.0f, 0.0f);
        auto rammer = race.AddRacer(false, c.rammerDistance, c.rammerOffset);
        auto slots = std::make_shared<OverdriveSlots>();
        slots->overdrive = c.overdrive;
        // Replaces the manager that AddRacer installed, so the rammer's overdrive state is
        // whatever the case says.
        rammer->SetPowerUpManager(slots);
        EventCounter listener;
        target->AddEventListener(&listener);
        for (int i = 0; i < 2; ++i) // the second contact changes nothing more
            target->OnEvent(physics::OnCollisionEnterEvent(
                Race::Contact(*target, rammer->GetRigidBodyComponent().get(), Vector3(0, 0, 1), 10.0f)));
        EXPECT_EQ(target->IsAffectedByPowerUp(PowerUpID::Overdrive), c.rammed);
        // Event 1127 is counted over both contacts, so a value of 1 shows that the second ram did
        // not announce the effect again while it was still running.
        EXPECT_EQ(listener.counts[1127], c.rammed ? 1 : 0);
        target->RemoveEventListener(&listener);
    }
}

// The player stands 6 behind the AI car, and the grip curve is then read directly. A racer drops
// to 0.01 and climbs back in a straight line: after 1700 ms it is halfway, 0.01 + 0.99 / 2 =
// 0.505, and after 3400 ms it is 1. A police car stays at 1 throughout.
TEST(Collisions, AnAIRacerRammedByThePlayerLosesGripAPoliceCarDoesNot)
{
    Race race;
    ASSERT_TRUE(race.Ready());
    race.PlacePlayer(294.0f, 0.0f);
    struct Case
    {
        bool police;
        float start;
    };
    for (const Case& c : {Case{false, 0.01f}, Case{true, 1.0f}})
    {
        SCOPED_TRACE(c.police ? "police" : "racer");
        // The second car is placed where the first one still stands. The world is never stepped in
        // this test, so the two do not push each other apart.
        auto ai = race.AddRacer(c.police, 300.0f, 0.0f);
        ai->OnEvent(physics::OnCollisionEnterEvent(
            Race::Contact(*ai, race.player->GetRigidBodyComponent().get(), Vector3(0, 0, 1), 10.0f)));
        auto& grip = ai->m_GripInterpolator;
        EXPECT_NEAR(grip.GetValue(), c.start, 1e-5f);
        // The interpolator is moved on by hand, without updating the driver, so the reading
        // depends on the curve alone.
        grip.AddTime(1700);
        EXPECT_NEAR(grip.GetValue(), c.police ? 1.0f : 0.505f, 1e-3f);
        grip.AddTime(1700);
        EXPECT_FLOAT_EQ(grip.GetValue(), 1.0f);
    }
}

// Unlike the tests with made-up contacts, this one lets the physics find the collision, so the
// event, the traffic car's crash and the player's damage are covered together.
TEST(Collisions, ThePlayerDrivingIntoTrafficCrashesItAndTakesTheTablesDamage)
{
    Race race;
    ASSERT_TRUE(race.Ready());
    race.PlacePlayer(100.0f, 1.7f);
    auto health = race.playerActor->AddRequiredComponent<car::HealthComponent>();
    const car::DamageAmountCollection& table = debug::Tweaks::GetInstance()->DamagePlayerTrafficCollisions;
    // The health component is added by hand here, so its damage table and player flag are set by
    // hand too. The same table is used below to work out the expected loss.
    health->m_TrafficDamage = &table;
    health->m_PlayerCar = true;
    health->SetMaxHealth(100.0f);
    const auto& body = race.player->GetRigidBodyComponent();
    body->DisableKinematic();
    // The velocity follows the track's tangent, so the car runs along the lane towards the traffic
    // car placed 7 further on at the same offset. At 20 it covers about 26 in the 40 steps
    // allowed.
    const Vector3 tangent = normalize(race.player->GetTrackPositionComponent()->GetSplinePoint().tangent);
    body->SetLinearVelocity(tangent * 20.0f);

    const auto& traffic = race.manager->GetPool()[0];
    traffic->SetCurrentPath(race.MainPath());
    traffic->SetSpeed(10.0f, 12.5f);
    traffic->SpawnCar(track::TrackSplineCoordinate(107.0f, 1.7f), track::TrackCarDirection::Forward);
    // The traffic car has to be moved before each physics step. It goes on being moved once it has
    // crashed, so its crashed behaviour runs too; in any other state it is left alone.
    race.world.AddPreTransformUpdateCallback(
        [&](const zo::Timestep& step) {
            if (traffic->m_State == TrafficDriver::kDriving || traffic->m_State == TrafficDriver::kCrashed)
                traffic->Move(step);
        },
        10);
    // Stops at the first step in which the traffic car has crashed. The check after the loop tells
    // a real crash from running out of steps.
    for (int i = 0; i < 40 && traffic->m_State != TrafficDriver::kCrashed; ++i)
        race.world.StepSimulation(0.033f);
    ASSERT_EQ(traffic->m_State, TrafficDriver::kCrashed);
    // A few more steps give the player's health time to record the contact, as the loop above ends
    // on the traffic car's state and not on the player's.
    for (int i = 0; i < 3; ++i)
        race.world.StepSimulation(0.033f);
    const physics::CollisionInfo& hit = health->GetLastCollision();
    ASSERT_TRUE(hit.other);
    EXPECT_EQ(hit.other.get(), traffic->GetRigidBodyComponent().get());
    // The strength of a simulated contact is not known beforehand, so the expected damage is
    // looked up from the velocity that was recorded. Requiring it to be above zero keeps the last
    // check from passing on a hit too weak to hurt.
    const float damage = car::HealthComponent::LookUpDamage(table, hit.relativeNormalVelocity);
    EXPECT_GT(damage, 0.0f);
    // The loss equals the damage of one hit exactly, so the contacts in the extra steps must not
    // have been charged again.
    EXPECT_FLOAT_EQ(health->GetHealth(), 100.0f - damage);
}

// A racer standing still with its nose at a wall, rammed from behind by a police car coming
// from 6 m back at a steady speed: the hit deals the AI car table's damage times the back scale,
// whether or not the racer's collision damage is switched on (a driver's car always hurts).
TEST(Collisions, ARacerPinnedAtAWallAndRammedByThePoliceTakesTheCarTablesDamage)
{
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    for (bool damageEnabled : {true, false})
    {
        SCOPED_TRACE(damageEnabled ? "collision damage on" : "collision damage off");
        Race race;
        ASSERT_TRUE(race.Ready());
        auto racer = race.AddRacer(false, 300.0f, 0.0f);
        auto police = race.AddRacer(true, 289.0f, 0.0f, u"cop_car_01");
        ASSERT_TRUE(racer && police);
        // As the chase gives every car but the local one its health.
        auto health = zo::componentsold::component_ptr<car::HealthComponent>(car::HealthComponent::Create());
        // The health is added after AddRacer has already given the actor to the driver, and its
        // tables are assigned here one by one. Car, traffic and wall hits each have their own, so
        // a hit charged to the wrong kind would show up as a different loss.
        racer->GetVehicleActor()->AddComponent(zo::componentsold::component_ptr<zo::componentsold::Component>(health));
        health->SetMaxHealth(100.0f);
        health->m_CarDamage = &tweaks.DamageAICarCollisions;
        health->m_TrafficDamage = &tweaks.DamageAITrafficCollisions;
        health->m_WallDamage = &tweaks.DamageAIWallCollisions;
        health->m_CollisionDamageEnabled = damageEnabled;

        const auto& racerBody = racer->GetRigidBodyComponent();
        const auto& policeBody = police->GetRigidBodyComponent();
        racerBody->DisableKinematic();
        policeBody->DisableKinematic();
        const Vector3 tangent =
            normalize(race.MainPath()->GetSplinePointInfo(track::TrackSplineCoordinate(300.0f, 0.0f)).tangent);
        const float halfLength = racerBody->GetCCDBoundingBox().halfExtents.getZ();
        // The wall's distance is measured from this half length, so a body without a sensible box
        // would put the wall inside the racer. The test stops here in that case.
        ASSERT_GT(halfLength, 1.0f);

        auto [wall, wallBody] = physics::test::MakeBoxActor(u"wall", 0.0f, Vector3(6.0f, 4.0f, 0.25f));
        wallBody->SetCollisionGroup(physics::PhysicsWorld::kWallGroup);
        // Turns the box so that its local z axis points back along the track at the racer, which
        // puts its thin side, the 0.25, along the track. With a tangent of (0, 0, -1) the angle is
        // 0.
        wall->GetTransformComponent()->SetLocalRotation(
            Quat::rotationY(std::atan2(-tangent.getX(), -tangent.getZ())));
        // The wall's centre lies 0.3 beyond the racer's nose, so the racer has next to no room to
        // roll away when it is pushed from behind.
        wall->GetTransformComponent()->SetLocalPosition(racerBody->GetPosition() + tangent * (halfLength + 0.3f) +
                                                        Vector3(0.0f, 1.0f, 0.0f));
        race.scene->GetScene()->AddRootActor(wall);
        race.world.OnActorAddedToScene(*wall);

        // The police car comes on at 8 m/s (a collision strength between the table's 2.5 and 10)
        // until it touches the racer; the racer is held still until then.
        const float speed = 8.0f;
        // Once set, this stays set, even if the cars bounce apart later.
        bool touched = false;
        // Runs before each step, so it sees the contacts of the step before. Until the touch it
        // rewrites both velocities each time, which keeps drag and gravity from changing the
        // approach. Afterwards it leaves both cars alone, because forcing the speeds on would
        // overwrite the collision's own result.
        race.world.AddPreTransformUpdateCallback(
            [&](const zo::Timestep&) {
                touched = touched || policeBody->GetCollidingWith().find(racerBody.get()) != policeBody->GetCollidingWith().end();
                if (touched)
                    return;
                policeBody->SetLinearVelocity(tangent * speed);
                racerBody->SetLinearVelocity(Vector3(0.0f));
            },
            10);
        // At 8 m/s the police car covers about 15.8 m in 60 steps, more than the 11 m between the
        // two starting points.
        for (int i = 0; i < 60 && !touched; ++i)
            race.world.StepSimulation(0.033f);
        ASSERT_TRUE(touched) << "the police car reached the racer within 60 steps (2 s)";
        for (int i = 0; i < 3; ++i)
            race.world.StepSimulation(0.033f);

        const physics::CollisionInfo& hit = health->GetLastCollision();
        ASSERT_TRUE(hit.other) << "the ram reached the racer's health";
        // The racer can also touch the wall, so this makes sure that the recorded hit is the one
        // from the police car.
        EXPECT_EQ(hit.other.get(), policeBody.get());
        EXPECT_GE(hit.relativeNormalVelocity, 2.5f);
        // A strength between 2.5 and 10 falls in the table's lowest band, so the base is
        // MinDamage, multiplied by the scale for a hit from the back. The result is the same with
        // the damage switch on or off.
        EXPECT_FLOAT_EQ(health->GetHealth(),
                        100.0f - tweaks.DamageAICarCollisions.MinDamage * tweaks.DamageBackScale);
    }
}

// Both kinds of car carry the jammer's effect for the same time, but only the police car's
// power-ups are switched off during it. The step counts sit just before and just after each limit,
// at 1.98 and 2.013 s and at 5.94 and 6.04 s, so a shift of a few steps in either limit fails.
TEST(PowerUpHits, AJammedPoliceCarLosesItsPowerUpsFromTwoToSixSeconds)
{
    for (bool police : {true, false})
    {
        SCOPED_TRACE(police ? "police" : "racer");
        Race race;
        ASSERT_TRUE(race.Ready());
        auto car = race.AddRacer(police, 300.0f, 0.0f);
        EventCounter listener;
        car->AddEventListener(&listener);
        car->OnHitByPowerUp(PowerUpID::Jammer);
        const auto& slots = *car->GetPowerUpManager();
        Drive(*car, 60); // 1.98 s
        EXPECT_FALSE(slots.ArePowerUpsDisabled());
        Drive(*car, 1); // 2.013 s
        EXPECT_EQ(slots.ArePowerUpsDisabled(), police);
        Drive(*car, 119); // 5.94 s
        EXPECT_EQ(slots.ArePowerUpsDisabled(), police);
        EXPECT_TRUE(car->IsAffectedByPowerUp(PowerUpID::Jammer));
        // Event 1130 is still missing just before the end of the effect and is counted once just
        // after it.
        EXPECT_EQ(listener.counts[1130], 0);
        Drive(*car, 3); // 6.04 s
        EXPECT_FALSE(slots.ArePowerUpsDisabled());
        EXPECT_FALSE(car->IsAffectedByPowerUp(PowerUpID::Jammer));
        EXPECT_EQ(listener.counts[1130], 1);
        car->RemoveEventListener(&listener);
    }
}

// Both cars get the same hit and the same steering input, and the results differ by who drives.
// The player's 10 comes back as exactly -10 on each step, while the AI car's value must stray from
// 10 by more than 5 at least once.
TEST(PowerUpHits, EMPReversesThePlayersSteeringAndWobblesAnAICar)
{
    Race race;
    ASSERT_TRUE(race.Ready());
    race.PlacePlayer(100.0f, 0.0f);
    auto ai = race.AddRacer(false, 300.0f, 0.0f);
    // Both entries of the list must have the same type, so the player's pointer is converted to
    // the driver's.
    for (const std::shared_ptr<RaycastDriver>& car : {std::shared_ptr<RaycastDriver>(race.player), ai})
    {
        const bool player = car == race.player;
        SCOPED_TRACE(player ? "player" : "AI");
        EventCounter listener;
        car->AddEventListener(&listener);
        car->OnHitByPowerUp(PowerUpID::EMP);
        car->OnHitByPowerUp(PowerUpID::EMP); // a restart, silently
        EXPECT_EQ(listener.counts[1127], 1);
        EXPECT_TRUE(car->GetPowerUpManager()->ArePowerUpsDisabled());
        auto inputs = track::test::Get<car::VehicleInputStateComponent>(car->GetVehicleActor());
        bool wobbled = false;
        for (int i = 0; i < 90; ++i) // 2.97 s: inside the 3 s effect
        {
            // The input is written again before each step because the effect changes the stored
            // value in place. Left alone, a reversed -10 would be turned back to 10 on the next
            // step.
            inputs->SetInput(car::VehicleInputStateComponent::SteeringAngle, 10.0f);
            Drive(*car, 1);
            const float steering = inputs->GetInput(car::VehicleInputStateComponent::SteeringAngle);
            if (player)
                EXPECT_FLOAT_EQ(steering, -10.0f);
            else
                wobbled = wobbled || std::fabs(steering - 10.0f) > 5.0f;
        }
        EXPECT_EQ(wobbled, !player);
        // Two more steps make 92, or 3.036 s, just past the effect's 3 s. The second hit came at
        // the same moment as the first, so the restart does not move the end.
        Drive(*car, 2);
        EXPECT_FALSE(car->IsAffectedByPowerUp(PowerUpID::EMP));
        EXPECT_EQ(listener.counts[1130], 1);
        car->RemoveEventListener(&listener);
    }
}

// The hit's voice line reaches the car's own sound component: the race car's sounds have one
// home, whether or not the race installed any feedback.
TEST(PowerUpHits, TheHitsVoiceLinesReachTheCarsSoundComponent)
{
    Race race;
    ASSERT_TRUE(race.Ready());
    race.PlacePlayer(100.0f, 0.0f);
    zo::componentsold::component_ptr<car::CarSoundComponent> sound(new car::CarSoundComponent(true, false, u""));
    race.playerActor->AddComponent(zo::componentsold::component_ptr<zo::componentsold::Component>(sound));
    // The actor is given to the driver again because the sound component was added after the
    // driver first took it. The test for spike damage does the same for a new health component.
    race.player->SetVehicleActor(race.playerActor);
    // With the hold lifted and nothing playing beforehand, a voice line found afterwards must come
    // from the hit.
    sound->m_VoiceOver.m_VOHold = false;
    ASSERT_FALSE(sound->m_VoiceOver.GetCurrentVO());
    race.player->OnHitByPowerUp(PowerUpID::EMP);
    const auto& urgent = sound->m_VoiceOver.GetQueue(sound::VoiceOverQueue::kVOPriorityUrgent);
    const bool queued = std::any_of(urgent.begin(), urgent.end(), [](const sound::VoiceOverQueue::QueuedVO& vo) {
        return vo.eventPath == zo::String(u"vo/racer/emp/started");
    });
    // The line may still be waiting in the urgent queue or may already have been started,
    // depending on how far the queue got, so either one counts.
    EXPECT_TRUE(queued || sound->m_VoiceOver.GetCurrentVO());
}

// With a hit long enough to reach the grip drop, the rammed car loses the spike strip it
// carries; an inactive strip stays, and the default hit (0.8 s) ends before the drop.
TEST(PowerUpHits, AnOverdriveHitDropsTheCarsOwnSpikeStripAtTheGripDrop)
{
    // The tweaks are one shared instance, so the hit duration is saved here and put back after
    // each case. Between the change and the restore there are only EXPECT checks, which do not
    // leave the test early; an ASSERT there could leave the changed duration to later tests.
    debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const float duration = tweaks->OverdriveHitDuration;
    struct Case
    {
        const char* name;
        float hitDuration;
        bool active;
        int deployed;
    };
    const Case cases[] = {{"long hit, strip active", 1.5f, true, 1},
                          {"long hit, strip inactive", 1.5f, false, 0},
                          {"default hit", duration, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Race race;
        ASSERT_TRUE(race.Ready());
        auto car = race.AddRacer(false, 300.0f, 0.0f);
        auto slots = std::make_shared<StripSlots>();
        slots->active = c.active;
        // The slots are set before the hit, so the strip the driver finds at the grip drop is the
        // counting one.
        car->SetPowerUpManager(slots);
        tweaks->OverdriveHitDuration = c.hitDuration;
        car->OnHitByPowerUp(PowerUpID::Overdrive);
        // After 0.99 s nothing has dropped yet in any case. The next 20 steps reach 1.65 s, past
        // the end of the 1.5 s hit, so the drop must fall between the two checks.
        Drive(*car, 30); // 0.99 s
        EXPECT_EQ(slots->strip.deployed, 0);
        Drive(*car, 20);
        EXPECT_EQ(slots->strip.deployed, c.deployed);
        EXPECT_EQ(slots->strip.HasBeenDeployed(), c.deployed == 1);
        tweaks->OverdriveHitDuration = duration;
    }
}

// The spike strip takes 25 of 100 health from an undamaged car, and nothing when the car was hurt
// just before.
TEST(PowerUpHits, SpikeDamageIsSkippedRightAfterOtherDamage)
{
    struct Case
    {
        bool recentDamage;
        float expectedLoss;
    };
    for (const Case& c : {Case{false, 25.0f}, Case{true, 0.0f}})
    {
        Race race;
        ASSERT_TRUE(race.Ready());
        auto car = race.AddRacer(false, 300.0f, 0.0f);
        auto health = car->GetVehicleActor()->AddRequiredComponent<car::HealthComponent>();
        car->SetVehicleActor(car->GetVehicleActor()); // the driver takes the new health
        health->SetMaxHealth(100.0f);
        if (c.recentDamage)
            health->ApplyDamage(1.0f, true);
        // Read after the earlier damage, so the 1 point already lost does not count towards the
        // spike's loss.
        const float before = health->GetHealth();
        car->OnHitByPowerUp(PowerUpID::SpikeStrip);
        EXPECT_FLOAT_EQ(before - health->GetHealth(), c.expectedLoss);
    }
}

// Four contact points are offered, but this tier uses two of them per call. Both cars get the same
// sparks; the scrape sound is asked for by the player's car alone.
TEST(Effects, ContactPointsWithinTheTierBudgetAndTheScrapeForThePlayerOnly)
{
    Race race;
    ASSERT_TRUE(race.Ready());
    // The tier is a process-wide setting. It is raised once the circuit is ready and set back to 1
    // at the end, which is the value the other tests here also return to.
    debug::Tweaks::SetDeviceTier(2);
    race.PlacePlayer(100.0f, 0.0f);
    auto ai = race.AddRacer(false, 300.0f, 0.0f);
    const auto& traffic = race.manager->GetPool()[0];
    traffic->SetCurrentPath(race.MainPath());
    traffic->SpawnCar(track::TrackSplineCoordinate(500.0f, 1.7f), track::TrackCarDirection::Forward);
    for (const std::shared_ptr<RaycastDriver>& car : {std::shared_ptr<RaycastDriver>(race.player), ai})
    {
        const bool player = car == race.player;
        SCOPED_TRACE(player ? "player" : "AI");
        auto recorder = std::make_shared<Recorder>();
        car->SetFeedback(recorder);
        // The world is not stepped, so the car's forward speed would not follow from its velocity.
        // It is set directly to agree with the 10 given to the body below.
        car->GetCar()->m_ForwardSpeed = 10.0f;
        const Vector3 centre = car->GetCarPosition();
        // The car faces along its negative z axis, hence the minus sign.
        const Vector3 forward = -rotate(car->GetCarRotation(), Vector3::zAxis());
        const Vector3 across = rotate(car->GetCarRotation(), Vector3::xAxis());
        car->SetCarVelocity(forward * 10.0f);
        // Four points along the car's flank, normals across it: a side scrape at each.
        physics::CollisionInfo info = Race::Contact(*car, traffic->GetRigidBodyComponent().get(), across, 2.0f);
        info.pointCount = 4;
        for (int k = 0; k < 4; ++k)
        {
            // The points lie on one flank, 0.9 from the centre line, at -1.5, -0.5, 0.5 and 1.5
            // along the car, so each can be told apart by its index.
            info.contactPoints[k] = centre + across * 0.9f + forward * (float(k) - 1.5f);
            info.contactNormals[k] = across;
        }
        car->CreateCollisionEffect(info, true);
        EXPECT_EQ(recorder->Effect(RaycastDriver::kHighSparks), 2);
        EXPECT_EQ(recorder->Effect(RaycastDriver::kScrapeSparks), 2);
        EXPECT_EQ(recorder->Effect(RaycastDriver::kBurstSparks), 1);
        // A first contact scrapes at every point it uses.
        EXPECT_EQ(recorder->sounds["effects/collisions/scrape"], player ? 2 : 0);
        // Inside the cooldown nothing; after it each call starts one point further on, and
        // starts over past the last.
        car->CreateCollisionEffect(info, true);
        EXPECT_EQ(recorder->Effect(RaycastDriver::kHighSparks), 2);
        // The first call used points 0 and 1. The following ones start at 1, 2 and 3 and use two,
        // two and one, as nothing lies beyond point 3. The next starts over at 0 and uses two
        // again.
        for (int used : {2, 2, 1, 2})
        {
            // Eight steps, 264 ms, are enough to pass the cooldown. The effects are cleared
            // afterwards, so each count belongs to one call.
            Drive(*car, 8);
            recorder->effects.clear();
            // Set again because the driver was updated in between.
            car->GetCar()->m_ForwardSpeed = 10.0f;
            car->CreateCollisionEffect(info, true);
            EXPECT_EQ(recorder->Effect(RaycastDriver::kHighSparks), used);
        }
    }
    debug::Tweaks::SetDeviceTier(1);
}

// The lowest tier runs reduced physics and makes no collision effects at all.
TEST(Effects, NoneInReducedPhysics)
{
    // The same wall hit is made in both tiers. Tier 1 must start at least one effect, which shows
    // that the contact itself is good and that it is the tier that silences the other case.
    for (int tier : {0, 1})
    {
        SCOPED_TRACE(tier);
        Race race;
        ASSERT_TRUE(race.Ready());
        // Changed only after the race has been built, and put back at the end of the pass, so both
        // passes build their race in the same tier.
        debug::Tweaks::SetDeviceTier(tier);
        race.PlacePlayer(100.0f, 0.0f);
        const auto& wall = race.manager->GetPool()[1];
        wall->SpawnCar(track::TrackSplineCoordinate(400.0f, 1.7f), track::TrackCarDirection::Forward);
        wall->GetRigidBodyComponent()->SetCollisionGroup(car::HealthComponent::kWallGroup);
        auto recorder = std::make_shared<Recorder>();
        race.player->SetFeedback(recorder);
        race.player->CreateCollisionEffect(
            Race::Contact(*race.player, wall->GetRigidBodyComponent().get(), Vector3(1, 0, 0), 8.0f), false);
        EXPECT_EQ(recorder->effects.empty(), tier == 0);
        debug::Tweaks::SetDeviceTier(1);
    }
}

// The race scene gives each race car its feedback before its track: the car's pools are
// filled while the race loads, and its effects ride with it from where they start.
TEST(Effects, TheRaceScenesPoolsPlayTheCarsEffects)
{
    Race race;
    ASSERT_TRUE(race.Ready());
    const std::shared_ptr<rendering::EffectsManager>& effects = race.scene->GetEffectsManager();
    ASSERT_TRUE(effects);
    std::shared_ptr<RaycastDriver> cars[3];
    auto recorder = std::make_shared<Recorder>();
    for (auto& car : cars)
    {
        // The cars are built here and not with AddRacer, because the step under test is the
        // scene's own AddDriver, which installs the feedback.
        auto actor = zo::componentsold::SceneDeserializer::DeserializePrefab(
            u"/published/cars/models/racer_car_01.prefabs.sb", u"racer_car_01", race.coast.cache, {});
        ASSERT_TRUE(actor);
        car = std::make_shared<RaycastDriver>(u"racer");
        car->SetPowerUpManager(powerups::PowerUpManager::ForCar(false));
        car->SetVehicleActor(actor);
        // The third car gets its recorder before it joins the scene, since joining is when a car
        // without feedback is given one. The comparison is by address, which works because the
        // loop runs over references.
        if (&car == &cars[2])
            car->SetFeedback(recorder);
        race.scene->AddDriver(car);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<car::RaceCarFeedback>(cars[0]->GetFeedback()));
    // A car that brings its own feedback keeps it (and fills no pool).
    EXPECT_EQ(cars[2]->GetFeedback(), recorder);
    for (const char16_t* file : {RaycastDriver::kWallSparks, RaycastDriver::kHighSparks, RaycastDriver::kSmoke,
                                 RaycastDriver::kHeavySparks, RaycastDriver::kBurstSparks, RaycastDriver::kScrapeSparks})
        EXPECT_EQ(effects->GetIdleCount(file), 4u) << zo::StringToStdString(file);

    // A wreck starts its effects from the pools; they ride with the car.
    RaycastDriver& car = *cars[0];
    const auto& body = car.GetRigidBodyComponent();
    // The body is made kinematic and placed by hand, and its transform is copied to the actor,
    // because no physics step runs here to bring the two together.
    body->EnableKinematic();
    body->SetPosition(Vector3(10.0f, 2.0f, 30.0f));
    auto* transform = car.GetVehicleActor()->GetTransformComponent();
    transform->SetLocalTransform(body->GetTransform());
    car.SpawnDeathSparks();
    // The nine are the bursts of one wreck: one each of sparks 1, 3 and 4, one smoke, and five of
    // sparks 2.
    EXPECT_EQ(effects->GetActiveCount(), 9u);
    // The static cast relies on the check further up that the first car was given this kind of
    // feedback.
    const auto& feedback = static_cast<car::RaceCarFeedback&>(*car.GetFeedback());
    const std::shared_ptr<rendering::EffectInstance> last = feedback.GetLastInstance(); // wreck sparks 4, at C
    ASSERT_TRUE(last && last->m_Effect);
    EXPECT_EQ(last->m_FollowTransform, transform);
    const Vector3 start = last->m_Actor->GetTransformComponent()->GetWorldTransform().getTranslation();
    EXPECT_NEAR(length(start - Vector3(10.0f, 2.0f, 30.0f)), 0.0f, 1e-4f);
    // Only the actor's transform is moved, not the effect. The effect catches up during the
    // manager's update, so without that call it would still be at x = 10.
    transform->SetLocalTransform(Vectormath::Aos::Matrix4::translation(Vector3(15.0f, 2.0f, 30.0f)));
    effects->Update(zo::Timestep{16});
    const Vector3 moved = last->m_Actor->GetTransformComponent()->GetWorldTransform().getTranslation();
    EXPECT_NEAR(length(moved - Vector3(15.0f, 2.0f, 30.0f)), 0.0f, 1e-4f);
}

// The first burst comes at once when the car is wrecked. After that, sparks 3 is started four more
// times from the frame updates, which brings its count from 1 to 5.
TEST(Effects, AWreckBurstsThenFourTimedSparks)
{
    Race race;
    ASSERT_TRUE(race.Ready());
    auto recorder = std::make_shared<Recorder>();
    race.player->SetFeedback(recorder);
    race.player->SpawnDeathSparks();
    EXPECT_TRUE(race.player->IsWrecked());
    EXPECT_EQ(recorder->Effect(RaycastDriver::kWreckSparks1), 1);
    EXPECT_EQ(recorder->Effect(RaycastDriver::kWreckSmoke), 1);
    EXPECT_EQ(recorder->Effect(RaycastDriver::kWreckSparks2), 5);
    EXPECT_EQ(recorder->Effect(RaycastDriver::kWreckSparks3), 1);
    EXPECT_EQ(recorder->Effect(RaycastDriver::kWreckSparks4), 1);
    // Nothing before 0.3 s; at most one per frame after.
    for (int frame = 0; frame < 9; ++frame)
        race.player->FrameUpdate(zo::Timestep{33});
    // Nine frames of 33 ms make 297 ms, just short of the first timed spark. The tenth reaches 330
    // ms and starts it.
    EXPECT_EQ(recorder->Effect(RaycastDriver::kWreckSparks3), 1);
    race.player->FrameUpdate(zo::Timestep{33});
    EXPECT_EQ(recorder->Effect(RaycastDriver::kWreckSparks3), 2);
    for (int frame = 0; frame < 30; ++frame)
    {
        const int before = recorder->Effect(RaycastDriver::kWreckSparks3);
        race.player->FrameUpdate(zo::Timestep{33});
        // Compares the count before and after each frame, so two sparks falling due close together
        // must still be spread over separate frames.
        EXPECT_LE(recorder->Effect(RaycastDriver::kWreckSparks3) - before, 1);
    }
    EXPECT_EQ(recorder->Effect(RaycastDriver::kWreckSparks3), 5);
    EXPECT_EQ(race.player->GetWreckSparksLeft(), 0);
}

// A crash brings a slow car up to a speed of 20 without turning it round: 10 becomes 20 and -10
// becomes -20, while 30 is already fast enough and stays. The rolling crash is checked separately,
// for its throw and for its limits.
TEST(CrashSequence, BringsTheCarUpToSpeedAlongItsWayAndHoldsTheTumble)
{
    struct Case
    {
        const char* name;
        float speed;  // along the track, negative against it
        int32_t type; // 1: speed only, no throw
        float expected;
    };
    const Case cases[] = {{"slow", 10.0f, 1, 20.0f}, {"fast", 30.0f, 1, 30.0f}, {"slow, backwards", -10.0f, 1, -20.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Race race;
        ASSERT_TRUE(race.Ready());
        race.PlacePlayer(100.0f, 0.0f);
        const auto& body = race.player->GetRigidBodyComponent();
        body->DisableKinematic();
        const Vector3 tangent = normalize(race.player->GetTrackPositionComponent()->GetSplinePoint().tangent);
        body->SetLinearVelocity(tangent * c.speed);
        // The wrecked car's controller is told to stop.
        auto stop = std::make_shared<StopRecorder>();
        race.player->SetController(stop);
        car::CarCrashManager crash;
        // The wreck, the stop flag and the new speed are all in place when this returns. No update
        // is needed before they are checked.
        crash.Initialize(race.player, c.type);
        EXPECT_TRUE(crash.IsActive());
        EXPECT_TRUE(race.player->IsWrecked());
        EXPECT_TRUE(stop->stop);
        // Measured along the tangent, so the sign shows whether the car still goes the way it was
        // going.
        EXPECT_NEAR(dot(body->GetLinearVelocity(), tangent), c.expected, 1e-3f);
    }
    // The rolling crash throws the car up and holds its velocities inside the bounds.
    Race race;
    ASSERT_TRUE(race.Ready());
    race.PlacePlayer(100.0f, 0.0f);
    const auto& body = race.player->GetRigidBodyComponent();
    body->DisableKinematic();
    car::CarCrashManager crash;
    crash.Initialize(race.player, car::CarCrashManager::kRollingCrash);
    EXPECT_GT(body->GetLinearVelocity().getY(), 3.0f);
    // These values lie outside the bounds on some axes and inside on others. One update brings x
    // from 60 to 40 and y from -10 to -4, and leaves z at -5. The spin is cut from 8 to 4 about y
    // and from 60 to 40 about z.
    body->SetLinearVelocity(Vector3(60.0f, -10.0f, -5.0f));
    body->SetAngularVelocity(Vector3(0.0f, 8.0f, 60.0f));
    // The limits are applied during the update, not when the velocities are set, so the call must
    // come between writing and reading them.
    crash.Update(zo::Timestep{33});
    EXPECT_NEAR(crash.GetElapsed(), 0.033f, 1e-6f);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().getX(), 40.0f);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().getY(), -4.0f);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().getZ(), -5.0f);
    EXPECT_FLOAT_EQ(body->GetAngularVelocity().getY(), 4.0f);
    EXPECT_FLOAT_EQ(body->GetAngularVelocity().getZ(), 40.0f);
}

} // namespace
} // namespace velmor::traffic::test
