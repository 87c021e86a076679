/*
 * Updates the actions, picks one message a frame for the HUD and keeps the combo and the point
 * total. Actions run only while the race is in its racing state or a tutorial filter allows it.
 * Their scores come back through ResetComboTimer and AddPoints, which feeds the total, the cars'
 * listeners and the player's power-up charge. The combo ends when its timer runs out, and then
 * each action may raise the multiplier again.
 */
#include "velmor/driveractions/DriverActionManager.h"

#include "velmor/car/DrivingScene.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverAction.h"
#include "velmor/driveractions/DriverActionEvents.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/powerups/PowerUpManager.h"
#include "zo/Timer.h"

namespace velmor {
namespace driveractions {

DriverActionManager::DriverActionManager(const std::shared_ptr<car::DrivingScene>& scene) : m_Scene(scene) {}

DriverActionManager::~DriverActionManager() = default;

void DriverActionManager::AddDriverAction(const std::shared_ptr<DriverAction>& action)
{
    if (action)
        m_Actions[action->GetName()] = action;
}

std::shared_ptr<DriverAction> DriverActionManager::GetDriverAction(const zo::String& name) const
{
    const auto it = m_Actions.find(name);
    return it == m_Actions.end() ? nullptr : it->second;
}

// Polled on each update, so a race that starts, ends or changes state is noticed without the
// event. No race counts as a null identity.
void DriverActionManager::FollowRaceState()
{
    const car::RaceView* race = car::RaceView::GetRaceInProgress();
    if ((race ? race->GetCurrentStateIdentity() : nullptr) != m_LastState)
        OnRaceStateChanged();
}

// A state change ends the tutorial mode but leaves each action's m_Enabled as the last filter set
// it.
void DriverActionManager::OnRaceStateChanged()
{
    const car::RaceView* race = car::RaceView::GetRaceInProgress();
    m_LastState = race ? race->GetCurrentStateIdentity() : nullptr;
    m_RaceActive = race && race->IsInRaceState();
    m_TutorialActive = false;
}

bool DriverActionManager::OnEvent(const zo::Event& event)
{
    if (event.GetId() == event::RaceStateChangedEvent::kId)
        OnRaceStateChanged();
    return true;
}

// The race gets only a weak reference, so its callback does not keep the manager alive and reports
// 0 once the manager has gone.
void DriverActionManager::ReportPointsTo(car::RaceView& race, const std::shared_ptr<DriverActionManager>& manager)
{
    race.SetDriverActionPointsSource([weak = std::weak_ptr<DriverActionManager>(manager)]() -> int32_t {
        const std::shared_ptr<DriverActionManager> held = weak.lock();
        return held ? held->GetTotalPoints() : 0;
    });
}

void DriverActionManager::OnUpdate(const zo::Timestep& step)
{
    FollowRaceState();
    if (m_RaceActive || m_TutorialActive)
    {
        DriverAction* chosen = nullptr;
        float bestAge = 99999.0f;
        for (const auto& [name, action] : m_Actions)
        {
            action->Update(step);
            // The smallest message age wins. The comparison is strict, so of two equal ages the
            // first one met is kept.
            if (action->m_Active && action->m_MessageAge < bestAge)
            {
                chosen = action.get();
                bestAge = action->m_MessageAge;
            }
        }
        if (chosen)
        {
            if (m_MessageListener)
                m_MessageListener(chosen->GetTextKey(), chosen->GetDisplayPoints());
            // A one-off message is cleared once it has been chosen, while an accumulative one
            // stays up until its run ends. An active action that was not chosen keeps its flag and
            // can be shown on a later update.
            if (!chosen->IsAccumulative())
                chosen->m_Active = false;
        }
    }
    // The combo runs down whatever the race does.
    m_ComboTimer -= static_cast<float>(step.m_Milliseconds) * 0.001f;
    // Runs after the actions' updates, so one that scored this frame has already restarted the
    // timer and keeps the combo going.
    if (m_ComboTimer <= 0.0f)
    {
        m_ComboMultiplier = 0;
        for (const auto& [name, action] : m_Actions)
            action->m_ComboCounted = false;
    }
}

void DriverActionManager::ResetComboTimer()
{
    m_ComboTimer = debug::Tweaks::GetInstance()->DriverActionsComboTimeout;
}

// A multiplier of 3 and 50 points give 150 for the total, the announcement and the charge alike.
// With the multiplier at 0 nothing is scored or announced.
void DriverActionManager::AddPoints(int points)
{
    const int scored = m_ComboMultiplier * points;
    if (scored < 1)
        return;
    // Added before the scene is locked, so the total still counts when the scene has gone.
    m_TotalPoints += scored;
    const std::shared_ptr<car::DrivingScene> scene = m_Scene.lock();
    if (!scene)
        return;
    car::OfferToCars(scene->GetDrivers(), DriverActionPointsRewardedEvent(scored));
    if (const auto& player = scene->GetPlayer(); player && player->GetPowerUpManager())
        player->GetPowerUpManager()->DistributePointsForCharge(scored);
}

void DriverActionManager::Reset()
{
    ResetComboTimer();
    m_ComboMultiplier = 0;
    for (const auto& [name, action] : m_Actions)
    {
        action->m_ComboCounted = false;
        action->OnReset();
    }
    // Cleared after the actions' OnReset, so nothing they might add there survives into the new
    // total.
    m_TotalPoints = 0;
}

// A run still going is paid here, so a total read before this call lacks its points.
void DriverActionManager::OnRaceEnded()
{
    for (const auto& [name, action] : m_Actions)
        action->OnRaceEnded();
}

void DriverActionManager::SetTutorialFilter(bool tutorial, const std::function<bool(const DriverAction&)>& enabled)
{
    // Stays false until the race's state next changes, because FollowRaceState acts only on a
    // change. Until then m_TutorialActive alone decides whether actions update.
    m_RaceActive = false;
    m_TutorialActive = tutorial;
    for (const auto& [name, action] : m_Actions)
    {
        const bool on = enabled(*action);
        // An action switched off ends the run it has going, paid as at a race's end: left
        // active, a drift that ran into the hand-brake prompt kept its message on the HUD to the
        // race's end, ahead of the hand-brake turn's own.
        if (action->m_Enabled && !on)
            action->OnRaceEnded();
        action->m_Enabled = on;
    }
}

// With both flags false the actions are not updated at all, though the combo still runs down.
void DriverActionManager::DisableAllDuringTutorial()
{
    SetTutorialFilter(false, [](const DriverAction&) { return false; });
}

// Passing true keeps updates running while the race flag is off; the predicate then leaves only
// the matching actions enabled.
void DriverActionManager::EnableHandbrakeOnlyDuringTutorial()
{
    SetTutorialFilter(true, [](const DriverAction& action) { return action.IsHandbrakeAction(); });
}

void DriverActionManager::EnableNitroOnlyDuringTutorial()
{
    SetTutorialFilter(true, [](const DriverAction& action) { return action.IsNitroAction(); });
}

void DriverActionManager::EnableDuringTutorial()
{
    SetTutorialFilter(true, [](const DriverAction&) { return true; });
}

} // namespace driveractions
} // namespace velmor
