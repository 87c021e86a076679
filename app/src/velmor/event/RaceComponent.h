#pragma once
// The running event: the base of every event mode and the owner of the event's state machine
// (intro, in race, outro, results). One sits on the event's rules actor; the race layer drives
// it: StartRace when the layer is inserted, FrameUpdate every frame, FixedUpdate every physics
// step, Event for what the layer receives, Reset on a restart, Completed to know when the
// results screen is due. It holds the race's drivers in race order with one result each, the
// local driver, the race timer, the objectives and the figures of the race's reward, and it
// switches the cars and the traffic between the behaviours the states need (driver-state
// modes).
//
// The modes extend it through the hook slots (OnStartRace, OnIntroComplete, OnRaceEnded, ...),
// calling the base first where the base acts. Entry points for the driver actions and the
// power-ups: IsInRaceState (scoring counts only then), GetDriverActionPoints after the race,
// and Reset, which cancels every driver's power-ups.
//
// Created on the event loader's thread; main thread once the race layer runs it. Nothing locks.

#include "velmor/car/CarForward.h"
#include "velmor/car/Driver.h"
#include "velmor/car/RaceView.h"
#include "velmor/event/EventForward.h"
#include "velmor/event/EventResult.h"
#include "velmor/event/LocalStuckWatch.h"
#include "velmor/event/OpponentsComponent.h"
#include "velmor/event/RaceDriverList.h"
#include "velmor/event/RaceReward.h"
#include "velmor/event/RaceStateComponent.h"
#include "velmor/event/RaceStateMachine.h"
#include "velmor/event/RaceTimerSlot.h"
#include "velmor/event/Rating.h"
#include "velmor/gamedata/GamedataForward.h"
#include "velmor/multiplayer/HostResult.h"
#include "velmor/track/TrackForward.h"
#include "zo/componentsold/Component.h"
#include "zo/componentsold/Forward.h"
#include "zo/IEventListener.h"
#include "zo/KorvSTL.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace zo {
namespace serialization {
class Object;
}
} // namespace zo

namespace zo {
namespace m3g {
class ObjectCache;
}
} // namespace zo

namespace velmor {
namespace track {
struct TrackSplinePointInfo;
} // namespace track
namespace event {

namespace description {
class RaceDescriptionComponent;
}
namespace objectives {
class EventObjectivesComponent;
}

// The race being driven: a view in the process context, attached by whoever runs the race.
inline constinit const zo::ProcessViewSlot<RaceComponent> kRaceInProgressSlot{"race in progress", "main thread"};

class RaceComponent : public zo::componentsold::Component, public zo::IEventListener, public car::RaceView
{
public:
    template <class T>
    using Handle = zo::componentsold::component_ptr<T>;
    using StateHandle = Handle<RaceStateComponent>;
    using DriverList = RaceDriverList::DriverList;
    using ResultList = RaceDriverList::ResultList;

    // What SetStateForRaycastDriver does with one car; the states keep such values in their
    // data. Controller choice 8 / 16 / 32 comes before activity 1 / 2 / 4; 8192 stops after it.
    using DriverStateMod = int32_t;
    enum DriverStateFlag : int32_t
    {
        kControllerActive = 1,
        kControllerInactive = 2,
        kControllerBrake = 4,
        kAutopilotController = 8,
        kCutsceneController = 16,
        kOwnController = 32,
        kKinematic = 64,
        kDynamic = 128,
        kCollisionGroupCars = 256,
        kCollisionGroupNone = 512,
        kEnable = 4096,
        kDisable = 8192,
    };
    // The player's mode of the in-race state: enabled, own controller, active, dynamic, group 2.
    static constexpr DriverStateMod kRacingMod = 5537;
    // Traffic states of SetDriverStates.
    using TrafficState = int32_t;
    static constexpr TrafficState kTrafficUnchanged = 0;
    static constexpr TrafficState kTrafficOn = 1;
    static constexpr TrafficState kTrafficPlacementOn = 2;
    static constexpr TrafficState kTrafficPlacementOff = 3;
    static constexpr TrafficState kTrafficOff = 4;

    // The debug item that restarts the race.
    static constexpr const char16_t* kDebugResetPath = u"/RaceComponent/reset";

    // Adds the debug item (the last race made owns it; its destructor takes it away).
    RaceComponent();
    ~RaceComponent() override;

    // "RaceComponent"; the modes register their own types below it.
    ZO_COMPONENT(RaceComponent);
    // The intro texts of the rules actor's record: "CopIntroDescriptionStringID" and
    // "RacerIntroDescriptionStringID". Every mode's LoadData calls it first.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // ---- Set-up (loader thread) ----
    // Career points at start, the task's scene, description and cache, the default driver
    // actions (so a mode calls it after loading the cars it starts with), then StartMusic.
    virtual void Initialize(EventLoaderTask& task);
    virtual void InitializeMultiplayer(EventLoaderTask& task);
    virtual void InitialiseQuickRace(EventLoaderTask& task);
    // Appends the driver with an empty result, OnDriverAdded, then makes its own controller
    // current.
    virtual void AddDriver(const std::shared_ptr<car::Driver>& driver);

    // ---- Loading drivers and placing track objects (loader thread; respawns main thread) ----
    static constexpr const char16_t* kLocalWheelSmoke = u"/published/cars/effects/local_wheel_smoke.prefabs.sb";
    static constexpr const char16_t* kEnemyWheelSmoke = u"/published/cars/effects/enemy_wheel_smoke.prefabs.sb";
    static constexpr const char16_t* kWheelSmokeActor = u"wheelsmoke";

    // One car of the event through the task, registered everywhere it must be known: the
    // player's car becomes the scene's player and the local driver; every car gets its wheel
    // smoke, its power-ups (AddDriver's OnDriverAdded), its place in the scene, its AI charge
    // times and its lights. Empty when the car could not be loaded (the load has failed then).
    std::shared_ptr<car::RaycastDriver> LoadRaycastDriver(EventLoaderTask& task, const zo::String& name,
                                                          const Handle<car::CarDescriptionComponent>& car,
                                                          const std::shared_ptr<car::Controller>& controller,
                                                          bool player, bool cop, zo::Color colour);
    std::shared_ptr<car::Controller> CreatePlayerController(EventLoaderTask& task) const;
    // An AI racer driving in the direction (SteeringAssistController::TrackDirection) with the
    // opponent's skill; branchPrediction lets it choose its route at forks ahead.
    std::shared_ptr<car::Controller> CreateAIController(EventLoaderTask& task,
                                                        const OpponentsComponent::OpponentDescription& opponent,
                                                        int direction, bool mayTurnAround, bool branchPrediction) const;
    // The quick-race screen's car in a quick race, else the selected career's selected car.
    Handle<car::CarDescriptionComponent> GetPlayerCarDescription() const;
    // Wheel smoke under every "wheelsmoke" actor of the car (none with reduced physics).
    void InitWheelSmoke(const std::shared_ptr<zo::componentsold::Actor>& car, const zo::String& prefab);
    void WheelSmokeSetup(const std::shared_ptr<zo::componentsold::Actor>& actor, const zo::String& prefab);
    // The prefab in the scene at the point, turned to face along the road; empty without a
    // scene, a position or the prefab.
    virtual std::shared_ptr<zo::componentsold::Actor>
    InstancePrefabAtPosition(const Handle<track::TrackFixedPositionComponent>& position, const zo::String& prefab);
    // A start, finish or check line: the prefab on the centre line with its flares ("flare1",
    // "flare2") at the road's edges.
    std::shared_ptr<zo::componentsold::Actor>
    CreateCrossableLine(const std::shared_ptr<RaceScene>& scene, const zo::String& prefab,
                        const Handle<track::TrackFixedPositionComponent>& position);
    // The fixed position of the scene's first root actor named exactly so; empty when none.
    static Handle<track::TrackFixedPositionComponent> GetPositionOfLine(const zo::String& name,
                                                                        const std::shared_ptr<RaceScene>& scene);
    // Puts the car straight at the point, the chase camera behind it, and flashes white.
    void RespawnDriver(const std::shared_ptr<car::RaycastDriver>& driver, const track::TrackSplinePointInfo& point);
    // A stuck car back on the road at its place along its path, facing the race, in one of the
    // three lanes (its own by the lane number while no other car stands near it); the local
    // driver's as a respawn. Nothing for a car off the track.
    void PutBackOnRoad(const std::shared_ptr<car::RaycastDriver>& driver, int lane);

    // ---- Power-ups and default driver actions (loader thread) ----
    // The car's power-ups by its role and what the event offers.
    void LoadPowerUps(const std::shared_ptr<car::RaycastDriver>& driver, bool nitroOnly);
    // Whether the event's description offers a power-up; empty without a description (every
    // power-up is offered).
    std::function<bool(powerups::PowerUpID)> OfferedPowerUps() const;
    // An AI car's charge times from its opponent description.
    void SetAiPowerupChargeTimes(const std::shared_ptr<car::RaycastDriver>& driver);
    // The ten driver actions every race scores, watching every car but the player's.
    void AddDefaultActions(EventLoaderTask& task);

    // ---- The state machine ----
    const StateHandle& GetCurrentState() const { return m_States.GetCurrent(); }
    const void* GetCurrentStateIdentity() const override { return m_States.GetCurrent().get(); }
    const StateHandle& GetNextState() const { return m_States.GetNext(); }
    virtual void SetNextState(const StateHandle& state) { m_States.SetNext(state); }
    // Deactivates the current state, activates the next, tells the race layer (1080) and, with
    // keepInRaceRunning, lets the in-race state run on beside the new one.
    virtual void AdvanceState(bool keepInRaceRunning);
    // The race's last steps: through the state that comes next (an outro) to the result
    // state, or straight to the result state when none comes.
    void GoToResultState(const StateHandle& result);
    // Set by the mode's data loading.
    const StateHandle& GetInRaceState() const { return m_States.GetInRace(); }
    void SetInRaceState(const StateHandle& state) { m_States.SetInRace(state); }
    const Handle<state::CinematicStateComponent>& GetIntroState() const { return m_States.GetIntro(); }
    void SetIntroState(const Handle<state::CinematicStateComponent>& state) { m_States.SetIntro(state); }
    // The current state is the in-race state: the race is running (the driver actions score).
    bool IsInRaceState() const override;
    virtual bool IsInIntro() const;
    // No current state: before the first and after the last.
    virtual bool Completed();
    virtual void StartRace();
    // Restart: states, drivers, power-ups, results and the physics back to the start.
    virtual void Reset();
    bool RaceCompleteFlagSet() const { return m_RaceCompleteFlag; }
    bool IsRaceEnded() const { return m_RaceEnded; }
    // Whether the HUD's warning line asks the stuck player to back out: the line is the
    // prompt's until the car gets going or is put back.
    bool IsStuckPromptShown() const { return m_StuckWatch.IsPromptShown(); }
    // The HUD shows in every state but the tutorial's and the cinematics'; a cinematic that
    // keeps the HUD's messages shows those alone.
    virtual bool ShouldDrawHUD() const;
    virtual bool ShouldDrawHUDMessagesInOutro() const;

    // ---- The race layer's calls ----
    void FrameUpdate(const zo::Timestep& step) { OnFrameUpdate(step); }
    void FixedUpdate(const zo::Timestep& step) { OnFixedUpdate(step); }
    bool Event(const zo::Event& event) { return OnEvent(event); }
    // Not handled by the base; the modes answer their own events.
    bool OnEvent(const zo::Event& event) override;

    // ---- Race end ----
    // The host asks the mode; the client waits for the host's result.
    void CheckRaceEndConditions();
    // Records the result and pays once per start (StartRace and Reset clear the race-complete
    // flag); later calls are ignored.
    virtual void CompleteRace();
    virtual void OnMultiplayerInRaceEnded();
    virtual multiplayer::HostResult GetAllResults();
    // The client keeps the host's verdict on it; see the definition for what is accepted.
    virtual void ApplyResults(const multiplayer::HostResult& result, bool fromSessionHost);
    virtual void PrepareMultiplayerUpdate() {}
    virtual void ApplyMultiplayerUpdate() {}

    // ---- Drivers and results ----
    const DriverList& GetDrivers() const override { return m_Drivers.GetDrivers(); }
    const ResultList& GetResults() const { return m_Drivers.GetResults(); }
    std::shared_ptr<EventResult> GetEventResult(const std::shared_ptr<car::Driver>& driver) const;
    void SetEventResult(const std::shared_ptr<car::Driver>& driver, const std::shared_ptr<EventResult>& result);
    // The local player's driver; empty until the event loader sets it.
    const std::shared_ptr<car::Driver>& GetLocalDriver() const override { return m_Drivers.GetLocal(); }
    void SetLocalDriver(const std::shared_ptr<car::Driver>& driver) { m_Drivers.SetLocal(driver); }
    std::shared_ptr<car::RaycastDriver> GetRaycastDriver(const std::shared_ptr<zo::componentsold::Actor>& car) const;

    // ---- Driver states and traffic ----
    void SetDriverStates(DriverStateMod player, DriverStateMod others, TrafficState traffic);
    static void SetStateForRaycastDriver(car::RaycastDriver* driver, DriverStateMod mode);
    void EnableTraffic();
    void DisableTraffic();

    // ---- Placeholders and data ----
    // The state named by the reference's "path" in the scene being loaded, when it has the
    // type; empty otherwise.
    static StateHandle GetRaceStateFromDatabase(const zo::serialization::Object& stateRef,
                                                zo::componentsold::ISceneLookup& lookup,
                                                const zo::componentsold::ComponentType& type);
    // The cinematic state the record's key names, else a placeholder with that target (and,
    // when asked, an empty cutscene piece, so that the state ends as soon as it starts).
    Handle<state::CinematicStateComponent> LoadCinematicState(const zo::serialization::Object& record,
                                                              zo::componentsold::ISceneLookup& lookup,
                                                              const char16_t* key, int32_t target,
                                                              bool placeholderCutscene = false);
    // component (or a new default T) on a new unnamed actor under parent (or this component's
    // own actor; without either the race keeps the actor itself).
    template <class T>
    Handle<T> CreatePlaceholderState(zo::componentsold::Actor* parent = nullptr, T* component = nullptr)
    {
        T* made = component ? component : new T();
        PlaceOnNewActor(parent, made);
        return Handle<T>(Handle<zo::componentsold::Component>(made->GetActor()->GetComponent(made->GetType())));
    }
    // A 2 s timed piece under the intro state whose completion shows the intro description.
    void SetupIntroToShowEventDescription();
    void ShowEventDescription();
    const zo::String& GetCopIntroDescription() const { return m_CopIntroDescription; }
    const zo::String& GetRacerIntroDescription() const { return m_RacerIntroDescription; }

    // ---- Accessors ----
    std::shared_ptr<RaceScene> GetVLMScene() const { return m_Scene.lock(); }
    void SetVLMScene(const std::shared_ptr<RaceScene>& scene) { m_Scene = scene; }
    const Handle<description::RaceDescriptionComponent>& GetRaceDescription() const { return m_RaceDescription; }
    void SetRaceDescription(const Handle<description::RaceDescriptionComponent>& d) { m_RaceDescription = d; }
    // "UI_DAY", "UI_DUSK" or "UI_NIGHT" from the race's description; none without one.
    virtual zo::String GetTimeOfDayStringID() const;
    bool IsMultiplayer() const { return m_Multiplayer; }
    bool IsHost() const { return m_Host; }
    bool IsQuickRace() const { return m_QuickRace; }
    // Deletes a timer this component made, then adopts the given one.
    void SetRaceTimer(const Handle<TimerComponent>& timer);
    const Handle<TimerComponent>& GetRaceTimer() const { return m_RaceTimer.Get(); }
    const Handle<objectives::EventObjectivesComponent>& GetObjectives() const { return m_Objectives; }
    void SetObjectives(const Handle<objectives::EventObjectivesComponent>& o) { m_Objectives = o; }

    bool IsPathBackwards() const override { return m_PathBackwards; }
    void SetPathBackwards(bool backwards) { m_PathBackwards = backwards; }
    virtual bool DriverGoingWrongWay(car::Driver*) { return false; }
    // The in-race state's fixed time; 0 without one.
    virtual float GetRacePlayingTime();
    virtual bool IsInTutorialIntro() const { return false; }
    bool IsInTutorial() const override { return false; }
    virtual bool HasTutorialState() const { return false; }
    virtual int32_t GetRanking(const std::shared_ptr<car::Driver>&) { return 0; }
    // The race's music: a licensed track here, the chases' composed music in theirs.
    virtual void StartMusic();
    virtual void StartSounds();
    // One track of the licensed or of the composed music, picked at random, once loaded.
    static void StartRandomMusic(bool composed);
    // Whether a car's step along the path from one distance to the next crossed the line at
    // that distance: on a looped path of that length a step over the seam is unfolded (a tie
    // counts as a direct move); against says it crossed against the race's direction.
    static bool CrossedLine(float from, float to, float line, bool looped, float length, bool pathBackwards,
                            bool& against);

    // The race's reward figures, for the result screens.
    const RaceReward& GetReward() const { return m_Reward; }
    bool WasRestarted() const { return m_Restarted; }
    // The driver-action manager's total at the race end; until the manager joins the race
    // layer, whoever scores sets where it comes from.
    void SetDriverActionPointsSource(std::function<int32_t()> source) override
    {
        m_DriverActionPointsSource = std::move(source);
    }

    // What else the HUD asks of the running event; the modes answer for themselves. By default
    // nobody drives the wrong way or is ranked, and there is no intro countdown, timer or
    // completion.
    virtual bool DriverGoingWrongWay(const car::Driver& /*driver*/) const { return false; }
    // Race position, 0 for the leader; -1 unranked.
    virtual int GetRanking(const car::Driver& /*driver*/) const { return -1; }
    virtual int GetIntroMillisecondsLeft() const { return 0; }
    virtual bool HasRaceTimer() const { return false; }
    virtual float GetRaceTimerSeconds() const { return 0.0f; }
    virtual bool HasCompletedRace() const { return false; }

    // The race being driven, or null outside a race; until the application's race layer holds
    // the race, whoever runs one sets it. Main thread.
    // The cars' view of the race (car::RaceView) follows.
    static RaceComponent* GetRaceInProgress();
    static void SetRaceInProgress(RaceComponent* race)
    {
        zo::ProcessContext::GetCurrent().Attach(kRaceInProgressSlot, race);
        car::RaceView::SetRaceInProgress(race);
    }

protected:
    virtual void OnFrameUpdate(const zo::Timestep& step);
    virtual void OnFixedUpdate(const zo::Timestep& step);
    virtual void OnDriverAdded(const std::shared_ptr<car::Driver>&) {}
    virtual void OnReset() {}
    virtual void OnStartRace() {}
    virtual void OnStateChanged() {}
    virtual bool OnCheckRaceEndConditions() { return false; }
    virtual void OnResultStateComplete() {}
    virtual void OnIntroComplete();
    virtual void OnOutroComplete();
    virtual void PostCompletionEvent(Rating) {}
    virtual void OnRaceEnded();

    // ---- What every mode's set-up and end share ----
    // The task's race description and scene, for a mode whose set-up reads them before the
    // base's Initialize takes them (the same take: what the task lacks is left as it is).
    void TakeEventDescription(EventLoaderTask& task);
    // Binds the states to the overridable steps, so that a subclass's override runs: the
    // intro's completion to OnIntroComplete, each outro's to OnOutroComplete, the result
    // state's to OnResultStateComplete, and the in-race state's fixed update to the mode's
    // rules. A state the mode did not make is passed over.
    void BindStateCallbacks(std::initializer_list<StateHandle> outros, const StateHandle& result,
                            RaceStateComponent::StepCallback inRace);
    // Every driver's power-ups end, their graphics kept; the road blocks stay when asked.
    void EndPowerUps(bool keepRoadBlocks);
    // The local car falls silent at the race's end: its engine, and its siren (a police car)
    // or its overdrive.
    void StopLocalCarSounds();

    // The states; a stand-in race of the tests sets its current state here.
    RaceStateMachine m_States;
    zo::String m_CopIntroDescription;
    zo::String m_RacerIntroDescription;
    bool m_Multiplayer = false;
    bool m_Host = true;
    bool m_QuickRace = false;

    // Prefabs placed while loading, before the base's Initialize, come through the task's cache.
    void SetObjectCache(zo::m3g::ObjectCache* cache) { m_Cache = cache; }

private:
    void PlaceOnNewActor(zo::componentsold::Actor* parent, zo::componentsold::Component* component);
    void HoldLocalVoiceOvers(bool hold);
    uint32_t SelectedCareerPoints() const;
    // The bounty of the race's way of being raced: a two-device win, a quick race's medal, or
    // the career's reward for the event's rating (with the medals of a career's end).
    void RewardMultiplayerRace(bool won);
    void RewardQuickRace(bool won, const std::shared_ptr<RatedEventResult>& rated);
    void RewardCareerEvent(gamedata::ProgressionManager& progression, const std::shared_ptr<RatedEventResult>& rated);
    // Pays the bounty into the career and saves: the player's career, or in a two-device race
    // the career of the side the local car drives for.
    void PayIntoCareer(gamedata::ProgressionManager& progression);

    std::weak_ptr<RaceScene> m_Scene;
    zo::m3g::ObjectCache* m_Cache = nullptr; // the loading task's, for the prefabs placed while loading
    RaceDriverList m_Drivers;
    Handle<description::RaceDescriptionComponent> m_RaceDescription;
    bool m_RaceCompleteFlag = false;
    bool m_RaceEnded = false;
    RaceTimerSlot m_RaceTimer;
    Handle<objectives::EventObjectivesComponent> m_Objectives;
    RaceReward m_Reward;
    bool m_Restarted = false;
    bool m_PathBackwards = false;
    LocalStuckWatch m_StuckWatch;
    std::function<int32_t()> m_DriverActionPointsSource;
    // Placeholder states made while the race has no actor of its own.
    korvstl::vector<std::shared_ptr<zo::componentsold::Actor>> m_OwnActors;
};

inline RaceComponent* RaceComponent::GetRaceInProgress()
{
    return zo::ProcessContext::GetCurrent().Find(kRaceInProgressSlot);
}

} // namespace event
} // namespace velmor
