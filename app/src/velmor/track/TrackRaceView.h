#pragma once
// The race being driven as the track's objects see it: where the local player's car stands on
// the track. The cars' view of the race (car::RaceView) extends it and the race component
// implements that; while a race is in progress, GetRaceInProgress() answers it.
//
// Main thread.

#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/ProcessContext.h"

namespace velmor {
namespace track {

class TrackRaceView;

// The race being driven as the track sees it: a view in the process context.
inline constinit const zo::ProcessViewSlot<TrackRaceView> kTrackRaceSlot{"race in progress, the track's view",
                                                                         "main thread"};

class TrackRaceView
{
public:
    // The race being driven, or null outside a race.
    static TrackRaceView* GetRaceInProgress() { return zo::ProcessContext::GetCurrent().Find(kTrackRaceSlot); }

    // Empty without a local driver or while its car has no track position.
    virtual zo::componentsold::component_ptr<TrackPositionComponent> GetLocalTrackPosition() const = 0;

protected:
    ~TrackRaceView() = default;
    // The cars' view of the race says when a race comes and goes.
    static void SetRaceInProgress(TrackRaceView* race)
    {
        zo::ProcessContext::GetCurrent().Attach(kTrackRaceSlot, race);
    }
};

} // namespace track
} // namespace velmor
