/*
 * Follows a car from behind. On each update it reads the car once, sets the zooms, tremble,
 * heading and slope from that reading, and PlaceCamera turns them into an eye and an aim point. On
 * device tiers other than 0, springs let both points lag behind their targets. The eye is then
 * drawn in front of whatever blocks its view of the aim point, and the result becomes the
 * controller's transform, which the manager blends. Most quantities pass through smoothing filters
 * that keep their state between updates, so the order of steps in OnUpdate matters.
 */
#include "velmor/cameras/ChaseCameraController.h"

#include "general/math/PerlinNoise.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/math/MathFunctions.h"
#include "zo/ProcessContext.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace cameras {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;
using zo::componentsold::component_ptr;

namespace {

// One spring step is 10 ms; its length in seconds as the single-precision product gives it.
constexpr int kSpringStepMilliseconds = 10;
constexpr float kSpringStepSeconds = 0.010000001f;

// SetSteadyState is a separate call, so this helper lets the constructor's initializer list build
// and settle a filter in one expression.
SignalFilter SteadyFilter(float time, float initial, float steady)
{
    SignalFilter filter(SignalFilter::kSmoothstepFIR, time, initial);
    filter.SetSteadyState(steady);
    return filter;
}

// The point limited to a distance of 1 from the target.
Vector3 Limited(const Vector3& point, const Vector3& target)
{
    const Vector3 delta = point - target;
    const float distance = Vectormath::Aos::length(delta);
    // A point 4 away comes back to 1 away on the same line. Dividing only beyond 1 also keeps a
    // zero distance out of the division.
    return distance > 1.0f ? target + delta / distance : point;
}

// The back-camera state seen at the last update, shared by every chase camera: a part of the
// process context, made with the program's (ChaseCameraController::MakeProcessParts). Main thread.
struct BackCameraSeen
{
    bool hold = false;
};
constinit const zo::ProcessSlot<BackCameraSeen> kBackCameraSeenSlot{"the chase cameras' back-camera state",
                                                                    "main thread"};

} // namespace

// Without this part OnUpdate still works, but it never sees the back view change, and the springs
// would then glide through the half turn instead of jumping.
void ChaseCameraController::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kBackCameraSeenSlot);
}

// The rise times are read from the tweaks once, here, so a later change reaches newly made cameras
// only. The targets are read again on each update.
ChaseCameraController::ChaseCameraController()
    : m_FovFilter(SignalFilter::kSmoothstepFIR, debug::Tweaks::GetInstance()->CameraFovRiseTime,
                  debug::Tweaks::GetInstance()->CameraFovDefault),
      m_AccelerationZoom(SignalFilter::kSmoothstepFIR, debug::Tweaks::GetInstance()->CameraZoomAccelerationRiseTime,
                         debug::Tweaks::GetInstance()->CameraZoomAccelerationDefault),
      m_SpikeStripZoom(SignalFilter::kSmoothstepFIR,
                       static_cast<float>(debug::Tweaks::GetInstance()->HUDSpikeStripDeploymentZoomSpeed), 0.0f),
      m_SpeedPushBack(SignalFilter::kSmoothstepFIR, 200.0f, 1.0f), m_Tremble(SignalFilter::kSmoothstepFIR, 200.0f, 0.0f),
      m_SlopeHeight(SteadyFilter(400.0f, 1.0f, 0.0f)), m_SlopePitch(SteadyFilter(400.0f, 1.0f, 0.0f))
{
    m_SpeedPushBack.SetTargetValue(1.0f);
    // In one 10 ms step a spring of 180 closes 0.018 of the gap to its target and, with d at 0.2,
    // keeps 0.8 of its last movement. The aim springs are softer, at 0.014 of the gap.
    for (Spring& spring : m_Eye)
    {
        spring.k = 180.0f;
        spring.d = 0.2f;
    }
    for (Spring& spring : m_Aim)
    {
        spring.k = 140.0f;
        spring.d = 0.2f;
    }
}

// Null detaches the camera from its car. The components other than the transform are optional, as
// ReadCar puts 0 or false in place of a missing one. The driver is not taken from the actor; it is
// set separately.
void ChaseCameraController::SetCarActor(const std::shared_ptr<zo::componentsold::Actor>& actor)
{
    m_CarTransform = {};
    m_Body = {};
    m_Car = {};
    m_Engine = {};
    m_Inputs = {};
    if (actor)
    {
        m_CarTransform = component_ptr<zo::componentsold::transforms::TransformComponent>(actor->GetTransformComponent());
        m_Body = component_ptr<physics::RigidBodyComponent>(actor->GetComponent(physics::RigidBodyComponent::Type()));
        m_Car = component_ptr<car::RaycastCarComponent>(actor->GetComponent(car::RaycastCarComponent::Type()));
        m_Engine = component_ptr<car::EngineComponent>(actor->GetComponent(car::EngineComponent::Type()));
        m_Inputs = component_ptr<car::VehicleInputStateComponent>(
            actor->GetComponent(car::VehicleInputStateComponent::Type()));
    }
    m_ScaledMaxSpeed = m_Engine ? m_Engine->GetScaledMaxSpeed() : 0.0f;
    // The next update jumps to the new car instead of gliding over from the old one.
    m_ResetSprings = true;
}

Vector3 ChaseCameraController::Eye(const Vector3& carPosition, const Vector3& offset) const
{
    // Turns the offset about the vertical by the heading, whose direction is (sin, cos) in x and
    // z; negative z lies behind. With heading pi/2, offset (0, 2, -5) becomes (-5, 2, 0), behind a
    // car that drives along +x. The car's own pitch and roll play no part.
    const float c = std::cos(m_Heading), s = std::sin(m_Heading);
    return carPosition + Vector3(offset.getX() * c + offset.getZ() * s, offset.getY(), -offset.getX() * s + offset.getZ() * c);
}

// Puts the camera straight behind the car, without springs, zoom, slope or tremble, and makes the
// next update start its springs afresh.
void ChaseCameraController::ResetToCarRotation()
{
    if (!m_CarTransform)
        return;
    const Matrix4& car = m_CarTransform->GetWorldTransform();
    const Vector3 z = car.getCol2().getXYZ();
    // The car's front points along its negative z axis, hence the signs.
    m_Heading = std::atan2(-z.getX(), -z.getZ());
    m_ResetSprings = true;
    const Vector3 eye = Eye(car.getTranslation(), m_EyeOffset);
    const Point3 aim = m_CarTransform->TransformPoint(m_AimOffset);
    SetTransform(zo::math::lookAt(Point3(eye), aim, Vector3(0.0f, 1.0f, 0.0f)));
}

void ChaseCameraController::AdvanceSprings(int milliseconds)
{
    // Steps of fixed length make the springs behave alike for any substep length, and the rest is
    // carried over. Two updates of 16 ms run one step with 6 ms left, then two steps with 2 ms
    // left.
    int total = m_SpringRemainder + milliseconds;
    while (total >= kSpringStepMilliseconds)
    {
        for (Spring* group : {m_Eye, m_Aim})
            for (int axis = 0; axis < 3; ++axis)
            {
                Spring& spring = group[axis];
                // This is the value plus 0.8 of its last movement, minus the pull towards the
                // target. An eye spring resting at 1 with target 0 goes to 0.982 and then to about
                // 0.950.
                const float next = (2.0f - spring.d) * spring.value - (1.0f - spring.d) * spring.previous -
                                   spring.k * (spring.value - spring.target) * kSpringStepSeconds * kSpringStepSeconds;
                spring.previous = spring.value;
                spring.value = next;
            }
        total -= kSpringStepMilliseconds;
    }
    m_SpringRemainder = total;
}

void ChaseCameraController::OnUpdate(const zo::Timestep& step)
{
    const float dt = static_cast<float>(step.m_Milliseconds) / 1000.0f;
    // The push-back as it stood before this update: it follows its target after the camera moved.
    const float pushBack = m_SpeedPushBack.GetFilteredValue();
    m_Elapsed += dt;
    if (m_CarTransform)
    {
        // The reading serves the whole update, so the steps below agree about the car. PlaceCamera
        // comes last because it uses the zooms, heading and slope that the others have just set.
        const CarReading car = ReadCar();
        UpdateZoom(car, step.m_Milliseconds);
        const Vector3 noise = Tremble(car);
        BackCameraSeen* seen = zo::ProcessContext::GetCurrent().Get(kBackCameraSeenSlot);
        // The comparison must come before the shared state is overwritten, or no change would ever
        // show.
        const bool backChanged = seen && _bBackCameraHold != seen->hold;
        if (seen)
            seen->hold = _bBackCameraHold;
        const Facing facing = FollowHeading(car, dt);
        FollowSlope(car, facing, step.m_Milliseconds);
        PlaceCamera(car, pushBack, noise, backChanged, step.m_Milliseconds);
        m_LastSpeed = Vectormath::Aos::length(car.velocity);
    }
    m_SpeedPushBack.Update(step.m_Milliseconds);
    m_Tremble.Update(step.m_Milliseconds);
}

ChaseCameraController::CarReading ChaseCameraController::ReadCar()
{
    CarReading car;
    car.world = m_CarTransform->GetWorldTransform();
    car.velocity = m_Body ? m_Body->GetLinearVelocity() : Vector3(0.0f);
    car.speed = m_Car ? m_Car->m_ForwardSpeed : 0.0f;
    // Without an engine the last known maximum stays in use.
    if (m_Engine)
        m_ScaledMaxSpeed = m_Engine->GetScaledMaxSpeed();
    // Capped at 1 but not from below: reversing at 10 with a maximum of 50 gives -0.2. A maximum
    // of 0 gives 0 instead of a division by zero.
    car.speedRatio = m_ScaledMaxSpeed > 0.0f ? std::min(car.speed / m_ScaledMaxSpeed, 1.0f) : 0.0f;
    using Input = car::VehicleInputStateComponent;
    car.throttle = m_Inputs ? m_Inputs->GetInput(Input::Throttle) : 0.0f;
    car.brake = m_Inputs ? m_Inputs->GetInput(Input::Brake) : 0.0f;
    car.handbrake = m_Inputs ? m_Inputs->GetInput(Input::Handbrake) : 0.0f;
    car.reverse = m_Inputs ? m_Inputs->GetInput(Input::Reverse) : 0.0f;
    car.nitro = m_Engine && m_Engine->IsNitroActive();
    car.overdrive = m_Engine && m_Engine->IsOverdriveActive();
    car.changingGear = m_Engine && m_Engine->IsChangingGear();
    // Holding a shared pointer in the reading keeps the driver alive until the update is done.
    car.driver = m_Driver.lock();
    return car;
}

void ChaseCameraController::UpdateZoom(const CarReading& car, int milliseconds)
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    // Pull back under acceleration, close in while braking or reversing.
    float zoomTarget = tweaks->CameraZoomAccelerationDefault;
    // Speeds between -0.5 and 0.5 count as standing and keep the default, so the zoom does not
    // flicker around zero.
    if (car.speed > 0.5f)
    {
        // Braking closes in only with the throttle fully released; with both pressed the throttle
        // decides. Coasting and gear changes fall through to the default.
        if (car.throttle == 0.0f && car.brake > 0.0f)
            zoomTarget = 0.0f;
        else if (car.throttle > 0.0f && !car.changingGear)
            zoomTarget =
                std::max(tweaks->CameraZoomAccelerationDefault, car.throttle * tweaks->CameraZoomAccelerationMax);
    }
    else if (car.speed < -0.5f)
        zoomTarget = 0.0f;
    m_AccelerationZoom.SetTargetValue(zoomTarget);
    m_AccelerationZoom.Update(milliseconds);

    // Pull back while the local player aims a spike strip that is not on the road yet.
    m_SpikeStripZoom.SetTargetValue(IsAimingSpikeStrip() ? tweaks->HUDSpikeStripDeploymentZoomM : 0.0f);
    m_SpikeStripZoom.Update(milliseconds);

    // The offset grows from 1 to 1.1 times its length at top speed; a ratio of -0.2 in reverse
    // shortens it to 0.98.
    m_SpeedPushBack.SetTargetValue(1.0f + 0.1f * car.speedRatio);
}

Vector3 ChaseCameraController::Tremble(const CarReading& car)
{
    // Tremble with load at low and high speed, more under nitro and off the road.
    const float r = car.speedRatio;
    const float throttle = car.throttle;
    // At full throttle a ratio of 0 gives 0.03, 0.2 gives 0.0225 and 0.85 gives 0.0025. Between
    // 0.4 and 0.7 there is no load tremble.
    float g = 0.0f;
    if (r < 0.4f)
        g = (1.0f - (r / 0.4f) * (r / 0.4f)) * 0.03f * throttle * throttle;
    else if (r > 0.7f)
        g = ((r - 0.7f) / 0.3f) * ((r - 0.7f) / 0.3f) * 0.01f * throttle * throttle;
    const float frequency = car.nitro ? 35.0f : 20.0f;
    // The constant part makes the camera tremble under nitro even with the throttle released. From
    // a standstill at full throttle the amplitude is 6 x 0.03 + 0.04 = 0.22.
    float amplitude = car.nitro ? 6.0f * g + 0.04f : g;
    if (m_Car && m_Car->IsOffroad())
        amplitude += 0.02f * r;
    // Set before the early return, so that the filter also runs down to 0 while no tremble is
    // wanted.
    m_Tremble.SetTargetValue(amplitude);
    if (amplitude <= 0.0f)
        return Vector3(0.0f);
    const float A = m_Tremble.GetFilteredValue();
    // Noise is sampled along accumulated time, so it moves smoothly between updates, and a higher
    // frequency walks through it faster. The three axes read the same noise at distant places and
    // so do not move together.
    const float x = frequency * m_Elapsed;
    return Vector3(general::math::PerlinNoise::Noise1(x) * A, general::math::PerlinNoise::Noise1(x + 7463.0f) * A,
                   general::math::PerlinNoise::Noise1(x + 12204.0f) * A);
}

ChaseCameraController::Facing ChaseCameraController::FollowHeading(const CarReading& car, float dt)
{
    // Looking almost straight up or down gives no usable heading.
    const Vector3 view = Vectormath::Aos::rotate(m_Rotation, Vector3(0.0f, 0.0f, 1.0f));
    // 0.09 is 0.3 squared: a unit view vector with less than 0.3 in the ground plane points more
    // than about 72 degrees up or down.
    const bool viewOk = view.getX() * view.getX() + view.getZ() * view.getZ() >= 0.09f;
    const Facing facing = CarFacing(car);
    float dx = 0.0f, dz = 0.0f;
    // Called even when its result will be dropped, because on the way TravelWeight keeps track of
    // the reversing state and its time.
    const bool haveDirection = HeadingDirection(car, facing, dt, dx, dz);
    const bool underSpikeStrip = car.driver && car.driver->IsAffectedByPowerUp(powerups::PowerUpID::SpikeStrip);
    // If any condition fails the heading stays as it was, so a car caught by a spike strip does
    // not swing the camera round with it. The back view negates the direction, which places the
    // eye in front of the car, looking back.
    if (haveDirection && viewOk && !underSpikeStrip)
        m_Heading = _bBackCameraHold ? std::atan2(-dx, -dz) : std::atan2(dx, dz);
    return facing;
}

ChaseCameraController::Facing ChaseCameraController::CarFacing(const CarReading& car)
{
    const Vector3 carZ = car.world.getCol2().getXYZ();
    Facing facing;
    facing.x = -carZ.getX();
    facing.z = -carZ.getZ();
    const float squared = facing.x * facing.x + facing.z * facing.z;
    // A car standing nearly on its nose or tail has no usable facing. Its x and z are then left
    // unnormalized, so ok has to be tested before they are used as a direction.
    facing.ok = squared >= 0.09f;
    if (facing.ok)
    {
        const float length = std::sqrt(squared);
        facing.x /= length;
        facing.z /= length;
    }
    return facing;
}

bool ChaseCameraController::HeadingDirection(const CarReading& car, const Facing& facing, float dt, float& dx,
                                             float& dz)
{
    const float gx = car.velocity.getX(), gz = car.velocity.getZ();
    // Below 0.3 in the ground plane the direction of travel is mostly noise, so a standing car is
    // followed by its facing, and the reversing state rests meanwhile.
    if (gx * gx + gz * gz >= 0.09f)
    {
        const float length = std::sqrt(gx * gx + gz * gz);
        const float gnx = gx / length, gnz = gz / length;
        if (!facing.ok)
        {
            dx = gnx;
            dz = gnz;
            return true;
        }
        float sign = 1.0f;
        const float w = TravelWeight(car, dt, sign);
        // Mixes facing and travel by the weight. Facing (0, 1) and travel (1, 0) at weight 0.25
        // give (0.25, 0.75), a heading of about 18 degrees. The length does not matter, since the
        // caller only takes the angle.
        dx = sign * facing.x + (gnx - sign * facing.x) * w;
        dz = sign * facing.z + (gnz - sign * facing.z) * w;
        return true;
    }
    if (!facing.ok)
        return false;
    dx = facing.x;
    dz = facing.z;
    return true;
}

// Returns how far the camera follows the travel instead of the facing, and sets sign to -1 when it
// should look backwards along the car. It changes the reversing state, so it should run once per
// update.
float ChaseCameraController::TravelWeight(const CarReading& car, float dt, float& sign)
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const float s = car.speed;
    // With a start of 5 and a range of 10, a speed of 12 gives 0.7. The value before the cap is
    // kept, because its sign tells below whether the car is slower than the start speed.
    const float follow = (Vectormath::Aos::length(car.velocity) - m_HeadingFollowStart) / m_HeadingFollowRange;
    float w = std::min(follow, 1.0f);
    if (!m_Reversing)
    {
        // Entering the reversing state takes the reverse input and enough speed backwards; staying
        // in it depends on speed alone, against a threshold of its own. Letting go of the input
        // for a moment therefore does not end it.
        if (car.reverse > 0.0f && s < -tweaks->CameraStartReverseCamSpeedMetresPerSecond)
        {
            m_Reversing = true;
            m_ReversingTime += dt;
        }
        else
            m_ReversingTime = 0.0f;
    }
    else if (s <= -tweaks->CameraEndReverseCamSpeedMetresPerSecond)
        m_ReversingTime += dt;
    else
    {
        m_Reversing = false;
        m_ReversingTime = 0.0f;
    }
    if (follow < 0.0f || s < 0.0f)
        w = 0.0f;
    sign = 1.0f;
    // The delay keeps a short reversing manoeuvre from swinging the view round. Weight 0 then
    // gives the exact opposite of the car's facing.
    if (m_Reversing && m_ReversingTime > tweaks->CameraStartReverseCamDelaySeconds)
    {
        sign = -1.0f;
        w = 0.0f;
    }
    // In a handbrake slide the camera stays behind the car's tail instead of turning with the
    // drift.
    if (car.handbrake > 0.0f)
        w = 0.0f;
    return w;
}

void ChaseCameraController::FollowSlope(const CarReading& car, const Facing& facing, int milliseconds)
{
    // Pitch with the road's slope; the sign follows whether the car faces along the track.
    const track::TrackPositionComponent* position =
        car.driver && car.driver->GetTrackPositionComponent() ? car.driver->GetTrackPositionComponent().get() : nullptr;
    // Away from a track piece the filters keep their last targets and go on settling towards them.
    if (position && position->GetTrackPiece())
    {
        const Vector3 T = position->GetSplinePoint().tangent;
        const float length = Vectormath::Aos::length(T);
        if (length > 0.0f)
        {
            m_SlopeHeight.SetTargetValue(T.getY() / length);
            const float level = std::sqrt(T.getX() * T.getX() + T.getZ() * T.getZ()) / length;
            // A tangent of (0, 3, 4) has length 5 and a level part of 0.8, so the angle is 0.64
            // radians. Rising along the car's way makes it negative, and the pitch target is about
            // -0.45; facing the other way it is +0.45. The clamp keeps a rounding error above 1
            // out of acos.
            float angle = std::acos(std::clamp(level, 0.0f, 1.0f));
            if (T.getY() / length > 0.0f)
                angle = -angle;
            if (facing.x * T.getX() + facing.z * T.getZ() < 0.0f)
                angle = -angle;
            m_SlopePitch.SetTargetValue(0.7f * angle);
        }
    }
    m_SlopeHeight.Update(milliseconds);
    m_SlopePitch.Update(milliseconds);
    m_SlopeOffset = m_SlopeHeight.GetFilteredValue();
    m_SlopeAngle = m_SlopePitch.GetFilteredValue();
}

void ChaseCameraController::PlaceCamera(const CarReading& car, float pushBack, const Vector3& noise, bool backChanged,
                                        int milliseconds)
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const float q = pushBack;
    const float a = m_AccelerationZoom.GetFilteredValue();
    const float b = m_SpikeStripZoom.GetFilteredValue();
    const float h = m_SlopeOffset;
    const float theta = m_SlopeAngle;
    const float x1 = q * m_EyeOffset.getX(), y1 = q * m_EyeOffset.getY();
    // Behind the car is negative z, so subtracting the zooms moves the eye back. With an offset of
    // -5, a push-back of 1.05 and an acceleration zoom of 1 it is -5.25 - 0.4 = -5.65.
    const float z1 = q * m_EyeOffset.getZ() - (0.4f * a + b);
    // The offset is turned about the sideways axis by the slope angle, so on a climb the eye sinks
    // behind the car along with the road.
    const Vector3 offset(x1, y1 * std::cos(theta) - z1 * std::sin(theta) - h,
                         y1 * std::sin(theta) + z1 * std::cos(theta));
    const Vector3 aimOffset = m_AimOffset + Vector3(0.0f, h, 0.0f);

    m_FovFilter.SetTargetValue(car.nitro || car.overdrive ? tweaks->CameraFovMaxNitro : tweaks->CameraFovDefault);
    m_FovFilter.Update(milliseconds);
    m_FieldOfView = m_FovFilter.GetFilteredValue();

    const Vector3 P = car.world.getTranslation();
    // The aim point is fixed to the car and moves with its pitch and roll, while the eye follows
    // the heading alone.
    const Vector3 aimTarget(m_CarTransform->TransformPoint(aimOffset));
    const Vector3 eyeTarget = Eye(P, offset);
    Vector3 eye = eyeTarget, aim = aimTarget;
    // On tier 0 the eye and aim sit exactly on their targets.
    if (debug::Tweaks::GetDeviceTier() != 0)
    {
        // After a change of back view or car, the springs would otherwise sweep the eye past or
        // through the car.
        const bool reset = backChanged || m_ResetSprings;
        m_ResetSprings = false;
        for (int axis = 0; axis < 3; ++axis)
        {
            m_Eye[axis].target = eyeTarget[axis];
            m_Aim[axis].target = aimTarget[axis];
            if (reset)
            {
                // Setting the previous value as well removes the remaining speed of the spring.
                m_Eye[axis].value = m_Eye[axis].previous = eyeTarget[axis];
                m_Aim[axis].value = m_Aim[axis].previous = aimTarget[axis];
            }
        }
        AdvanceSprings(milliseconds);
        const Vector3 eyeSpring = Limited(Vector3(m_Eye[0].value, m_Eye[1].value, m_Eye[2].value), eyeTarget);
        aim = Limited(Vector3(m_Aim[0].value, m_Aim[1].value, m_Aim[2].value), aimTarget);
        // The camera may close in on the car but never falls further back than its offset.
        const float c = std::cos(m_Heading), sn = std::sin(m_Heading);
        const Vector3 d = eyeSpring - P;
        // Undoes the heading turn of Eye, so that the offset along the car can be limited on its
        // own. With an offset of -5, an eye lagging at -5.6 is brought to -5, while one at -4.5
        // stays.
        const float across = d.getX() * c - d.getZ() * sn;
        const float along = std::max(d.getX() * sn + d.getZ() * c, offset.getZ());
        eye = Eye(P, Vector3(across, d.getY(), along));
    }
    // The tremble is added before the sight test; added afterwards, it could push the eye into a
    // wall.
    eye = PulledIn(aim, eye + noise);
    SetTransform(zo::math::lookAt(Point3(eye), Point3(aim), Vector3(0.0f, 1.0f, 0.0f)));
}

// Returns the eye, or the furthest point towards it that the aim point can see, less the margin.
// The body is used unchecked here, so callers must have made sure of it and its world, as PulledIn
// does.
Vector3 ChaseCameraController::SightedEye(const Vector3& aim, const Vector3& eye) const
{
    const physics::PhysicsWorld* world = m_Body->GetPhysicsWorld();
    const Vector3 line = eye - aim;
    const float length = Vectormath::Aos::length(line);
    if (length <= kPullInMargin)
        return eye;
    using physics::PhysicsWorld;
    // From the aim point out to the eye, a little past it, so that the lens itself (the near
    // clip plane) stays out of a wall the eye only grazes.
    const Vector3 reach = aim + line * ((length + kPullInMargin) / length);
    const float clear = world->ClearShareOfRay(aim, reach, PhysicsWorld::kGroundGroup | PhysicsWorld::kWallGroup |
                                                               PhysicsWorld::kSightGroup) *
                        (length + kPullInMargin);
    // With a margin of 0.5, an eye 5 out is tested over 5.5. An obstacle at 4 brings it to 3.5,
    // and one at 5.2, behind the eye, still brings it to 4.7. An obstacle within the margin puts
    // it on the aim point itself.
    return clear >= length + kPullInMargin ? eye : aim + line * (std::max(clear - kPullInMargin, 0.0f) / length);
}

Vector3 ChaseCameraController::PulledIn(const Vector3& aim, const Vector3& eye) const
{
    const physics::PhysicsWorld* world = m_Body ? m_Body->GetPhysicsWorld() : nullptr;
    if (!world || length(eye - aim) <= kPullInMargin)
        return eye;
    using physics::PhysicsWorld;
    const Vector3 up(0.0f, 1.0f, 0.0f);
    Vector3 pulled = SightedEye(aim, eye);
    // Brought in almost to the aim point (a car standing with its tail to a wall or a
    // hillside), the lens would sit on the car's roof and show nothing but that. The eye rises
    // instead and looks at the car from over what stands behind it; under a rock face that
    // hangs over the road it moves aside along the road; at last it looks down on the car from
    // high over it. The first move that keeps it kLeastEyeDistance out is taken (or the one that
    // keeps it furthest out).
    const float least = std::min(kLeastEyeDistance, length(eye - aim));
    // Points level and sideways to the line of sight. It is zero when the eye is straight above
    // the aim point, and the x axis then stands in because a zero vector cannot be normalized.
    Vector3 aside = cross(eye - aim, up);
    aside.setY(0.0f);
    aside = lengthSqr(aside) > 0.0f ? normalize(aside) : Vector3(1.0f, 0.0f, 0.0f);
    Vector3 behind = eye - aim;
    behind.setY(0.0f);
    // The moves are added to the wanted eye, not to the pulled one, so they do not build on each
    // other. The last cancels the eye and puts it above the aim point; the bit of level distance
    // it keeps stops the view from lining up with the up vector, where lookAt has no defined
    // sideways axis.
    const Vector3 moves[] = {up * 1.5f,
                             up * 3.0f,
                             up * 4.5f,
                             aside * 3.0f,
                             aside * -3.0f,
                             aside * 4.0f + up * 1.5f,
                             aside * -4.0f + up * 1.5f,
                             aim - eye + behind * 0.2f + up * kLeastEyeDistance};
    for (const Vector3& move : moves)
    {
        // Tested before the move, so an eye with a clear view costs no further rays.
        if (length(pulled - aim) >= least)
            break;
        const Vector3 moved = SightedEye(aim, eye + move);
        if (length(moved - aim) > length(pulled - aim))
            pulled = moved;
    }
    // A line of sight that grazes a slope leaves the eye closer above it than the margin, and
    // the lower edge of the near clip plane would cut into the ground: the eye is lifted to
    // kPullInMargin above the ground or land under it (probed from kGroundProbe above; what
    // that meets above the eye is no ground under it, and leaves the eye where it is).
    const Vector3 top = pulled + up * kGroundProbe;
    const float probe = kGroundProbe + kPullInMargin;
    // Walls are left out of this probe: unlike in the sight test, they do not count as ground to
    // stand above.
    const float free =
        world->ClearShareOfRay(top, pulled - up * kPullInMargin, PhysicsWorld::kGroundGroup | PhysicsWorld::kSightGroup) * probe;
    // With a margin of 0.5 and ground 0.1 below the eye, the ray is free for the probe height plus
    // 0.1, and the eye rises by 0.4.
    if (free < probe && free > kGroundProbe)
        pulled = top - up * (free - kPullInMargin);
    return pulled;
}

// Looks at the local player, who need not drive the car this camera follows. A missing race,
// driver, manager or power-up yields false, and the zoom then eases back to 0.
bool ChaseCameraController::IsAimingSpikeStrip()
{
    const car::RaceView* race = car::RaceView::GetRaceInProgress();
    const car::Driver* local = race ? race->GetLocalDriver().get() : nullptr;
    const auto* manager = local ? powerups::PowerUpManager::Of(local->GetPowerUpManager()) : nullptr;
    const auto* strip =
        manager ? dynamic_cast<const powerups::SpikeStripPowerUp*>(manager->GetPowerUpUnsafe(powerups::PowerUpID::SpikeStrip))
                : nullptr;
    return strip && strip->IsActivated() && !strip->HasBeenDeployed();
}

} // namespace cameras
} // namespace velmor
