// Civilian traffic on the sample circuit: cars spawn ahead of the player in their lanes, keep
// them, stop behind obstacles, crash into free bodies and despawn; the driver's rules on
// their own.

#include "TrafficTestSupport.h"

#include "velmor/car/LightsComponent.h"
#include "velmor/car/ShadowComponent.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/track/EnvironmentVariantComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrafficLaneComponent.h"

#include <map>

namespace velmor::traffic::test {
namespace {

using Vectormath::Aos::Vector3;

TEST(TrafficPool, OneCarPerPrefabPooledAndKinematic)
{
    Circuit circuit;
    ASSERT_TRUE(circuit.Ready());
    // The pool is filled when the circuit is built, and its cars are then reused: the tests below
    // take them by index, spawn them and send them back.
    ASSERT_EQ(circuit.manager->GetPool().size(), 7u);
    for (const auto& car : circuit.manager->GetPool())
    {
        EXPECT_EQ(car->m_State, TrafficDriver::kPooled);
        EXPECT_FALSE(car->GetVehicleActor()->IsEffectivelyEnabled());
        // Being kinematic, the body goes where the driver puts it. A crash later lifts this and
        // widens the collision mask from 6 to 63.
        EXPECT_TRUE(car->GetRigidBodyComponent()->IsKinematic());
        EXPECT_EQ(car->GetRigidBodyComponent()->GetCollisionGroup(), 4);
        EXPECT_EQ(car->GetRigidBodyComponent()->GetCollisionMask(), 6);
        EXPECT_GT(car->GetRadius(), 1.0f);
    }
}

TEST(TrafficPool, APrefabThatDoesNotLoadIsLeftOut)
{
    Circuit circuit;
    ASSERT_TRUE(circuit.Ready());
    general::test::LogCapture log(warn, error);
    // A failed load gives an empty result and a log message with the prefab's path, so one bad
    // prefab need not stop the others.
    EXPECT_FALSE(circuit.manager->CreateNewTrafficCarFromPrefab(circuit.scene, circuit.world, circuit.coast.cache,
                                                                u"/published/cars/traffic/none.prefabs.sb"));
    EXPECT_TRUE(log.Has("none.prefabs.sb"));
}

// The headlights follow the variant's traffic-light switch (off without a variant); a spawned
// car's shadow forgets any heading it kept from the air.
TEST(TrafficPool, LightsFollowTheVariantAndASpawnedShadowStartsAfresh)
{
    Circuit circuit;
    ASSERT_TRUE(circuit.Ready());
    // Reads the first lamp only, after checking that there are two. EXPECT does not leave the
    // lambda, so the null and empty checks are needed to reach a plain false when the component is
    // absent.
    const auto lightsOn = [](const TrafficDriver& car) {
        const zo::componentsold::component_ptr<car::LightsComponent> lights(
            car.GetVehicleActor()->GetComponent(car::LightsComponent::Type()));
        EXPECT_TRUE(lights);
        EXPECT_EQ(lights ? lights->GetLightActors().size() : 0u, 2u);
        return lights && !lights->GetLightActors().empty() && lights->GetLightActors().front()->IsEnabled();
    };
    EXPECT_FALSE(lightsOn(*circuit.manager->GetPool()[0]));
    const auto night = circuit.coast.Race(track::test::kNightVariant, u"coast_night");
    ASSERT_TRUE(night->GetEnvironmentVariant() && night->GetEnvironmentVariant()->enableTrafficCarLights);
    // The lights are settled by the scene given at creation. The pool's cars came from a scene
    // without a variant, so a new car is made in the night scene to see them lit.
    const auto lit = circuit.manager->CreateNewTrafficCarFromPrefab(night, circuit.world, circuit.coast.cache,
                                                                    u"/published/cars/traffic/traffic_sedan.prefabs.sb");
    ASSERT_TRUE(lit);
    EXPECT_TRUE(lightsOn(*lit));

    const auto& car = circuit.manager->GetPool()[0];
    korvstl::vector<zo::componentsold::component_ptr<car::ShadowComponent>> shadows;
    zo::componentsold::Actor::GetComponentsInChildren<car::ShadowComponent>(car->GetVehicleActor(), shadows);
    ASSERT_EQ(shadows.size(), 1u);
    // Gives the shadow a heading as if the car were airborne. The assertion after it makes sure
    // there is something to forget; otherwise the final check could pass without any reset.
    shadows.front()->CalculatePositionsInAir(Vectormath::Aos::Matrix3::rotationY(0.4f));
    ASSERT_NE(shadows.front()->GetLastAngle(), car::ShadowComponent::kNoAngle);
    car->SetCurrentPath(circuit.MainPath());
    // The reset belongs to the spawn, so a pooled car carries no shadow heading over from its
    // previous use.
    car->SpawnCar(track::TrackSplineCoordinate(300.0f, 1.7f), track::TrackCarDirection::Forward);
    EXPECT_EQ(shadows.front()->GetLastAngle(), car::ShadowComponent::kNoAngle);
}

TEST(TrafficDriverRules, MovementWrapsOnTheCircuit)
{
    // A 1000 ms step on the circuit: forward past the end comes round, reverse past 0 too.
    Circuit circuit;
    ASSERT_TRUE(circuit.Ready());
    const float total = circuit.MainPath()->GetTotalTrackDistance();
    struct Case
    {
        float start;
        TrafficDriver::CarDirection direction;
        float kph;
        float expected;
    };
    // 36 km/h is 10 m/s, so one second from 5 m before the end gives 5 m into the next lap. 18
    // km/h is 5 m/s, so 3 - 5 = -2 becomes 2 m before the end.
    const Case cases[] = {{total - 5.0f, track::TrackCarDirection::Forward, 36.0f, 5.0f},
                          {3.0f, track::TrackCarDirection::Reverse, 18.0f, total - 2.0f}};
    for (const Case& c : cases)
    {
        const std::shared_ptr<TrafficDriver>& car = circuit.manager->GetPool()[0];
        car->SetCurrentPath(circuit.MainPath());
        car->SpawnCar(track::TrackSplineCoordinate(c.start, 1.7f), c.direction);
        car->SetSpeed(c.kph, 25.0f);
        car->GetCurrentController()->SetActive(false); // no throttle: the speed stays
        car->Move(zo::Timestep{1000});
        EXPECT_NEAR(car->GetPathDistance(), c.expected, 1e-3f);
        // Takes the car off the road so that the next case can spawn the same one again.
        car->StateTransition(TrafficDriver::kDespawning);
    }
}

// A car spawned anywhere on the circuit, either way, keeps to the lane of the stretch it is
// on, stretch after stretch and round through the circuit's end: the lane it asks for its
// offset always spans the car's distance on the path.
TEST(TrafficDriverRules, ACarKeepsToTheLaneOfTheStretchItDrivesOn)
{
    Circuit circuit;
    ASSERT_TRUE(circuit.Ready());
    const float total = circuit.MainPath()->GetTotalTrackDistance();
    // Six runs in all. Those starting 20 m from an end cross the seam of the circuit: forward from
    // total - 20 and reverse from 20.
    for (const auto direction : {track::TrackCarDirection::Forward, track::TrackCarDirection::Reverse})
        for (const float start : {20.0f, 0.5f * total, total - 20.0f})
        {
            SCOPED_TRACE(std::string(direction == track::TrackCarDirection::Forward ? "forward" : "reverse") +
                         " from " + std::to_string(start));
            const std::shared_ptr<TrafficDriver>& car = circuit.manager->GetPool()[0];
            car->SetCurrentPath(circuit.MainPath());
            car->SpawnCar(track::TrackSplineCoordinate(start, 1.7f), direction);
            // 90 km/h is 25 m/s, or 0.825 m in each 33 ms step, so 300 steps cover 247.5 m.
            car->SetSpeed(90.0f, 25.0f);
            car->GetCurrentController()->SetActive(false); // no throttle: the speed stays
            for (int step = 0; step < 300; ++step)         // 10 s, 250 m: several stretches
            {
                car->Move(zo::Timestep{33});
                // The lane is asked for again after every move, since the car changes to another
                // lane component as it goes from one stretch to the next.
                ASSERT_TRUE(car->GetLane()) << step;
                const auto& nodes = car->GetLane()->GetNodes();
                ASSERT_FALSE(nodes.empty());
                const float d = car->GetPathDistance();
                // Nodes are expected in rising distance whichever way the car drives, so front is
                // the lower bound in reverse too. The millimetre of slack covers a car standing
                // right on a boundary between stretches.
                ASSERT_LE(nodes.front()->SplineDistance, d + 1e-3f) << "step " << step;
                ASSERT_GE(nodes.back()->SplineDistance, d - 1e-3f) << "step " << step;
            }
            car->StateTransition(TrafficDriver::kDespawning);
        }
}

TEST(TrafficDriverRules, SpeedLaneAndHorn)
{
    Circuit circuit;
    ASSERT_TRUE(circuit.Ready());
    const std::shared_ptr<TrafficDriver>& car = circuit.manager->GetPool()[0];
    car->SetCurrentPath(circuit.MainPath());
    // The speed is set before the spawn here, and the check after the first move shows that the
    // spawn does not replace it.
    car->SetSpeed(79.0f, 25.0f);
    car->SpawnCar(track::TrackSplineCoordinate(100.0f, 1.7f), track::TrackCarDirection::Forward);
    car->Move(zo::Timestep{33});
    EXPECT_FLOAT_EQ(car->m_CurrentSpeed, 79.0f);
    car->StateTransition(TrafficDriver::kStopping);
    // Asking for the state the car is already in must not start the horn again, so the count stays
    // at one.
    car->StateTransition(TrafficDriver::kStopping);
    EXPECT_EQ(car->m_HornsStarted, 1u);
    car->Move(zo::Timestep{1000});
    // A stopping car loses 22.5 km/h per second, so one second takes it from 79 to 56.5. It is
    // slowed step by step, not halted at once.
    EXPECT_NEAR(car->m_CurrentSpeed, 56.5f, 1e-4f);
    // Lateral target 4 m away at 6 m/s: reached in 0.667 s, never overshot.
    car->StateTransition(TrafficDriver::kDriving);
    car->m_CurrentLateralOffset = 0.0f;
    car->m_TargetLateralOffset = 4.0f;
    float seconds = 0.0f;
    // The time limit ends the loop if the offset never arrives, so a fault shows as a failed check
    // and not as a hang.
    while (car->m_CurrentLateralOffset < 4.0f && seconds < 2.0f)
    {
        car->m_TargetLateralOffset = 4.0f; // the lane would pull it back to its own offset
        const float before = car->m_CurrentLateralOffset;
        car->Move(zo::Timestep{33});
        // The last step is cut short to land on the target, so only steps that end before it are
        // held to the full 6 x 0.033 = 0.198 m.
        if (car->m_CurrentLateralOffset < 4.0f)
        {
            EXPECT_NEAR(car->m_CurrentLateralOffset - before, 6.0f * 0.033f, 1e-4f);
        }
        seconds += 0.033f;
    }
    EXPECT_FLOAT_EQ(car->m_CurrentLateralOffset, 4.0f);
    // Twenty full steps give 3.96 m and the twenty-first covers the remaining 0.04 m: 21 x 0.033 =
    // 0.693 s, a little over the ideal 0.667 because time is counted in whole steps.
    EXPECT_NEAR(seconds, 0.693f, 0.04f);
}

TEST(TrafficDriverRules, DirectionSpeedsAndOverlap)
{
    // 100 km/h along the player's way, 20 against it, both times the speed scale.
    EXPECT_FLOAT_EQ(TrafficDriver::GetSpeedForDirection(track::TrackCarDirection::Forward, track::TrackCarDirection::Forward),
                    79.0f);
    // The scale is 0.79, so 100 becomes 79 and 20 becomes 15.8. What counts is whether the two
    // directions agree.
    EXPECT_FLOAT_EQ(TrafficDriver::GetSpeedForDirection(track::TrackCarDirection::Reverse, track::TrackCarDirection::Forward),
                    15.8f);
    Circuit circuit;
    ASSERT_TRUE(circuit.Ready());
    const float total = circuit.MainPath()->GetTotalTrackDistance();
    const std::shared_ptr<TrafficDriver>& car = circuit.manager->GetPool()[0];
    car->SetCurrentPath(circuit.MainPath());
    car->SpawnCar(track::TrackSplineCoordinate(5.0f, 1.7f), track::TrackCarDirection::Forward);
    // A distance past the end is taken round the circuit, so total + 5 is the very place where the
    // car stands at 5.
    EXPECT_TRUE(car->IsCollidingWithCar(total + 5.0f, 1.7f, 2.0f));
    // 3 m further along the path is enough to keep the two apart, and so is the 3.4 m between the
    // lanes in the next check, even at the same distance.
    EXPECT_FALSE(car->IsCollidingWithCar(total + 8.0f, 1.7f, 2.0f));
    EXPECT_FALSE(car->IsCollidingWithCar(5.0f, -1.7f, 2.0f));
}

TEST(TrafficLookAhead, ACrashedCarAheadStopsACarWithinItsLookAhead)
{
    // 10 km/h looks 3 x 20 / 3.6 = 16.7 m ahead.
    struct Case
    {
        float gap;
        TrafficDriver::CarState expected;
    };
    // The two gaps lie on either side of the 16.7 m reach, so the same crashed car stops the
    // follower in one case and is ignored in the other.
    const Case cases[] = {{10.0f, TrafficDriver::kStopping}, {20.0f, TrafficDriver::kDriving}};
    for (const Case& c : cases)
    {
        // Each case gets a circuit of its own, so the crashed car of the first cannot affect the
        // second.
        Circuit circuit;
        ASSERT_TRUE(circuit.Ready());
        const auto& pool = circuit.manager->GetPool();
        pool[0]->SetCurrentPath(circuit.MainPath());
        pool[0]->SpawnCar(track::TrackSplineCoordinate(400.0f, 1.7f), track::TrackCarDirection::Forward);
        pool[0]->SetSpeed(10.0f, 12.5f);
        pool[1]->SetCurrentPath(circuit.MainPath());
        pool[1]->SpawnCar(track::TrackSplineCoordinate(400.0f + c.gap, 1.7f), track::TrackCarDirection::Forward);
        // The crash state is set directly, with no contact; the look-ahead is what is tested here,
        // not the collision.
        pool[1]->StateTransition(TrafficDriver::kCrashed);
        circuit.manager->UpdateLookAheadCarCollisions({}, TrafficManager::kPlayerRadius);
        EXPECT_EQ(pool[0]->m_State, c.expected) << c.gap;
    }
}

TEST(TrafficRun, SpawnsAheadKeepLanesAndRepeatWithTheSeed)
{
    // Three minutes of a player driving the circuit at 30 m/s, twice with the same seed.
    auto run = [](std::vector<std::pair<int, float>>& spawns) {
        // The seed is fixed before the circuit is built, so that random draws made during set-up
        // repeat as well as those made while driving.
        Korv::StdC::RandomLinearCongruential::SetClockSeedOverride(1234);
        Circuit circuit;
        if (!circuit.Ready())
            return false;
        // Spawning is switched on by hand for this run; the other tests place their cars
        // themselves.
        circuit.manager->m_SpawningEnabled = true;
        const float total = circuit.MainPath()->GetTotalTrackDistance();
        // Holds each car's state at the end of the previous step. Comparing it with the present
        // state finds spawns and despawns without any callback from the manager.
        std::map<const TrafficDriver*, TrafficDriver::CarState> last;
        // Whether a car has reached its lane's offset since its last spawn. It is cleared on every
        // spawn, because a pooled car comes back as a new one.
        std::map<const TrafficDriver*, bool> settled;
        int settledCars = 0;
        float playerDistance = 10.0f;
        // 5454 steps of 0.99 m make about 5400 m, so the player goes round several times and cars
        // are spawned and removed across the circuit's end as well.
        for (int step = 0; step < int(180.0f / 0.033f); ++step)
        {
            playerDistance = std::fmod(playerDistance + 30.0f * 0.033f, total);
            circuit.PlacePlayer(playerDistance, 0.0f);
            circuit.Step();
            for (const auto& car : circuit.manager->GetPool())
            {
                const TrafficDriver::CarState before = last[car.get()];
                // Measured along the circuit from the player to the car, so that a car spawned
                // beyond the end of the lap still reads as 280 to 320 m ahead.
                const float ahead = circuit.MainPath()->GetAbsoluteDistance(playerDistance, car->GetPathDistance());
                if (car->m_State == TrafficDriver::kDriving && before == TrafficDriver::kPooled)
                {
                    spawns.emplace_back(step, car->GetPathDistance());
                    settled[car.get()] = false;
                    // The metre allowed at both ends is about what the player covers in one step.
                    EXPECT_GE(ahead, 280.0f - 1.0f);
                    EXPECT_LE(ahead, 320.0f + 1.0f);
                    EXPECT_TRUE(car->GetLane()) << "spawned without a lane";
                }
                if (car->m_State == TrafficDriver::kDespawning && before != TrafficDriver::kDespawning)
                {
                    // Cars are given up only beyond 350 m, which lies outside the 320 m spawn
                    // limit, so a car just spawned does not qualify for removal.
                    EXPECT_GT(ahead, 350.0f);
                }
                if ((car->m_State == TrafficDriver::kDriving || car->m_State == TrafficDriver::kStopping) && car->GetLane())
                {
                    // Keeping its lane: once the car has moved over to the lane's offset it stays
                    // on it, lane links followed from node to node.
                    const float lane = car->GetLane()->GetLateralOffset(car->GetPathDistance());
                    // A settled car may lag its lane by one step of sideways movement, 0.198 m, as
                    // the lane's offset can change along the road. Until it has settled the
                    // difference is not judged, since a car may still be moving over.
                    if (settled[car.get()])
                        EXPECT_NEAR(car->GetOffset(), lane, 6.0f * 0.033f + 1e-3f);
                    else if (std::fabs(car->GetOffset() - lane) < 1e-3f)
                        settled[car.get()] = true, ++settledCars;
                }
                // Stored last, because all the checks above need the state from the step before.
                last[car.get()] = car->m_State;
            }
        }
        // The override is global, so it is lifted before the run returns; later tests would
        // otherwise draw from the same seed.
        Korv::StdC::RandomLinearCongruential::ClearClockSeedOverride();
        // Makes sure the lane check was really put to use: if no car ever settled, it would pass
        // without having looked at anything.
        EXPECT_GE(settledCars, 3);
        return true;
    };
    std::vector<std::pair<int, float>> first, second;
    ASSERT_TRUE(run(first));
    ASSERT_TRUE(run(second));
    // Two empty lists would be equal too, so a few spawns are required before the comparison means
    // anything.
    EXPECT_GE(first.size(), 3u);
    // Steps and distances must match exactly, with no tolerance: the same seed has to repeat the
    // same run, not just a similar one.
    EXPECT_EQ(first, second);
}

TEST(TrafficCrash, ARacingCarTurnsATrafficCarDynamicAtItsDrivingSpeed)
{
    Circuit circuit;
    ASSERT_TRUE(circuit.Ready());
    const std::shared_ptr<TrafficDriver>& car = circuit.manager->GetPool()[0];
    car->SetCurrentPath(circuit.MainPath());
    // 72 km/h is 20 m/s, the figure the crash velocity is worked out from below.
    car->SetSpeed(72.0f, 25.0f);
    car->SpawnCar(track::TrackSplineCoordinate(100.0f, 1.7f), track::TrackCarDirection::Forward);
    car->Move(zo::Timestep{33});
    // A kinematic body (the road, another driving traffic car) changes nothing.
    car->OnCollision(circuit.manager->GetPool()[1]->GetRigidBodyComponent());
    EXPECT_EQ(car->m_State, TrafficDriver::kDriving);
    // The player's car is not kinematic, unlike the pooled car tried before it, and that
    // difference decides whether a contact counts as a crash.
    car->OnCollision(circuit.player->GetRigidBodyComponent());
    EXPECT_EQ(car->m_State, TrafficDriver::kCrashed);
    const auto& body = car->GetRigidBodyComponent();
    // From here the physics moves the car, no longer the driver's path, and the wider mask lets it
    // meet more collision groups than while driving.
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_EQ(body->GetCollisionMask(), 63);
    // The body starts with nine tenths of the driving speed, 0.9 x 20 = 18 m/s, so the car does
    // not stop dead when physics takes over. Only the size of the velocity is checked, not its
    // direction.
    EXPECT_NEAR(length(body->GetLinearVelocity()), 0.9f * 20.0f, 1e-3f);
}

} // namespace
} // namespace velmor::traffic::test
