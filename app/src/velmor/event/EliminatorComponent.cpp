/*
 * Turns completed laps into knock-outs and ends the race when one car is left or the player is
 * out. RacerCompletedLap compares the racer's laps with the number of cars already out, finds the
 * rearmost group and sends it through EliminateRacersAtLap to EliminateDriver. These steps share
 * m_EliminatedCount, which must rise once per car knocked out. Results are stored before
 * CompleteRace is called, because OnRaceEnded picks the outro from the player's result.
 * InRaceCallback separately switches off distant cars that are out.
 */
#include "velmor/event/EliminatorComponent.h"

#include "velmor/car/Controller.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/Format.h"
#include "zo/TextManager.h"

#include <cmath>

namespace velmor {
namespace event {

using zo::componentsold::ComponentType;

namespace {

constexpr float kParkDistance = 250.0f;
constexpr int kLapMessagePriority = 1;
constexpr int kKnockOutMessagePriority = 2;

zo::String Text(const char16_t* id)
{
    zo::TextManager* text = zo::TextManager::GetInstance();
    return text ? text->GetString(zo::String(id)) : zo::String(id);
}

} // namespace

ZO_COMPONENT_TYPE(EliminatorComponent, RoadRaceComponent, {.loads = true});

void EliminatorComponent::Initialize(EventLoaderTask& task)
{
    RoadRaceComponent::Initialize(task);
    // One car out per lap leaves a single car at the end: 6 drivers give 5 laps. The base call
    // comes first because the count is taken from the drivers.
    SetNumLapsRequired(int(GetDrivers().size()) - 1);
    m_EliminatedCount = 0;
}

void EliminatorComponent::OnReset()
{
    RoadRaceComponent::OnReset();
    // A count left from the last run would block knock-outs: with 3 still counted, a racer
    // completing lap 1 would be at 1 - 3 = -2.
    m_EliminatedCount = 0;
}

int EliminatorComponent::GetActiveRacerCount() const
{
    return int(m_Racers.size()) - m_FinishedCount - m_EliminatedCount;
}

Rating EliminatorComponent::RatingForLapsLed(int lapsLed)
{
    if (lapsLed >= 3)
        return Rating::Gold;
    if (lapsLed == 2)
        return Rating::Silver;
    if (lapsLed == 1)
        return Rating::Bronze;
    // A winner that led no lap still gets its win, with no medal.
    return Rating::None;
}

int EliminatorComponent::GetLowestLapCountInRace(int& count) const
{
    // Starting at the required laps caps the result: if no racing car is below that, the count can
    // be zero.
    int lowest = m_LapsRequired;
    for (const auto& info : m_Racers)
        if (info.racing && info.lapsCompleted < lowest)
            lowest = info.lapsCompleted;
    count = 0;
    for (const auto& info : m_Racers)
        count += info.racing && info.lapsCompleted == lowest;
    return lowest;
}

void EliminatorComponent::EliminateRacersAtLap(int lap)
{
    for (auto& info : m_Racers)
        if (info.racing && info.lapsCompleted == lap)
            EliminateDriver(info);
}

void EliminatorComponent::PostHUDMessage(const zo::String& text, int priority)
{
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    if (!layer || !layer->GetRaceHUD())
        return;
    layer->GetRaceHUD()->PostEventMessage(
        HUDMessageOptions(text, 0, false, debug::Tweaks::GetInstance()->HUDEventMessageTime, priority, true));
}

void EliminatorComponent::RacerCompletedLap(RacerInformation& info)
{
    if (info.driver == GetLocalDriver())
    {
        if (info.lapsCompleted == m_LapsRequired - 1)
            info.driver->PostEvent(FinalLapEvent());
        else if (info.lapsCompleted < m_LapsRequired)
        {
            // Shows the lap now starting: with 5 required, completing lap 1 shows 2, completing
            // lap 4 posts the final-lap event instead, and completing lap 5 shows nothing.
            PostHUDMessage(zo::Format(zo::FormatOptions(), Text(u"UI_LAP_NOTIFICATION"), info.lapsCompleted + 1),
                           kLapMessagePriority);
        }
    }
    const int ahead = info.lapsCompleted - m_EliminatedCount;
    if (ahead <= 0)
        return;
    int count = 0;
    const int lowest = GetLowestLapCountInRace(count);
    // With 4 cars and none out, the first two to complete lap 1 leave 3, then 2 cars on lap 0,
    // more than the 1 allowed; the third leaves 1, which goes out. A leader completing lap 2 with
    // two cars still on lap 0 knocks out both.
    if (count > ahead)
        return;
    // The racers about to go out keep the places they had.
    UpdateRanking();
    EliminateRacersAtLap(lowest);
    if (m_EliminatedCount == int(GetDrivers().size()) - 1)
    {
        SetEventResult(info.driver, std::make_shared<RatedEventResult>(EventResult::kWin, RatingForLapsLed(info.lapsLed)));
        // Knocking out the player has already called CompleteRace, so it must not be called again
        // here.
        if (!IsRaceEnded())
            CompleteRace();
    }
}

void EliminatorComponent::EliminateDriver(RacerInformation& info)
{
    PostHUDMessage(Text(u"EVENT_ELIMINATOR_NOTIFY"), kKnockOutMessagePriority);
    info.racing = false;
    ++m_EliminatedCount;
    SetEventResult(info.driver, std::make_shared<RatedEventResult>(EventResult::kLoss, Rating::None));
    DriverCompleted(info);
    if (info.driver == GetLocalDriver())
        CompleteRace();
}

void EliminatorComponent::InRaceCallback(const zo::Timestep& step)
{
    RoadRaceComponent::InRaceCallback(step);
    const auto& local = GetLocalDriver();
    const auto& localPosition = local ? local->GetTrackPositionComponent() : Handle<track::TrackPositionComponent>();
    if (!localPosition)
        return;
    // Knocked-out opponents far from the player are parked out of sight.
    const float d = localPosition->GetMainPathDistance();
    for (const auto& info : m_Racers)
    {
        if (info.racing || info.driver == local || !info.driver || !info.trackPosition)
            continue;
        auto* raycast = dynamic_cast<car::RaycastDriver*>(info.driver.get());
        if (!raycast || !raycast->IsEnabled())
            continue;
        // The comparison is strict and works in both directions: 250 ahead or behind stays
        // enabled, 251 is parked.
        if (std::fabs(info.trackPosition->GetMainPathDistance() - d) > kParkDistance)
        {
            raycast->SetEnabled(false);
            if (raycast->GetCurrentController())
                raycast->GetCurrentController()->SetActive(false);
        }
    }
}

std::shared_ptr<car::Driver> EliminatorComponent::GetOpponent(int rank) const
{
    for (const auto& info : m_Racers)
        if (info.rank == rank)
            return info.driver;
    return nullptr;
}

void EliminatorComponent::PostCompletionEvent(Rating rating)
{
    if (GetLocalDriver())
        GetLocalDriver()->PostEvent(WinEliminatorEvent(rating));
}

void EliminatorComponent::OnRaceEnded()
{
    const auto result = GetEventResult(GetLocalDriver());
    auto local = std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver());
    // A missing result counts as not won. A police car or a wrecked car gets no outro from here.
    if (result && result->m_ResultType == EventResult::kWin)
        SetNextState(StateHandle(m_PlayerWinOutro));
    else if (local && !local->IsPoliceCar() && local->GetHealth() && local->GetHealth()->GetHealth() > 0.0f)
        SetNextState(StateHandle(m_PlayerLoseOutro));
    RoadRaceComponent::OnRaceEnded();
}

} // namespace event
} // namespace velmor
