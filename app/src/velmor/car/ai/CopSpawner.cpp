/*
 * Steps one police car through the states of CopSpawner::State around a racer. UpdateCop advances
 * the state on its own for the timed spawn, the parking of a wreck and the return of a straggler,
 * while EnableCop, OnEndCopCrashCinematic and DisableCop are moves the owner makes from outside.
 * Both kinds of spawn go through SpawnCop, which reads m_State to tell a new arrival from a return
 * and then sets it to Chasing, so the state must be right before the call. OutOfPlay has no case
 * in UpdateCop, so the car stays there until EnableCop.
 */
#include "velmor/car/ai/CopSpawner.h"

#include "velmor/car/Controller.h"
#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/car/ai/AITuning.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"

#include <algorithm>
#include <cmath>

using Vectormath::Aos::Vector3;

namespace velmor {
namespace car {

CopSpawner::CopSpawner(const std::shared_ptr<RaycastDriver>& policeDriver, std::function<void()> wrecked,
                       std::function<void()> respawned, bool reversed)
    : m_Police(policeDriver), m_Wrecked(std::move(wrecked)), m_Respawned(std::move(respawned)), m_Reversed(reversed)
{
    if (m_Police)
        m_Health = m_Police->GetHealth();
}

// Returns 0 when either position or the police car's path is missing. UpdateCop takes 0 as not
// behind, so a car without a position is never brought back on that account.
float CopSpawner::CalculatedSplineDistanceBetweenCopRacer(const RaycastDriver& racer) const
{
    const auto& police = m_Police->GetTrackPositionComponent();
    const auto& chased = racer.GetTrackPositionComponent();
    if (!police || !chased || !police->GetPath())
        return 0.0f;
    return police->GetPath()->GetMainPath()->GetSignedDistance(chased->GetMainPathDistance(),
                                                               police->GetMainPathDistance());
}

float CopSpawner::CalculateCopSpawnSplineDistance(const RaycastDriver& racer) const
{
    const auto& chased = racer.GetTrackPositionComponent();
    if (!chased || !chased->GetPath())
        return 0.0f;
    // With the racer at 1000 m on a forward track, a new arrival goes to 1060, ahead of it. A
    // return with c = -300 flips b to -60 and goes to 940, behind it. A reversed track mirrors
    // both, since there a larger path distance means further back.
    float b = m_Reversed ? -kSpawnOffset : kSpawnOffset;
    if (m_State == Repositioning)
    {
        const float c = CalculatedSplineDistanceBetweenCopRacer(racer);
        if ((c < 0.0f && !m_Reversed) || (c >= 0.0f && m_Reversed))
            b = -b; // a car that fell behind comes back behind
    }
    const track::PathComponent& path = *chased->GetPath();
    const track::PathComponent& main = *path.GetMainPath();
    return path.MapMainPathToCurrentPath(main.GetNormalisedDistance(chased->GetMainPathDistance() + b));
}

void CopSpawner::SpawnCop(const RaycastDriver& racer)
{
    const auto& position = m_Police->GetTrackPositionComponent();
    const auto& chased = racer.GetTrackPositionComponent();
    // Leaving here in RespawnPending changes nothing, and the delay stays at or below zero, so the
    // next update tries again.
    if (!position || !chased || !chased->GetPath())
        return;
    // Has to come before m_State becomes Chasing, because the side of the racer depends on
    // Repositioning.
    const float d = CalculateCopSpawnSplineDistance(racer);
    position->SetPath(chased->GetPath());
    position->UpdateFromSplineCoordinate({d, 0.0f});
    const track::TrackSplinePointInfo& at = position->GetSplinePoint();
    const float lift = m_Police->GetCar() ? m_Police->GetCar()->GetChassisRestHeight() : 0.0f;
    m_Police->SetCarPosition(at.position + Vector3(0.0f, lift, 0.0f));
    const Vector3 facing = m_Reversed ? -at.tangent : at.tangent;
    if (m_Health)
        m_Health->Restore();
    if (m_State != Repositioning && m_Respawned)
        m_Respawned();
    m_State = Chasing;
    if (auto* ai = dynamic_cast<AICarController*>(m_Police->m_AIController.get()))
        ai->Reset();
    if (const auto& body = m_Police->GetRigidBodyComponent())
        body->DisableKinematic();
    m_Police->SetEnabled(true);
    m_Police->SetCarToFaceDown(facing);
    // Starting at the racer's speed keeps the gap from changing at once. A negative speed is taken
    // as 0, so the car is never launched backwards.
    m_Police->SetCarVelocity(facing * std::max(racer.GetSpeed(), 0.0f));
    m_Police->SetCarAngularVelocity(Vector3(0.0f));
    m_Police->SetCollisionEffectsOn(true);
    m_Police->StartSirenSound();
}

void CopSpawner::UpdateCop(const zo::Timestep& step, const RaycastDriver& racer)
{
    const float dt = StepSeconds(step);
    switch (m_State)
    {
    case RespawnPending:
        m_RespawnDelay -= dt;
        if (m_RespawnDelay <= 0.0f)
            SpawnCop(racer);
        break;
    case Crashed:
        // Straight-line distance, not distance along the track: 90000 is 300 m squared, which
        // spares a square root.
        if (Vectormath::Aos::lengthSqr(racer.GetCarPosition() - m_Police->GetCarPosition()) > kOutOfSightSquared)
        {
            m_Police->SetEnabled(false);
            m_State = RespawnPending;
            m_RespawnDelay = kCrashRespawnDelay;
        }
        break;
    case Chasing:
    {
        // Runs on every update while the health is at zero and the state is Chasing, so the
        // callback must cope with repeated calls.
        if (m_Health && m_Health->GetHealth() <= 0.0f && m_Wrecked)
            m_Wrecked();
        const float c = CalculatedSplineDistanceBetweenCopRacer(racer);
        const bool behind = m_Reversed ? c > 0.0f : c < 0.0f;
        if (std::fabs(c) >= debug::Tweaks::GetInstance()->AICopRespawnDistance && !m_Police->IsFlipped(zo::Timestep{}) &&
            behind)
        {
            m_State = Repositioning;
            SpawnCop(racer);
        }
        break;
    }
    default: break;
    }
}

void CopSpawner::OnEndCopCrashCinematic()
{
    // The wreck stays enabled after this, silent and without collision effects, until UpdateCop
    // finds it far enough away.
    if (const auto& powerUps = m_Police->GetPowerUpManager())
        powerUps->CancelAllPowerUps();
    m_State = Crashed;
    m_Police->SetCollisionEffectsOn(false);
    m_Police->StopSirenSound();
}

void CopSpawner::DisableCop()
{
    m_State = OutOfPlay;
    if (const auto& controller = m_Police->GetCurrentController())
        controller->SetActive(false);
    if (const auto& body = m_Police->GetRigidBodyComponent())
        body->EnableKinematic();
    m_Police->SetEnabled(false);
    m_Police->StopSirenSound();
}

// Only starts the countdown. The car is placed, enabled and given its siren by SpawnCop when the
// delay runs out.
void CopSpawner::EnableCop()
{
    m_State = RespawnPending;
    m_RespawnDelay = kEnableRespawnDelay;
}

} // namespace car
} // namespace velmor
