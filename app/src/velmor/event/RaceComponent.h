#pragma once
// The running event: the base of every event mode and the owner of the event's state machine
// (intro, in race, outro, results). One sits on the event's rules actor; the race layer drives
// it. So far it has what the rest of the game asks of it while a race runs: its current state,
// its in-race state and whether it runs the tutorial; the state machine and the modes fill
// them. It also holds the race's drivers in race order, through which the physics finds a
// contact's driver.

#include "velmor/car/Driver.h"
#include "velmor/event/RaceStateComponent.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/componentsold/Component.h"

#include <memory>

namespace velmor {
namespace event {

class RaceComponent : public zo::componentsold::Component
{
public:
    RaceComponent();
    ~RaceComponent() override;

    // "RaceComponent"; the modes register their own types below it.
    static const zo::componentsold::ComponentType& Type();
    const zo::componentsold::ComponentType& GetType() const override;

    // Empty before the first state and after the last.
    const zo::componentsold::component_ptr<RaceStateComponent>& GetCurrentState() const { return m_CurrentState; }
    // Set by the mode's data loading.
    const zo::componentsold::component_ptr<RaceStateComponent>& GetInRaceState() const { return m_InRaceState; }
    // The current state is the in-race state: the race is running.
    bool IsInRaceState() const;
    // The event runs its tutorial.
    virtual bool IsInTutorial() const { return false; }

    using DriverList = korvstl::vector<std::shared_ptr<car::Driver>>;
    const DriverList& GetDrivers() const { return m_Drivers; }
    void AddDriver(const std::shared_ptr<car::Driver>& driver) { m_Drivers.push_back(driver); }
    // The local player's driver; empty until the event loader sets it.
    const std::shared_ptr<car::Driver>& GetLocalDriver() const { return m_LocalDriver; }
    void SetLocalDriver(const std::shared_ptr<car::Driver>& driver) { m_LocalDriver = driver; }
    // The race runs against the track's main path; set by the mode's data loading.
    bool IsPathBackwards() const { return m_PathBackwards; }
    void SetPathBackwards(bool backwards) { m_PathBackwards = backwards; }

    // What the HUD asks of the running event; the modes answer for themselves. By default the
    // HUD shows, nobody drives the wrong way or is ranked, there is no intro, timer or
    // completion, and the time of day is none ("UI_DAY", "UI_DUSK" or "UI_NIGHT" when set).
    virtual bool ShouldDrawHUD() const { return true; }
    virtual bool ShouldDrawHUDMessagesInOutro() const { return false; }
    virtual bool DriverGoingWrongWay(const car::Driver& /*driver*/) const { return false; }
    // Race position, 0 for the leader; -1 unranked.
    virtual int GetRanking(const car::Driver& /*driver*/) const { return -1; }
    virtual bool IsInIntro() const { return false; }
    virtual int GetIntroMillisecondsLeft() const { return 0; }
    virtual bool HasRaceTimer() const { return false; }
    virtual float GetRaceTimerSeconds() const { return 0.0f; }
    virtual bool HasCompletedRace() const { return false; }
    virtual zo::String GetTimeOfDayStringID() const { return zo::String(); }

    // The race being driven, or null outside a race; until the application's race layer holds
    // the race, whoever runs one sets it. Main thread.
    static RaceComponent* GetRaceInProgress() { return s_RaceInProgress; }
    static void SetRaceInProgress(RaceComponent* race) { s_RaceInProgress = race; }

protected:
    zo::componentsold::component_ptr<RaceStateComponent> m_CurrentState;
    zo::componentsold::component_ptr<RaceStateComponent> m_InRaceState;

private:
    DriverList m_Drivers;
    std::shared_ptr<car::Driver> m_LocalDriver;
    bool m_PathBackwards = false;
    static inline RaceComponent* s_RaceInProgress = nullptr;
};

} // namespace event
} // namespace velmor
