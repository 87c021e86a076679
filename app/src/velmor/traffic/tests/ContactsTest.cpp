// A race car's contacts on the sample circuit: what a collision with traffic, a wall, a prop
// or another car does; power-up hits; contact and wreck effects; the crash sequence; and one
// real contact between the player's car and a traffic car.

#include "TrafficTestSupport.h"

#include "velmor/car/CarCrashManager.h"
#include "velmor/car/CarFeedback.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/physics/TrackCollidableComponent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "zo/IEventListener.h"

#include <algorithm>
#include <map>

namespace velmor::traffic::test {
namespace {

using car::RaycastDriver;
using powerups::PowerUpID;
using Vectormath::Aos::Vector3;

class EventCounter : public zo::IEventListener
{
public:
    bool OnEvent(const zo::Event& event) override
    {
        ++counts[event.GetId()];
        return false;
    }
    std::map<int, int> counts;
};

class Recorder : public car::CarFeedback
{
public:
    void PlayOneShot(const zo::String& event, const Vector3&) override { ++sounds[zo::StringToStdString(event)]; }
    void InstanceEffect(const zo::String& file, bool, const Vectormath::Aos::Matrix4&, const Vectormath::Aos::Quat&) override
    {
        ++effects[zo::StringToStdString(file)];
    }
    int Effect(const char16_t* file) const
    {
        const auto it = effects.find(zo::StringToStdString(file));
        return it == effects.end() ? 0 : it->second;
    }
    std::map<std::string, int> sounds;
    std::map<std::string, int> effects;
};

class OverdriveSlots : public powerups::PowerUpManager
{
public:
    bool IsPowerUpActive(PowerUpID id) const override { return id == PowerUpID::Overdrive && overdrive; }
    bool overdrive = true;
};

// The circuit with the race running: the player is the local driver, other racers can be
// added, the race layer exists.
class Race : public Circuit
{
public:
    Race() : layer(scene)
    {
        race.SetLocalDriver(player);
        race.AddDriver(player);
        event::RaceComponent::SetRaceInProgress(&race);
    }
    ~Race() { event::RaceComponent::SetRaceInProgress(nullptr); }

    // Another race car on the circuit, placed at (distance, offset) facing along the track.
    std::shared_ptr<RaycastDriver> AddRacer(bool police, float distance, float offset)
    {
        auto actor = zo::componentsold::SceneDeserializer::DeserializePrefab(
            u"/published/cars/models/racer_car_01.prefabs.sb", u"racer_car_01", coast.cache, {});
        if (!actor)
            return {};
        scene->GetScene()->AddRootActor(actor);
        world.OnActorAddedToScene(*actor);
        auto driver = std::make_shared<RaycastDriver>(u"racer", police);
        driver->SetVehicleActor(actor);
        driver->SetTrackComponent(scene->GetTrackComponent());
        const track::TrackSplinePointInfo point =
            MainPath()->GetSplinePointInfo(track::TrackSplineCoordinate(distance, offset));
        driver->GetRigidBodyComponent()->SetPosition(point.position + Vector3(0.0f, 0.7f, 0.0f));
        driver->SetCarToFaceDown(point.tangent);
        race.AddDriver(driver);
        return driver;
    }

    // A contact record between two bodies, one point, as the physics would give it.
    static physics::CollisionInfo Contact(const RaycastDriver& driver, const physics::RigidBodyComponent* other,
                                          const Vector3& normal, float relativeVelocity)
    {
        physics::CollisionInfo info;
        info.body = driver.GetRigidBodyComponent();
        info.other = zo::componentsold::component_ptr<physics::RigidBodyComponent>(
            const_cast<physics::RigidBodyComponent*>(other));
        info.normal = normal;
        info.pointCount = 1;
        info.contactPoints[0] = driver.GetRigidBodyComponent()->GetPosition();
        info.contactNormals[0] = normal;
        info.position = info.contactPoints[0];
        info.relativeNormalVelocity = relativeVelocity;
        return info;
    }

    event::RaceComponent race;
    layers::RaceLayer layer;
};

// Steps one driver through its substep the way the race does (power-ups, then the driver).
void Drive(RaycastDriver& driver, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        const zo::Timestep step{Circuit::kStepMs};
        if (driver.GetPowerUpManager())
            driver.GetPowerUpManager()->Update(step);
        driver.Update(step);
    }
}

TEST(Collisions, SpeedResponseByWhatWasHit)
{
    Race race;
    ASSERT_TRUE(race.Ready());
    const auto& traffic = race.manager->GetPool()[0];
    traffic->SetCurrentPath(race.MainPath());
    traffic->SpawnCar(track::TrackSplineCoordinate(300.0f, 1.7f), track::TrackCarDirection::Forward);
    const auto& wall = race.manager->GetPool()[1];
    wall->SpawnCar(track::TrackSplineCoordinate(400.0f, 1.7f), track::TrackCarDirection::Forward);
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
        race.PlacePlayer(100.0f, 0.0f);
        race.player->GetRigidBodyComponent()->DisableKinematic();
        race.player->SetCarVelocity(c.before);
        EXPECT_TRUE(race.player->OnEvent(
            physics::OnCollisionEnterEvent(Race::Contact(*race.player, c.other, c.normal, length(c.before)))));
        const Vector3 after = race.player->GetRigidBodyComponent()->GetLinearVelocity();
        EXPECT_NEAR(after.getX(), c.after.getX(), 1e-4f);
        EXPECT_NEAR(after.getZ(), c.after.getZ(), 1e-4f);
    }
}

TEST(Collisions, KnockedPropPostsOneEvent)
{
    Race race;
    ASSERT_TRUE(race.Ready());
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
    race.player->RemoveEventListener(&listener);
    ai->RemoveEventListener(&listener);
}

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
        rammer->SetPowerUpManager(slots);
        EventCounter listener;
        target->AddEventListener(&listener);
        for (int i = 0; i < 2; ++i) // the second contact changes nothing more
            target->OnEvent(physics::OnCollisionEnterEvent(
                Race::Contact(*target, rammer->GetRigidBodyComponent().get(), Vector3(0, 0, 1), 10.0f)));
        EXPECT_EQ(target->IsAffectedByPowerUp(PowerUpID::Overdrive), c.rammed);
        EXPECT_EQ(listener.counts[1127], c.rammed ? 1 : 0);
        target->RemoveEventListener(&listener);
    }
}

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
        auto ai = race.AddRacer(c.police, 300.0f, 0.0f);
        ai->OnEvent(physics::OnCollisionEnterEvent(
            Race::Contact(*ai, race.player->GetRigidBodyComponent().get(), Vector3(0, 0, 1), 10.0f)));
        auto& grip = ai->m_GripInterpolator;
        EXPECT_NEAR(grip.GetValue(), c.start, 1e-5f);
        grip.AddTime(1700);
        EXPECT_NEAR(grip.GetValue(), c.police ? 1.0f : 0.505f, 1e-3f);
        grip.AddTime(1700);
        EXPECT_FLOAT_EQ(grip.GetValue(), 1.0f);
    }
}

TEST(Collisions, ThePlayerDrivingIntoTrafficCrashesItAndTakesTheTablesDamage)
{
    Race race;
    ASSERT_TRUE(race.Ready());
    race.PlacePlayer(100.0f, 1.7f);
    auto health = race.playerActor->AddRequiredComponent<car::HealthComponent>();
    health->OnActorAddedToScene(*race.scene->GetScene()); // hears the car's collisions
    const car::DamageAmountCollection& table = debug::Tweaks::GetInstance()->DamagePlayerTrafficCollisions;
    health->m_TrafficDamage = &table;
    health->m_PlayerCar = true;
    health->SetMaxHealth(100.0f);
    const auto& body = race.player->GetRigidBodyComponent();
    body->DisableKinematic();
    const Vector3 tangent = normalize(race.player->GetTrackPositionComponent()->GetSplinePoint().tangent);
    body->SetLinearVelocity(tangent * 20.0f);

    const auto& traffic = race.manager->GetPool()[0];
    traffic->SetCurrentPath(race.MainPath());
    traffic->SetSpeed(10.0f, 12.5f);
    traffic->SpawnCar(track::TrackSplineCoordinate(107.0f, 1.7f), track::TrackCarDirection::Forward);
    race.world.AddPreTransformUpdateCallback(
        [&](const zo::Timestep& step) {
            if (traffic->m_State == TrafficDriver::kDriving || traffic->m_State == TrafficDriver::kCrashed)
                traffic->Move(step);
        },
        10);
    for (int i = 0; i < 40 && traffic->m_State != TrafficDriver::kCrashed; ++i)
        race.world.StepSimulation(0.033f);
    ASSERT_EQ(traffic->m_State, TrafficDriver::kCrashed);
    for (int i = 0; i < 3; ++i)
        race.world.StepSimulation(0.033f);
    const physics::CollisionInfo& hit = health->GetLastCollision();
    ASSERT_TRUE(hit.other);
    EXPECT_EQ(hit.other.get(), traffic->GetRigidBodyComponent().get());
    const float damage = car::HealthComponent::LookUpDamage(table, hit.relativeNormalVelocity);
    EXPECT_GT(damage, 0.0f);
    EXPECT_FLOAT_EQ(health->GetHealth(), 100.0f - damage);
}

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
        EXPECT_EQ(listener.counts[1130], 0);
        Drive(*car, 3); // 6.04 s
        EXPECT_FALSE(slots.ArePowerUpsDisabled());
        EXPECT_FALSE(car->IsAffectedByPowerUp(PowerUpID::Jammer));
        EXPECT_EQ(listener.counts[1130], 1);
        car->RemoveEventListener(&listener);
    }
}

TEST(PowerUpHits, EMPReversesThePlayersSteeringAndWobblesAnAICar)
{
    Race race;
    ASSERT_TRUE(race.Ready());
    race.PlacePlayer(100.0f, 0.0f);
    auto ai = race.AddRacer(false, 300.0f, 0.0f);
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
            inputs->SetInput(car::VehicleInputStateComponent::SteeringAngle, 10.0f);
            Drive(*car, 1);
            const float steering = inputs->GetInput(car::VehicleInputStateComponent::SteeringAngle);
            if (player)
                EXPECT_FLOAT_EQ(steering, -10.0f);
            else
                wobbled = wobbled || std::fabs(steering - 10.0f) > 5.0f;
        }
        EXPECT_EQ(wobbled, !player);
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
    race.player->SetVehicleActor(race.playerActor);
    sound->m_VoiceOver.m_VOHold = false;
    ASSERT_FALSE(sound->m_VoiceOver.GetCurrentVO());
    race.player->OnHitByPowerUp(PowerUpID::EMP);
    const auto& urgent = sound->m_VoiceOver.GetQueue(sound::VoiceOverQueue::kVOPriorityUrgent);
    const bool queued = std::any_of(urgent.begin(), urgent.end(), [](const sound::VoiceOverQueue::QueuedVO& vo) {
        return vo.eventPath == zo::String(u"vo/racer/emp/started");
    });
    EXPECT_TRUE(queued || sound->m_VoiceOver.GetCurrentVO());
}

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
        const float before = health->GetHealth();
        car->OnHitByPowerUp(PowerUpID::SpikeStrip);
        EXPECT_FLOAT_EQ(before - health->GetHealth(), c.expectedLoss);
    }
}

TEST(Effects, ContactPointsWithinTheTierBudgetAndTheScrapeForThePlayerOnly)
{
    Race race;
    ASSERT_TRUE(race.Ready());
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
        car->GetCar()->m_ForwardSpeed = 10.0f;
        const Vector3 centre = car->GetCarPosition();
        const Vector3 forward = -rotate(car->GetCarRotation(), Vector3::zAxis());
        const Vector3 across = rotate(car->GetCarRotation(), Vector3::xAxis());
        car->SetCarVelocity(forward * 10.0f);
        // Four points along the car's flank, normals across it: a side scrape at each.
        physics::CollisionInfo info = Race::Contact(*car, traffic->GetRigidBodyComponent().get(), across, 2.0f);
        info.pointCount = 4;
        for (int k = 0; k < 4; ++k)
        {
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
        for (int used : {2, 2, 1, 2})
        {
            Drive(*car, 8);
            recorder->effects.clear();
            car->GetCar()->m_ForwardSpeed = 10.0f;
            car->CreateCollisionEffect(info, true);
            EXPECT_EQ(recorder->Effect(RaycastDriver::kHighSparks), used);
        }
    }
    debug::Tweaks::SetDeviceTier(1);
}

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
    EXPECT_EQ(recorder->Effect(RaycastDriver::kWreckSparks3), 1);
    race.player->FrameUpdate(zo::Timestep{33});
    EXPECT_EQ(recorder->Effect(RaycastDriver::kWreckSparks3), 2);
    for (int frame = 0; frame < 30; ++frame)
    {
        const int before = recorder->Effect(RaycastDriver::kWreckSparks3);
        race.player->FrameUpdate(zo::Timestep{33});
        EXPECT_LE(recorder->Effect(RaycastDriver::kWreckSparks3) - before, 1);
    }
    EXPECT_EQ(recorder->Effect(RaycastDriver::kWreckSparks3), 5);
    EXPECT_EQ(race.player->GetWreckSparksLeft(), 0);
}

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
        car::CarCrashManager crash;
        crash.Initialize(race.player, c.type);
        EXPECT_TRUE(crash.IsActive());
        EXPECT_TRUE(race.player->IsWrecked());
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
    body->SetLinearVelocity(Vector3(60.0f, -10.0f, -5.0f));
    body->SetAngularVelocity(Vector3(0.0f, 8.0f, 60.0f));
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
