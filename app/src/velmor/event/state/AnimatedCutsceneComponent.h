#pragma once
// A cinematic piece that plays an authored cutscene (a model with a camera rig and car
// locators, and its animation data) through a cutscene player. It places the cutscene at its
// state's target, or along the track from the start line, hands the view to the cutscene's
// camera, lets the racer and the cop follow their locators, can slide the grid cars along the
// track so that they reach their grid places as the animation ends, and finishes when the
// animation stops.
//
// AnimatedIntroComponent is the event intro: at the end the animated cars drive off at the exit
// speed and the view returns to the player's in-game camera, by a cross-fade shortly before the
// end with the chase camera, by a cut at the end otherwise.
//
// Main thread (loaded on the event loader's thread).

#include "velmor/event/EventForward.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/state/CinematicComponent.h"
#include "velmor/track/TrackForward.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <memory>

namespace velmor {
namespace cameras {
class CameraController;
class CutscenePlayer;
} // namespace cameras
namespace event {
namespace state {

class AnimatedCutsceneComponent : public CinematicComponent
{
public:
    // A grid car that slides along the track during the cutscene.
    struct StartGridSlot
    {
        std::weak_ptr<car::RaycastDriver> driver;
        float along = 0.0f;   // metres behind the lead point
        float lateral = 0.0f; // metres from the centre line
        float height = 0.0f;  // the car's chassis rest height
    };

    // The driver-state modes of "PlayerState" and "NPCState", by index.
    static constexpr RaceComponent::DriverStateMod kStateModes[4] = {6545, 6548, 0, 8194};
    // A racer or cop carried by a locator.
    static constexpr RaceComponent::DriverStateMod kAttachedMod = 6738;
    static constexpr float kKilometresPerHour = 0.27778f;

    AnimatedCutsceneComponent();
    ~AnimatedCutsceneComponent() override;

    // "AnimatedCutsceneComponent", below the cinematic piece.
    ZO_COMPONENT(AnimatedCutsceneComponent);
    // The keys (text keys replace the defaults even when absent), then a new cutscene player.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // The cutscene piece of a cinematic state: on its actor, else on the first child actor
    // (depth first) that has one.
    static zo::componentsold::component_ptr<AnimatedCutsceneComponent> FindIn(CinematicStateComponent& state);

    virtual zo::String GetAnimationName() const { return m_AnimationName; }
    virtual void SetAnimationName(const zo::String& name) { m_AnimationName = name; }
    virtual void SetCutsceneOrigin();
    void AddSplineOffsetCar(const std::shared_ptr<car::RaycastDriver>& driver, float along, float lateral);
    // Grid cars, placement, then the animation by the step.
    void UpdateCutscene(const zo::Timestep& step);

    void OnActivate() override;
    void OnDeactivate() override {}
    void OnReset() override;
    void OnFixedUpdate(const zo::Timestep& step) override;
    float GetDurationSecs() const override;

    const std::shared_ptr<cameras::CutscenePlayer>& GetCutscenePlayer() const { return m_CutscenePlayer; }
    // For tests and tools: a player made elsewhere.
    void SetCutscenePlayer(const std::shared_ptr<cameras::CutscenePlayer>& player) { m_CutscenePlayer = player; }
    const korvstl::vector<StartGridSlot>& GetStartGridSlots() const { return m_StartGridSlots; }
    RaceComponent::DriverStateMod GetPlayerState() const { return m_PlayerState; }
    RaceComponent::DriverStateMod GetNPCState() const { return m_NPCState; }
    float GetSplineSpeed() const { return m_SplineSpeed; }
    int GetDirection() const { return m_Direction; }
    float GetOriginDistance() const { return m_OriginDistance; }
    bool HasOriginPath() const { return bool(m_OriginPath); }

protected:
    bool IsAnimationPlaying() const;

    std::shared_ptr<cameras::CutscenePlayer> m_CutscenePlayer;
    zo::String m_ModelFilename = u"/published/models/cameras/camera_events.m3g";
    zo::String m_AnimationFilename = u"/published/models/cameras/camera_events.bin";
    zo::String m_AnimationName = u"CAMERA_EVENTINTRO_INTERCEPTOR_COP";
    zo::String m_LookFromName = u"Look_from";
    zo::String m_LookAtName = u"Look_at";
    RaceComponent::DriverStateMod m_PlayerState = 6545;
    RaceComponent::DriverStateMod m_NPCState = 6545;
    zo::String m_RacerLocator;
    zo::String m_CopLocator;
    bool m_SplineOriginSnap = false;
    float m_SplineSpeed = 0.0f; // metres per second
    int m_Direction = 1;
    zo::componentsold::component_ptr<track::PathComponent> m_OriginPath;
    float m_OriginDistance = 0.0f;
    std::shared_ptr<cameras::CameraController> m_SavedInGameCamera;
    bool m_NextCameraFade = false;
    float m_NextCameraFadeTime = 0.0f;
    korvstl::vector<StartGridSlot> m_StartGridSlots;
};

class AnimatedIntroComponent : public AnimatedCutsceneComponent
{
public:
    ZO_COMPONENT(AnimatedIntroComponent);
    // The cutscene's keys, then "ExitSpeed" (km/h).
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    void OnActivate() override;
    void OnFixedUpdate(const zo::Timestep& step) override;

    float GetExitSpeed() const { return m_ExitSpeed; }
    void SetExitSpeed(float metresPerSecond) { m_ExitSpeed = metresPerSecond; }
    void SetNextCameraFade(bool fade, float seconds)
    {
        m_NextCameraFade = fade;
        m_NextCameraFadeTime = seconds;
    }

private:
    float m_ExitSpeed = 0.0f; // metres per second
};

} // namespace state
} // namespace event
} // namespace velmor
