/*
 * Measures how long targets stay outside a radius (evade) or inside one (pursuit) and triggers the
 * action when that time passes a tweakable minimum. Targets are added once each and their actors
 * handed to the base class. Every update asks for the track query of each enabled target and feeds
 * a single timer per action, which is zeroed at each trigger, so the award can come again. The
 * pursuit also compares this update's range result with the last one to choose a radio line.
 */
#include "velmor/driveractions/ChaseActions.h"

#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/queries/TrackObjectQuery.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"

#include <algorithm>

namespace velmor {
namespace driveractions {

namespace {

float Seconds(const zo::Timestep& step)
{
    return static_cast<float>(step.m_Milliseconds) * 0.001f;
}

// Refuses null and drivers already listed. The result tells the caller whether to register the
// actor, so that happens once per driver too.
bool AddOnce(korvstl::vector<std::shared_ptr<car::RaycastDriver>>& targets,
             const std::shared_ptr<car::RaycastDriver>& driver)
{
    if (!driver || std::find(targets.begin(), targets.end(), driver) != targets.end())
        return false;
    targets.push_back(driver);
    return true;
}

} // namespace

EvadeAction::EvadeAction(const std::shared_ptr<car::DrivingScene>& scene,
                         const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                         DriverActionType type)
    : DriverAction(scene, manager, name, u"RACER_ACTION_EVASION_STARTED", type)
{
    RegisterWithPlayerEvents();
}

int EvadeAction::GetPointsToAward() const
{
    return static_cast<int>(T().DriverActionsEvadeActivationPoints);
}

void EvadeAction::AddTargetToEvade(const std::shared_ptr<car::RaycastDriver>& driver)
{
    // Past this test the driver cannot be null.
    if (AddOnce(m_Targets, driver))
        AddDriverActor(driver->GetVehicleActor());
}

void EvadeAction::OnReset()
{
    DriverAction::OnReset();
    m_EvadeTimer = 0.0f;
}

// One timer serves the whole list: a target outside the radius adds the step, a target inside sets
// the timer back to zero. Disabled targets and those without a query leave it alone.
void EvadeAction::OnUpdate(const zo::Timestep& step)
{
    const debug::Tweaks& t = T();
    const float radius = t.DriverActionsEvadeCopCarOuterRadius;
    for (const std::shared_ptr<car::RaycastDriver>& target : m_Targets)
    {
        if (!target->IsEnabled())
            continue;
        const std::shared_ptr<queries::TrackObjectQuery> query = GetTrackObjectQuery(target->GetVehicleActor());
        if (!query)
            continue;
        // Compares squares, which spares a square root.
        if (query->distanceSquared < radius * radius)
        {
            m_EvadeTimer = 0.0f;
            continue;
        }
        m_EvadeTimer += Seconds(step);
        if (m_EvadeTimer > t.DriverActionsEvadeMinimumActivationTime)
        {
            // Starts from zero, not from the remainder, so the next award needs a full stretch
            // again.
            m_EvadeTimer = 0.0f;
            OnActionTrigger();
        }
    }
}

PursuitAction::PursuitAction(const std::shared_ptr<car::DrivingScene>& scene,
                             const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                             DriverActionType type)
    : DriverAction(scene, manager, name, u"COP_ACTION_PURSUIT_STARTED", type)
{
    RegisterWithPlayerEvents();
}

int PursuitAction::GetPointsToAward() const
{
    return static_cast<int>(T().DriverActionsPursuitActivationPoints);
}

void PursuitAction::AddTargetToPursuit(const std::shared_ptr<car::RaycastDriver>& driver)
{
    if (AddOnce(m_Targets, driver))
        AddDriverActor(driver->GetVehicleActor());
}

void PursuitAction::OnReset()
{
    DriverAction::OnReset();
    m_PursuitTimer = 0.0f;
    // A restart waits out the full 30 s before the first radio line.
    m_VoiceOverCooldown = kVoiceOverCooldown;
}

void PursuitAction::OnUpdate(const zo::Timestep& step)
{
    const debug::Tweaks& t = T();
    const float radius = t.DriverActionsPursuitCopCarInnerRadius;
    const float dt = Seconds(step);
    // Stays true when no target can be judged, so an empty or fully disabled list counts as in
    // range.
    bool allWithin = true;
    for (const std::shared_ptr<car::RaycastDriver>& target : m_Targets)
    {
        const auto& actor = target->GetVehicleActor();
        // A target also counts as disabled through its parent.
        if (!actor || !actor->IsEnabled() || (actor->GetParent() && !actor->GetParent()->IsEnabled()))
            continue;
        const std::shared_ptr<queries::TrackObjectQuery> query = GetTrackObjectQuery(actor);
        if (!query)
            continue;
        // A target exactly on the radius is still inside; the evade test likewise counts the
        // radius itself as outside.
        if (query->distanceSquared > radius * radius)
        {
            allWithin = false;
            m_PursuitTimer = 0.0f;
            continue;
        }
        m_PursuitTimer += dt;
        if (m_PursuitTimer > t.DriverActionsPursuitMinimumActivationTime)
        {
            m_PursuitTimer = 0.0f;
            OnActionTrigger();
        }
    }
    if (m_VoiceOverCooldown > 0.0f)
        m_VoiceOverCooldown -= dt;
    else
    {
        car::RaycastDriver* player = GetPlayer();
        if (player && !allWithin && m_InRange)
            PlayVO(*player, kExitInner, 2);
        else if (player && allWithin && !m_InRange)
            PlayVO(*player, kEnterInner, 2);
        m_VoiceOverCooldown = kVoiceOverCooldown;
    }
    // Written last, because the radio check above needs the previous update's value to see a
    // change.
    m_InRange = allWithin;
}

} // namespace driveractions
} // namespace velmor
