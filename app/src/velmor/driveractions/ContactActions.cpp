/*
 * Scores the player's close passes, short touches and long scrapes against other cars. Each action
 * keeps one record per watched vehicle actor, filled by AddDriver. OnEvent finds the record of the
 * car that was hit and notes the contact in it, and OnUpdate moves the records on by distance and
 * time. Near miss and nudge run through the same set of states; grind keeps a contact flag with a
 * time and drives its accumulative base through begin and end calls.
 */
#include "velmor/driveractions/ContactActions.h"

#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverActionEvents.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/queries/TrackObjectQuery.h"
#include "velmor/traffic/TrafficDriver.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"

#include <cmath>

namespace velmor {
namespace driveractions {

using Vectormath::Aos::Vector3;

namespace {

// Radius of a watched race car, metres; traffic cars know their own.
constexpr float kRaceCarRadius = 2.0f;

float ContactSeconds(const zo::Timestep& step)
{
    return static_cast<float>(step.m_Milliseconds) * 0.001f;
}

// The actor is there and enabled, its parent too.
bool ActorEnabled(const std::shared_ptr<zo::componentsold::Actor>& actor)
{
    return actor && actor->IsEnabled() && (!actor->GetParent() || actor->GetParent()->IsEnabled());
}

// The record of the watched car whose body is the collision's other body.
template <class Info>
std::pair<std::shared_ptr<zo::componentsold::Actor>, Info*> FindRecord(const WatchList<Info>& records,
                                                                       const physics::CollisionInfo& info)
{
    // A collision without another body belongs to no record.
    if (!info.other)
        return {nullptr, nullptr};
    for (const auto& [key, record] : records)
    {
        const std::shared_ptr<car::Driver> driver = record->driver.lock();
        // Matched by the body's address, since the collision names a body and not a driver. A
        // record whose driver is gone is passed over.
        if (driver && driver->GetRigidBodyComponent().get() == info.other.get())
            return {key.lock(), record.get()};
    }
    return {nullptr, nullptr};
}

// Null means that the event is of another kind, so a caller can try one id after the other. The
// result points into the event and must not be kept longer than it.
const physics::CollisionInfo* CollisionOf(const zo::Event& event, int id)
{
    if (event.GetId() != id)
        return nullptr;
    switch (id)
    {
    case physics::OnCollisionEnterEvent::kId:
        if (const auto* e = dynamic_cast<const physics::OnCollisionEnterEvent*>(&event))
            return &e->info;
        break;
    case physics::OnCollisionStayEvent::kId:
        if (const auto* e = dynamic_cast<const physics::OnCollisionStayEvent*>(&event))
            return &e->info;
        break;
    case physics::OnCollisionExitEvent::kId:
        if (const auto* e = dynamic_cast<const physics::OnCollisionExitEvent*>(&event))
            return &e->info;
        break;
    default:
        break;
    }
    return nullptr;
}

} // namespace

// Only the speed along the contact normal counts, in either direction. With a normal of (1, 0, 0)
// and a relative velocity of (3, 0, 20) the strength is 3: scraping past at 20 adds nothing.
float CollisionStrength(const physics::CollisionInfo& info, const Vector3& relativeVelocity)
{
    return std::fabs(Vectormath::Aos::dot(info.normal, relativeVelocity));
}

// Near miss.

NearMissAction::NearMissAction(const std::shared_ptr<car::DrivingScene>& scene,
                               const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                               DriverActionType type)
    : DriverAction(scene, manager, name, u"UNIVERSAL_ACTION_NEARMISS", type)
{
    RegisterWithPlayerEvents();
}

int NearMissAction::GetPointsToAward() const
{
    return static_cast<int>(T().DriverActionsNearMissPoints);
}

void NearMissAction::AddDriver(const std::shared_ptr<car::Driver>& driver)
{
    // A driver already watched keeps its record and its state.
    if (!driver || !driver->GetVehicleActor() || m_Records.count(driver->GetVehicleActor()))
        return;
    auto info = std::make_shared<NearMissInfo>();
    info->driver = driver;
    m_Records[driver->GetVehicleActor()] = info;
    AddDriverActor(driver->GetVehicleActor());
}

// The records stay, so the same cars are watched after a restart.
void NearMissAction::OnReset()
{
    DriverAction::OnReset();
    for (auto& [key, record] : m_Records)
        record->state = ContactState::Idle;
}

// A disabled action swallows every event. An enabled one takes the collision enter events, even
// from cars it does not watch, and passes on the rest.
bool NearMissAction::OnEvent(const zo::Event& event)
{
    if (!m_Enabled)
        return true;
    const physics::CollisionInfo* info = CollisionOf(event, physics::OnCollisionEnterEvent::kId);
    if (!info)
        return false;
    auto [actor, record] = FindRecord(m_Records, *info);
    if (record && ActorEnabled(actor))
    {
        const std::shared_ptr<queries::TrackObjectQuery> query = GetTrackObjectQuery(actor);
        // Without a query the relative velocity is taken as zero, and so is the strength.
        const Vector3 relative = query ? query->first->relativeVelocity : Vector3(0.0f);
        // The bound is the nudge's minimum: a touch strong enough to be a nudge is no longer a
        // miss. Lighter contact leaves the pass alive.
        if (CollisionStrength(*info, relative) >= T().DriverActionsNudgeCollisionStrengthMin)
            record->state = ContactState::Spoiled;
    }
    return true;
}

// A record goes from Idle to Close inside the entry distance and to Awarded beyond the exit
// distance. With a radius of 2 m and, say, thresholds of 1 and 2, that is at 3 m and past 4 m.
// Slowness or a firm touch makes it Spoiled. Awarded and Spoiled both wait for the reset distance.
void NearMissAction::OnUpdate(const zo::Timestep&)
{
    car::RaycastDriver* player = GetPlayer();
    if (!player || !player->GetVehicleActor())
        return;
    const debug::Tweaks& t = T();
    const float resetSquared = t.DriverActionsNearMissResetDistance * t.DriverActionsNearMissResetDistance;
    for (auto& [key, record] : m_Records)
    {
        const std::shared_ptr<car::Driver> driver = record->driver.lock();
        const std::shared_ptr<zo::componentsold::Actor> actor = key.lock();
        if (!driver || !ActorEnabled(actor))
        {
            // A car that is gone or switched off loses its progress and starts afresh if it comes
            // back.
            record->state = ContactState::Idle;
            continue;
        }
        const auto* traffic = dynamic_cast<const traffic::TrafficDriver*>(driver.get());
        const float radius = traffic ? traffic->GetRadius() : kRaceCarRadius;
        const std::shared_ptr<queries::TrackObjectQuery> query = GetTrackObjectQuery(actor);
        if (!query)
            continue;
        const float d2 = query->distanceSquared;
        // Must come before the check for settled records below, or an awarded or spoiled one would
        // never leave its state by driving away.
        if (d2 >= resetSquared)
        {
            record->state = ContactState::Idle;
            continue;
        }
        // One result per pass: circling close to the same car earns nothing more.
        if (record->state == ContactState::Awarded || record->state == ContactState::Spoiled)
            continue;
        const float v = player->GetSpeed();
        const float r = query->first->GetRelativeVelocityLocalForward();
        // The relative forward speed must be at or below the negative minimum. With a minimum of
        // 10, -12 qualifies, while -5 and +12 are both too slow.
        const bool tooSlow = v < t.DriverActionsNearMissMinSpeed || r > -t.DriverActionsNearMissMinRelativeSpeed;
        if (record->state == ContactState::Close)
        {
            const float exit = radius + t.DriverActionsNearMissExitDistanceThreshold;
            // Tested before the exit distance, so a player who is too slow at the moment of
            // leaving gets no award.
            if (tooSlow)
                record->state = ContactState::Spoiled;
            else if (d2 > exit * exit)
            {
                record->state = ContactState::Awarded;
                PostToPlayer(NearMissEvent());
                OnActionTrigger();
            }
        }
        else
        {
            const float entry = radius + t.DriverActionsNearMissEntryDistanceThreshold;
            // Too slow on entry spoils the pass at once; speeding up while close does not rescue
            // it.
            if (d2 <= entry * entry)
                record->state = tooSlow ? ContactState::Spoiled : ContactState::Close;
        }
    }
}

// Nudge.

NudgeAction::NudgeAction(const std::shared_ptr<car::DrivingScene>& scene,
                         const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                         DriverActionType type)
    : DriverAction(scene, manager, name, u"UNIVERSAL_ACTION_NUDGE", type)
{
    RegisterWithPlayerEvents();
}

int NudgeAction::GetPointsToAward() const
{
    return static_cast<int>(T().DriverActionsNudgePoints);
}

void NudgeAction::AddDriver(const std::shared_ptr<car::Driver>& driver)
{
    if (!driver || !driver->GetVehicleActor() || m_Records.count(driver->GetVehicleActor()))
        return;
    auto info = std::make_shared<NudgeInfo>();
    info->driver = driver;
    m_Records[driver->GetVehicleActor()] = info;
    AddDriverActor(driver->GetVehicleActor());
}

// Both timers are cleared along with the state, or a touch or cooldown from before the restart
// would run on.
void NudgeAction::OnReset()
{
    DriverAction::OnReset();
    for (auto& [key, record] : m_Records)
    {
        record->state = ContactState::Idle;
        record->contactTimer = 0.0f;
        record->cooldown = 0.0f;
    }
}

bool NudgeAction::OnEvent(const zo::Event& event)
{
    if (!m_Enabled)
        return true;
    const debug::Tweaks& t = T();
    if (const physics::CollisionInfo* info = CollisionOf(event, physics::OnCollisionEnterEvent::kId))
    {
        auto [actor, record] = FindRecord(m_Records, *info);
        car::RaycastDriver* player = GetPlayer();
        // An awarded or spoiled record takes no new touch until OnUpdate has set it back to Idle.
        if (!record || !player || !ActorEnabled(actor) ||
            (record->state != ContactState::Idle && record->state != ContactState::Close))
            return true;
        if (player->GetSpeed() < t.DriverActionsNearMissMinSpeed)
        {
            // No cooldown is started here; driving off to the reset distance also frees the
            // record.
            record->state = ContactState::Spoiled;
            return true;
        }
        const std::shared_ptr<queries::TrackObjectQuery> query = GetTrackObjectQuery(actor);
        const float strength = CollisionStrength(*info, query ? query->first->relativeVelocity : Vector3(0.0f));
        // Only a touch inside this band arms the timer. A weaker or harder one leaves the record
        // as it was.
        if (strength >= t.DriverActionsNudgeCollisionStrengthMin && strength <= t.DriverActionsNudgeCollisionStrengthSoft)
        {
            record->state = ContactState::Close;
            // Counts down from the longest touch allowed, so a value above zero at the exit means
            // the touch was short enough.
            record->contactTimer = t.DriverActionsNudgeMaximumTime;
        }
        return true;
    }
    if (const physics::CollisionInfo* info = CollisionOf(event, physics::OnCollisionExitEvent::kId))
    {
        auto [actor, record] = FindRecord(m_Records, *info);
        // With a maximum of, say, 0.5 s, parting after 0.3 s leaves 0.2 and is awarded; after 0.6
        // s OnUpdate has already spoiled the record.
        if (record && (record->state == ContactState::Idle || record->state == ContactState::Close) &&
            record->contactTimer > 0.0f)
        {
            OnActionTrigger();
            PostToPlayer(NudgeEvent());
            record->state = ContactState::Awarded;
            record->cooldown = t.DriverActionsNudgeCooldownTime;
        }
        return true;
    }
    return false;
}

// Runs the touch timer first, then the cooldown, then the distance check. A cooldown started by
// the first step already loses this update's time in the second.
void NudgeAction::OnUpdate(const zo::Timestep& step)
{
    const debug::Tweaks& t = T();
    const float dt = ContactSeconds(step);
    const float resetSquared = t.DriverActionsNearMissResetDistance * t.DriverActionsNearMissResetDistance;
    for (auto& [key, record] : m_Records)
    {
        if (record->contactTimer > 0.0f)
        {
            record->contactTimer -= dt;
            if (record->contactTimer <= 0.0f)
            {
                // The touch lasted too long.
                record->state = ContactState::Spoiled;
                // Without it, the record would have to wait for the reset distance.
                record->cooldown = t.DriverActionsNudgeCooldownTime;
            }
        }
        if (record->cooldown > 0.0f)
        {
            record->cooldown -= dt;
            if (record->cooldown <= 0.0f)
            {
                record->state = ContactState::Idle;
                record->cooldown = 0.0f;
            }
        }
        const std::shared_ptr<queries::TrackObjectQuery> query = GetTrackObjectQuery(key.lock());
        // Distance frees a record at once, even with its cooldown still running.
        if (query && query->distanceSquared >= resetSquared)
            record->state = ContactState::Idle;
    }
}

// Grind.

GrindAction::GrindAction(const std::shared_ptr<car::DrivingScene>& scene,
                         const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                         DriverActionType type)
    : DriverActionAccumulative(scene, manager, name, u"UNIVERSAL_ACTION_GRIND", type)
{
    RegisterWithPlayerEvents();
}

int GrindAction::GetPointsToAward() const
{
    return static_cast<int>(T().DriverActionsGrindPointsPerIteration);
}

float GrindAction::GetPointsIterationTime() const
{
    return T().DriverActionsGrindPointsIterationTime;
}

void GrindAction::AddDriver(const std::shared_ptr<car::Driver>& driver)
{
    if (!driver || !driver->GetVehicleActor() || m_Records.count(driver->GetVehicleActor()))
        return;
    auto info = std::make_shared<GrindInfo>();
    info->driver = driver;
    m_Records[driver->GetVehicleActor()] = info;
    AddDriverActor(driver->GetVehicleActor());
}

void GrindAction::OnReset()
{
    DriverActionAccumulative::OnReset();
    for (auto& [key, record] : m_Records)
    {
        record->inContact = false;
        record->contactTime = 0.0f;
    }
    // Cleared without an end call. As the contacts are cleared too, the next update sees no change
    // and calls neither begin nor end.
    m_Grinding = false;
}

bool GrindAction::OnEvent(const zo::Event& event)
{
    if (!m_Enabled)
        return true;
    if (const physics::CollisionInfo* info = CollisionOf(event, physics::OnCollisionStayEvent::kId))
    {
        car::RaycastDriver* player = GetPlayer();
        // Each stay event decides anew, so dropping below the minimum speed breaks the grind while
        // the cars still touch, and regaining it starts the contact time from zero if an update
        // came in between.
        if (auto [actor, record] = FindRecord(m_Records, *info); record && player)
            record->inContact = player->GetSpeed() >= T().DriverActionsGrindMinSpeed;
        return true;
    }
    if (const physics::CollisionInfo* info = CollisionOf(event, physics::OnCollisionExitEvent::kId))
    {
        // Needs no player: the end of a contact counts at any speed.
        if (auto [actor, record] = FindRecord(m_Records, *info); record)
            record->inContact = false;
        return true;
    }
    return false;
}

void GrindAction::OnUpdate(const zo::Timestep& step)
{
    const float dt = ContactSeconds(step);
    bool grinding = false;
    for (auto& [key, record] : m_Records)
    {
        if (record->inContact)
        {
            record->contactTime += dt;
            // A grind begins only after the longest time a nudge may last, so one touch is not
            // both. Any one car is enough to keep it going.
            grinding = grinding || record->contactTime > T().DriverActionsNudgeMaximumTime;
        }
        else
            record->contactTime = 0.0f;
    }
    // Only changes are reported. With two cars in contact there is one begin, and the end comes
    // when neither qualifies any more.
    if (grinding && !m_Grinding)
        OnBeginAction();
    else if (!grinding && m_Grinding)
        OnEndAction();
    m_Grinding = grinding;
    // Called after the begin or end above, so the base class already works with this update's
    // state.
    DriverActionAccumulative::OnUpdate(step);
}

} // namespace driveractions
} // namespace velmor
