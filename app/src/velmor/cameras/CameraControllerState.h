#pragma once
// One entry of the camera blend: a controller and its eased weight (the interpolator's value),
// plus what a lateral polar blend needs of it. Made and held by the camera manager. Main
// thread.

#include "velmor/cameras/CameraController.h"
#include "velmor/ui/Interpolator.h"

#include <memory>

namespace velmor {
namespace cameras {

class CameraControllerState : public Interpolator<float>
{
public:
    explicit CameraControllerState(std::shared_ptr<CameraController> controller) : m_Controller(std::move(controller)) {}

    // Eases (smoothstep) from the current weight to target over 1000 / rate whole
    // milliseconds; rate 0 applies the target at once. The same target again changes nothing.
    void SetTargetWeight(float target, float rate);
    // The weight is w at once.
    void SetWeight(float w);
    void UpdateWeight(const zo::Timestep& step);
    bool OnEvent(const zo::Event& event) { return m_Controller->OnEvent(event); }
    // Angle and distance about the centre in the ground plane, and the rotation now.
    void SetLateralPolarInterpolation(const Vectormath::Aos::Vector3& centre);

    float GetWeight() const { return GetValue(); }

    std::shared_ptr<CameraController> m_Controller;
    float m_Angle = 0.0f; // radians
    float m_Distance = 0.0f;
    Vectormath::Aos::Quat m_RotationSnapshot = Vectormath::Aos::Quat::identity();
};

} // namespace cameras
} // namespace velmor
