/*
 * Orbits a camera around the car by yaw, pitch and distance, and in the showroom alternates
 * between player control, a slow orbit and a series of shots. Pointer events only record
 * positions; the next OnUpdate turns them into targets, eases the orbit towards these, shortens it
 * before obstacles and builds the look-at transform. The showroom class moves the same orbit
 * values itself before running that shared update, and enters its shots while its fade layer is
 * black. Until SetShowroomLayer gives it that layer, it runs as the plain orbit camera.
 */
#include "velmor/cameras/FreelookCameraController.h"

#include "general/ui/FadeLayer.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/math/MathFunctions.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace cameras {

using Vectormath::Aos::Point3;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kRadiansPerDegree = kPi / 180.0f;

// x moves towards t by (t - x) x milliseconds x c, at least one unit, never past t.
void Ease(float& x, float t, int milliseconds, float c)
{
    // With c at 0.0025 a 16 ms step covers 4% of the gap; with 0.15 the factor is 2.4, so the
    // value lands on the target in one step. The whole unit applies only when the product is
    // exactly 0, as in a step of 0 ms.
    float change = (t - x) * static_cast<float>(milliseconds) * c;
    if (change == 0.0f && x != t)
        change = t > x ? 1.0f : -1.0f;
    if ((change > 0.0f && x + change > t) || (change < 0.0f && x + change < t))
        x = t;
    else
        x += change;
}

// Moves x towards t by at most step, never past it.
void MoveTowards(float& x, float t, float step)
{
    x = x < t ? std::min(x + step, t) : std::max(x - step, t);
}

} // namespace

void FreelookCameraController::SetCarActor(const std::shared_ptr<zo::componentsold::Actor>& actor)
{
    m_CarTransform = actor ? zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent>(
                                 actor->GetTransformComponent())
                           : zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent>();
}

void FreelookCameraController::InitiliseFreelook(const Vector3& point)
{
    if (!m_CarTransform)
        return;
    const Vector3 v = m_CarTransform->GetLocalPosition() - point;
    const float length = Vectormath::Aos::length(v);
    m_Distance = length;
    m_Yaw = std::atan2(v.getZ(), v.getX()) / kRadiansPerDegree;
    m_Pitch = m_PitchTarget =
        std::atan2(v.getY(), std::sqrt(v.getX() * v.getX() + v.getZ() * v.getZ())) / kRadiansPerDegree;
    m_YawSpeed = m_YawSpeedTarget = 0.0f;
    // Only the target is limited: a measured length of 8 stays the current distance and glides in
    // to 5 over later updates instead of jumping.
    m_DistanceTarget = std::clamp(length, 3.0f, 5.0f);
}

Vector3 FreelookCameraController::GetLookAtPoint() const
{
    return m_CarTransform ? m_CarTransform->GetLocalPosition() : Vector3(0.0f);
}

Vector3 FreelookCameraController::GetLookFromPoint() const
{
    // The offset is in the car's frame, so the orbit turns with the car.
    return m_CarTransform ? Vector3(m_CarTransform->TransformPoint(m_LookFromOffset)) : m_LookFromOffset;
}

bool FreelookCameraController::OnEvent(const zo::Event& event)
{
    const int id = event.GetId();
    if (id != zo::PointerPressEvent::kId && id != zo::PointerMoveEvent::kId && id != zo::PointerReleaseEvent::kId)
        return false;
    // Each pointer event is read as its own class.
    float x = 0.0f, y = 0.0f;
    int which = 0;
    const auto read = [&](const auto& pointer) {
        x = static_cast<float>(pointer.GetX());
        y = static_cast<float>(pointer.GetY());
        which = pointer.GetPointer();
    };
    if (id == zo::PointerPressEvent::kId)
        read(static_cast<const zo::PointerPressEvent&>(event));
    else if (id == zo::PointerMoveEvent::kId)
        read(static_cast<const zo::PointerMoveEvent&>(event));
    else
        read(static_cast<const zo::PointerReleaseEvent&>(event));
    // Only the first two pointers steer; further fingers leave the recorded state alone.
    if (which != 0 && which != 1)
        return false;
    const bool primary = which == 0;
    if (id == zo::PointerPressEvent::kId)
    {
        if (primary)
        {
            // The count goes up only for a press soon after the last one. InputStep acts on it and
            // sets it back to 1, so the zoom changes in the update, not in the event.
            m_PrimaryDown = true;
            if (m_SincePrimaryPress < kDoubleTapMilliseconds)
                ++m_TapCount;
            m_DragX = m_PrimaryX = x;
            m_DragY = m_PrimaryY = y;
            m_SincePrimaryPress = 0;
        }
        else
        {
            m_SecondaryDown = true;
            m_SecondaryX = x;
            m_SecondaryY = y;
        }
        return false;
    }
    if (id == zo::PointerReleaseEvent::kId)
        (primary ? m_PrimaryDown : m_SecondaryDown) = false;
    (primary ? m_PrimaryX : m_SecondaryX) = x;
    (primary ? m_PrimaryY : m_SecondaryY) = y;
    return false;
}

float FreelookCameraController::PinchSpan() const
{
    // The differences are cut to whole pixels first: 30.6 and 40.9 count as 30 and 40, a span of
    // 50.
    const float dx = std::trunc(m_SecondaryX - m_PrimaryX), dy = std::trunc(m_SecondaryY - m_PrimaryY);
    return std::sqrt(dx * dx + dy * dy);
}

void FreelookCameraController::InputStep(int milliseconds)
{
    // Every rate below is per millisecond: a step of no time has nothing to measure.
    if (milliseconds <= 0)
        return;
    const float ms = static_cast<float>(milliseconds);
    // These whole-number copies decide whether the clamps at the end apply. A whole-valued target
    // that no input changed is left alone even outside its range, while one with a fraction is
    // always clamped: an untouched distance of 2.5 differs from 2 and becomes 3.
    const float yawSpeedStart = std::trunc(m_YawSpeedTarget);
    const float pitchStart = std::trunc(m_PitchTarget);
    const float distanceStart = std::trunc(m_DistanceTarget);

    if (m_PrimaryDown != m_PrimaryDownBefore)
    {
        // The drag restarts where the finger is now, so movement between the press and this step
        // gives no jump.
        m_DragX = m_PrimaryX;
        m_DragY = m_PrimaryY;
        m_PrimaryDownBefore = m_PrimaryDown;
        // A second press within the double-tap time toggles between the nearest and farthest.
        if (m_PrimaryDown && m_TapCount > 1)
        {
            // The halfway point decides: with a maximum of 9 it is 6, so a target of 6 or more
            // goes to 3 and a nearer one to 9.
            m_DistanceTarget = std::trunc(m_DistanceTarget) >= (GetMaxZoom() + 3.0f) / 2.0f ? 3.0f : GetMaxZoom();
            m_TapCount = 1;
        }
    }
    if (m_SecondaryDown != m_SecondaryDownBefore)
    {
        // Measured anew when the second finger lands or lifts, so a pinch starts with no change.
        m_PinchDistance = PinchSpan();
        m_SecondaryDownBefore = m_SecondaryDown;
    }
    if (m_PrimaryDown)
    {
        float dx = 0.0f, dy = 0.0f;
        if (m_SecondaryDown)
        {
            const float span = PinchSpan();
            // Spreading the fingers brings the camera nearer: 32 pixels more in 16 ms take 2 off
            // the target. The drag differences stay 0 meanwhile, so a pinch does not turn the
            // view.
            m_DistanceTarget += (m_PinchDistance - span) / ms;
            m_PinchDistance = span;
        }
        else
        {
            dx = m_DragX - m_PrimaryX;
            dy = m_DragY - m_PrimaryY;
        }
        // Kept up to date during a pinch too, so lifting the second finger does not release the
        // whole movement as one drag.
        m_DragX = m_PrimaryX;
        m_DragY = m_PrimaryY;
        // Horizontal drag sets a speed, vertical drag moves an angle. A rise of 5 in x over 16 ms
        // asks for a yaw speed of 7.5, and a finger held still asks for 0, while the pitch stays
        // where it was left.
        m_YawSpeedTarget = std::trunc(dx) * -24.0f / ms;
        m_PitchTarget += std::trunc(dy) * -4.0f / ms;
    }
    else
        m_YawSpeedTarget = 0.0f;

    if (m_YawSpeedTarget != yawSpeedStart)
        m_YawSpeedTarget = std::clamp(m_YawSpeedTarget, -28.6f, 28.6f);
    if (m_PitchTarget != pitchStart)
        m_PitchTarget = std::clamp(m_PitchTarget, 5.0f, GetMaxPitch());
    if (m_DistanceTarget != distanceStart)
        m_DistanceTarget = std::clamp(m_DistanceTarget, 3.0f, GetMaxZoom());
}

void FreelookCameraController::OrbitStep(int milliseconds)
{
    Ease(m_YawSpeed, m_YawSpeedTarget, milliseconds, 0.0025f);
    Ease(m_Pitch, m_PitchTarget, milliseconds, 0.15f);
    Ease(m_Distance, m_DistanceTarget, milliseconds, 0.0015f);
    // At the speed limit of 28.6 the yaw turns about half a degree per millisecond, or 8 degrees
    // in 16 ms.
    m_Yaw = zo::math::normaliseAngleDegrees(m_Yaw + m_YawSpeed * static_cast<float>(milliseconds) * kPi / 180.0f);
    // Only the offset is shortened; m_Distance keeps the wanted value, so the camera moves out
    // again once the view is clear.
    const float d = ClearDistance(m_Yaw, m_Pitch, GetLookFromDistance());
    const float p = m_Pitch * kRadiansPerDegree, y = m_Yaw * kRadiansPerDegree;
    m_LookFromOffset = Vector3(d * std::cos(p) * std::cos(y), d * std::sin(p), d * std::cos(p) * std::sin(y));
}

float FreelookCameraController::ClearDistance(float yaw, float pitch, float distance) const
{
    if (m_Obstacles.empty() || !m_CarTransform)
        return distance;
    // Room kept between the camera and an obstacle's box; how much nearer the camera may stand
    // for each radian the turn has still to go to (or has gone past) a line of sight through
    // one; the nearest it ever comes (the nearest zoom is 3 m).
    constexpr float kMargin = 0.4f, kEasePerRadian = 4.0f, kNearest = 2.5f;
    const Vector3 origin(m_CarTransform->TransformPoint(Vector3(0.0f)));
    const float p = pitch * kRadiansPerDegree;
    float allowed = distance;
    for (int k = -6; k <= 6; ++k)
    {
        const float turn = 0.1f * static_cast<float>(k);
        const float y = yaw * kRadiansPerDegree + turn;
        const Vector3 local(std::cos(p) * std::cos(y), std::sin(p), std::cos(p) * std::sin(y));
        // The local vector has length 1, so with a car transform that does not scale, the slab
        // values below are distances.
        const Vector3 direction = Vector3(m_CarTransform->TransformPoint(local)) - origin;
        for (const general::math::BoundingBox& box : m_Obstacles)
        {
            // Where the line of sight enters the box grown by the margin (slabs).
            float enter = 0.0f, leave = 1e9f;
            for (int axis = 0; axis < 3; ++axis)
            {
                const float o = origin[axis], dir = direction[axis];
                const float lo = box.minimum[axis] - kMargin, hi = box.maximum[axis] + kMargin;
                // A line parallel to these faces would divide by about zero. It misses if it
                // starts outside them, which the negative leave value records for good; otherwise
                // this axis sets no limit.
                if (std::fabs(dir) < 1e-6f)
                {
                    if (o < lo || o > hi)
                        leave = -1.0f;
                    continue;
                }
                const float a = (lo - o) / dir, b = (hi - o) / dir;
                enter = std::max(enter, std::min(a, b));
                leave = std::min(leave, std::max(a, b));
            }
            // An enter value of 0 means the car itself stands inside the grown box; such a box is
            // ignored, or it would hold the camera at the nearest distance from all sides.
            if (enter <= leave && enter > 0.0f)
                allowed = std::min(allowed, enter + kEasePerRadian * std::fabs(turn));
        }
    }
    // The outer minimum comes last so that the floor never pushes the camera out: a requested 2
    // stays 2, while 4.8 with only 1.2 allowed gives 2.5.
    return std::min(distance, std::max(allowed, kNearest));
}

void FreelookCameraController::OnUpdate(const zo::Timestep& step)
{
    if (m_CarTransform)
    {
        if (AllowInput())
            InputStep(step.m_Milliseconds);
        OrbitStep(step.m_Milliseconds);
        SetTransform(zo::math::lookAt(Point3(GetLookFromPoint()), Point3(GetLookAtPoint()), GetUpVector()));
    }
    // The count stops once it reaches 10000, so a long wait between presses cannot let it grow
    // without bound.
    if (m_SincePrimaryPress < 10000)
        m_SincePrimaryPress += step.m_Milliseconds;
}

// ---- showroom ----

ShowroomCameraController::ShowroomCameraController()
{
    m_Pitch = m_PitchTarget = 15.0f;
    m_Distance = m_DistanceTarget = 4.8f;
    m_FieldOfView = 45.0f;
    OnUpdate(zo::Timestep{0});
    m_FadeValue = 0.5f;
    m_FadePhase = FadingBack;
}

float ShowroomCameraController::GetLookFromDistance() const
{
    // Above 30% of the maximum pitch the camera draws in: a distance of 4.8 becomes 4.16 at half
    // the maximum, and at the maximum 2.56, which is raised to 3.
    return std::max(3.0f, m_Distance - 3.2f * std::max(0.0f, m_Pitch / GetMaxPitch() - 0.3f));
}

Vector3 ShowroomCameraController::GetLookAtPoint() const
{
    const Vector3 car = FreelookCameraController::GetLookAtPoint();
    // Runs from 0 to 1 over a full shot: the fade starts at 5.5 s and takes half a second to reach
    // black. The shifts below are along world axes, not the car's.
    const float u = m_TimeInState / 6.0f;
    switch (m_State)
    {
    case ShotA: return car + Vector3(1.2f * u - 0.2f, 0.0f, 0.0f);
    case ShotB: return car + Vector3(0.0f, 0.1f, 2.0f * u - 1.5f);
    case ShotC: return car + Vector3(1.5f - u, 0.0f, 0.8f * (1.0f - u));
    case ShotD: return car + Vector3(0.5f * (1.0f - u), 1.0f - u, 0.0f);
    default: return car;
    }
}

void ShowroomCameraController::SetShowroomLayer(zo::Layer& layer)
{
    m_FadeLayer = std::make_shared<general::ui::SFXQuadLayer>(general::ui::FadeLayer::kDefaultFadeSeconds, 0.0f, 0.0f, 0.0f, 255.0f);
    m_FadeLayer->m_BlendMode = 64;
    m_FadeLayer->m_State = general::ui::FadeLayer::Holding;
    m_FadeLayer->m_Alpha = 0.0f;
    if (zo::LayerStack* stack = layer.GetStack())
        stack->InsertAbove(layer, m_FadeLayer);
    // On the first call the constructor's fade value of 0.5 gives 0.5 x 510 = 255, so the showroom
    // opens from black.
    FadeStep(0.0f);
}

bool ShowroomCameraController::OnEvent(const zo::Event& event)
{
    FreelookCameraController::OnEvent(event);
    if (event.GetId() == zo::PointerPressEvent::kId || event.GetId() == zo::PointerMoveEvent::kId)
    {
        // Set before the transition, which fades out of a shot only while this time is above 0.
        // Release events do not renew it, so a finger held still for 3 seconds counts as idle.
        m_IdleTime = 3.0f;
        TransitionToState(PlayerControl, true);
    }
    return false;
}

void ShowroomCameraController::FadeStep(float seconds)
{
    float alpha = 0.0f;
    switch (m_FadePhase)
    {
    case FadingBack:
        m_FadeValue -= seconds;
        // The fade value is in seconds and 0.5 is a whole fade, hence 510 = 255 / 0.5.
        alpha = std::max(0.0f, m_FadeValue * 510.0f);
        if (alpha == 0.0f)
        {
            m_FadeValue = 0.0f;
            m_FadePhase = NoFade;
        }
        break;
    case FadingToBlack:
        m_FadeValue += seconds;
        alpha = std::clamp(m_FadeValue * 510.0f, 0.0f, 255.0f);
        // The exact comparison works because the clamp returns the limit itself. Alpha stays 255
        // for this update, which hides the cut.
        if (alpha == 255.0f)
        {
            // The change happens at the darkest point.
            TransitionToState(m_PendingState, false);
            m_FadeValue = 0.5f;
            m_FadePhase = FadingBack;
        }
        break;
    case NoFade: break;
    }
    m_FadeLayer->m_State = general::ui::FadeLayer::Holding;
    m_FadeLayer->m_Alpha = alpha;
}

void ShowroomCameraController::StartFade(State state)
{
    m_FadePhase = FadingToBlack;
    m_PendingState = state;
    // Turns the present alpha back into fade time, 102 into 0.2 s, so a fade started midway, or
    // again by each pointer move, continues from the darkness already shown.
    m_FadeValue = m_FadeLayer->m_Alpha / 255.0f * 0.5f;
}

void ShowroomCameraController::SwitchTo(State state)
{
    const State old = m_State;
    m_TimeInState = 0.0f;
    m_State = state;
    // Orbit and player control share one view, so passing between them keeps it; coming from a
    // shot, whose angles would not suit, starts from a fixed view.
    if ((state == Orbit && old != PlayerControl) || (state == PlayerControl && old != Orbit))
    {
        m_Distance = m_DistanceTarget = 0.8f * GetMaxZoom();
        m_PitchTarget = 15.0f;
        m_Yaw = 0.0f;
        m_Pitch = 15.0f;
    }
    // Relies on the order of the states: control and orbit come before the shots.
    m_FieldOfView = state <= Orbit ? 55.0f : 45.0f;
}

void ShowroomCameraController::TransitionToState(State state, bool withFade)
{
    // Only a change to player control can fade from here. FadeStep passes false at full black,
    // where another fade would delay the change.
    if (!withFade || state != PlayerControl)
    {
        SwitchTo(state);
        return;
    }
    switch (m_State)
    {
    case PlayerControl: return;
    case Orbit:
        // Control returns at once; a running fade turns back from where it is.
        if (m_FadePhase != NoFade && m_FadeLayer)
        {
            // This also stops the pending shot, which would otherwise take the view from the
            // player at full black.
            m_FadePhase = FadingBack;
            m_FadeValue = m_FadeLayer->m_Alpha / 255.0f * 0.5f;
        }
        m_State = PlayerControl;
        m_FieldOfView = 55.0f;
        return;
    default:
        if (m_IdleTime > 0.0f && m_FadeLayer)
            StartFade(PlayerControl);
        else
            SwitchTo(PlayerControl);
        return;
    }
}

void ShowroomCameraController::OnUpdate(const zo::Timestep& step)
{
    if (!m_FadeLayer)
    {
        FreelookCameraController::OnUpdate(step);
        return;
    }
    const float dt = static_cast<float>(step.m_Milliseconds) / 1000.0f;
    const float before = m_TimeInState;
    m_TimeInState += dt;
    // Runs before the switch because it can change the state and reset the time; the new shot's
    // angles are then set in the same update, still under black.
    FadeStep(dt);
    switch (m_State)
    {
    case PlayerControl:
        m_IdleTime -= dt;
        if (m_IdleTime <= 0.0f)
        {
            m_State = Orbit;
            m_TimeInState = 0.0f;
            m_FieldOfView = 55.0f;
        }
        break;
    case Orbit:
        // The step shrinks with the gap, so the pitch slows as it nears 15: from 25 it moves 0.16
        // in 16 ms.
        MoveTowards(m_Pitch, 15.0f, std::abs(15.0f - m_Pitch) * dt);
        MoveTowards(m_Distance, 0.8f * GetMaxZoom(), 0.2f * dt);
        m_PitchTarget = m_Pitch;
        m_DistanceTarget = m_Distance;
        m_Yaw += 7.5f * dt;
        // The time stays above 15 while the fade runs, so without the phase test the fade would be
        // started again in each update.
        if (m_TimeInState > 15.0f && m_FadePhase != FadingToBlack)
            StartFade(ShotA);
        break;
    default:
    {
        // Comparing both times makes this fire once, on crossing 5.5 s. Setting the time back to
        // 5.5 drops a long step's excess, so the half-second fade ends with u near 1.
        if (before < 5.5f && m_TimeInState >= 5.5f)
        {
            m_TimeInState = 5.5f;
            // Indexed by the current state: the shots run A, C, B, D, then the orbit. The first
            // two entries only fill places, since those states do not reach this branch.
            static const State next[] = {ShotA, ShotA, ShotC, ShotD, ShotB, Orbit}; // 2->4, 3->5, 4->3, 5->1
            StartFade(next[m_State]);
        }
        const float u = m_TimeInState / 6.0f;
        const float zoom = GetMaxZoom();
        switch (m_State)
        {
        case ShotA:
            m_Yaw = 20.0f * u - 120.0f;
            m_Pitch = 10.0f - 2.0f * u;
            m_Distance = zoom * (0.7f - 0.1f * u) * 1.2f;
            break;
        case ShotB:
        {
            // Rises to 1 halfway and falls back to 0, so the pitch goes from 0.5 to 2.5 and back
            // while the camera moves in and out.
            const float s = std::sin(kPi * u);
            m_Yaw = 220.0f - 85.0f * u;
            m_Pitch = 2.0f * s + 0.5f;
            m_Distance = zoom * (0.7f - 0.1f * s) * 1.2f;
            break;
        }
        case ShotC:
            m_Yaw = 55.0f * u + 100.0f;
            m_Pitch = 2.0f * u + 19.0f;
            // The last term joins at u = 0.6 from 0, so the pull back outwards starts without a
            // jump.
            m_Distance = zoom * (0.65f + 0.1f * std::sin(-0.7f * kPi * u) + 0.08f * std::max(u - 0.6f, 0.0f)) * 1.2f;
            break;
        case ShotD:
        {
            const bool first = u < 0.5f;
            // Both halves give 0 at u = 0.5, so they join smoothly: the camera first dips in from
            // 0.84 to 0.78 of the zoom and returns, then backs away to 0.93.
            const float w = first ? std::sin(2.0f * kPi * u) : u - 0.5f;
            const float k = first ? -0.05f : 0.15f;
            m_Yaw = 55.0f * u + 60.0f;
            m_Pitch = 15.0f - 10.0f * u;
            m_Distance = zoom * (0.7f + k * w) * 1.2f;
            break;
        }
        default: break;
        }
        // With targets equal to the current values, the shared update starts with no gap to ease.
        m_PitchTarget = m_Pitch;
        m_DistanceTarget = m_Distance;
        break;
    }
    }
    // Builds the rotation afresh from the values set above, so the lean has to follow it.
    FreelookCameraController::OnUpdate(step);
    // The shots lean about the view axis by 9.97 degrees.
    if (m_State >= ShotA)
        m_Rotation = m_Rotation * Quat(0.0f, 0.0f, 0.08689029f, 0.9962179f);
}

} // namespace cameras
} // namespace velmor
