#pragma once
// The road race: the player against a field of computer-driven racers over one or more laps,
// from a start line to a finish line. Before the start it builds the two lines and decides the
// race direction, places every car on the starting grid (and hands the grid to the intro's
// cutscene), shows the finish gate and wires its states (intro, in race, three outros,
// results). While the race runs, every physics step follows each racer along the main path,
// counts its finish-line crossings as laps, ranks the field every 0.4 s, hides opponents far
// from the player, posts the distance-to-go warning (1139) and ends the race when the player
// finishes, runs out of time or wrecks the car. The eliminator builds on it.
//
// Distances are main-path metres: S the start line, F the finish line, L the lap length. A
// step through a loop's wrap point is unfolded before two distances are compared.
//
// Set up on the event loader's thread, run on the main thread inside the physics step.

#include "velmor/event/EventForward.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackSplinePointInfo.h"
#include "zo/Event.h"

#include <memory>
#include <vector>

namespace velmor {
namespace car {
class CarCrashManager;
}
namespace track {
class CrossableLine;
} // namespace track
namespace event {

class StartingGridComponent;

// Posted to the local driver: the warning distance to go in the race passed (1139), the last
// lap begun (1140).
using DistanceToGoEvent = zo::BaseEvent<1139, zo::_BaseEventName>;
using FinalLapEvent = zo::BaseEvent<1140, zo::_BaseEventName>;

class RoadRaceComponent : public RaceComponent
{
public:
    // One racer's standing, in the order the drivers were added (the player first).
    struct RacerInformation
    {
        std::shared_ptr<car::Driver> driver;
        float previousDistance = 0.0f;
        float currentDistance = 0.0f;
        int pendingCrossings = 0; // finish-line crossings still owed before laps count
        int rank = 0;             // race position from 0
        int lapsCompleted = 0;
        int lapsLed = 0;          // laps completed before any other racer
        bool pastStartLine = false;
        bool racing = true;
        bool crossedFinishThisStep = false;
        bool awaitingRank = false;
        std::shared_ptr<StartPositionComponent> startPosition;
        Handle<track::TrackPositionComponent> trackPosition;
        std::shared_ptr<car::CarCrashManager> crashManager;
        // A car on its AI or autopilot that gets no further along the main path: where it was
        // last seen getting on, and the race seconds since.
        float progressMark = 0.0f;
        float secondsWithoutProgress = 0.0f;
    };
    // An AI-driven racer (an opponent, or the player's car on its autopilot) still racing that
    // gets no more than kProgressDistance metres along the main path in kStuckSeconds of race is
    // put back on the road where it stands, facing the race: stuck against a wall it would hold
    // up the race for ever (an eliminator waits for every car still in to complete its laps).
    static constexpr float kStuckSeconds = 10.0f;
    static constexpr float kProgressDistance = 15.0f;
    using RacerList = korvstl::vector<RacerInformation>;

    // The finish gate on show: the finish line's or the checkpoint's.
    static constexpr int kCheckpointMeshShown = 1;
    static constexpr int kFinishMeshShown = 2;

    RoadRaceComponent();
    ~RoadRaceComponent() override;

    // "RoadRaceComponent", below the race component.
    ZO_COMPONENT(RoadRaceComponent);
    // The race component's keys, then "IntroState", "PlayerWinOutroState",
    // "PlayerLoseOutroState", "PlayerCrashOutroState" (placeholders where missing) and
    // "MaxRaceTimeMinutes".
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // Lines, direction, grid, gates, cinematic frames, callbacks; then the race component's.
    // The cars are in the race already (the loader adds them as it loads them). A missing
    // start or finish line or a route without length refuses the event: nothing more is set
    // up and GetLoadError() tells why.
    void Initialize(EventLoaderTask& task) override;
    const zo::String& GetLoadError() const { return m_LoadError; }

    // ---- Queries (HUD, minimap, driver actions) ----
    const RacerList& GetRacerDescriptions() const { return m_Racers; }
    RacerInformation* GetInfoForDriver(const car::Driver* driver);
    RacerInformation* GetInfoForDriver(const std::shared_ptr<car::Driver>& driver) { return GetInfoForDriver(driver.get()); }
    virtual bool DriverCompletedRace(const std::shared_ptr<car::Driver>& driver);
    virtual float GetPercentCompleteForCurrentLap(const std::shared_ptr<car::Driver>& driver);
    virtual float GetRemainingDistanceForCurrentLap(const std::shared_ptr<car::Driver>& driver);
    virtual int GetNumLapsRequired() const { return m_LapsRequired; }
    void SetNumLapsRequired(int laps);
    virtual int GetActiveRacerCount() const;
    virtual int GetLapsCompleted(const std::shared_ptr<car::Driver>& driver);
    virtual bool HasTimeLimit() const { return true; }
    int32_t GetRanking(const std::shared_ptr<car::Driver>& driver) override;
    int GetRanking(const car::Driver& driver) const override;
    bool DriverGoingWrongWay(car::Driver* driver) override;
    bool DriverGoingWrongWay(const car::Driver& driver) const override;
    float GetRacePlayingTime() override;
    multiplayer::HostResult GetAllResults() override { return {}; }
    int GetLineMeshState() const { return m_LineMeshState; }
    float GetStartDistance() const { return m_StartDistance; }
    float GetFinishDistance() const { return m_FinishDistance; }
    float GetLapLength() const { return m_LapLength; }
    float GetTimeLimit() const { return m_TimeLimit; }
    const Handle<state::CinematicStateComponent>& GetPlayerWinOutro() const { return m_PlayerWinOutro; }
    const Handle<state::CinematicStateComponent>& GetPlayerLoseOutro() const { return m_PlayerLoseOutro; }
    const Handle<state::CinematicStateComponent>& GetPlayerCrashOutro() const { return m_PlayerCrashOutro; }
    const Handle<state::ResultStateComponent>& GetResultState() const { return m_ResultState; }
    const std::shared_ptr<zo::componentsold::Actor>& GetFinishLineMesh() const { return m_FinishLineMesh; }
    const std::shared_ptr<zo::componentsold::Actor>& GetCheckpointMesh() const { return m_CheckpointMesh; }
    track::TrackSplinePointInfo GetStartLineInfo() const;
    track::TrackSplinePointInfo GetFinishLineInfo() const;

    // ---- Rules on plain distances, shared with the tests ----
    // Which way the race runs: "ReverseTrack" alone where the lines coincide; on an open track
    // the way from start to finish; on a loop the shorter way, or the longer with reverse.
    static bool DecidePathBackwards(bool reverseTrack, bool looped, float start, float finish, float lapLength);
    // Metres from a to b going the race's way round a lap of length L.
    static float DistanceInRaceDirection(float a, float b, float lapLength, bool backwards);
    // A finisher's rating: its place from 0, no medal (3) from the fourth place on.
    static Rating RatingForPlace(int place);

    // ---- The race's steps (virtual for the eliminator) ----
    virtual void InRaceCallback(const zo::Timestep& step);
    virtual void ResetDriver(const std::shared_ptr<car::Driver>& driver);
    virtual void ResetDriverPosition(RacerInformation& info);
    // Whether the crossing changed the standings.
    virtual bool RacerCrossedFinishLine(RacerInformation& info);
    virtual void RacerCompletedLap(RacerInformation& info);
    // The racer went over the line at distance x in the last step; against: the wrong way.
    virtual bool CheckRacerCrossedLine(const RacerInformation& info, float x, bool& against) const;
    // Also sets pastStartLine: whether a car standing at its distance owes a crossing.
    virtual bool NeedsInitialCrossing(RacerInformation& info) const;
    virtual bool IsFirstToLap(const RacerInformation& info) const;
    virtual void UpdateRanking();
    virtual void DriverCompleted(RacerInformation& info);
    void FailRemainingDrivers();

protected:
    void OnDriverAdded(const std::shared_ptr<car::Driver>& driver) override;
    void OnReset() override;
    void OnStartRace() override;
    void OnResultStateComplete() override;
    void OnIntroComplete() override;
    void OnOutroComplete() override;
    void PostCompletionEvent(Rating rating) override;
    void OnRaceEnded() override;

    // Where the racer stands in the race: laps and the distance into the current one.
    float RaceProgress(const RacerInformation& info) const;
    // Covered and total metres of the racer's current lap.
    void LapProgress(const RacerInformation& info, float& covered, float& total) const;
    // Metres the driver has left to the finish over every lap still to go; 0 for a driver
    // that is not racing.
    float GetRemainingDistanceForRace(const std::shared_ptr<car::Driver>& driver) const;
    // The player's distance left in the race at and below which 1139 is posted.
    static float WarningDistance();
    void ShowFinishMesh(bool finish);
    // Puts the car back on the start line at rest, with a white flash of a second.
    void RespawnOnStartLine(RacerInformation& info);
    // Counts the racer's race time without progress; puts it back on the road once stuck.
    void KeepRacerMoving(RacerInformation& info, float seconds, int lane);

    // The stages of a race step (InRaceCallback), in order.
    // Only the opponents within kOpponentWindow of the player along the main path are drawn.
    void ShowOpponentsNearPlayer(const car::Driver& local, float playerDistance, float mainPathLength);
    // Every racer's distance, progress and line crossings; the forward finish crossings of the
    // step, each racer's marked in crossedFinishThisStep.
    int FollowRacersOverLines(const zo::Timestep& step);
    // One racer over the finish and the start line (and back behind the start); whether it
    // crossed the finish the race's way.
    bool FollowRacerOverLines(RacerInformation& info);
    void SwapFinishAndCheckpointGates(const std::shared_ptr<car::Driver>& local);
    // The step's finishers counted in the order they crossed; whether the standings changed.
    bool FinishInCrossingOrder(int crossings);
    // The distance-to-go warning (1139), once a race, as the player's distance left passes it.
    void CallDistanceToGo(const std::shared_ptr<car::Driver>& local);
    void KeepRankingCurrent(const zo::Timestep& step, bool standingsChanged);
    // The player lost: the time limit passed, or its racer's car is wrecked.
    void EndOnTimeLimitOrWreck(const std::shared_ptr<car::Driver>& local);

    Handle<state::CinematicStateComponent> m_PlayerWinOutro;
    Handle<state::CinematicStateComponent> m_PlayerLoseOutro;
    Handle<state::CinematicStateComponent> m_PlayerCrashOutro;
    Handle<state::ResultStateComponent> m_ResultState;
    float m_WarningDistance = 1000.0f;
    std::shared_ptr<track::CrossableLine> m_StartLine;
    std::shared_ptr<track::CrossableLine> m_FinishLine;
    float m_TimeLimit = 0.0f;
    int m_LapsRequired = 0;
    int m_FinishedCount = 0;
    float m_StartDistance = 0.0f;
    float m_FinishDistance = 0.0f;
    float m_LapLength = 0.0f;
    float m_RankingCountdown = 0.0f;
    int m_LineCheckHold = 0;
    float m_PlayerHealth = 100.0f;
    float m_PreviousRemainingDistance = 0.0f;
    bool m_Looped = false;
    Handle<track::TrackFixedPositionComponent> m_StartLinePosition;
    Handle<track::TrackFixedPositionComponent> m_FinishLinePosition;
    RacerList m_Racers;
    std::shared_ptr<zo::componentsold::Actor> m_FinishLineMesh;
    std::shared_ptr<zo::componentsold::Actor> m_CheckpointMesh;
    int m_LineMeshState = kFinishMeshShown;
    zo::String m_LoadError;
    // The opponents' car prefabs, whose descriptions their cars read.
    std::vector<std::shared_ptr<zo::componentsold::Actor>> m_OpponentCarPrefabs;

private:
    bool InitialiseStartFinishLine(const std::shared_ptr<RaceScene>& scene);
    void LoadStartPositions(const StartingGridComponent& grid);
    // The player's car and the event's opponents through the loader; false (the load failed)
    // when one does not load.
    bool LoadCars(EventLoaderTask& task);
    void InitialiseRaceActions(EventLoaderTask& task);
    void CreateFinishLineMesh(const std::shared_ptr<RaceScene>& scene);
    void SetupCinematicLocators(const Handle<state::CinematicStateComponent>& cinematic);
    bool Refuse(const zo::String& message);
};

} // namespace event
} // namespace velmor
