#pragma once
// The bumper (in-game camera 0) and bonnet (1) cameras: fixed to a point of the player's car,
// turning, pitching and rolling with it; the field of view widens from 60 to 75 degrees with
// speed through a damped spring. Main thread.

#include "velmor/cameras/CameraController.h"
#include "velmor/car/CarForward.h"
#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"

#include <memory>

namespace velmor {
namespace cameras {

class FixedPositionCameraController : public CameraController
{
public:
    explicit FixedPositionCameraController(const Vectormath::Aos::Vector3& eyeOffset = Vectormath::Aos::Vector3(0.0f));

    bool OnEvent(const zo::Event&) override { return false; }
    // Without a car the camera keeps its last place and field of view.
    void OnUpdate(const zo::Timestep& step) override;

    void SetCarActor(const std::shared_ptr<zo::componentsold::Actor>& actor);
    void SetDriver(const std::shared_ptr<car::RaycastDriver>& driver) { m_Driver = driver; }

    // The eye's place in the car's frame (forward is -z); the eye offset is added to it.
    Vectormath::Aos::Vector3 m_Offset{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 m_EyeOffset;

    // The field-of-view spring, degrees.
    float m_FovStiffness = 100.0f;
    float m_FovDamping = 20.0f;
    float m_FovVelocity = 0.0f;
    float m_FovCurrent = 60.0f;
    float m_FovTarget = 60.0f;
    float m_FovMaximum = 75.0f;
    float m_FovMinimum = 60.0f;
    bool m_KeepFovInside = true;

protected:
    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> m_CarTransform;
    zo::componentsold::component_ptr<car::RaycastCarComponent> m_Car;
    zo::componentsold::component_ptr<car::EngineComponent> m_Engine;
    zo::componentsold::component_ptr<physics::RigidBodyComponent> m_Body;
    std::weak_ptr<car::RaycastDriver> m_Driver; // kept for the owner
    float m_ScaledMaxSpeed = 0.0f;
};

// Low at the front bumper; offset from the Tweaks "Camera/Bumper Offset X/Y/Z", read every
// update so the debug menu shows at once.
class BumperCameraController : public FixedPositionCameraController
{
public:
    void OnUpdate(const zo::Timestep& step) override;
};

// Above the bonnet; offset from the Tweaks "Camera/Bonnet Offset X/Y/Z".
class BonnetCameraController : public FixedPositionCameraController
{
public:
    BonnetCameraController() = default;
    explicit BonnetCameraController(const Vectormath::Aos::Vector3& eyeOffset) : FixedPositionCameraController(eyeOffset) {}
    void OnUpdate(const zo::Timestep& step) override;
};

} // namespace cameras
} // namespace velmor
