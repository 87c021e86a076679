/*
 * Runs a cinematic race state by driving the CinematicComponent pieces found in its actor tree.
 * Activation collects the pieces, makes this state their owner, takes the longest piece duration
 * and switches off collision damage for both cars. Fixed updates advance the pieces and the
 * elapsed time; frame updates also decide the end, restoring damage and finishing once no piece is
 * still running. Deactivation and reset go through the same restore, which the held flags make
 * repeatable. The target queries turn one target number into a line or a car for the pieces to
 * use.
 */
#include "velmor/event/state/CinematicStateComponent.h"

#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/state/CinematicComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace event {
namespace state {

using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

namespace {

// Pre-order over the actor tree: the actor's own pieces in component order, then each child's.
void CollectPieces(const std::shared_ptr<Actor>& actor, korvstl::vector<component_ptr<CinematicComponent>>& out)
{
    actor->GetComponents<CinematicComponent>(out);
    for (const std::shared_ptr<Actor>& child : actor->GetChildren())
        CollectPieces(child, out);
}

// The pointer is borrowed from the driver, so callers keep the driver's shared_ptr in a local for
// as long as they use it. A null driver gives null.
car::HealthComponent* Health(const std::shared_ptr<car::RaycastDriver>& driver)
{
    return driver ? driver->GetHealth().get() : nullptr;
}

} // namespace

CinematicStateComponent::CinematicStateComponent() = default;
CinematicStateComponent::~CinematicStateComponent() = default;

ZO_COMPONENT_TYPE(CinematicStateComponent, RaceStateComponent, {.loads = true});

void CinematicStateComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    SetTarget(record.Get<int32_t>(u"Target", kTargetStartLine));
}

void CinematicStateComponent::OnActivate()
{
    // The list outlives a run, so without this a second activation would hold the pieces twice.
    m_Cinematics.clear();
    if (const std::shared_ptr<Actor> actor = GetActor())
        CollectPieces(actor, m_Cinematics);
    for (const auto& piece : m_Cinematics)
    {
        // The owner has to be set first: a piece may query its targets through it while
        // activating, as SpawnOpponentCinematicComponent does to find its own car.
        piece->SetOwner(this);
        piece->OnActivate();
    }
    m_Elapsed = 0.0f;
    m_Duration = 0.0f;
    // The pieces run side by side, so the longest one sets the length: 2 s and 5 s give 5 s. No
    // pieces leave it at 0.
    for (const auto& piece : m_Cinematics)
        m_Duration = std::max(m_Duration, piece->GetDurationSecs());
    SaveAndClearDamageFlags();
}

void CinematicStateComponent::OnFixedUpdate(const zo::Timestep& step)
{
    for (const auto& piece : m_Cinematics)
    {
        if (!piece->IsFinished())
            piece->OnFixedUpdate(step);
    }
    // Milliseconds become seconds, and the clamp keeps duration minus elapsed from going negative:
    // 5.74 s plus a 16 ms step is held at a duration of 5.75 s. The end of the state does not
    // depend on this clock but on the pieces.
    m_Elapsed = std::min(m_Duration, m_Elapsed + static_cast<float>(step.m_Milliseconds) * 0.001f);
}

void CinematicStateComponent::OnFrameUpdate(const zo::Timestep& step)
{
    // Starts true, so a state without pieces finishes on its first frame update.
    bool allFinished = true;
    for (const auto& piece : m_Cinematics)
    {
        if (!piece->IsFinished())
            piece->OnFrameUpdate(step);
        // Asked after the update, so a piece that ends in this frame counts at once. The loop goes
        // on past an unfinished piece because the later ones still need their update.
        if (allFinished)
            allFinished = piece->IsFinished();
    }
    // The IsFinished test keeps Finish from being called again on later frames.
    if (!allFinished || IsFinished())
        return;
    RestoreDamageFlags();
    Finish();
}

void CinematicStateComponent::OnDeactivate()
{
    // Left before its pieces finished (a restart, a skipped cutscene): the cars take damage
    // again from here on.
    RestoreDamageFlags();
    for (const auto& piece : m_Cinematics)
        piece->OnDeactivate();
}

void CinematicStateComponent::OnReset()
{
    RestoreDamageFlags();
    for (const auto& piece : m_Cinematics)
        piece->OnReset();
}

void CinematicStateComponent::SaveAndClearDamageFlags()
{
    const auto cop = GetCop();
    const auto racer = GetRacer();
    if (car::HealthComponent* health = Health(cop))
    {
        m_SavedCopDamage = health->m_CollisionDamageEnabled;
        health->m_CollisionDamageEnabled = false;
        m_CopDamageHeld = true;
    }
    // With one driver in both roles, a second save would read the flag just cleared and store
    // false, and the restore would then leave the car without collision damage.
    if (racer != cop)
    {
        if (car::HealthComponent* health = Health(racer))
        {
            m_SavedRacerDamage = health->m_CollisionDamageEnabled;
            health->m_CollisionDamageEnabled = false;
            m_RacerDamageHeld = true;
        }
    }
}

void CinematicStateComponent::RestoreDamageFlags()
{
    const auto cop = GetCop();
    const auto racer = GetRacer();
    if (m_CopDamageHeld)
    {
        // Only weak pointers to the cars are kept, so the car may be gone by now; the hold is
        // dropped either way.
        if (car::HealthComponent* health = Health(cop))
            health->m_CollisionDamageEnabled = m_SavedCopDamage;
        m_CopDamageHeld = false;
    }
    if (m_RacerDamageHeld)
    {
        if (racer != cop)
        {
            if (car::HealthComponent* health = Health(racer))
                health->m_CollisionDamageEnabled = m_SavedRacerDamage;
        }
        m_RacerDamageHeld = false;
    }
}

std::shared_ptr<car::RaycastDriver> CinematicStateComponent::GetTargetDriver(CinematicTarget target)
{
    // Resolved once: a stored target that is itself 4 stays 4 and falls through to null.
    if (target == kTargetOwn)
        target = GetTarget();
    if (target == kTargetRacer)
        return GetRacer();
    if (target == kTargetCop)
        return GetCop();
    return nullptr;
}

Vector3 CinematicStateComponent::GetTargetPosition(CinematicTarget target)
{
    if (target == kTargetOwn)
        target = GetTarget();
    if (target == kTargetStartLine || target == kTargetFinishLine)
    {
        const auto& line = target == kTargetStartLine ? m_StartLine : m_FinishLine;
        return line ? line->GetSplinePointInfo().position : Vector3(0.0f);
    }
    const auto driver = GetTargetDriver(target);
    return driver ? driver->GetCarPosition() : Vector3(0.0f);
}

Quat CinematicStateComponent::GetTargetOrientation(CinematicTarget target)
{
    if (target == kTargetOwn)
        target = GetTarget();
    if (target == kTargetStartLine || target == kTargetFinishLine)
    {
        const auto& line = target == kTargetStartLine ? m_StartLine : m_FinishLine;
        if (!line)
            return Quat::identity();
        const Vector3 tangent = line->GetSplinePointInfo().tangent;
        // The yaw that turns +Z onto the tangent, written below as a quaternion about Y; the
        // tangent's slope is ignored. A tangent of (1, 0, 0) gives an angle of pi/2 and the
        // quaternion (0, 0.707, 0, 0.707).
        const float angle = std::atan2(tangent.getX(), tangent.getZ());
        return Quat(0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f));
    }
    const auto driver = GetTargetDriver(target);
    if (!driver)
        return Quat::identity();
    // The cameras look at the car from the front.
    return Quat::rotationY(-static_cast<float>(M_PI)) * driver->GetCarRotation();
}

component_ptr<track::PathComponent> CinematicStateComponent::GetTargetPath(CinematicTarget target)
{
    if (target == kTargetOwn)
        target = GetTarget();
    if (target == kTargetStartLine || target == kTargetFinishLine)
    {
        const auto& line = target == kTargetStartLine ? m_StartLine : m_FinishLine;
        return line ? line->GetPath() : component_ptr<track::PathComponent>();
    }
    const auto driver = GetTargetDriver(target);
    if (!driver || !driver->GetTrackPositionComponent())
        return {};
    return driver->GetTrackPositionComponent()->GetPath();
}

float CinematicStateComponent::GetTargetSplineDistance(CinematicTarget target)
{
    if (target == kTargetOwn)
        target = GetTarget();
    if (target == kTargetStartLine || target == kTargetFinishLine)
    {
        const auto& line = target == kTargetStartLine ? m_StartLine : m_FinishLine;
        return line ? line->GetDistance() : 0.0f;
    }
    const auto driver = GetTargetDriver(target);
    if (!driver || !driver->GetTrackPositionComponent())
        return 0.0f;
    return driver->GetTrackPositionComponent()->GetSplineDistance();
}

float CinematicStateComponent::CalcGroundHeight(float x, float z)
{
    float height = 0.0f;
    // A failed lookup returns a literal 0, whatever GetHeight may have written to height.
    if (!m_Track || !m_Track->GetHeight(Vector3(x, 0.0f, z), height))
        return 0.0f;
    return height;
}

} // namespace state
} // namespace event
} // namespace velmor
