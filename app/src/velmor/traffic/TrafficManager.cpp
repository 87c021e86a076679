/*
 * Keeps a pool of traffic cars around the player and runs them one physics step at a time. The
 * constructor loads the pool once; after that, cars pass through TrafficDriver states, from pooled
 * to driving, stopping, crashed or despawning, and are reused. Update works in a fixed order:
 * recycle, despawn by distance, spawn, look ahead, then move, so that the cars move by the states
 * just chosen. Spawn points are distances on the player's path, m_CurrentPath, while nearness to
 * the player is measured on the main path. Adding or reordering draws from m_Random changes the
 * traffic a given seed yields.
 */
#include "velmor/traffic/TrafficManager.h"

#include "velmor/car/CarLoader.h"
#include "velmor/car/Driver.h"
#include "velmor/car/LightsComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/EnvironmentVariantComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/TrackScene.h"
#include "velmor/traffic/Log.h"
#include "velmor/traffic/TrafficDriver.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/Timer.h"

#include <cmath>

namespace velmor {
namespace traffic {

using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

// The constructor loops over the full seven entries, so a shorter list would leave null pointers
// at the end that it still tries to load. The order also decides which car a random pick lands on.
const char16_t* const TrafficManager::kPrefabs[7] = {
    u"/published/cars/traffic/traffic_hatch.prefabs.sb", u"/published/cars/traffic/traffic_sedan.prefabs.sb",
    u"/published/cars/traffic/traffic_suv.prefabs.sb",   u"/published/cars/traffic/traffic_truck.prefabs.sb",
    u"/published/cars/traffic/traffic_van.prefabs.sb",   u"/published/cars/traffic/traffic_wagon.prefabs.sb",
    u"/published/cars/traffic/traffic_taxi.prefabs.sb"};

namespace {

// The first active roadblock's track distance, when there is one.
bool ActiveRoadblock(float& distance)
{
    return track::SpecialObjectManager::Get().GetFirstRoadBlockDistance(distance);
}

// A crashed car still takes one of the m_MaximumCars places and still gets Move; pooled and
// despawning cars do neither.
bool IsOnRoad(TrafficDriver::CarState state)
{
    return state == TrafficDriver::kDriving || state == TrafficDriver::kStopping || state == TrafficDriver::kCrashed;
}

} // namespace

// m_SpawnTimer starts at zero, so the first car can come without a delay. m_Track must be set in
// the initializer list, because the body already hands it to the drivers.
TrafficManager::TrafficManager(const component_ptr<track::TrackComponent>& track,
                               const std::shared_ptr<track::TrackScene>& scene, physics::PhysicsWorld& world,
                               zo::m3g::ObjectCache& cache, int32_t maximumCars, float minimumSpawnDelay,
                               float maximumSpawnDelay)
    : m_Track(track), m_MaximumCars(maximumCars), m_MinimumSpawnDelay(minimumSpawnDelay),
      m_MaximumSpawnDelay(maximumSpawnDelay), m_Random(Korv::StdC::RandomLinearCongruential::kSeedFromClock)
{
    for (const char16_t* prefab : kPrefabs)
        if (std::shared_ptr<TrafficDriver> car = CreateNewTrafficCarFromPrefab(scene, world, cache, prefab))
            m_Pool.push_back(car);
    // The offset of a Forward car from the path's line; GetRandomSpawnPoint negates it for
    // Reverse, so the two directions spawn 3.4 m apart. The list must not be empty, as a random
    // index into it is drawn.
    m_SpawnLateralOffsets.push_back(1.7f);
    // A spawn cannot gather more cars than the pool holds, so this one reservation spares Update
    // from growing the list during a physics step.
    m_Gathered.reserve(m_Pool.size());
}

TrafficManager::~TrafficManager() = default;

std::shared_ptr<TrafficDriver>
TrafficManager::CreateNewTrafficCarFromPrefab(const std::shared_ptr<track::TrackScene>& scene,
                                              physics::PhysicsWorld& world, zo::m3g::ObjectCache& cache,
                                              const zo::String& prefabName)
{
    const std::shared_ptr<Actor> actor = car::CarLoader().LoadPrefab(prefabName, cache, zo::Color::WHITE);
    // A prefab lacking either component is turned away here, before it joins the scene or the
    // world, since the driver is later asked for its body and its place on the track.
    if (!actor || !actor->GetComponent(physics::RigidBodyComponent::Type()) ||
        !actor->GetComponent(track::TrackPositionComponent::Type()))
    {
        if (error.enabled)
            error.stream << zo::StringToStdString(prefabName)
                         << ": the traffic car did not load (or has no rigid body or track position); left out\n";
        return {};
    }
    if (scene && scene->GetScene())
        scene->GetScene()->AddRootActor(actor);
    world.OnActorAddedToScene(*actor);
    if (const component_ptr<car::LightsComponent> lights{actor->GetComponent(car::LightsComponent::Type())})
    {
        // With no scene or no environment variant the lights are off.
        const auto* variant = scene ? scene->GetEnvironmentVariant().get() : nullptr;
        lights->EnableLights(variant && variant->enableTrafficCarLights);
    }
    // The controller is built from the driver, so the driver has to exist first. The actor goes in
    // before the driver is asked for the rigid body that is made kinematic.
    auto driver = std::make_shared<TrafficDriver>();
    driver->SetSecondsToLookAhead(kSecondsToLookAhead);
    driver->SetVehicleActor(actor);
    driver->SetController(std::make_shared<TrafficController>(driver));
    driver->SetTrackComponent(m_Track);
    driver->GetRigidBodyComponent()->EnableKinematic();
    actor->SetEnabled(false);
    return driver;
}

void TrafficManager::RestartSpawnTimer()
{
    m_SpawnTimer =
        m_MinimumSpawnDelay + (m_MaximumSpawnDelay - m_MinimumSpawnDelay) * static_cast<float>(m_Random.RandomDoubleUniform());
}

void TrafficManager::Update(const zo::Timestep& step, const std::shared_ptr<car::Driver>& player)
{
    // The clamp matters to the spawn test below, which compares with exactly zero: 0.02 s left and
    // a 33 ms step give 0, not -0.013. The timer also runs down while spawning is off.
    m_SpawnTimer = std::max(0.0f, m_SpawnTimer - static_cast<float>(step.m_Milliseconds) * 0.001f);
    // A car marked kDespawning later in this method is pooled here on the next step, so it sits
    // out the rest of the step in which it was marked. Disabled cars keep their state.
    for (const auto& car : m_Pool)
        if (car->IsEnabled() && car->m_State == TrafficDriver::kDespawning)
            car->StateTransition(TrafficDriver::kPooled);

    const component_ptr<track::TrackPositionComponent> position =
        player ? player->GetTrackPositionComponent() : component_ptr<track::TrackPositionComponent>();
    // Without a path there is nothing to spawn on or measure along, so the block below is skipped
    // and the cars go on in the states they have.
    const bool onTrack = position && position->track && position->GetTrackPiece() && position->GetPath();
    if (m_SpawningEnabled && onTrack)
    {
        m_CurrentPath = position->GetPath();
        const float d = position->GetMainPathDistance();
        const CarDirection direction = position->GetDirection();
        const track::PathComponent* main = m_CurrentPath->GetMainPath();
        const float respawn = debug::Tweaks::GetInstance()->TrafficRespawnDistance;

        int32_t count = 0;
        bool anyForward = false;
        for (const auto& car : m_Pool)
        {
            if (!car->IsEnabled() || !IsOnRoad(car->m_State))
                continue;
            // A car may be on another path than the player, so its distance is mapped onto the
            // main path before the two are compared. A car without a path has its own distance
            // used as it is.
            const auto& path = car->GetCurrentPath();
            const float carDistance = path ? path->MapCurrentPathToMainPath(car->GetPathDistance()) : car->GetPathDistance();
            // Without a main path no car is despawned for its distance.
            if (main && main->GetAbsoluteDistance(d, carDistance) > respawn)
            {
                // The restarted timer holds back a replacement: with a minimum delay above zero,
                // the spawn block below cannot run in this step.
                car->StateTransition(TrafficDriver::kDespawning);
                RestartSpawnTimer();
            }
            // Tested again because the transition above may just have taken the car off the road,
            // which frees its place in the count at once.
            if (car->IsEnabled() && IsOnRoad(car->m_State))
            {
                ++count;
                anyForward = anyForward || car->m_Direction == track::TrackCarDirection::Forward;
            }
        }

        if (count < m_MaximumCars && m_SpawnTimer == 0.0f)
        {
            m_Gathered.clear();
            for (const auto& car : m_Pool)
                if (car->IsEnabled() && car->m_State == TrafficDriver::kPooled)
                    m_Gathered.push_back(car);
            // The draw needs a limit above zero, so an empty list has to be caught first.
            if (!m_Gathered.empty())
            {
                const std::shared_ptr<TrafficDriver> car =
                    m_Gathered[m_Random.RandomUint32Uniform(static_cast<uint32_t>(m_Gathered.size()))];
                // While one car drives along the track, every new one comes against it.
                CarDirection carDirection = track::TrackCarDirection::Reverse;
                // With other cars on the road but none going Forward, the new one goes Forward; on
                // an empty road a coin toss decides. If the toss gives Reverse, the second car
                // goes Forward and the third Reverse again.
                if (!anyForward)
                {
                    if (count > 0)
                        carDirection = track::TrackCarDirection::Forward;
                    else
                        carDirection = m_Random.RandomUint32Uniform(2) == 1 ? track::TrackCarDirection::Reverse
                                                                            : track::TrackCarDirection::Forward;
                }
                // The spawn point's distance is along m_CurrentPath, so the car has to be put on
                // that path before it is placed.
                car->SetCurrentPath(m_CurrentPath);
                // If no try finds a free point, the timer stays at zero and the next step tries
                // again with a new pick of car.
                for (int i = 0; i < kSpawnTries; ++i)
                {
                    const track::TrackSplineCoordinate point = GetRandomSpawnPoint(carDirection, direction, d);
                    if (!IsValidSpawnPosition(car, point))
                        continue;
                    car->SetSpeed(TrafficDriver::GetSpeedForDirection(carDirection, direction), 25.0f);
                    car->SpawnCar(point, carDirection);
                    RestartSpawnTimer();
                    break;
                }
            }
            m_Gathered.clear();
        }
        for (const auto& car : m_Pool)
            car->m_PlayerDirection = direction;
        // Run after the spawn, so a new car has looked at the road ahead before its first Move
        // below.
        UpdateLookAheadCarCollisions(position, kPlayerRadius);
    }

    // Outside the block above, so cars keep moving while spawning is off or the player is off the
    // track.
    for (const auto& car : m_Pool)
        if (car->IsEnabled() && IsOnRoad(car->m_State))
            car->Move(step);
}

// Distance on the main path falls ahead of a Reverse player, so the offset is negated to stay in
// front. With limits of 280 and 320 and a draw of 0.5, a Forward player at 1000 gets a point at
// 1300, a Reverse one at 700.
track::TrackSplineCoordinate TrafficManager::GetRandomSpawnPoint(CarDirection car, CarDirection player,
                                                                 float playerMainPathDistance)
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const double minimum = tweaks->TrafficSpawnDistanceMinimum;
    const double maximum = tweaks->TrafficSpawnDistanceMaximum;
    float offset = static_cast<float>(minimum + m_Random.RandomDoubleUniform() * (maximum - minimum));
    if (player == track::TrackCarDirection::Reverse)
        offset = -offset;
    float lateral = m_SpawnLateralOffsets[m_Random.RandomUint32Uniform(static_cast<uint32_t>(m_SpawnLateralOffsets.size()))];
    if (car == track::TrackCarDirection::Reverse)
        lateral = -lateral;
    float x = playerMainPathDistance + offset;
    // Without a path there is neither a lap length nor a mapping, so the distance goes out
    // unwrapped.
    if (!m_CurrentPath)
        return track::TrackSplineCoordinate(x, lateral);
    // One correction is enough while the offset is shorter than the lap. On a 4000 m lap, 3900 +
    // 300 becomes 200 and 100 - 300 becomes 3800.
    const float total = m_CurrentPath->GetTotalTrackDistance();
    if (x > total)
        x -= total;
    else if (x < 0.0f)
        x += total;
    return track::TrackSplineCoordinate(m_CurrentPath->MapMainPathToCurrentPath(x), lateral);
}

// The pool is not filtered by state here, so whether a pooled car can block a point is up to
// IsCollidingWithCar. A point exactly kRoadblockClearance from the roadblock passes.
bool TrafficManager::IsValidSpawnPosition(const std::shared_ptr<TrafficDriver>& car,
                                          const track::TrackSplineCoordinate& point) const
{
    for (const auto& other : m_Pool)
        if (other != car && other->IsCollidingWithCar(point.distance, point.lateralOffset, car->GetRadius()))
            return false;
    float roadblock = 0.0f;
    return !(ActiveRoadblock(roadblock) && std::fabs(point.distance - roadblock) < kRoadblockClearance);
}

// Decides afresh on each call whether a car must stop, so a stopped car drives on once no cause is
// left; crashed cars are skipped and thus not set driving again. Transitions take effect at once
// in pool order: a car that starts stopping can block a later one in this pass, but an earlier one
// not before the next. StateTransition is often asked for the state a car already has.
void TrafficManager::UpdateLookAheadCarCollisions(const component_ptr<track::TrackPositionComponent>& player,
                                                  float playerRadius)
{
    float roadblock = 0.0f;
    const bool hasRoadblock = ActiveRoadblock(roadblock);
    for (const auto& a : m_Pool)
    {
        if (a->m_State != TrafficDriver::kDriving && a->m_State != TrafficDriver::kStopping)
            continue;
        // Turns km/h into metres covered in the look-ahead time: 72 km/h over 3 s gives 60 m. The
        // floor of 20 km/h leaves a standing car about 16.7 m; with a reach of zero it would see
        // nothing ahead and set off again.
        const float look =
            static_cast<float>(a->m_SecondsToLookAhead * std::max(a->m_CurrentSpeed, 20.0f) / 3.6);
        const float dA = a->GetPathDistance();
        // Makes a positive gap mean ahead: for a Reverse car at 500, a car at 480 gives (480 -
        // 500) * -1 = 20.
        const float sign = a->m_Direction == track::TrackCarDirection::Reverse ? -1.0f : 1.0f;
        bool blocked = false;
        for (const auto& b : m_Pool)
        {
            // A car that is simply driving is no reason to stop. Stopping cars do count, and that
            // is how a queue forms behind the first one.
            if (b == a || (b->m_State != TrafficDriver::kStopping && b->m_State != TrafficDriver::kCrashed))
                continue;
            const float gap = (b->GetPathDistance() - dA) * sign;
            // Cars at offsets 1.7 and -1.7 are 3.4 m apart, so they pass each other unless their
            // radii add up to more than that.
            if (gap > 0.0f && gap < look && std::fabs(b->GetOffset() - a->GetOffset()) < b->GetRadius() + a->GetRadius())
            {
                a->StateTransition(TrafficDriver::kStopping);
                blocked = true;
            }
        }
        if (player)
        {
            // The player blocks at any speed, unlike other traffic, which has to be stopping or
            // crashed.
            const float gap = (player->GetLocalPathDistance() - dA) * sign;
            if (gap > 0.0f && gap < look && std::fabs(player->GetSplineOffset() - a->GetOffset()) < a->GetRadius() + playerRadius)
            {
                a->StateTransition(TrafficDriver::kStopping);
                blocked = true;
            }
        }
        // The roadblock counts on both sides and across the whole road, whatever way the car
        // faces. Testing it first keeps a car with a clear view from being set driving inside the
        // cleared stretch.
        if (hasRoadblock && std::fabs(dA - roadblock) < kRoadblockClearance)
            a->StateTransition(TrafficDriver::kStopping);
        else if (!blocked)
            a->StateTransition(TrafficDriver::kDriving);
    }
}

void TrafficManager::MoveCarsAwayFrom(float distance)
{
    for (const auto& car : m_Pool)
        if (std::fabs(car->GetPathDistance() - distance) < kRoadblockClearance)
            car->MoveAlongSpline(kRoadblockClearance);
}

// Switching on also clears the road: cars left in another state are marked kDespawning, and the
// next Update pools them. With the timer at zero, that same Update can already spawn a car.
void TrafficManager::SetTrafficEnabled(bool enabled)
{
    for (const auto& car : m_Pool)
    {
        car->SetEnabled(enabled);
        if (enabled && car->m_State != TrafficDriver::kPooled)
            car->StateTransition(TrafficDriver::kDespawning);
    }
    m_SpawnTimer = 0.0f;
}

} // namespace traffic
} // namespace velmor
