#pragma once
// The running race as its cars and what acts on them see it: the drivers in race order, the
// local player's driver, whether the race proper is on, and the chase's police car; beyond what
// the track's objects see of it (TrackRaceView). The race component implements it and makes
// itself the race in progress.
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/track/TrackRaceView.h"
#include "zo/KorvSTL.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace velmor {
namespace car {

class RaceView : public track::TrackRaceView
{
public:
    using DriverList = korvstl::vector<std::shared_ptr<Driver>>;

    // The race being driven, or null outside a race.
    static RaceView* GetRaceInProgress() { return static_cast<RaceView*>(track::TrackRaceView::GetRaceInProgress()); }
    static void SetRaceInProgress(RaceView* race) { track::TrackRaceView::SetRaceInProgress(race); }

    virtual const DriverList& GetDrivers() const = 0;
    virtual const std::shared_ptr<Driver>& GetLocalDriver() const = 0;
    // The local driver's track position.
    zo::componentsold::component_ptr<track::TrackPositionComponent> GetLocalTrackPosition() const final;
    // The race proper is on (not the intro, the outro or the results).
    virtual bool IsInRaceState() const = 0;
    virtual bool IsInTutorial() const = 0;
    // The race runs its track's main path backwards.
    virtual bool IsPathBackwards() const = 0;
    // The police car of a chase mode; empty in other races and while the chase has none.
    virtual const std::shared_ptr<RaycastDriver>& GetChasingCop() const;
    // A chase mode, with a police helicopter.
    virtual bool IsChase() const { return false; }
    // Asked of a chase by its helicopter while it patrols: whether to come down on the chased car.
    virtual bool ChopperShouldLeavePatrol() { return false; }
    // The state the race is in, as an identity to compare one frame's with the next (null
    // before the first).
    virtual const void* GetCurrentStateIdentity() const { return nullptr; }
    // Where the race reads the points its driver actions have scored.
    virtual void SetDriverActionPointsSource(std::function<int32_t()> source) {}

protected:
    ~RaceView() = default;
};

} // namespace car
} // namespace velmor
