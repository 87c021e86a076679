#pragma once
// The race being driven as the track's objects see it: where the local player's car stands on
// the track. The cars' view of the race (car::RaceView) extends it and the race component
// implements that; while a race is in progress, GetRaceInProgress() answers it.
//
// Main thread.

#include "zo/componentsold/ComponentPtr.h"

namespace velmor {
namespace track {

class TrackPositionComponent;

class TrackRaceView
{
public:
    // The race being driven, or null outside a race.
    static TrackRaceView* GetRaceInProgress() { return s_RaceInProgress; }

    // Empty without a local driver or while its car has no track position.
    virtual zo::componentsold::component_ptr<TrackPositionComponent> GetLocalTrackPosition() const = 0;

protected:
    ~TrackRaceView() = default;
    // The cars' view of the race says when a race comes and goes.
    static void SetRaceInProgress(TrackRaceView* race) { s_RaceInProgress = race; }

private:
    static inline TrackRaceView* s_RaceInProgress = nullptr;
};

} // namespace track
} // namespace velmor
