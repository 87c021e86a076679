#pragma once
// The race's layer as what stands in its scene sees it: the scene, the world the scene's
// effects are drawn in (after the scene), whether the race stands paused and the race clock.
// The race layer implements it; while one exists, GetCurrent() answers it: a view in the
// process context (kRaceStageSlot) that the layer attaches and detaches.
//
// Main thread.

#include "velmor/track/TrackForward.h"
#include "zo/ProcessContext.h"

#include <cstdint>
#include <memory>

namespace m3g {
class World;
}

namespace velmor {
namespace track {

class RaceStage;
inline constinit const zo::ProcessViewSlot<RaceStage> kRaceStageSlot{"running race's stage", "main thread"};

class RaceStage
{
public:
    // The race's debug lines' one batch, in vertices (made by whichever user asks first).
    static constexpr int kDebugLineCapacity = 16;

    // Null while no race layer exists.
    static RaceStage* GetCurrent() { return zo::ProcessContext::View(kRaceStageSlot); }

    virtual std::shared_ptr<TrackScene> GetTrackScene() const = 0;
    virtual ::m3g::World* GetEffectWorld() const = 0;
    virtual bool IsPaused() const = 0;
    // Milliseconds of race time; a two-device race nudges it towards the host's.
    virtual int32_t GetRaceClock() const = 0;
    virtual void SetRaceClock(int32_t milliseconds) = 0;

protected:
    virtual ~RaceStage() = default;
    // The layer that implements it says when it comes and goes.
    static void SetCurrent(RaceStage* stage) { zo::ProcessContext::SetView(kRaceStageSlot, stage); }
};

} // namespace track
} // namespace velmor
