#pragma once

#include "zo/Forward.h"
// One wanted camera: a controller computes a position, an orientation and a vertical field of
// view every physics substep; the camera manager blends every controller it holds into the
// scene's camera. No controller moves the scene camera itself.
//
// Controllers are made and held through std::shared_ptr of their concrete type and are
// deleted through it, never through this base. Main thread (a loader may set one up first).

#include <Vectormath/Aos.h>

#include <cstdint>

namespace velmor {
namespace cameras {

class CameraControllerManager;

// The in-game camera the player chooses (the option "CameraMode").
enum class CameraType : int32_t
{
    Bumper = 0,
    Bonnet = 1,
    Chase = 2,
};

class CameraController
{
public:
    // The manager has just taken the controller into its blend.
    virtual void OnAdded(CameraControllerManager&) {}
    // Whether the controller used the event.
    virtual bool OnEvent(const zo::Event&) { return false; }
    virtual void OnUpdate(const zo::Timestep&) {}
    virtual void OnReset() {}

    void Update(const zo::Timestep& step) { OnUpdate(step); }
    // Position from the translation column, rotation from the upper 3x3 block.
    void SetTransform(const Vectormath::Aos::Matrix4& transform);

    Vectormath::Aos::Vector3 m_Position{0.0f, 0.0f, 0.0f}; // world space
    Vectormath::Aos::Quat m_Rotation = Vectormath::Aos::Quat::identity();
    float m_FieldOfView = 45.0f; // vertical, degrees

protected:
    CameraController() = default;
    ~CameraController() = default;
};

// Placed by its owner (the spawn-opponent cinematics write its fields directly).
class DumbCameraController : public CameraController
{
};

} // namespace cameras
} // namespace velmor
