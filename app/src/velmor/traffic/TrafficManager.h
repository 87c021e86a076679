#pragma once
// The civilian traffic of one race: a pool of traffic cars, one per traffic prefab, of which
// at most a set number drive at once. It spawns pooled cars 280-320 m ahead of the player,
// takes cars that fell too far away back into the pool, makes cars stop behind stopped or
// crashed cars, the player and the active roadblock, and moves every driving car once per physics step.
// Random choices draw from one generator seeded from the clock seed, so a fixed clock seed
// (tests, replays) repeats the traffic exactly.
//
// Held by shared pointer by the race scene; built on the event loader's thread, main thread
// (inside the physics step) after.

#include "KorvStdC/Random.h"
#include "velmor/car/CarForward.h"
#include "velmor/physics/PhysicsForward.h"
#include "velmor/track/TrackCarDirection.h"
#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackSplineCoordinate.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <cstdint>
#include <memory>

namespace zo {
namespace m3g {
class ObjectCache;
}
} // namespace zo

namespace velmor {
namespace traffic {

class TrafficDriver;

class TrafficManager
{
public:
    using CarDirection = track::TrackCarDirection::CarDirection;
    using DriverList = korvstl::vector<std::shared_ptr<TrafficDriver>>;

    // The seven traffic prefabs, in pool order.
    static const char16_t* const kPrefabs[7];
    // A car's look-ahead time, seconds; how close to the player's line a car stops, metres.
    static constexpr float kSecondsToLookAhead = 3.0f;
    static constexpr float kPlayerRadius = 1.5f;
    static constexpr int kSpawnTries = 10;
    // Road kept clear around an active roadblock, metres along the path.
    static constexpr float kRoadblockClearance = 20.0f;

    // Builds the pool from the prefabs through the cache; a prefab that does not load is left
    // out (logged), so the pool may hold fewer than seven cars.
    TrafficManager(const zo::componentsold::component_ptr<track::TrackComponent>& track,
                   const std::shared_ptr<track::TrackScene>& scene, physics::PhysicsWorld& world,
                   zo::m3g::ObjectCache& cache, int32_t maximumCars, float minimumSpawnDelay, float maximumSpawnDelay);
    ~TrafficManager();

    // One pooled car: its prefab's root actor in the scene and the world, a driver with its
    // controller, the car disabled and kinematic. Empty when the prefab does not load.
    std::shared_ptr<TrafficDriver> CreateNewTrafficCarFromPrefab(const std::shared_ptr<track::TrackScene>& scene,
                                                                 physics::PhysicsWorld& world,
                                                                 zo::m3g::ObjectCache& cache,
                                                                 const zo::String& prefabName);

    // One physics step of traffic, before the cars' integration; player may be empty.
    void Update(const zo::Timestep& step, const std::shared_ptr<car::Driver>& player);
    track::TrackSplineCoordinate GetRandomSpawnPoint(CarDirection car, CarDirection player, float playerMainPathDistance);
    bool IsValidSpawnPosition(const std::shared_ptr<TrafficDriver>& car, const track::TrackSplineCoordinate& point) const;
    void UpdateLookAheadCarCollisions(const zo::componentsold::component_ptr<track::TrackPositionComponent>& player,
                                      float playerRadius);
    void SetTrafficEnabled(bool enabled);
    // Every car within kRoadblockClearance of a path distance moves that far on: out of a
    // roadblock coming into play there.
    void MoveCarsAwayFrom(float distance);

    const DriverList& GetPool() const { return m_Pool; }

    // Written directly by the race component: while false nothing spawns, despawns or stops.
    bool m_SpawningEnabled = false;

private:
    void RestartSpawnTimer();

    DriverList m_Pool;
    korvstl::vector<float> m_SpawnLateralOffsets;
    zo::componentsold::component_ptr<track::PathComponent> m_CurrentPath;
    zo::componentsold::component_ptr<track::TrackComponent> m_Track;
    int32_t m_MaximumCars;
    float m_MinimumSpawnDelay;
    float m_MaximumSpawnDelay;
    float m_SpawnTimer = 0.0f;
    Korv::StdC::RandomLinearCongruential m_Random;
    DriverList m_Gathered; // reused by every spawn
};

} // namespace traffic
} // namespace velmor
