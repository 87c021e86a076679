#pragma once
// Two timed pieces that introduce an opponent a mode brings into a running race. The mode adds
// one to a cinematic state's actor; when it brings the opponent in it resets that state, gives
// it the racer and the cop and switches to it; when the piece's time is up the state finishes
// and the mode resumes the race. Neither tests spawn points.
//
// - SpawnOpponentCinematicComponent (5.75 s): both cars are taken off physics and driven along
//   the main path at a fixed speed, the player's at a cursor and the opponent 60 m ahead (the
//   racer always leads); the physics slows almost to a stop while a scripted camera swings
//   from behind the player to beside the opponent and back, with a white flash at the slowest
//   moment; the cars leave at the same speed and the camera fades back to the in-game camera.
// - SpawnCrackdownOpponentCinematicComponent (0.43 s): the cars keep driving (the player on its
//   autopilot); the whole simulation slows to 7.5 % while the camera jumps from behind the cop
//   to behind the racer and back, with a white flash; tyre and power-up sounds are turned down
//   meanwhile.
//
// The time points are seconds of the piece's own time whatever its trigger time: a shorter
// trigger time finishes the piece early, and the finish restores the time scale at once.
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/event/state/CinematicComponent.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace velmor {
namespace cameras {
class DumbCameraController;
}
namespace event {
namespace state {

using CinematicTarget = int32_t;

// Where a car stands on the track for the cameras: the spline point of its track position.
struct CarSplineFrame
{
    Vectormath::Aos::Vector3 position{0.0f, 0.0f, 0.0f}; // P
    Vectormath::Aos::Vector3 tangent{0.0f, 0.0f, 0.0f};  // T, the track's direction
    Vectormath::Aos::Vector3 side{0.0f, 0.0f, 0.0f};     // L = (-T.z, 0, T.x)
};

// A camera placement: position and the point looked at, the position's y a height above the
// road.
struct CameraView
{
    Vectormath::Aos::Vector3 from{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 to{0.0f, 0.0f, 0.0f};
};

class SpawnOpponentCinematicComponent : public TimedCallbackComponent
{
public:
    static constexpr float kDefaultTriggerTime = 5.75f;
    static constexpr float kCarSpeed = 24.000193f; // m/s, along the path and on exit
    static constexpr float kGap = 60.0f;           // metres between the cars
    static constexpr float kSlowestTimeScale = 0.05f;
    static constexpr float kCameraHeight = 1.6f;

    SpawnOpponentCinematicComponent();

    // "SpawnOpponentCinematicComponent".
    ZO_COMPONENT(SpawnOpponentCinematicComponent);

    void OnActivate() override;
    void OnReset() override;
    void OnFixedUpdate(const zo::Timestep& step) override;
    void OnFrameUpdate(const zo::Timestep& step) override;
    void OnFinish() override;

    // The physics time scale at time t of the piece; negative from 5.75 s on (left unchanged).
    static float TimeScaleAt(float t);
    // The camera at time t from the player's and the opponent's spline frames; false from
    // 5.75 s on (not updated).
    static bool CameraAt(float t, const CarSplineFrame& own, const CarSplineFrame& other, CameraView& view);
    // The opponent's offset from the cursor: the racer leads, the cop follows.
    static float OtherSideOffset(CinematicTarget otherSide) { return otherSide == 3 ? -kGap : kGap; }

    CinematicTarget GetOwnSide() const { return m_OwnSide; }
    CinematicTarget GetOtherSide() const { return m_OtherSide; }
    float GetCursorDistance() const { return m_CursorDistance; }
    const std::shared_ptr<cameras::DumbCameraController>& GetCamera() const { return m_Camera; }

private:
    void UpdateCarsOnSpline(float milliseconds);
    void UpdateCarOnSpline(float milliseconds, car::RaycastDriver& driver, float offset);
    void UpdateCamera();

    CinematicTarget m_OwnSide = 4;
    CinematicTarget m_OtherSide = 4;
    float m_CursorDistance = 0.0f; // main-path metres
    std::shared_ptr<cameras::DumbCameraController> m_Camera;
    bool m_FlashPlayed = false;
    bool m_CameraFaded = false;
};

class SpawnCrackdownOpponentCinematicComponent : public TimedCallbackComponent
{
public:
    static constexpr float kDefaultTriggerTime = 0.43f;
    static constexpr float kSlowestSpeed = 0.075f;
    static constexpr float kCameraHeight = 2.0f;

    SpawnCrackdownOpponentCinematicComponent();

    // "SpawnCrackdownOpponentCinematicComponent".
    ZO_COMPONENT(SpawnCrackdownOpponentCinematicComponent);

    void OnActivate() override;
    void OnReset() override;
    void OnFixedUpdate(const zo::Timestep& step) override;
    void OnFrameUpdate(const zo::Timestep& step) override;
    void OnFinish() override;

    // The simulation speed at time t of the piece; negative from 0.43 s on (left unchanged).
    static float SimulationSpeedAt(float t);
    // The camera behind a car: forward is whether it faces along the track.
    static CameraView BehindView(const CarSplineFrame& car, bool forward);
    // The camera at time t between the cop's and the racer's behind-views; false from 0.43 s on.
    static bool CameraAt(float t, const CameraView& cop, const CameraView& racer, CameraView& view);

    const std::shared_ptr<cameras::DumbCameraController>& GetCamera() const { return m_Camera; }

private:
    void UpdateCamera();
    static void FadeEffects(float tyres, float powerUps);

    std::shared_ptr<cameras::DumbCameraController> m_Camera;
    bool m_FlashPlayed = false;
    bool m_CameraFaded = false;
};

} // namespace state
} // namespace event
} // namespace velmor
