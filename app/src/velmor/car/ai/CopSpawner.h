#pragma once
// Keeps one AI police car in play near one racer: puts it on the track 60 m from the racer at
// the start and after a wreck, brings it back 60 m behind the racer when it has fallen too far
// behind, and takes it out of play after its crash sequence once it is out of sight. The chase
// modes own one, call UpdateCop every update and drive its transitions from their crash
// cinematics.
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"

#include <functional>
#include <memory>

namespace velmor {
namespace car {

class CopSpawner
{
public:
    enum State
    {
        OutOfPlay = 0,
        Repositioning = 1, // only during a spawn
        Chasing = 2,
        Crashed = 3,
        RespawnPending = 4,
    };
    // Metres along the main path from the racer; squared metres beyond which a wreck is out of
    // sight; seconds before a respawn.
    static constexpr float kSpawnOffset = 60.0f;
    static constexpr float kOutOfSightSquared = 90000.0f;
    static constexpr float kCrashRespawnDelay = 5.0f;
    static constexpr float kEnableRespawnDelay = 3.0f;

    CopSpawner(const std::shared_ptr<RaycastDriver>& policeDriver, std::function<void()> wrecked,
               std::function<void()> respawned, bool reversed);

    void UpdateCop(const zo::Timestep& step, const RaycastDriver& racer);
    // On the main path: police minus racer, positive when the police car is further along.
    float CalculatedSplineDistanceBetweenCopRacer(const RaycastDriver& racer) const;
    // A distance on the racer's current path.
    float CalculateCopSpawnSplineDistance(const RaycastDriver& racer) const;
    void SpawnCop(const RaycastDriver& racer);

    void OnStartCopCrashCinematic() {}
    void OnEndCopCrashCinematic();
    void DisableCop();
    void EnableCop();

    int GetState() const { return m_State; }
    float GetRespawnDelay() const { return m_RespawnDelay; }

private:
    int m_State = OutOfPlay;
    std::shared_ptr<RaycastDriver> m_Police;
    float m_RespawnDelay = 0.0f; // seconds
    zo::componentsold::component_ptr<HealthComponent> m_Health;
    std::function<void()> m_Wrecked;
    std::function<void()> m_Respawned;
    bool m_Reversed;
};

} // namespace car
} // namespace velmor
