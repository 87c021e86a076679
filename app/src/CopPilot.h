#pragma once
// The autopilot of the player's police car in a headless run of a chase (interceptor,
// crackdown). It drives after the racer of the moment as a player who wants the takedown
// would: it fires the EMP as soon as the racer is in its lock, raises a roadblock ahead of a
// racer that gets away, drops spikes across the way of a racer it has passed, burns nitro to
// close the gap, rams the racer at full throttle with its wheel on the racer's line (turning in
// early when it closes fast), stays on a racer still at speed and backs off from a slow one to
// run up and ram again, goes for a racer that has stopped rather than waiting for it to come
// its way (at close quarters, by the wheel: backing away from it with its nose on it to a
// run-up, then flat out at it, as a blow does damage only with speed), drives on round the track
// while it has no racer in reach (the next one is brought in ahead of it), brakes for the bends
// ahead as a careful player would, and backs out when it is stuck against the scenery.
//
// Main thread, inside the physics step.

#include "velmor/car/ai/InterceptorCopAIController.h"

#include <Vectormath/Aos.h>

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
    // A racer slower than this (m/s), this near (metres between the cars, and along the road),
    // is rammed at close quarters; a back-off there ends with this much room between the cars'
    // middles (a car's length and some 8 m of run-up: 12 m/s and more at the blow).
    static constexpr float kCrawl = 5.0f;
    static constexpr float kCloseReach = 30.0f;
    static constexpr float kCloseRunUp = 13.0f;
    static constexpr float kCloseEntry = 15.0f; // m/s: faster, it comes in along the road

    // direction: 0 drives along the track's path, 1 against it.
    CopPilot(const std::shared_ptr<traffic::TrafficManager>& traffic, int direction);
    ~CopPilot() override;

    // Of the police car's own moves it keeps only the pursuit.
    void SetDifficulty(float difficulty) override;

    Move GetMove() const { return m_Move; }
    // At close quarters with a stopped or crawling racer: the wheel and pedals go straight for it.
    bool IsAtCloseQuarters() const { return m_Close; }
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
    // Whether the racer is to be rammed at close quarters; if so, the move there.
    bool ChooseCloseMove(const car::RaycastDriver& target, float dt);
    // The pedals and the wheel at close quarters: flat out at the racer, or backing away from it
    // with the nose kept on it.
    void DriveAtCloseQuarters(const car::RaycastDriver& target, float dt);
    // The wheel and pedals for a point: forward with the nose on it, or backing with the wheel
    // over so that the nose comes round to it.
    void DriveTowards(const Vectormath::Aos::Vector3& point, bool forward, float dt);
    // Pushing with no way on (its nose in a bank, at a rail or a wreck), or crawling with its
    // nose away from the road ahead: it backs out with the wheel over, so that the nose comes
    // round to the road ahead, and drives on (the controller's own stuck reversing, a second
    // straight back, takes it into the same place again). True while it backs out.
    bool TurnOut(float dt);
    void UsePowerUps(const car::RaycastDriver& target);
    // The road ahead holds `gain` m/s more than the car has now for `seconds` and the braking
    // after: a boost would not carry it into a bend.
    bool RoomToBoost(float gain, float seconds) const;
    // 1 driving along the track's path, -1 against it (the car's position, steering assist
    // and car are there).
    float PathSign() const;
    // The highest speed from which the car can still slow for every bend within `reach`
    // metres ahead, at the grip it counts on in this chase's bends.
    float PaceAhead(float reach) const;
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
    bool m_Close = false;
    float m_StalledSeconds = 0.0f; // at close quarters: driven without way on
    float m_TouchingSeconds = 0.0f; // at close quarters: up against the racer
    float m_BlockedSeconds = 0.0f;  // pushing against something without way on
    float m_TurnOutSeconds = -1.0f; // backing out of it; negative while not
    float m_TurnedOut = 0.0f;       // metres backed out
    float m_TargetHealth = -1.0f;
    bool m_SlickDown = false;
    bool m_TurnRound = false;      // braking before it turns round for a racer behind
    bool m_PullingOut = false;     // turning out forwards at full lock
    bool m_OnBarrier = false;      // its nose on a roadblock's barrier this step
    bool m_BarrierTurnOut = false; // turning out off a barrier, for the gap beside it
    bool m_SlickAhead = false;
    float m_SlickOffset = 0.0f; // the racer's lateral offset where it dropped the slick
    const car::RaycastDriver* m_Hunted = nullptr; // only compared: a new racer starts afresh
};

} // namespace velmor
