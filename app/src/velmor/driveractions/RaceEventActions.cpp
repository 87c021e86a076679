/*
 * Scores race milestones, mostly from events delivered to the player. EventScoredAction holds the
 * shared path: a class check decides whether the event counts, OnActionTrigger scores it, and
 * OnScored lets a subclass add a follow-up; several subclasses only supply the text key, the check
 * and the points. The power-up action picks its text per hit, and the position action has no
 * event, comparing the rank from frame to frame instead.
 */
#include "velmor/driveractions/RaceEventActions.h"

#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverActionEvents.h"
#include "velmor/event/ChaseEvents.h"
#include "velmor/event/CheckLineManager.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "zo/Timer.h"

#include <algorithm>

namespace velmor {
namespace driveractions {

namespace {

// True when the event is of one of these classes.
template <class... Events>
bool IsOneOf(const zo::Event& event)
{
    // Matches derived classes as well and stops at the first hit. Each instantiation is a plain
    // function, which is why it can be passed as a ScoringCheck.
    return ((dynamic_cast<const Events*>(&event) != nullptr) || ...);
}

} // namespace

EventScoredAction::EventScoredAction(const std::shared_ptr<car::DrivingScene>& scene,
                                     const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                                     const zo::String& textKey, DriverActionType type, ScoringCheck scores,
                                     std::function<int()> points)
    : DriverAction(scene, manager, name, textKey, type), m_Scores(scores), m_Points(std::move(points))
{
    RegisterWithPlayerEvents();
}

bool EventScoredAction::OnEvent(const zo::Event& event)
{
    // A disabled action answers true, as if it had handled the event; an enabled one answers true
    // only for an event that scores.
    if (!m_Enabled)
        return true;
    if (!m_Scores || !m_Scores(event))
        return false;
    OnActionTrigger();
    OnScored();
    return true;
}

CheckpointAction::CheckpointAction(const std::shared_ptr<car::DrivingScene>& scene,
                                   const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                                   DriverActionType type)
    : EventScoredAction(scene, manager, name, u"UNIVERSAL_ACTION_CHECKPOINT", type,
                        IsOneOf<track::CrossedCheckLineEvent>,
                        [] { return static_cast<int>(T().DriverActionsCheckpointPoints); })
{
}

WinEventAction::WinEventAction(const std::shared_ptr<car::DrivingScene>& scene,
                               const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                               DriverActionType type)
    : EventScoredAction(scene, manager, name, u"UNIVERSAL_ACTION_WINEVENT", type, IsOneOf<event::WinEvent>,
                        [] { return static_cast<int>(T().DriverActionsWinEventPoints); })
{
}

// Either takedown class scores the same fixed points, which do not come from the tuning.
TakedownAction::TakedownAction(const std::shared_ptr<car::DrivingScene>& scene,
                               const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                               DriverActionType type)
    : EventScoredAction(scene, manager, name, u"COP_ACTION_TAKEDOWN", type,
                        IsOneOf<event::InterceptorTakedownEvent, event::CrackdownTakedownEvent>, [] { return kPoints; })
{
}

CopTakedownAction::CopTakedownAction(const std::shared_ptr<car::DrivingScene>& scene,
                                     const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                                     DriverActionType type)
    : EventScoredAction(scene, manager, name, u"RACER_ACTION_COPTAKEDOWN", type,
                        IsOneOf<event::QuorvaneCopTakedownEvent>,
                        [] { return static_cast<int>(T().DriverActionsCopTakedownPoints); })
{
}

void CopTakedownAction::OnScored()
{
    // Runs after the trigger, so the score is made before this event goes out.
    PostToPlayer(CopTakedownEvent());
}

PowerupAction::PowerupAction(const std::shared_ptr<car::DrivingScene>& scene,
                             const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                             DriverActionType type)
    : DriverAction(scene, manager, name, zo::String(), type)
{
    // The text key starts empty and is filled in by the first scoring hit. This action registers
    // with the driver, unlike the event-scored ones, which use RegisterWithPlayerEvents.
    RegisterWithPlayerDriver();
}

bool PowerupAction::OnEvent(const zo::Event& event)
{
    const auto* success = dynamic_cast<const powerups::PowerupSuccessEvent*>(&event);
    if (!success)
        return false;
    // Indexed by the power-up's id, so the order must follow PowerUpID: id 1 gives the oil slick
    // text. Entries left out are null and score nothing, so a new power-up needs its key added at
    // its own index.
    static const char16_t* const kKeys[powerups::kPowerUpCount] = {
        u"PU_PLAYER_HIT_ROADBLOCK_IN_OVERDRIVE", u"PU_OPPONENT_HIT_BY_OILSLICK", u"PU_OPPONENT_HIT_BY_JAMMER",
        nullptr, // a nitro success scores nothing
        u"PU_OPPONENT_HIT_BY_ROADBLOCK", u"PU_OPPONENT_HIT_BY_SPIKESTRIP", u"PU_OPPONENT_HIT_BY_EMP"};
    const auto id = static_cast<int32_t>(success->powerUpId);
    // The range test must come first, since it guards the table lookup after it.
    if (id < 0 || id >= powerups::kPowerUpCount || !kKeys[id])
        return false;
    // Set before the trigger, so that the score is made under the text of this hit and not the
    // previous one.
    m_TextKey = kKeys[id];
    OnActionTrigger();
    // False even after scoring: the event is not claimed.
    return false;
}

MovingUpAction::MovingUpAction(const std::shared_ptr<car::DrivingScene>& scene,
                               const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                               DriverActionType type)
    : DriverAction(scene, manager, name, u"UNIVERSAL_ACTION_RACEPOSITION_UP", type)
{
}

int MovingUpAction::GetPointsToAward() const
{
    return static_cast<int>(T().DriverActionsMovingUpPoints);
}

// The rank source is kept; the first rank read after a reset becomes the new starting point.
void MovingUpAction::OnReset()
{
    DriverAction::OnReset();
    m_FirstUpdatePending = true;
    m_LastRank = 0;
    m_AwardedRank = 0;
    m_TimeSinceAward = 0.0f;
}

void MovingUpAction::OnUpdate(const zo::Timestep& step)
{
    int32_t rank = 0;
    // With no rank the frame is skipped entirely: the timeout stands still and the last rank is
    // kept.
    if (!m_RankSource || !m_RankSource(rank))
        return;
    m_TimeSinceAward += static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (m_FirstUpdatePending)
    {
        // The starting rank counts as already awarded, so falling from 5 to 6 and coming back to 5
        // scores nothing.
        m_AwardedRank = m_LastRank = rank;
        m_FirstUpdatePending = false;
        return;
    }
    // Only a gain in this very frame counts.
    if (rank != m_AwardedRank && m_TimeSinceAward >= T().DriverActionsMovingUpTimeout && rank < m_LastRank)
    {
        OnActionTrigger();
        m_AwardedRank = rank;
        m_TimeSinceAward = 0.0f;
    }
    // Updated whether or not the gain scored, so a gain is never paid late.
    m_LastRank = rank;
}

} // namespace driveractions
} // namespace velmor
