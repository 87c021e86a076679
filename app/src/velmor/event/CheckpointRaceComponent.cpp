/*
 * Carries a single car along a route of check lines, from set-up to the results. LoadData makes
 * the states, Initialize loads the car and finds the start line, and SetCheckLineList, which needs
 * that line, then works out direction, length and gates. While racing, InRaceCallback moves the
 * car's distance into a previous and current pair, which the crossing, progress and wrong-way
 * answers all read. Set-up problems are gathered by Refuse, and ReportRefusal later fails the load
 * with the first of them.
 */
#include "velmor/event/CheckpointRaceComponent.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/CheckLineManager.h"
#include "velmor/event/description/CheckpointRaceDescriptionComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/FindComponent.h"
#include "velmor/event/Log.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/state/ResultStateComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/track/CheckLineComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace event {

using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;
using zo::serialization::Object;

namespace {

// The main-path distance of a fixed position on its own path.
float MainPathDistance(const track::TrackFixedPositionComponent& position)
{
    // Without a path there is nothing to map, so the position's own distance is returned
    // unchanged.
    const auto& path = position.GetPath();
    return path ? path->MapCurrentPathToMainPath(position.GetDistance()) : position.GetDistance();
}

// Gives 0 when the path or its main path is missing. With a wrap length of 0 the seam candidates
// in DriverGoingWrongWay equal the plain difference, so no unfolding takes place.
float MainPathLength(const track::TrackFixedPositionComponent& position)
{
    const auto& path = position.GetPath();
    return path && path->GetMainPath() ? path->GetMainPath()->GetEndDistance() - path->GetMainPath()->GetStartDistance() : 0.0f;
}

float LineDistance(const component_ptr<track::CheckLineComponent>& line)
{
    return line && line->GetFixedPosition() ? MainPathDistance(*line->GetFixedPosition()) : 0.0f;
}

// The named component of that type on a root actor (or one of its children) of the track scene.
component_ptr<Component> FindNamed(const RaceScene& scene, const zo::String& name, const ComponentType& type)
{
    if (name.empty() || !scene.GetScene())
        return {};
    for (const auto& root : scene.GetScene()->GetRootActors())
    {
        if (!root)
            continue;
        // The root itself is tried before its children. An actor with the right name but without
        // the component does not end the search; the next root is tried.
        std::shared_ptr<Actor> actor = root->GetName() == name ? root : root->FindChild(name);
        if (actor)
        {
            component_ptr<Component> found = actor->GetComponent(type);
            if (found)
                return found;
        }
    }
    return {};
}

void Log(const zo::String& text)
{
    if (logWarn.enabled)
        logWarn.stream << "checkpoint race: " << zo::StringToStdString(text) << "\n";
}

} // namespace

ZO_COMPONENT_TYPE(CheckpointRaceComponent, RaceComponent, {.loads = true});

void CheckpointRaceComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    RaceComponent::LoadData(lookup, record);
    SetInRaceState(StateHandle(CreatePlaceholderState<state::InRaceStateComponent>()));

    auto intro = Handle<state::CinematicStateComponent>(
        GetRaceStateFromDatabase(record.Get<Object>(u"IntroState"), lookup, state::CinematicStateComponent::Type()));
    if (!intro)
        intro = CreatePlaceholderState<state::CinematicStateComponent>();
    SetIntroState(intro);
    SetupIntroToShowEventDescription();

    const auto outro = [&](const char16_t* key) {
        return LoadCinematicState(record, lookup, key, state::kTargetRacer);
    };
    m_PlayerWinOutro = outro(u"PlayerWinOutroState");
    m_PlayerLoseOutro = outro(u"PlayerLoseOutroState");
    m_ResultState = CreatePlaceholderState<state::ResultStateComponent>();
}

void CheckpointRaceComponent::Refuse(const zo::String& reason)
{
    // Every reason is logged, but only the first is kept, since later ones may just follow from
    // it: with no player car and no start line, the load fails with the missing car. The reason
    // must not be empty, because IsRefused tests the text itself.
    if (logWarn.enabled)
        logWarn.stream << "checkpoint race: the event cannot run: " << zo::StringToStdString(reason) << "\n";
    if (m_Refusal.empty())
        m_Refusal = reason;
}

void CheckpointRaceComponent::ReportRefusal(EventLoaderTask& task) const
{
    if (IsRefused())
        task.Fail(m_Refusal);
}

void CheckpointRaceComponent::PlayCheckpointFlash()
{
    if (RaceDisplay* layer = RaceDisplay::GetCurrent())
        layer->PlayColouredFlash(kCheckpointFlashSeconds, 205.0f, 205.0f, 205.0f, kCheckpointFlashAlpha);
}

std::shared_ptr<car::RaycastDriver> CheckpointRaceComponent::GetLocalRaycastDriver() const
{
    // Empty when there is no local driver or when it is not a RaycastDriver, so callers have to
    // check before they use it.
    return std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver());
}

// ---- Set-up ---------------------------------------------------------------------------------

void CheckpointRaceComponent::Initialize(EventLoaderTask& task)
{
    LoadDrivers(task);
    RaceComponent::Initialize(task);

    // The lambda calls InRaceCallback virtually, so a subclass's override is what runs. It holds a
    // bare this pointer, so the component has to outlive any call made through the state.
    BindStateCallbacks({StateHandle(m_PlayerWinOutro), StateHandle(m_PlayerLoseOutro)}, StateHandle(m_ResultState),
                       [this](const zo::Timestep& step) { InRaceCallback(step); });
    SetNextState(StateHandle(GetIntroState()));

    // The event is refused rather than run without a start line: the progress, the respawn and
    // every crossing are measured from it.
    const auto description = FindOnActorOf<description::CheckpointRaceDescriptionComponent>(task.GetRaceDescription());
    const auto scene = task.GetScene();
    if (!description)
        Refuse(u"the event has no checkpoint race description");
    else if (!scene)
        Refuse(u"the event has no race scene");
    else
    {
        m_StartLine = FindCheckLine(*scene, description->GetStartLineName());
        if (!m_StartLine || !m_StartLine->GetFixedPosition())
            Refuse(u"the start line \"" + description->GetStartLineName() + u"\" is not on the track");
    }

    // The cinematics come after LoadDrivers and the start line search because InitializeCinematic
    // copies the local driver and the start line's position at this moment; run earlier, it would
    // hand over empty ones.
    InitializeCinematic(GetIntroState());
    InitializeCinematic(m_PlayerWinOutro);
    InitializeCinematic(m_PlayerLoseOutro);
    // SetCheckLineList only ever switches the direction to backwards, so it relies on this forward
    // default and has to run after Initialize.
    SetPathBackwards(false);
}

void CheckpointRaceComponent::InitializeMultiplayer(EventLoaderTask& task)
{
    RaceComponent::InitializeMultiplayer(task);
}

void CheckpointRaceComponent::LoadDrivers(EventLoaderTask& task)
{
    std::shared_ptr<car::RaycastDriver> player = task.GetLocalDriver();
    if (player)
    {
        // The player's car was built before the rules ran (a race set up in code): it joins as
        // it stands.
        SetLocalDriver(player);
        // The driver is made local before it is added, because OnDriverAdded loads power-ups only
        // for the driver that GetLocalDriver already returns.
        AddDriver(player);
    }
    else
    {
        const auto& progression = RaceServices::Get().progression;
        // Without a progression manager the player drives as a racer.
        const gamedata::CareerType career = progression ? progression->GetSelectedCareer() : gamedata::kCareerRacer;
        const Handle<car::CarDescriptionComponent> car = GetPlayerCarDescription();
        // A cop's car is always white. A racer's takes the colour the progression holds for that
        // car, or white when the progression or the car description is missing.
        if (career == gamedata::kCareerCop)
            player = LoadRaycastDriver(task, u"Cop", car, CreatePlayerController(task), true, true, zo::Color(0xFFFFFFFFu));
        else
            player = LoadRaycastDriver(task, u"Racer", car, CreatePlayerController(task), true, false,
                                       progression && car ? progression->GetCarColor(car->CarIdentifier)
                                                          : zo::Color(0xFFFFFFFFu));
    }
    if (!player)
    {
        Refuse(u"the event has no player car");
        return;
    }
    player->m_FlipHandling = kPlayerFlipHandling;
}

void CheckpointRaceComponent::OnDriverAdded(const std::shared_ptr<car::Driver>& driver)
{
    // Drivers other than the local one get no power-ups here.
    if (!driver || driver != GetLocalDriver())
        return;
    LoadPowerUps(std::dynamic_pointer_cast<car::RaycastDriver>(driver), true);
}

RaceComponent::Handle<track::CheckLineComponent> CheckpointRaceComponent::FindCheckLine(const RaceScene& scene,
                                                                                        const zo::String& name)
{
    return Handle<track::CheckLineComponent>(FindNamed(scene, name, track::CheckLineComponent::Type()));
}

RaceComponent::Handle<track::CheckLineListComponent> CheckpointRaceComponent::FindCheckLineList(const RaceScene& scene,
                                                                                                const zo::String& name)
{
    return Handle<track::CheckLineListComponent>(FindNamed(scene, name, track::CheckLineListComponent::Type()));
}

// Call this after Initialize, which finds the start line. On success it fills the fields that
// RouteDistance and the progress methods read, then places the gates.
bool CheckpointRaceComponent::SetCheckLineList(const std::shared_ptr<RaceScene>& scene,
                                               const Handle<track::CheckLineListComponent>& list)
{
    if (!list || list->GetCheckLines().empty())
    {
        Refuse(u"the event's route has no check lines");
        return false;
    }
    // No new refusal is needed for a missing start line or scene, as Initialize has already given
    // its reason; the route is simply not set.
    if (!m_StartLine || !scene)
        return false;
    const auto& lines = list->GetCheckLines();
    const float first = LineDistance(lines.front());
    const float last = LineDistance(lines.back());
    // Two lengths are kept: this one, from the first check line's main path, unfolds steps over
    // the seam in the crossing and wrong-way tests, while the track length, from the start line's
    // main path, serves RouteDistance.
    m_WrapLength = lines.front()->GetFixedPosition() ? MainPathLength(*lines.front()->GetFixedPosition()) : 0.0f;
    const float start = MainPathDistance(*m_StartLine->GetFixedPosition());
    const float length = MainPathLength(*m_StartLine->GetFixedPosition());
    m_StartDistance = start;
    m_TrackLength = length;
    m_Looped = scene->GetTrackComponent() && scene->GetTrackComponent()->IsLooped();

    // On a loop the route takes the shorter way round to its first line; on an open track it
    // runs towards it.
    bool backwards = false;
    // On a loop of 1000 with the start at 50 and the first line at 950, the way forwards is 900
    // and the way back over the seam is 100, so the route runs backwards. If both ways are equally
    // long, the strict comparison keeps it forwards.
    if (m_Looped && first > start)
        backwards = (start + length) - first < first - start;
    else if (m_Looped)
        backwards = start - first < (first + length) - start;
    else
        backwards = first < start;
    if (backwards)
        SetPathBackwards(true);

    m_CheckLineList = list;
    // The length is measured in the race direction. Forwards from 900 to a finish at 300 on a loop
    // of 1000 gives 300 + 100 = 400. A forward route whose finish lies at the start distance takes
    // the second branch and gets a full lap, not zero.
    if (!IsPathBackwards())
        m_RouteLength = last > start ? last - start : last + (length - start);
    else
        m_RouteLength = start >= last ? start - last : start + (length - last);
    m_CurrentDistance = start;
    CreateCheckpointMeshes(scene);
    return true;
}

void CheckpointRaceComponent::CreateCheckpointMeshes(const std::shared_ptr<RaceScene>& scene)
{
    const auto& lines = m_CheckLineList->GetCheckLines();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // The last line of the list is the finish and gets the finish gate, so a route of one line
        // has only that.
        const zo::String prefab = i + 1 == lines.size() ? kFinishLinePrefab : kCheckpointPrefab;
        std::shared_ptr<Actor> gate = CreateCrossableLine(scene, prefab, lines[i]->GetFixedPosition());
        // A route without gates still runs: the lines are tested all the same.
        if (!gate)
            Log(u"the gate \"" + prefab + u"\" cannot be placed; the line has no gate");
        // An entry is stored even when the gate is empty, because GetNumCheckpoints counts the
        // entries of this map and a line without a gate must still count. Users of the gate
        // therefore test it for null.
        m_CheckpointMeshes[lines[i].get()] = gate;
    }
}

void CheckpointRaceComponent::InitializeCinematic(const Handle<state::CinematicStateComponent>& cinematic)
{
    if (!cinematic)
        return;
    const auto local = GetLocalRaycastDriver();
    cinematic->SetRacer(local);
    cinematic->SetCop(local);
    if (m_StartLine)
        cinematic->SetStartLinePosition(m_StartLine->GetFixedPosition());
    if (const auto scene = GetVLMScene())
        cinematic->SetTrackComponent(scene->GetTrackComponent());
}

void CheckpointRaceComponent::ResetDriver(const std::shared_ptr<car::RaycastDriver>& driver)
{
    if (!driver || !m_StartLine || !m_StartLine->GetFixedPosition())
        return;
    // This is the only place where the start line point is set, so GetStartLinePoint gives the
    // default value until a driver has been reset once.
    m_StartLinePoint = m_StartLine->GetFixedPosition()->GetSplinePointInfo();
    // The tangent points towards increasing distance, so it is turned round for a backwards route.
    driver->SetCarToFaceDown(IsPathBackwards() ? -m_StartLinePoint.tangent : m_StartLinePoint.tangent);
    driver->SetCarPosition(m_StartLinePoint.position);
    // Without this the car would keep the speed it had before the reset and roll off the line.
    driver->SetCarVelocity(Vector3(0.0f));
}

bool CheckpointRaceComponent::OnEvent(const zo::Event& event)
{
    if (event.GetId() == track::CrossedCheckLineEvent::kId)
    {
        // The id alone does not prove the type, as event types can share an id; the cast confirms
        // it before the crossing's fields are read.
        if (const auto* crossed = dynamic_cast<const track::CrossedCheckLineEvent*>(&event))
            OnCrossedCheckLine(*crossed);
    }
    return false;
}

// ---- Gates ----------------------------------------------------------------------------------

std::shared_ptr<Actor> CheckpointRaceComponent::GetCheckpointMesh(const track::CheckLineComponent* line) const
{
    // Looking up with find leaves the map as it is; an entry added for an unknown line would raise
    // the checkpoint count.
    const auto found = m_CheckpointMeshes.find(line);
    return found == m_CheckpointMeshes.end() ? nullptr : found->second;
}

void CheckpointRaceComponent::DisableChecklineMesh(const Handle<track::CheckLineComponent>& line)
{
    if (const auto gate = GetCheckpointMesh(line.get()))
        gate->SetEnabled(false);
}

void CheckpointRaceComponent::EnableChecklineMesh(const Handle<track::CheckLineComponent>& line)
{
    if (const auto gate = GetCheckpointMesh(line.get()))
        gate->SetEnabled(true);
}

void CheckpointRaceComponent::DisableChecklineMeshes()
{
    // Lines whose gate could not be placed have an empty entry and are skipped.
    for (const auto& [line, gate] : m_CheckpointMeshes)
    {
        if (gate)
            gate->SetEnabled(false);
    }
}

// ---- Progress -------------------------------------------------------------------------------

bool CheckpointRaceComponent::CheckRacerCrossedLine(float x, bool& reversed) const
{
    reversed = false;
    return CrossedLine(m_PreviousDistance, m_CurrentDistance, x, m_Looped, m_WrapLength, IsPathBackwards(), reversed);
}

// Distance travelled from the start line to c in the race direction, on a loop also over the seam.
// With a track of 1000, forwards from 900 to 300 gives 300 + 100 = 400, and backwards from 100 to
// 700 gives 100 + 300 = 400. Forwards, a c equal to the start counts as a full lap.
float CheckpointRaceComponent::RouteDistance(float c) const
{
    const float s = m_StartDistance;
    const float l = m_TrackLength;
    if (!IsPathBackwards())
        return c > s ? c - s : c + (l - s);
    return s >= c ? s - c : s + (l - c);
}

float CheckpointRaceComponent::GetLocalDriverPercentComplete() const
{
    // RouteDistance cannot tell a car just behind the start line from one almost a lap ahead:
    // forwards from 900 on a track of 1000, a car at 890 gives 990. Without the flag, reversing
    // over the line would show a finished route.
    if (m_BehindStartLine || m_RouteLength <= 0.0f)
        return 0.0f;
    return std::clamp(RouteDistance(m_CurrentDistance) / m_RouteLength, 0.0f, 1.0f);
}

float CheckpointRaceComponent::GetCheckpointLocation(int index) const
{
    if (index < 0)
        return 0.0f;
    // The finish answers 1 directly, as does any index past it. The same branch covers a missing
    // list and a route length of 0, which would otherwise be divided by.
    if (!m_CheckLineList || index >= static_cast<int>(m_CheckLineList->GetCheckLines().size()) - 1 ||
        m_RouteLength <= 0.0f)
        return 1.0f;
    // For a start at 900, a track of 1000 and a route of 400, a line at 100 gives (100 + 100) /
    // 400 = 0.5.
    return RouteDistance(LineDistance(m_CheckLineList->GetCheckLines()[static_cast<size_t>(index)])) / m_RouteLength;
}

track::TrackSplinePointInfo CheckpointRaceComponent::GetCheckpointSplinePointInfo(int index) const
{
    // The minimap asks by index; a stale index after a route change must not read past the list.
    if (!m_CheckLineList || index < 0 || index >= GetNumCheckpoints() ||
        index >= static_cast<int>(m_CheckLineList->GetCheckLines().size()))
    {
        if (logWarn.enabled)
            logWarn.stream << "checkpoint race: no checkpoint " << index << " on a route of " << GetNumCheckpoints()
                           << "\n";
        return {};
    }
    const auto& line = m_CheckLineList->GetCheckLines()[static_cast<size_t>(index)];
    return line && line->GetFixedPosition() ? line->GetFixedPosition()->GetSplinePointInfo()
                                            : track::TrackSplinePointInfo();
}

bool CheckpointRaceComponent::DriverGoingWrongWay(car::Driver* driver)
{
    return driver && DriverGoingWrongWay(*driver);
}

bool CheckpointRaceComponent::DriverGoingWrongWay(const car::Driver& driver) const
{
    // Only the local driver can be judged, because the distance pair follows that car alone.
    // Outside the in-race state the pair is not being updated, so the answer is no.
    if (!IsInRaceState() || &driver != GetLocalDriver().get())
        return false;
    const auto& position = driver.GetTrackPositionComponent();
    if (!position || !position->track || !position->GetTrackPiece())
        return false;
    const float a = m_PreviousDistance;
    const float b = m_CurrentDistance;
    const float w = m_WrapLength;
    float change = b - a;
    // Picks the shortest of the three ways to read the step. With w = 1000, going from 990 to 10
    // is -980 as it stands, 20 with a lap added and -1980 with one taken off, so the change is 20,
    // forwards.
    for (const float candidate : {b + w - a, b - w - a})
    {
        if (std::fabs(candidate) < std::fabs(change))
            change = candidate;
    }
    // A change of exactly 0 is not the wrong way in either direction, so a standing car gets no
    // warning.
    return IsPathBackwards() ? change > 0.0f : change < 0.0f;
}

void CheckpointRaceComponent::InRaceCallback(const zo::Timestep&)
{
    // Shifted before the new reading is taken. If the car has no track position in this step, both
    // values end up equal and the step counts as no movement.
    m_PreviousDistance = m_CurrentDistance;
    const auto local = GetLocalDriver();
    const auto& position = local ? local->GetTrackPositionComponent() : car::Driver::TrackPositionHandle();
    if (position && position->track && position->GetTrackPiece())
    {
        m_CurrentDistance = position->GetMainPathDistance();
        // The first valid reading fills both values. Otherwise the jump from the stored distance
        // to the car's real place could pass for a crossing. The flag stays set until such a
        // reading arrives.
        if (m_FirstUpdate)
        {
            m_FirstUpdate = false;
            m_PreviousDistance = m_CurrentDistance;
        }
    }
    bool reversed = false;
    // The flag changes only when the start line itself is crossed: against the race direction sets
    // it, with the race direction clears it. In other steps it keeps its value.
    if (CheckRacerCrossedLine(m_StartDistance, reversed))
        m_BehindStartLine = reversed;
    const float behind = debug::Tweaks::GetInstance()->TrackResetDistanceBehindStartLine;
    // Behind means against the race direction: with the start at 900 and a reset distance of 50,
    // the limit is 850 for a forward route and 950 for a backwards one.
    const float resetAt = IsPathBackwards() ? m_StartDistance + behind : m_StartDistance - behind;
    // Requiring reversed lets a car drive over this point in the race direction without being put
    // back.
    if (CheckRacerCrossedLine(resetAt, reversed) && reversed)
        RespawnAtStartLine();
}

void CheckpointRaceComponent::RespawnAtStartLine()
{
    const auto local = GetLocalRaycastDriver();
    if (!local || !m_StartLine || !m_StartLine->GetFixedPosition())
        return;
    RespawnDriver(local, m_StartLine->GetFixedPosition()->GetSplinePointInfo());
    // Both values are set to the start distance, so the jump back to the line is not taken as
    // movement or as a crossing in the next test.
    m_PreviousDistance = m_CurrentDistance = MainPathDistance(*m_StartLine->GetFixedPosition());
}

// ---- Life cycle -----------------------------------------------------------------------------

void CheckpointRaceComponent::OnStartRace()
{
    RaceComponent::OnStartRace();
    StartSounds();
    const auto local = GetLocalRaycastDriver();
    // The cast can give an empty driver, so it is checked before the car is asked whether it is a
    // police car.
    if (local && local->IsPoliceCar())
        local->StartSirenSound();
    // Set again at each start, so distances left from an earlier run are never compared with the
    // first reading of the new one.
    m_FirstUpdate = true;
    AdvanceState(false);
}

void CheckpointRaceComponent::OnIntroComplete()
{
    RaceComponent::OnIntroComplete();
    // The in-race state has to be named as the next one before AdvanceState is called.
    SetNextState(GetInRaceState());
    AdvanceState(false);
}

void CheckpointRaceComponent::OnOutroComplete()
{
    RaceComponent::OnOutroComplete();
    AdvanceState(false);
}

void CheckpointRaceComponent::OnResultStateComplete()
{
    AdvanceState(false);
}

void CheckpointRaceComponent::PostCompletionEvent(Rating rating)
{
    // Without a local driver no completion event is posted.
    if (const auto local = GetLocalDriver())
        local->PostEvent(WinCheckpointEvent(rating));
}

void CheckpointRaceComponent::OnRaceEnded()
{
    RaceComponent::OnRaceEnded();
    // Power-ups and the local car's sounds are stopped before the results are entered, so neither
    // carries on behind them.
    EndPowerUps(false);
    StopLocalCarSounds();
    GoToResultState(StateHandle(m_ResultState));
}

void CheckpointRaceComponent::OnReset()
{
    // The car is put back before the intro is named as the next state, so the replayed intro finds
    // it on the start line.
    ResetDriver(GetLocalRaycastDriver());
    SetNextState(StateHandle(GetIntroState()));
    // The outros and the result state are cleared for the next run; an empty handle is skipped.
    for (const auto& state : {StateHandle(m_PlayerWinOutro), StateHandle(m_PlayerLoseOutro), StateHandle(m_ResultState)})
    {
        if (state)
            state->Reset();
    }
}

} // namespace event
} // namespace velmor
