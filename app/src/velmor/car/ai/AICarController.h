#pragma once
// Drives a computer-controlled race car. Once per physics substep it writes the car's six
// inputs: it follows the car's path at a chosen lateral offset (steering assist), brakes
// before corners (brake assist), bends its throttle to stay near the player (rubber banding),
// chooses its lane (fork choice, avoidance of traffic and racers, a slow wander), fires nitro
// and power-ups on random timers, backs out when stuck, pulls over when told to and decides
// when its car may take damage. The police AI, the pursuit racer AI and the multiplayer test
// AI derive from it; each stage of the step is a virtual operation they may replace.
//
// Its random timers draw from generators shared by all AI controllers, seeded from the clock
// seed on first use, so a fixed clock seed repeats a race.
//
// Main thread, inside the physics step.

#include "velmor/car/ai/RubberBandingController.h"
#include "velmor/car/CarForward.h"
#include "velmor/car/Controller.h"
#include "velmor/event/description/OpponentDescription.h"
#include "velmor/track/TrackForward.h"
#include "zo/IEventListener.h"
#include "zo/ProcessContext.h"

#include <KorvStdC/Random.h>

#include <Vectormath/Aos.h>

#include <memory>

namespace Korv {
namespace StdC {
class RandomLinearCongruential;
}
} // namespace Korv

namespace velmor {
namespace traffic {
class TrafficManager;
}
namespace car {

class BrakeAssistController;
class SteeringAssistController;

// The box every car is taken to be in the racers' avoidance test, metres.
struct CarSize
{
    float width;
    float height;
    float length;
};
inline constexpr CarSize CAR_SIZE{2.0f, 1.13f, 4.65f};

// The AI's generators, each shared by every AI controller and seeded from the clock: the fast
// one (where the application's shared fast generator will be) and the three timers' (the first
// update, nitro, power-ups). Each keeps its own sequence, so that draws from one never shift
// another's and a seeded race repeats. A part of the process context (kAIRandomSlot). Main
// thread.
struct AIRandomGenerators
{
    Korv::StdC::RandomLinearCongruential fast;
    Korv::StdC::RandomLinearCongruential firstUpdate;
    Korv::StdC::RandomLinearCongruential nitro;
    Korv::StdC::RandomLinearCongruential powerUp;

    // Each seeded from the clock again (once the run's seed is known).
    void SeedFromClock();
};

AIRandomGenerators& GetAIRandomGenerators();
Korv::StdC::RandomLinearCongruential& GetRandomFast();

inline constinit const zo::ProcessSlot<AIRandomGenerators> kAIRandomSlot{"AI's generators", "main thread"};

class AICarController : public Controller, public zo::IEventListener
{
public:
    // What a collision search found: when, where across the road, how wide and how fast.
    struct CollisionInfo
    {
        float time;   // seconds (traffic) or a share of the look-ahead sweep (racers)
        float offset; // lateral offset of the obstacle, metres
        float size;   // its radius (traffic) or car width (racers), metres
        float speed;  // m/s
    };

    AICarController(const std::shared_ptr<traffic::TrafficManager>& trafficManager, int trackDirection,
                    bool mayTurnAround);
    ~AICarController() override;

    void Reset() override;
    bool OnEvent(const zo::Event& event) override;
    // The crash sequence stops a wrecked car: no throttle, full brake and handbrake.
    void SetStopFlag(bool stop) override { m_Stop = stop; }

    virtual void SetDifficulty(float difficulty);
    virtual void SetOpponentDescription(const event::description::OpponentDescription& description);
    const event::description::OpponentDescription& GetOpponentDescription() const { return m_Description; }
    void SetCorneringSpeedScale(float scale);
    virtual void SetMaxNitroWaitTime(float seconds) { m_MaxNitroWaitTime = seconds; }

    void SetAccelerationPosition(float p);
    void SetBrakePosition(float p);

    bool IsUsingNitro() const;
    bool IsTargetCarBoosting();
    // Along the path at the own car, positive when the other car is ahead.
    float GetSignedDistanceToDriver(const Driver& driver) const;
    bool IsGoingSameDirectionAsDriver(const Driver& driver) const;

    // Sets the steering's target offset beside the nearest raised roadblock within sight ahead
    // (the wider gap), when there is a way past it; true when it did.
    static bool SteerPastRoadblocks(const track::TrackPositionComponent& position, SteeringAssistController& steering);

    // The share of turning done by the direct yaw torque at a forward speed (m/s), while the
    // throttle is on and the brake off: all of it below 14 m/s, none from 30 m/s.
    static float YawTorqueFactor(float forwardSpeed);

    bool GetNearestTrafficCollisionForOffset(float offset, CollisionInfo& info) const;
    bool GetNearestRacerCollisionForOffset(float offset, CollisionInfo& info) const;

    // The driver in the running race whose car this is; empty without one.
    std::shared_ptr<Driver> FindOwnDriver() const;
    float GetForwardSpeed() const;

    const std::shared_ptr<SteeringAssistController>& GetSteeringAssist() const { return m_SteeringAssist; }
    const std::shared_ptr<BrakeAssistController>& GetBrakeAssist() const { return m_BrakeAssist; }
    const RubberBandingController& GetRubberBanding() const { return m_RubberBanding; }
    float GetDifficulty() const { return m_Difficulty; }
    int GetTrackDirection() const { return m_TrackDirection; }
    float GetNitroTimer() const { return m_NitroTimer; }
    float GetPowerUpTimer() const { return m_PowerUpTimer; }
    float GetStuckTimer() const { return m_StuckTimer; }
    bool IsReversing() const { return m_Reversing; }
    bool IsPulledOver() const { return m_PulledOver; }
    int GetForkBias() const { return m_ForkBias; }
    const zo::componentsold::component_ptr<RaycastCarComponent>& GetCarModel() const { return m_Car; }
    const zo::componentsold::component_ptr<track::TrackPositionComponent>& GetTrackPosition() const
    {
        return m_TrackPosition;
    }

    // Written directly by their owners: the event loader (simple mode), the race component
    // (fork choice), the road race when this opponent finishes (pull over), the crash sequence
    // (stop, through SetStopFlag).
    bool m_SimpleMode = false;
    bool m_ForkChoiceEnabled = false;
    bool m_PullOver = false;
    bool m_Stop = false;
    bool m_StuckRecoveryEnabled = true;
    bool m_IgnoreTraffic = false;
    bool m_IgnoreRacers = true;

protected:
    // The grip factor and roll damping the car drives on while this controller drives it.
    float m_DrivingGripFactor = 0.03f;
    float m_DrivingRollDamping = 0.8f;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate(const zo::Timestep& step) override;
    void OnSetVehicle() override;
    void OnSetTrackComponent() override {}

    virtual bool OnCarCollision(const zo::Event& event);
    virtual void OnUpdateRubberBanding(const zo::Timestep& step);
    // The race's local driver; empty without a race or one.
    virtual std::shared_ptr<Driver> GetRubberBandingTarget();
    virtual void OnUpdateNitro(const zo::Timestep& step);
    virtual bool ShouldUseNitro() { return true; }
    virtual float GetTimeUntilNitro();
    virtual bool ShouldUpdateNitroTimer() { return true; }
    virtual void OnUsePowerup() {}
    virtual float GetTimeUntilPowerup();
    virtual void OnUpdateLateralOffsetNoise(const zo::Timestep& step);
    virtual void OnUpdateCarAvoidance(const zo::Timestep& step);
    virtual void OnUpdatePullOver(const zo::Timestep& step);
    virtual void OnUpdateEventLogicPreTraffic(const zo::Timestep&) {}
    virtual void OnUpdateEventLogicPostTraffic(const zo::Timestep&) {}

    void OnUpdateBranchPrediction(const zo::Timestep& step);
    void OnUpdateStuckAction(const zo::Timestep& step);
    // A track with a piece under the car.
    bool IsTrackPositionValid() const;
    // The car's forward axis (its -Z), world.
    Vectormath::Aos::Vector3 GetCarForward() const;
    // The path tangent at the own car, negated when driving against the path.
    Vectormath::Aos::Vector3 GetDrivingTangent() const;

    struct Pedal
    {
        float level = 0.0f;
        float target = 0.0f;
        float rate = 0.0f; // level units per second
    };
    Pedal m_Throttle;
    Pedal m_Brake;
    Pedal m_Handbrake;
    Pedal m_Reverse;

    event::description::OpponentDescription m_Description;
    float m_Difficulty = 0.5f;
    float m_CorneringSpeedScale = 1.0f;
    zo::componentsold::component_ptr<RaycastCarComponent> m_Car;
    zo::componentsold::component_ptr<track::TrackPositionComponent> m_TrackPosition;
    std::shared_ptr<BrakeAssistController> m_BrakeAssist;
    std::shared_ptr<SteeringAssistController> m_SteeringAssist;
    std::shared_ptr<traffic::TrafficManager> m_TrafficManager;
    zo::componentsold::component_ptr<HealthComponent> m_Health;
    RubberBandingController m_RubberBanding;
    float m_MaxNitroWaitTime = 0.0f; // seconds
    float m_NitroTimer = 0.0f;
    bool m_NitroFired = false;
    float m_MaxPowerUpWaitTime = 0.0f;
    float m_PowerUpTimer = 0.0f;
    bool m_FirstUpdate = true;
    float m_SavedGripFactor = 1.0f;
    float m_SavedRollDamping = 0.6f;
    bool m_HandlingTaken = false; // the car drives on the AI's grip and roll damping
    void TakeOverHandling();
    void RestoreHandling();
    float m_StuckTimer = 0.0f; // also the countdown while reversing
    bool m_Reversing = false;
    int m_TrackDirection;
    bool m_MayTurnAround;
    bool m_PulledOver = false;
    int m_ForkBias = 0; // -1 left, 0 none, +1 right
    const track::PathNodeComponent* m_LastPathNode = nullptr; // only compared, never read
    float m_NoisePhase = 0.0f;

private:
    // The stages of one step, in the order OnUpdate runs them.
    // A stopped car: no throttle, full brake and handbrake.
    void WriteStoppedPedals();
    // Clears a pending first update: takes the car's place and lane from its transform. True
    // when one was pending.
    bool TakeFirstUpdate();
    // Rubber banding, nitro and the power-up timer, when the car races in full (not simple).
    void UpdateRacingTimers(const zo::Timestep& step);
    // The pedal levels, the brake assist's brake, stuck recovery and reverse.
    void UpdatePedals(const zo::Timestep& step, bool pullingOver);
    // Following the path: lane choice, turning round, the steering angle.
    void UpdateSteering(const zo::Timestep& step, bool simpleOnly);
    // Fork choice, event logic and avoidance, or pulling over; the wander when none moved the lane.
    void ChooseLateralOffset(const zo::Timestep& step);
    // The steering assist's angle (radians) within the speed's lock, written in degrees.
    void WriteSteeringAngle(float angle);
    void UpdateYawFactor();
    // Whether the car may take collision damage: for a while after contact with the player or
    // a road power-up.
    void UpdateDamageWindow();
    // The local driver, a placed roadblock or a spike strip within `near` metres.
    bool IsNearDamageSource(float near);

    void RecomputeForkBias(const track::PathNodeComponent& node);
    // The events component of the car this controller listens to; unregisters from it.
    void StopListening();

    std::weak_ptr<zo::componentsold::Actor> m_ListenedTo;
};

} // namespace car
} // namespace velmor
