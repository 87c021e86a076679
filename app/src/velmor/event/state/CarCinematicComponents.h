#pragma once
// Two timed cinematic pieces around the state's own target car. The escape car shows the car
// from a camera gliding along the road while the cop leaves the race and the engines fade out.
// The explode car plays the car's crash sequence from a trackside camera in slow motion: time
// runs at 0.2 for the first 0.2 s, then speeds up linearly to full speed at 0.48 s; as an
// outro it also parks every car, stops traffic spawning and lasts the tuned banner wait.
//
// Time comes back to full speed whenever the explode car finishes or is left, so a cinematic
// cut short never leaves the race in slow motion.
//
// Main thread.

#include "velmor/event/state/CinematicComponent.h"

#include <memory>

namespace velmor {
namespace cameras {
class TrackPositionCameraController;
}
namespace car {
class CarCrashManager;
}
namespace event {
namespace state {

class EscapeCarCinematicComponent : public TimedCallbackComponent
{
public:
    EscapeCarCinematicComponent();
    ~EscapeCarCinematicComponent() override;

    // "EscapeCarCinematicComponent", below the timed piece.
    ZO_COMPONENT(EscapeCarCinematicComponent);

    void OnActivate() override;
    void OnFinish() override;
};

class ExplodeCarCinematicComponent : public FixedUpdateTimedCallbackComponent
{
public:
    // The fixed slow-motion curve: the scale at the start, how long it holds, how long it takes
    // to reach full speed.
    static constexpr float kSlowScale = 0.2f;
    static constexpr float kSlowHold = 0.2f;
    static constexpr float kRamp = 0.35f;
    // The camera starts this far ahead of the car along its travel and glides back.
    static constexpr float kCameraLead = 50.0f;
    static constexpr float kCameraGlide = 10.0f;
    static constexpr float kCameraLateral = -4.0f;
    // The burst of fire at the car as the cinematic starts.
    static constexpr const char16_t* kExplosionEffect = u"/published/particles/explosion.bin";

    ExplodeCarCinematicComponent();
    ~ExplodeCarCinematicComponent() override;

    ZO_COMPONENT(ExplodeCarCinematicComponent);
    // The timed piece's "TriggerTime", then "IsOutro", "SlowdownFadeInDurationSecs",
    // "SlowdownDurationSecs", "SlowdownMagnitude" and "SlowdownFadeOutDurationSecs" (kept; the
    // curve above is fixed).
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnFixedUpdate(const zo::Timestep& step) override;
    void OnFinish() override;

    // The scale of time after t seconds of slow motion.
    static float TimeScaleAt(float seconds);

    bool m_IsOutro = false;
    float m_SlowMotionTime = 0.0f; // seconds
    float m_SlowdownDuration = 0.0f;
    float m_SlowdownMagnitude = 0.0f;
    float m_SlowdownFadeOutDuration = 0.0f;
    const std::shared_ptr<cameras::TrackPositionCameraController>& GetCamera() const { return m_Camera; }

private:
    // The race layer's step scale and the physics world's time scale.
    void ApplyTimeScale(float scale);

    std::unique_ptr<car::CarCrashManager> m_CrashManager;
    std::shared_ptr<cameras::TrackPositionCameraController> m_Camera;
    bool m_SlowMotion = false; // a scale below 1 may be in force
};

// Registers the two types above.
void RegisterCarCinematicComponentTypes();

} // namespace state
} // namespace event
} // namespace velmor
