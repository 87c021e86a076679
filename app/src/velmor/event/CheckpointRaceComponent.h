#pragma once
// The shared base of the single-car modes that drive a route of check lines from a named start
// line to the route's last line, the finish: the time attack and the speed trap. It owns what
// both share: the race states (intro, win and lose outros, in race, results) and their
// callbacks, the player's car, the start line and the route with its direction and length
// along the main path, one gate per line (the finish gate on the last), the car's progress,
// putting the car back on the start line when it reverses too far behind it, the wrong-way
// test and the completion event 1089. It decides nothing about winning or losing: a subclass
// picks the route (SetCheckLineList), decides which crossings count, picks the outro and ends
// the race. The HUD reads the progress, the gates' places and the wrong-way answer.
//
// Distances are main-path metres; on a loop a step across the seam is unfolded before two
// distances are compared.
//
// Created on the event loader's thread; main thread once the race runs. Nothing locks.

#include "velmor/event/RaceComponent.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/state/ResultStateComponent.h"
#include "velmor/track/TrackSplinePointInfo.h"

#include <map>

namespace velmor {
namespace track {
class CheckLineComponent;
class CheckLineListComponent;
class CrossedCheckLineEvent;
} // namespace track
namespace event {

class CheckpointRaceComponent : public RaceComponent
{
public:
    static constexpr const char16_t* kCheckpointPrefab = u"/published/objects/checkpoint.prefabs.sb";
    static constexpr const char16_t* kFinishLinePrefab = u"/published/objects/finishline.prefabs.sb";
    // The player's car after a wreck is righted and takes no flip damage.
    static constexpr uint32_t kPlayerFlipHandling = 6u;
    // A check line's flash: a glint that lightens the picture for a moment, never the white-out
    // of a wreck or a cut, which at every line of a route would hide the road again and again.
    static constexpr float kCheckpointFlashSeconds = 0.3f;
    static constexpr float kCheckpointFlashAlpha = 170.0f; // of 255, drawn squared

    CheckpointRaceComponent() = default;
    ~CheckpointRaceComponent() override = default;

    // "CheckpointRaceComponent", below the race component's type.
    ZO_COMPONENT(CheckpointRaceComponent);
    // The race component's keys, then the in-race state (always made here), the intro and the
    // two outros ("IntroState", "PlayerWinOutroState", "PlayerLoseOutroState"; a missing one
    // becomes a placeholder, the outros aimed at the racer) and the result state.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // The player's car, the race's own set-up, the state callbacks and the start line. An event
    // without a checkpoint description or whose start line is not on the track is refused:
    // logged, and IsRefused answers the reason.
    void Initialize(EventLoaderTask& task) override;
    void InitializeMultiplayer(EventLoaderTask& task) override;
    void PrepareMultiplayerUpdate() override {}
    void ApplyMultiplayerUpdate() override {}

    // The route: its direction from the start line, its length and its gates. A missing or
    // empty list refuses the event (false).
    bool SetCheckLineList(const std::shared_ptr<RaceScene>& scene, const Handle<track::CheckLineListComponent>& list);
    // The cinematic gets the player's car as racer and cop, the start line and the track.
    void InitializeCinematic(const Handle<state::CinematicStateComponent>& cinematic);
    // On the start line, facing the race direction, at rest.
    void ResetDriver(const std::shared_ptr<car::RaycastDriver>& driver);

    void DisableChecklineMesh(const Handle<track::CheckLineComponent>& line);
    void EnableChecklineMesh(const Handle<track::CheckLineComponent>& line);
    void DisableChecklineMeshes();

    // Whether the player's car passed the main-path distance in the last step; reversed tells
    // whether it went against the race direction.
    bool CheckRacerCrossedLine(float distance, bool& reversed) const;
    // 0 to 1 along the route; 0 while the car is behind the start line.
    float GetLocalDriverPercentComplete() const;
    // The line's place along the route as a fraction of its length (1 for the finish and
    // beyond, 0 below 0); lines past the finish may give more than 1.
    float GetCheckpointLocation(int index) const;
    // The line's spline point; an index outside the route is logged and gives the all-zero point.
    track::TrackSplinePointInfo GetCheckpointSplinePointInfo(int index) const;
    // The start line's point on the spline (the minimap's first check line).
    const track::TrackSplinePointInfo& GetStartLinePoint() const { return m_StartLinePoint; }
    int GetNumCheckpoints() const { return static_cast<int>(m_CheckpointMeshes.size()); }

    bool IsPathBackwards() const override { return RaceComponent::IsPathBackwards(); }
    bool DriverGoingWrongWay(car::Driver* driver) override;
    bool DriverGoingWrongWay(const car::Driver& driver) const override;
    int32_t GetRanking(const std::shared_ptr<car::Driver>&) override { return 0; }
    using RaceComponent::GetRanking;
    // A crossing (1112) goes to OnCrossedCheckLine; nothing is consumed.
    bool OnEvent(const zo::Event& event) override;
    // Which crossings count is the subclass's rule; the base counts none.
    virtual void OnCrossedCheckLine(const track::CrossedCheckLineEvent&) {}

    // The first line of a driver's record not crossed yet (a line record has "crossed");
    // null when every line is crossed.
    template <class LineList>
    static typename LineList::value_type NextLine(const LineList& lines)
    {
        for (const auto& line : lines)
        {
            if (!line->crossed)
                return line;
        }
        return nullptr;
    }

    // Why the event cannot run; empty when it can.
    const zo::String& GetRefusal() const { return m_Refusal; }
    bool IsRefused() const { return !m_Refusal.empty(); }

    const Handle<state::CinematicStateComponent>& GetPlayerWinOutro() const { return m_PlayerWinOutro; }
    const Handle<state::CinematicStateComponent>& GetPlayerLoseOutro() const { return m_PlayerLoseOutro; }
    const Handle<state::ResultStateComponent>& GetResultState() const { return m_ResultState; }
    const Handle<track::CheckLineListComponent>& GetCheckLineList() const { return m_CheckLineList; }
    float GetRouteLength() const { return m_RouteLength; }
    float GetStartDistance() const { return m_StartDistance; }
    bool IsBehindStartLine() const { return m_BehindStartLine; }
    // The gate of a line; empty when it has none.
    std::shared_ptr<zo::componentsold::Actor> GetCheckpointMesh(const track::CheckLineComponent* line) const;

    // The check line or list of that name on the scene's track; empty when none.
    static Handle<track::CheckLineComponent> FindCheckLine(const RaceScene& scene, const zo::String& name);
    static Handle<track::CheckLineListComponent> FindCheckLineList(const RaceScene& scene, const zo::String& name);

protected:
    // Each fixed step of the in-race state; subclasses run it first.
    virtual void InRaceCallback(const zo::Timestep& step);
    // Logs the reason and keeps the first one.
    void Refuse(const zo::String& reason);
    // A refused event fails the load with its reason (the loading screen shows it).
    void ReportRefusal(EventLoaderTask& task) const;
    std::shared_ptr<car::RaycastDriver> GetLocalRaycastDriver() const;
    // The flash of a check line crossed, over the race's layer.
    static void PlayCheckpointFlash();

    void OnDriverAdded(const std::shared_ptr<car::Driver>& driver) override;
    void OnReset() override;
    void OnStartRace() override;
    void OnStateChanged() override {}
    void OnResultStateComplete() override;
    void OnIntroComplete() override;
    void OnOutroComplete() override;
    void PostCompletionEvent(Rating rating) override;
    void OnRaceEnded() override;

    Handle<state::CinematicStateComponent> m_PlayerWinOutro;
    Handle<state::CinematicStateComponent> m_PlayerLoseOutro;
    Handle<state::ResultStateComponent> m_ResultState;

private:
    void LoadDrivers(EventLoaderTask& task);
    void CreateCheckpointMeshes(const std::shared_ptr<RaceScene>& scene);
    // The car back on the start line after reversing too far behind it, under a white flash.
    void RespawnAtStartLine();
    float RouteDistance(float distance) const;

    // The route, main-path metres.
    float m_StartDistance = 0.0f;
    float m_TrackLength = 0.0f;
    float m_RouteLength = 0.0f;
    track::TrackSplinePointInfo m_StartLinePoint;
    Handle<track::CheckLineComponent> m_StartLine;
    Handle<track::CheckLineListComponent> m_CheckLineList;
    float m_WrapLength = 0.0f;
    bool m_Looped = false;

    // The player's car along the route.
    bool m_FirstUpdate = false;
    bool m_BehindStartLine = false;
    float m_PreviousDistance = 0.0f;
    float m_CurrentDistance = 0.0f;

    // One gate per line of the route, by the line's identity.
    std::map<const track::CheckLineComponent*, std::shared_ptr<zo::componentsold::Actor>> m_CheckpointMeshes;
    zo::String m_Refusal;
};

} // namespace event
} // namespace velmor
