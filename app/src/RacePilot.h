#pragma once
// The autopilot of a headless run that races (road races, eliminators, time attacks, speed
// traps, a racer chased by the police, a police car that races): it drives as the opponents'
// AI does (its lanes, the other cars, its power-ups), but keeps its pace to the road as a
// careful player would. It reads the bends ahead, brakes in time to take each at a speed the
// tyres hold, fires the nitro only where the road ahead leaves room for it, and steers for the
// wider gap beside a roadblock raised ahead of it. From the back of a grid it pulls out into the
// free strip of road beside the pack rather than queue behind the car in front, and it lets a
// faster racer pulling level beside it go by. Hit by an EMP it steers against the turned-round
// steering, and it jams a police EMP locking on to it.
//
// Main thread, inside the physics step.

#include "velmor/car/ai/AICarController.h"
#include "velmor/track/TrackForward.h"

#include <memory>

namespace velmor {
namespace car {
class SteeringAssistController;
}

class RacePilot final : public car::AICarController
{
public:
    // direction: 0 drives along the track's path, 1 against it.
    RacePilot(const std::shared_ptr<traffic::TrafficManager>& traffic, int direction);
    ~RacePilot() override;

    // The speed (m/s) a bend of that curvature (1/m) allows.
    static float BendSpeed(float curvature, float grip = kGrip);
    // The highest speed (m/s) at which a car at `distance` along `path`, driving along it
    // (`sign` 1) or against it (-1), can still slow for every bend within `reach` metres ahead
    // to the speed that bend allows with `grip` (m/s² across the road); `top` when the road
    // ahead asks for no less. With `crests`, a crest in a bend (which takes the car's weight,
    // and so its grip, off the tyres) slows it further.
    static float PaceAhead(const track::PathComponent& path, float distance, float sign, float reach, float top,
                           float grip = kGrip, bool crests = false);
    // What the pilot counts on from a race car's tyres in a bend, with a margin: m/s².
    static constexpr float kGrip = 9.0f;
    // The farthest ahead the road is read: this many steps of 4 m.
    static constexpr int kMostSteps = 160;
    // Readings of the road's heading: two steps either side of each read step.
    static constexpr int kMostReadings = kMostSteps + 2 * 2 + 1;

protected:
    void OnUpdate(const zo::Timestep& step) override;
    bool ShouldUseNitro() override;
    float GetTimeUntilNitro() override;
    void OnUpdateEventLogicPostTraffic(const zo::Timestep& step) override;
    // Through the start among racers: the free strip beside the grid (see StartLane).
    void OnUpdateCarAvoidance(const zo::Timestep& step) override;

private:
    // A police car's EMP locking on within the jammer's reach: the jammer, when ready, beats it.
    void JamLockedEMP();
    // The overdrive, once charged, where the road ahead takes its speed.
    void UseOverdrive();
    // Whether the road ahead lets the car go `gain` m/s faster for `seconds` and still slow
    // for its bends.
    bool RoomToBoost(float gain, float seconds) const;
    // PaceAhead from the car's place on its path, `reach` metres ahead; the top speed without a
    // path under the car.
    float Pace(float reach, float top) const;
    // A race among racers only: the pilot then steers round the cars ahead rather than running
    // into their backs. With a police car about it keeps its line; swerving for a police car
    // that is out to ram it only hands the police car the road.
    bool RacingRacers() const;
    // The engine's top speed of the moment (a boost raises it).
    float GetTopSpeed() const;
    // The middle of the wider strip of road beside the cars about the pilot's at the start,
    // when one is wide enough for a car; false otherwise.
    bool StartLane(float& lane) const;
    // A faster racer pulling level close beside the pilot's car, after the start: the pilot
    // lifts off and lets it by. The other car does not look out for the pilot's, and as it
    // draws ahead it cuts across; held level with it the pilot's car is shoved off the road.
    bool PassedBy() const;

    // Seconds of the race proper driven so far, and the lane taken at the start (once chosen).
    float m_RaceSeconds = 0.0f;
    bool m_StartChosen = false;
    bool m_HasStartLane = false;
    float m_StartLane = 0.0f;

    // The road ahead of one place, read as far as asked so far: headings and pitches at each
    // step, and the slowest pace over the steps up to each.
    struct RoadAhead
    {
        const track::PathComponent* path = nullptr;
        float distance = 0.0f;
        float sign = 0.0f;
        int read = 0;    // readings taken
        int weighed = 0; // steps whose pace is in `slowest`
        float headings[kMostReadings] = {};
        float pitches[kMostReadings] = {};
        bool known[kMostReadings] = {};
        float slowest[kMostSteps + 1] = {};
    };
    mutable RoadAhead m_RoadAhead;
};

} // namespace velmor
