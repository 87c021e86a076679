#pragma once
// The autopilot of the player's police car in a headless run of a chase (interceptor,
// crackdown). It drives after the racer of the moment as a player who wants the takedown
// would: it fires the EMP as soon as the racer is in its lock, raises a roadblock ahead of a
// racer that gets away, drops spikes across the way of a racer it has passed, burns nitro to
// close the gap, rams the racer at full throttle with its wheel on the racer's line (turning in
// early when it closes fast), stays on a racer still at speed and backs off from a slow one to
// run up and ram again (reversing out when the two cars are pinned together), goes for a
// racer that has stopped rather than waiting for it to come its way, drives on round the track
// while it has no racer in reach (the next one is brought in ahead of it), brakes for the bends
// ahead as a careful player would, and backs out when it is stuck against the scenery.
//
// Main thread, inside the physics step.

#include "velmor/car/ai/InterceptorCopAIController.h"

#include <memory>

namespace velmor {

class CopPilot final : public car::InterceptorCopAIController
{
public:
    // What it is doing about its racer.
    enum class Move
    {
        Chase,   // closing in; no racer in reach drives on round the track
        Ram,     // at the racer, flat out
        BackOff, // after a blow: dropping back for another run
    };

    // Metres of road between the police car and the racer ahead.
    static constexpr float kRamReach = 45.0f;   // closer than this it goes for the racer
    static constexpr float kRunUp = 9.0f;       // a back-off ends this far behind
    static constexpr float kBackOffMost = 2.5f; // seconds a back-off lasts at most

    // direction: 0 drives along the track's path, 1 against it.
    CopPilot(const std::shared_ptr<traffic::TrafficManager>& traffic, int direction);
    ~CopPilot() override;

    // Of the police car's own moves it keeps only the pursuit.
    void SetDifficulty(float difficulty) override;

    Move GetMove() const { return m_Move; }
    // Road to the racer ahead, metres (negative when the racer is behind).
    float GetGap() const { return m_Gap; }

protected:
    // Its pace is set by the racer it hunts (the police AI's by the player it chases).
    std::shared_ptr<car::Driver> GetRubberBandingTarget() override;
    void OnUpdate(const zo::Timestep& step) override;
    void OnUpdateRubberBanding(const zo::Timestep& step) override;
    void OnUpdateEventLogicPreTraffic(const zo::Timestep& step) override;
    void OnUpdateEventLogicPostTraffic(const zo::Timestep& step) override;
    // Its nitro is its own choice (UsePowerUps), not the police car's timer.
    bool ShouldUseNitro() override { return false; }

private:
    // The way along the road that leads to the racer: the racer's own while it drives, back to
    // it when it has stopped behind.
    void HeadFor(const car::RaycastDriver& target);
    // Ramming: the target offset on the racer's line (kept on the road). False when not ramming.
    bool AimAtTarget();
    // A raised roadblock stands on the road between the police car and the racer.
    bool IsRoadblockBetween(const car::RaycastDriver& target) const;
    // Its nose is up against a raised roadblock's barrier.
    bool IsNoseOnBarrier() const;
    void ChooseMove(const car::RaycastDriver& target, float dt);
    void UsePowerUps(const car::RaycastDriver& target);
    // Brakes for the bends ahead as a careful player would, whatever the chase asks.
    void KeepPaceToTheRoad();
    // Where the racer's oil slick lies, while one does: the police car steers round it.
    void WatchForSlicks(const car::RaycastDriver& target);
    // The race has one racer, the one it hunts (an interceptor), not a crackdown's field.
    bool IsAloneRacerHunted() const;
    // The racer's overdrive is on: a blow would only spin the police car.
    bool IsUntouchable(const car::RaycastDriver& target) const;

    Move m_Move = Move::Chase;
    float m_Gap = 0.0f;
    float m_MoveSeconds = 0.0f;
    float m_TargetHealth = -1.0f;
    bool m_SlickDown = false;
    bool m_SlickAhead = false;
    float m_SlickOffset = 0.0f; // the racer's lateral offset where it dropped the slick
    const car::RaycastDriver* m_Hunted = nullptr; // only compared: a new racer starts afresh
};

} // namespace velmor
