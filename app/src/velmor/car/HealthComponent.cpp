/*
 * Turns the collision events of the car it sits on into lost health. An enter event is sorted by
 * the other body's collision group, its strength is looked up in the matching damage table, and
 * what survives the checks for ramming, power-ups and AI protection goes through ApplyDamage to
 * Damage. Stay events cost no health; for AI cars they keep the driver contact timer at zero, and
 * that timer decides whether traffic or a wall may finish the car off. Update has to run each step
 * for both timers to advance. In multiplayer the health also travels through ScoringState, and a
 * received value is taken over without the checks made for local hits.
 */
#include "velmor/car/HealthComponent.h"

#include "general/components/EventsComponent.h"
#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Cheats.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace car {

using Vectormath::Aos::Vector3;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

namespace {

// A body counts when it has no actor or its actor is enabled; then its group decides.
int CountingGroup(const physics::CollisionInfo& info)
{
    // -1 equals none of the group constants, so a contact without another body ends in the default
    // case and is ignored.
    if (!info.other)
        return -1;
    return info.other->GetEffectiveCollisionGroup();
}

} // namespace

// The contact timer starts at the limit itself. The later test is a strict "less than", so a new
// AI car counts as not recently touched and has its protection from the first step.
HealthComponent::HealthComponent()
    : m_TimeSinceDriverContact(debug::Tweaks::GetInstance()->AIAfterCollisionDamageTimer)
{
}

HealthComponent::~HealthComponent() = default;

void HealthComponent::OnAddedToActor(zo::componentsold::Actor& actor)
{
    Component::OnAddedToActor(actor);
    // A car already in the scene will not announce its arrival again: listen now, or rams
    // and crashes never reach this health.
    if (actor.GetScene())
        ListenToCollisions();
}

// A car without an EventsComponent is accepted silently: its health then changes only through
// direct calls and peer updates.
void HealthComponent::ListenToCollisions()
{
    component_ptr<general::components::EventsComponent> events(
        GetOwner()->GetComponent(general::components::EventsComponent::Type()));
    if (events)
        events->RegisterEvent(this);
}

void HealthComponent::OnRemovedFromActor()
{
    // Taken off a living car: its events must not reach this component any more.
    component_ptr<general::components::EventsComponent> events(
        GetOwner()->GetComponent(general::components::EventsComponent::Type()));
    if (events)
        events->UnregisterEvent(this);
    Component::OnRemovedFromActor();
}

ZO_COMPONENT_TYPE(HealthComponent, Component, {});

void HealthComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    Component::OnActorAddedToScene(scene);
    ListenToCollisions();
}

// Each threshold belongs to the step above it. With strengths 5, 10 and 20, a hit of 4.9 costs
// nothing, 5 costs MinDamage, 10 costs MidDamage and 20 or more costs MaxDamage. The tests run
// upwards, so the strengths must be in ascending order.
float HealthComponent::LookUpDamage(const DamageAmountCollection& table, float strength)
{
    if (strength < table.MinStrength)
        return 0.0f;
    if (strength < table.MidStrength)
        return table.MinDamage;
    if (strength < table.MaxStrength)
        return table.MidDamage;
    return table.MaxDamage;
}

// With a half length of 2 the side zone reaches 1.8 either way: a hit at 1.5 is a side hit, 1.9 a
// front hit and -1.9 a back hit.
float HealthComponent::HitPositionScale(float forward, float halfLength)
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    if (std::abs(forward) < 0.9f * halfLength)
        return tweaks->DamageSideScale;
    return forward > 0.0f ? tweaks->DamageFrontScale : tweaks->DamageBackScale;
}

// The last damage keeps the full amount even when less health was left: 30 taken from 10 leaves 0
// health and a last damage of 30.
void HealthComponent::Damage(float amount)
{
    m_Health = std::max(m_Health - amount, 0.0f);
    m_TimeSinceDamage = 0.0f;
    m_LastDamage = amount;
}

void HealthComponent::ApplyDamage(float amount, const physics::CollisionInfo& info, bool force)
{
    // The force flag overrides only the collision damage switch. A wrecked or invulnerable car is
    // left alone even when forced.
    if (m_Health <= 0.0f || m_Invulnerable || !(m_CollisionDamageEnabled || force))
        return;
    const debug::Cheats* cheats = debug::Cheats::GetInstance();
    if (cheats && (m_PlayerCar ? cheats->InvulnerabilityPlayer : cheats->InvulnerabilityOpponents))
        return;
    Damage(amount);
    // Stored only once the damage has gone through, so a refused hit leaves the previous collision
    // in place.
    m_LastCollision = info;
}

// For damage that has no collision behind it: the cheats are not consulted and the last collision
// stays as it was.
void HealthComponent::ApplyDamage(float amount, bool force)
{
    if (m_Health <= 0.0f || m_Invulnerable || !(m_CollisionDamageEnabled || force))
        return;
    Damage(amount);
}

void HealthComponent::Update(const zo::Timestep& step)
{
    const float dt = static_cast<float>(step.m_Milliseconds) / 1000.0f;
    m_TimeSinceDamage += dt;
    // Only AI cars use the contact timer, so a player's car leaves it at its starting value.
    if (!m_PlayerCar)
        m_TimeSinceDriverContact += dt;
}

void HealthComponent::PrepareUpdate(multiplayer::ScoringState& state) const
{
    state.health = m_Health;
}

void HealthComponent::ApplyUpdate(const multiplayer::ScoringState& state)
{
    // A peer repeating the same health must not restart the damage timer, hence the early return.
    // A drop from 80 to 65 records a last damage of 15.
    if (state.health == m_Health)
        return;
    m_LastDamage = m_Health - state.health;
    m_TimeSinceDamage = 0.0f;
    m_Health = state.health;
}

// The result is true only when an enter event counted as a hit. Stay events just refresh the timer
// and report false.
bool HealthComponent::OnEvent(const zo::Event& event)
{
    if (event.GetId() == physics::OnCollisionEnterEvent::kId)
        if (auto* enter = dynamic_cast<const physics::OnCollisionEnterEvent*>(&event))
            return OnDriverCollisionEnter(enter->info);
    if (event.GetId() == physics::OnCollisionStayEvent::kId)
        if (auto* stay = dynamic_cast<const physics::OnCollisionStayEvent*>(&event))
            OnDriverCollisionStay(stay->info);
    return false;
}

bool HealthComponent::OnDriverCollisionEnter(const physics::CollisionInfo& info)
{
    switch (CountingGroup(info))
    {
    case kCarGroup: return CollideDriverEnter(info);
    case kTrafficGroup:
    // Both traffic groups share one table. The group is passed along because recorded traffic is
    // exempt from the rule that spares AI cars.
    case kRecordTrafficGroup: return CollideEnvironmentEnter(info, m_TrafficDamage, CountingGroup(info));
    case kWallGroup: return CollideEnvironmentEnter(info, m_WallDamage, kWallGroup);
    default: return false;
    }
}

void HealthComponent::OnDriverCollisionStay(const physics::CollisionInfo& info)
{
    // Repeated for as long as the cars touch, so the grace time is counted from the end of the
    // contact and not from its first moment.
    if (CountingGroup(info) == kCarGroup && !m_PlayerCar)
        m_TimeSinceDriverContact = 0.0f;
}

bool HealthComponent::CollideDriverEnter(const physics::CollisionInfo& info)
{
    if (!m_CarDamage || !info.body || !info.other)
        return false;
    // The car closing faster along the normal is the one ramming: it takes nothing.
    const float mine = dot(info.body->GetLinearVelocity(), info.normal);
    // Both speeds are measured along the same normal and compared without sign. At 20 against 5
    // this car is the rammer and goes unharmed; at 12 against -12 neither is faster, so this car
    // does take damage.
    const float theirs = dot(info.other->GetLinearVelocity(), info.normal);
    if (std::abs(mine) > std::abs(theirs))
        return false;
    float damage = LookUpDamage(*m_CarDamage, info.relativeNormalVelocity);
    if (damage <= 0.0f)
        return false;
    const general::math::BoundingBox& box = info.body->GetCCDBoundingBox();
    const Vector3 centre = info.body->GetPosition() + box.centre;
    // The car's nose points along its negative Z axis, so the negated third column is forward, and
    // the Z half extent below is the half length.
    const Vector3 forward = -info.body->GetTransform().getCol2().getXYZ();
    damage *= HitPositionScale(dot(info.position - centre, forward), box.halfExtents.getZ());
    // Forced, so rams by other cars hurt even while m_CollisionDamageEnabled is off. Hits on
    // traffic and walls pass false and obey that switch.
    ApplyDamage(damage, info, true);
    if (!m_PlayerCar)
        m_TimeSinceDriverContact = 0.0f;
    return true;
}

bool HealthComponent::CollideEnvironmentEnter(const physics::CollisionInfo& info, const DamageAmountCollection* table,
                                              int group)
{
    if (!table)
        return false;
    const float damage = LookUpDamage(*table, info.relativeNormalVelocity);
    component_ptr<RaycastCarComponent> car(GetOwner()->GetComponent(RaycastCarComponent::Type()));
    const std::shared_ptr<RaycastDriver> driver = car ? car->GetDriver() : nullptr;
    // A car whose driver is gone has no power-ups to protect or expose it: plain damage.
    if (driver && driver->GetPowerUpManager() &&
        driver->GetPowerUpManager()->IsPowerUpActive(powerups::PowerUpID::Overdrive))
        return false;
    // Only a hit that would finish an AI car is questioned. At 20 health a hit of 15 goes on as
    // usual, while one of 25 is dropped whole, not reduced, unless recorded traffic dealt it, an
    // EMP has struck the car or a driver's car touched it recently.
    if (!m_PlayerCar && damage >= m_Health)
    {
        const bool empStruck = driver && driver->IsAffectedByPowerUp(powerups::PowerUpID::EMP);
        const bool recentContact =
            m_TimeSinceDriverContact < debug::Tweaks::GetInstance()->AIAfterCollisionDamageTimer;
        if (group != kRecordTrafficGroup && !empStruck && !recentContact)
            return false;
    }
    if (damage <= 0.0f)
        return false;
    ApplyDamage(damage, info, false);
    return true;
}

} // namespace car
} // namespace velmor
