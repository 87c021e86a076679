/*
 * Runs a race against a countdown that each check line but the last one extends. Loading makes a
 * record per driver, holding a timer and the crossed flags of the route; the end of the intro
 * fills and starts the timers. From then on OnCrossedCheckLine marks lines in route order, adds
 * time and finishes the race as won, while InRaceCallback runs the clocks down and ends it as lost
 * at zero. Both check the race-complete flag before they set a result. The two warning times are
 * set by a crossing and used up by the step callback.
 */
#include "velmor/event/TimeAttackComponent.h"

#include "general/components/EventsComponent.h"
#include "velmor/car/Driver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/CheckLineManager.h"
#include "velmor/event/description/CheckpointRaceDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/FindComponent.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/RaceWarningEvents.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/sound/Sound.h"
#include "velmor/track/CheckLineComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/Format.h"
#include "zo/TextManager.h"

#include <memory>

namespace velmor {
namespace event {

using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

// The timer is a component, so it gets an actor of its own, which becomes a child of the driver's
// vehicle when there is one. The record holds that actor too, so a driver without a vehicle still
// has a timer.
TimeAttackInfo::TimeAttackInfo(const std::shared_ptr<car::Driver>& owner) : driver(owner)
{
    auto* made = new TimerComponent();
    m_TimerActor = std::make_shared<Actor>();
    m_TimerActor->AddComponent(component_ptr<Component>(made));
    timer = component_ptr<TimerComponent>(m_TimerActor->GetComponent(TimerComponent::Type()));
    if (owner && owner->GetVehicleActor())
        owner->GetVehicleActor()->AddChild(m_TimerActor);
}

TimeAttackInfo::~TimeAttackInfo() = default;

int TimeAttackInfo::CountCrossed() const
{
    int crossed = 0;
    for (const auto& line : lines)
        crossed += line->crossed ? 1 : 0;
    return crossed;
}

ZO_COMPONENT_TYPE(TimeAttackComponent, CheckpointRaceComponent, {.loads = true});

void TimeAttackComponent::Initialize(EventLoaderTask& task)
{
    LoadEvent(task);
    // Runs after LoadEvent whichever way it returned, so a refusal raised on an early return is
    // still reported.
    ReportRefusal(task);
}

void TimeAttackComponent::LoadEvent(EventLoaderTask& task)
{
    if (task.GetRaceDescription())
        SetRaceDescription(task.GetRaceDescription());
    CheckpointRaceComponent::Initialize(task);
    m_Description = FindOnActorOf<description::TimeAttackDescriptionComponent>(task.GetRaceDescription());
    if (!m_Description)
    {
        Refuse(u"the event has no time attack description");
        return;
    }
    const auto scene = task.GetScene();
    if (!scene ||
        !SetCheckLineList(scene, FindCheckLineList(*scene, m_Description->GetCheckpointSequenceName())))
        return;
    for (const auto& driver : GetDrivers())
    {
        auto record = std::make_shared<TimeAttackInfo>(driver);
        // Each record has its own crossed flags over the shared check lines, so one driver's
        // progress does not mark another's.
        for (const auto& line : GetCheckLineList()->GetCheckLines())
            record->lines.push_back(std::make_shared<TimeAttackInfo::CheckLineInfo>(TimeAttackInfo::CheckLineInfo{line}));
        // The local driver's own timer becomes the race timer, so both read the same clock.
        if (driver == GetLocalDriver())
            SetRaceTimer(record->timer);
        m_Records.push_back(record);
    }
    ResetDriver(GetLocalRaycastDriver());
}

void TimeAttackComponent::InitializeMultiplayer(EventLoaderTask& task)
{
    CheckpointRaceComponent::InitializeMultiplayer(task);
}

void TimeAttackComponent::OnDriverAdded(const std::shared_ptr<car::Driver>& driver)
{
    CheckpointRaceComponent::OnDriverAdded(driver);
}

// Returns null for a null driver too: a record whose driver is gone fails the owner test and
// cannot match it.
std::shared_ptr<TimeAttackInfo> TimeAttackComponent::RecordOf(const car::Driver* driver) const
{
    for (const auto& record : m_Records)
    {
        const auto owner = record->driver.lock();
        if (owner && owner.get() == driver)
            return record;
    }
    return nullptr;
}

float TimeAttackComponent::GetTimeRemaining() const
{
    const auto record = RecordOf(GetLocalDriver().get());
    return record ? record->timer->GetSeconds() : 0.0f;
}

float TimeAttackComponent::GetTimeAddedPerCheckpoint() const
{
    return m_Description ? m_Description->TimePerCheckpoint : 0.0f;
}

int TimeAttackComponent::GetNumCheckLinesCrossed() const
{
    const auto record = RecordOf(GetLocalDriver().get());
    return record ? record->CountCrossed() : 0;
}

// Both limits are inclusive and gold is tested first. With gold 20 and silver 10, 20 s left rates
// Gold, 10 s Silver and 9.9 s Bronze; any finish gets at least Bronze.
Rating TimeAttackComponent::RateTimeLeft(float secondsLeft, float gold, float silver)
{
    if (secondsLeft >= gold)
        return Rating::Gold;
    return secondsLeft >= silver ? Rating::Silver : Rating::Bronze;
}

void TimeAttackComponent::OnStartRace()
{
    CheckpointRaceComponent::OnStartRace();
    // Clears all the line meshes before the next one is shown; in the other order the line just
    // enabled would be hidden again.
    DisableChecklineMeshes();
    EnableNextCheckline(GetLocalDriver());
}

void TimeAttackComponent::OnIntroComplete()
{
    CheckpointRaceComponent::OnIntroComplete();
    for (const auto& record : m_Records)
    {
        record->timer->m_Running = true;
        record->timer->m_CountingDown = true;
        // A reset leaves the clocks at 0, which InRaceCallback takes as time run out, so the
        // initial time has to be in place before in-race steps run.
        record->timer->SetSeconds(m_Description ? m_Description->InitialTime : 0.0f);
    }
    // Drops warnings left from an earlier run, which OnReset does not clear. -1 stands for none
    // due, as it lies below the zero at which the race is lost.
    m_ThreeLeftTime = -1.0f;
    m_OneLeftTime = -1.0f;
}

void TimeAttackComponent::EnableNextCheckline(const std::shared_ptr<car::Driver>& driver)
{
    for (const auto& record : m_Records)
    {
        if (record->driver.lock() != driver)
            continue;
        // With every line crossed there is no next one, and no mesh is enabled.
        if (const auto next = NextLine(record->lines))
        {
            EnableChecklineMesh(next->line);
            return;
        }
    }
}

void TimeAttackComponent::OnCrossedCheckLine(const track::CrossedCheckLineEvent& event)
{
    if (!event.m_Driver || event.m_Driver != GetLocalDriver())
        return;
    // A crossing against the race's direction does not count; on a backwards path it is the
    // forwards crossing that is ignored.
    if ((event.m_Direction == track::CrossedCheckLineEvent::kBackwards && !IsPathBackwards()) ||
        (event.m_Direction == track::CrossedCheckLineEvent::kForwards && IsPathBackwards()))
        return;
    if (RaceCompleteFlagSet() || !IsInRaceState())
        return;
    const auto record = RecordOf(event.m_Driver.get());
    if (!record)
        return;
    // Only the route's next line counts.
    const auto next = NextLine(record->lines);
    if (!next || next->line != event.m_CheckLine)
        return;
    // Marked before the count, so crossed includes this line and equals n on the last one.
    next->crossed = true;
    const int crossed = record->CountCrossed();
    const int n = static_cast<int>(record->lines.size());
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();

    if (crossed == n)
    {
        // The clock stops before it is read for the rating. The last line adds no time, so the
        // medal depends on what was left on arrival.
        record->timer->m_Running = false;
        SetNextState(StateHandle(m_PlayerWinOutro));
        const Rating rating = RateTimeLeft(record->timer->GetSeconds(), m_Description->GoldTimeRemaining,
                                           m_Description->SilverTimeRemaining);
        SetEventResult(GetLocalDriver(), std::make_shared<RatedEventResult>(EventResult::kWin, rating));
        CompleteRace();
    }
    else
    {
        DisableChecklineMesh(event.m_CheckLine);
        EnableNextCheckline(GetLocalDriver());
        // The time is added before the warning times are worked out below, since they are measured
        // from the new reading.
        record->timer->SetSeconds(record->timer->GetSeconds() + m_Description->TimePerCheckpoint);
        if (const auto& car = event.m_Driver->GetVehicleActor())
        {
            component_ptr<general::components::EventsComponent> events(
                car->GetComponent(general::components::EventsComponent::Type()));
            if (events)
                events->OnEvent(event);
        }
        const float shown = tweaks.HUDEventMessageTime;
        RaceDisplay* layer = RaceDisplay::GetCurrent();
        if (layer && layer->GetRaceHUD())
        {
            zo::String text = zo::TextManager::GetInstance() ? zo::TextManager::GetInstance()->GetString("TIMEATTACK_CHECKPOINT")
                                                              : zo::String(u"TIMEATTACK_CHECKPOINT");
            zo::_internal::Replace(zo::FormatOptions::Default, text, 0, zo::Timespan(m_Description->TimePerCheckpoint));
            layer->GetRaceHUD()->PostEventMessage(HUDMessageOptions(text, 0, true, shown, 2, true));
        }
        // The warning comes half a second after the line's message has gone.
        const float delay = shown + 0.5f;
        // Three lines remain after this one. With a message time of 3 s and 40 s on the clock, the
        // warning is due at 40 - 3.5 = 36.5. On a route of three lines or fewer this case does not
        // arise, as crossed is at least 1 here.
        if (crossed == n - 3)
            m_ThreeLeftTime = record->timer->GetSeconds() - delay;
        else if (crossed == n - 1)
            m_OneLeftTime = record->timer->GetSeconds() - delay;
    }
    // The flash and the sound are played for the last line as well as for the others.
    PlayCheckpointFlash();
    sound::Sound::PlayFireAndForget(u"effects/checkpoints/timeattack");
}

void TimeAttackComponent::InRaceCallback(const zo::Timestep& step)
{
    CheckpointRaceComponent::InRaceCallback(step);
    for (const auto& record : m_Records)
    {
        // Taken before the update so that the step's start and end can be compared with the
        // warning times below.
        const float before = record->timer->GetSeconds();
        record->timer->Update(step);
        // Every record's timer is updated, but only the local driver's can lose the race or raise
        // a warning.
        if (record->driver.lock() != GetLocalDriver())
            continue;
        if (record->timer->GetSeconds() <= 0.0f && !RaceCompleteFlagSet())
        {
            // Sets an overshoot such as -0.01 back to 0, so the reading taken below is not
            // negative when time runs out.
            record->timer->SetSeconds(0.0f);
            SetNextState(StateHandle(m_PlayerLoseOutro));
            SetEventResult(GetLocalDriver(), std::make_shared<RatedEventResult>(EventResult::kLoss, Rating::None));
            CompleteRace();
        }
        const float after = record->timer->GetSeconds();
        // True on the step in which the clock passes the due time: for 36.5, a step from 36.51 to
        // 36.49. An equality test would miss it. Going back to -1 afterwards keeps the event from
        // being posted again.
        if (before > m_ThreeLeftTime && m_ThreeLeftTime >= after)
        {
            GetLocalDriver()->PostEvent(ThreeCheckpointsLeftEvent());
            m_ThreeLeftTime = -1.0f;
        }
        if (before > m_OneLeftTime && m_OneLeftTime >= after)
        {
            GetLocalDriver()->PostEvent(OneCheckpointLeftEvent());
            m_OneLeftTime = -1.0f;
        }
    }
}

void TimeAttackComponent::OnReset()
{
    CheckpointRaceComponent::OnReset();
    for (const auto& record : m_Records)
    {
        // Stops and empties the clocks and makes the whole route uncrossed again. The records
        // themselves stay, so a restart needs no new load.
        record->timer->m_Running = false;
        record->timer->SetSeconds(0.0f);
        for (const auto& line : record->lines)
            line->crossed = false;
    }
}

} // namespace event
} // namespace velmor
