#pragma once
// The chase camera (in-game camera 2): behind the player's car, turning with its direction of
// travel once it is fast enough, turning about to trail a car that reverses for a while,
// looking back while the back-camera button is held, pulling back under acceleration, pushed
// back with speed, wider under nitro and overdrive, pitched with the road's slope, trembling
// with engine load and off-road, and (above the lowest device tier) hung on damped springs.
// Updated every physics substep, shown or not. Main thread.

#include "general/filters/SignalFilter.h"
#include "velmor/cameras/CameraController.h"
#include "velmor/car/CarForward.h"
#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"

#include <memory>

namespace velmor {
namespace cameras {

// Set while the on-screen back-camera area is held; the chase camera looks back.
inline bool _bBackCameraHold = false;

class ChaseCameraController : public CameraController
{
public:
    ChaseCameraController();

    void OnUpdate(const zo::Timestep& step) override;

    // The car's components; the springs restart at their targets.
    void SetCarActor(const std::shared_ptr<zo::componentsold::Actor>& actor);
    // Behind the car's facing at once (the race calls it when it respawns the player).
    void ResetToCarRotation();
    // The back-camera state every chase camera shares is a part of the process context, which
    // the program makes with the others.
    static void MakeProcessParts(zo::ProcessContext& context);

    // One damped spring of the eye or aim point, advanced in fixed 10 ms steps.
    struct Spring
    {
        float k = 0.0f; // stiffness
        float d = 0.0f; // damping
        float value = 0.0f;
        float previous = 0.0f;
        float target = 0.0f;
    };

    std::weak_ptr<car::RaycastDriver> m_Driver; // set by the manager after SetCarActor

    // In the car's frame (forward is -z).
    Vectormath::Aos::Vector3 m_EyeOffset{0.0f, 1.5f, -4.0f};
    Vectormath::Aos::Vector3 m_AimOffset{0.0f, 0.8f, 0.0f};
    float m_ScaledMaxSpeed = 0.0f;
    float m_HeadingFollowStart = 4.0f; // m/s
    float m_HeadingFollowRange = 5.0f; // m/s

    SignalFilter m_FovFilter;
    SignalFilter m_AccelerationZoom;
    SignalFilter m_SpikeStripZoom;
    SignalFilter m_SpeedPushBack;
    SignalFilter m_Tremble;
    SignalFilter m_SlopeHeight;
    SignalFilter m_SlopePitch;

    Spring m_Eye[3];
    Spring m_Aim[3];

    bool m_Reversing = false;
    float m_ReversingTime = 0.0f; // seconds
    bool m_ResetSprings = false;
    int m_SpringRemainder = 0; // milliseconds under one spring step

    float m_SlopeAngle = 0.0f;  // radians
    float m_SlopeOffset = 0.0f; // metres
    float m_Elapsed = 0.0f;     // seconds
    float m_Heading = 0.0f;     // radians about the vertical axis
    float m_LastSpeed = 0.0f;   // m/s

private:
    // What one update reads of the car.
    struct CarReading
    {
        Vectormath::Aos::Matrix4 world = Vectormath::Aos::Matrix4::identity();
        Vectormath::Aos::Vector3 velocity{0.0f};
        float speed = 0.0f;      // m/s forward, negative in reverse
        float speedRatio = 0.0f; // of the scaled top speed, at most 1
        float throttle = 0.0f;
        float brake = 0.0f;
        float handbrake = 0.0f;
        float reverse = 0.0f;
        bool nitro = false;
        bool overdrive = false;
        bool changingGear = false;
        std::shared_ptr<car::RaycastDriver> driver;
    };
    // The car's facing on the ground plane, a unit vector when ok (the car not on its nose).
    struct Facing
    {
        float x = 0.0f;
        float z = 0.0f;
        bool ok = false;
    };
    // The stages of an update, in order.
    CarReading ReadCar();
    void UpdateZoom(const CarReading& car, int milliseconds);
    // The eye's shake for this update.
    Vectormath::Aos::Vector3 Tremble(const CarReading& car);
    // The heading behind the car's facing or its way of travel (behind it while reversing, in
    // front while the back camera is held).
    Facing FollowHeading(const CarReading& car, float seconds);
    static Facing CarFacing(const CarReading& car);
    // The ground direction the heading follows; false when neither the car's travel nor its
    // facing gives one.
    bool HeadingDirection(const CarReading& car, const Facing& facing, float seconds, float& dx, float& dz);
    // How far the heading follows the way of travel rather than the facing (0..1), and with
    // the sign -1 the reverse camera (looking along the travel of a car reversing for a while);
    // counts the time spent reversing.
    float TravelWeight(const CarReading& car, float seconds, float& sign);
    void FollowSlope(const CarReading& car, const Facing& facing, int milliseconds);
    // The eye and aim from the offsets, springs and line of sight; the lens from nitro.
    void PlaceCamera(const CarReading& car, float pushBack, const Vectormath::Aos::Vector3& noise, bool backChanged,
                     int milliseconds);
    // The car's offset turned by the heading only, so the camera neither rolls nor pitches.
    Vectormath::Aos::Vector3 Eye(const Vectormath::Aos::Vector3& carPosition, const Vectormath::Aos::Vector3& offset) const;
    void AdvanceSprings(int milliseconds);
    // The running race's local driver has its spike strip out and not yet on the road.
    static bool IsAimingSpikeStrip();
    // The eye brought in along its line of sight to the aim point when the track's ground, its
    // walls or the land and props drawn beyond them stand between them, kPullInMargin short of what it
    // meets, so the camera never ends inside the scenery the car has run into, nor inside a
    // hillside behind a car that stands at the wall; then lifted to the margin above the
    // ground or land under it. Without a physics world, the eye.
    // When that would bring it closer to the aim point than kLeastEyeDistance, the eye is
    // raised or moved aside instead.
    Vectormath::Aos::Vector3 PulledIn(const Vectormath::Aos::Vector3& aim, const Vectormath::Aos::Vector3& eye) const;
    // The eye brought in along its line of sight to the aim point, kPullInMargin short of the
    // first ground, wall, land or prop between them.
    Vectormath::Aos::Vector3 SightedEye(const Vectormath::Aos::Vector3& aim, const Vectormath::Aos::Vector3& eye) const;
    static constexpr float kPullInMargin = 0.3f; // metres, twice the near clip distance
    static constexpr float kLeastEyeDistance = 2.5f;         // metres from the aim point
    static constexpr float kGroundProbe = 1.0f;  // metres above the eye the ground is looked for from

    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> m_CarTransform;
    zo::componentsold::component_ptr<physics::RigidBodyComponent> m_Body;
    zo::componentsold::component_ptr<car::RaycastCarComponent> m_Car;
    zo::componentsold::component_ptr<car::EngineComponent> m_Engine;
    zo::componentsold::component_ptr<car::VehicleInputStateComponent> m_Inputs;
};

} // namespace cameras
} // namespace velmor
