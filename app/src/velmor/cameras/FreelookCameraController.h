#pragma once
// The free-look camera orbits a car that the player turns with one finger and zooms with a
// pinch or a double tap (the 3D main menu's car select and paint screens). The showroom camera
// extends it for the new-car showroom: left alone it runs a slow orbit and four scripted shots,
// each change hidden by a fade through black; a touch hands control back to the player.
// Pointer events come from the owning layer through the camera manager. Main thread.

#include "general/math/BoundingBox.h"
#include "velmor/cameras/CameraController.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"

#include <memory>
#include <vector>

namespace general {
namespace ui {
class SFXQuadLayer;
}
} // namespace general

namespace velmor {
namespace cameras {

class FreelookCameraController : public CameraController
{
public:
    // Two primary presses closer than this make a double tap.
    static constexpr int kDoubleTapMilliseconds = 250;

    // Presses, moves and releases of pointers 0 (primary) and 1 (secondary); never consumed.
    bool OnEvent(const zo::Event& event) override;
    // Input (when allowed), orbit, then the camera looks from the orbit point at the car.
    void OnUpdate(const zo::Timestep& step) override;

    virtual float GetMaxZoom() const { return 5.0f; }
    virtual float GetMaxPitch() const { return 89.0f; }
    virtual float GetLookFromDistance() const { return m_Distance; }
    virtual bool AllowInput() const { return true; }
    virtual Vectormath::Aos::Vector3 GetUpVector() const { return Vectormath::Aos::Vector3(0.0f, 1.0f, 0.0f); }
    virtual Vectormath::Aos::Vector3 GetLookAtPoint() const;
    // The look-from offset in the car's frame, so the orbit turns with the car.
    virtual Vectormath::Aos::Vector3 GetLookFromPoint() const;

    void SetCarActor(const std::shared_ptr<zo::componentsold::Actor>& actor);
    // World boxes the camera keeps out of, such as the other car standing beside the one it
    // orbits: where the line from the car to the camera runs into one, the camera comes in to
    // stand in front of it, easing in before the turn reaches it and out after, so that it never
    // jumps. None by default.
    void SetObstacles(std::vector<general::math::BoundingBox> boxes) { m_Obstacles = std::move(boxes); }
    // Takes over from a camera at point: the orbit starts where that camera was.
    void InitiliseFreelook(const Vectormath::Aos::Vector3& point);

    // Orbit, degrees and metres.
    float m_Yaw = 0.0f;
    float m_Pitch = 0.0f;
    float m_Distance = 4.0f;
    float m_PitchTarget = 0.0f;
    float m_DistanceTarget = 4.0f;
    float m_YawSpeed = 0.0f;
    float m_YawSpeedTarget = 0.0f;
    Vectormath::Aos::Vector3 m_LookFromOffset{0.0f, 0.0f, 0.0f};

    // Touch.
    bool m_PrimaryDown = false;
    bool m_PrimaryDownBefore = false; // at the last input step
    float m_DragX = 0.0f, m_DragY = 0.0f;
    float m_PrimaryX = 0.0f, m_PrimaryY = 0.0f;
    bool m_SecondaryDown = false;
    bool m_SecondaryDownBefore = false;
    float m_SecondaryX = 0.0f, m_SecondaryY = 0.0f;
    int m_TapCount = 1;
    float m_PinchDistance = 0.0f;
    int m_SincePrimaryPress = 0; // milliseconds, counted up to 10000

protected:
    void InputStep(int milliseconds);
    void OrbitStep(int milliseconds);
    float PinchSpan() const;
    // The farthest the camera may stand from the car at that yaw and pitch (degrees), up to
    // distance, clear of the obstacles.
    float ClearDistance(float yaw, float pitch, float distance) const;

    std::vector<general::math::BoundingBox> m_Obstacles;

    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> m_CarTransform;
};

class ShowroomCameraController : public FreelookCameraController
{
public:
    enum State : int32_t
    {
        PlayerControl = 0,
        Orbit = 1,
        ShotA = 2,
        ShotB = 3,
        ShotC = 4,
        ShotD = 5,
    };
    enum FadePhase : int32_t
    {
        FadingToBlack = 0,
        FadingBack = 1,
        NoFade = 2,
    };

    ShowroomCameraController();

    bool OnEvent(const zo::Event& event) override;
    void OnUpdate(const zo::Timestep& step) override;
    float GetMaxZoom() const override { return 6.0f; }
    float GetMaxPitch() const override { return 70.0f; }
    // A steeper view comes closer.
    float GetLookFromDistance() const override;
    bool AllowInput() const override { return m_State == PlayerControl; }
    Vectormath::Aos::Vector3 GetLookAtPoint() const override;

    // A black overlay directly above layer, whose alpha the camera drives.
    void SetShowroomLayer(zo::Layer& layer);
    void TransitionToState(State state, bool withFade);

    float m_IdleTime = 0.0f;    // seconds
    State m_State = ShotA;
    float m_TimeInState = 0.0f; // seconds
    float m_FadeValue = 0.0f;
    FadePhase m_FadePhase = NoFade;
    State m_PendingState = ShotA;
    std::shared_ptr<general::ui::SFXQuadLayer> m_FadeLayer;

private:
    void FadeStep(float seconds);
    void StartFade(State state);
    void SwitchTo(State state);
};

} // namespace cameras
} // namespace velmor
