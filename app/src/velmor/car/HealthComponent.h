#pragma once
// A car's health, worn down by collisions. It hears its own car's collision events, decides
// whether a hit hurts, looks the damage up in one of three tables (other drivers' cars,
// traffic, walls), scales hits by other cars by where they land, and takes the damage off.
// A car at 0 health counts as wrecked or busted for the event modes. AI cars are not wrecked
// by traffic or a wall alone unless a driver's car touched them within the last moments.
//
// Made at run time by the event modes (records name it but give no keys). Main thread.

#include "velmor/car/DamageAmountCollection.h"
#include "velmor/physics/CollisionInfo.h"
#include "zo/componentsold/Component.h"
#include "zo/Forward.h"
#include "zo/IEventListener.h"

namespace velmor {
namespace multiplayer {
struct ScoringState;
}
namespace car {

class HealthComponent : public zo::componentsold::Component, public zo::IEventListener
{
public:
    static constexpr int kCarGroup = 2;
    static constexpr int kTrafficGroup = 4;
    static constexpr int kWallGroup = 16;
    static constexpr int kRecordTrafficGroup = 32;

    HealthComponent();
    ~HealthComponent() override;

    ZO_COMPONENT(HealthComponent);
    // Listens to the car's collision events: from when the car enters the scene, or at once
    // when it is given to a car already racing.
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    void OnAddedToActor(zo::componentsold::Actor& actor) override;
    void OnRemovedFromActor() override;
    bool OnEvent(const zo::Event& event) override;

    void SetMaxHealth(float health) { m_MaxHealth = m_Health = health; }
    float GetMaxHealth() const { return m_MaxHealth; }
    float GetHealth() const { return m_Health; }
    void SetHealth(float health) { m_Health = health; }
    float GetLastDamage() const { return m_LastDamage; }
    float GetTimeSinceDamage() const { return m_TimeSinceDamage; }
    // Full health, no damage remembered (a respawned car).
    void Restore()
    {
        m_Health = m_MaxHealth;
        m_LastDamage = 0.0f;
        m_TimeSinceDamage = 1000000.0f;
    }
    const physics::CollisionInfo& GetLastCollision() const { return m_LastCollision; }

    // Health never drops below 0; nothing happens at 0, for an invulnerable car, or (unless
    // forced) with collision damage off. The one with collision information also honours the
    // invulnerability cheats and keeps the collision.
    void ApplyDamage(float amount, const physics::CollisionInfo& info, bool force);
    void ApplyDamage(float amount, bool force);
    // Per race step, from the event mode.
    void Update(const zo::Timestep& step);

    void PrepareUpdate(multiplayer::ScoringState& state) const;
    // A different health from the peer counts as damage taken now.
    void ApplyUpdate(const multiplayer::ScoringState& state);

    // Below min strength nothing, then the damage of the step the strength reached.
    static float LookUpDamage(const DamageAmountCollection& table, float strength);
    // The scale of a hit at forward distance f from the box centre: side within 0.9 of the
    // half length, else front (ahead) or back.
    static float HitPositionScale(float forward, float halfLength);

    // Set by the event modes.
    const DamageAmountCollection* m_CarDamage = nullptr;
    const DamageAmountCollection* m_TrafficDamage = nullptr;
    const DamageAmountCollection* m_WallDamage = nullptr;
    bool m_CollisionDamageEnabled = true;
    bool m_Invulnerable = false;
    bool m_PlayerCar = false;

private:
    void ListenToCollisions();
    bool OnDriverCollisionEnter(const physics::CollisionInfo& info);
    void OnDriverCollisionStay(const physics::CollisionInfo& info);
    bool CollideDriverEnter(const physics::CollisionInfo& info);
    bool CollideEnvironmentEnter(const physics::CollisionInfo& info, const DamageAmountCollection* table, int group);
    void Damage(float amount);

    physics::CollisionInfo m_LastCollision;
    float m_Health = 0.0f;
    float m_MaxHealth = 0.0f;
    float m_LastDamage = 0.0f;
    float m_TimeSinceDamage = 1000000.0f; // seconds
    float m_TimeSinceDriverContact;       // seconds
};

} // namespace car
} // namespace velmor
