/*
 * Glides a camera along a track path while it looks at a target, and places a second kind of
 * camera from a cutscene's nodes. OnUpdate advances the coordinate by the two speeds and hands it
 * to UpdateSplinePosition, which turns it into a point over the road, lifts that clear of cars and
 * obstructions, aims, then adjusts the speeds or the field of view. The glide stands still until
 * track, track position, path and target are all set. Track and path may come before the camera's
 * actor is known, since they are kept and handed over later. Height gained and speed lost carry
 * over between updates.
 */
#include "velmor/cameras/TrackPositionCameraController.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/Driver.h"
#include "velmor/car/RaceView.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/math/MathFunctions.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace cameras {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

namespace {

// v brakes by 4 v per second, coming to rest rather than reversing.
float Brake(float v, float dt)
{
    // At 10 m/s a 33 ms step leaves 8.68. From 250 ms up the result would be zero or reversed,
    // which the sign test turns into 0.
    const float slowed = v - v * 4.0f * dt;
    return (slowed > 0.0f) == (v > 0.0f) ? slowed : 0.0f;
}

} // namespace

void TrackPositionCameraController::OnAdded(CameraControllerManager& manager)
{
    SetCameraComponent(manager.GetCameraComponent());
}

void TrackPositionCameraController::SetCameraComponent(
    const component_ptr<zo::componentsold::cameras::CameraComponent>& camera)
{
    Actor* actor = camera ? camera->GetOwner() : nullptr;
    if (!actor)
        return;
    m_TrackPosition = component_ptr<track::TrackPositionComponent>(
        actor->GetComponent(track::TrackPositionComponent::Type()));
    if (!m_TrackPosition)
    {
        auto* position = new track::TrackPositionComponent();
        actor->AddComponent(component_ptr<Component>(position));
        m_TrackPosition = component_ptr<track::TrackPositionComponent>(position);
        if (actor->GetScene())
            position->OnActorAddedToScene(*actor->GetScene());
    }
    // An unset track is not handed over, so a track position already on the actor keeps its own.
    if (m_Track)
        m_TrackPosition->track = m_Track;
    // A cinematic may place the camera before it joins the blend.
    if (m_Path)
        m_TrackPosition->SetPath(m_Path);
}

void TrackPositionCameraController::SetTrackComponent(const component_ptr<track::TrackComponent>& track)
{
    m_Track = track;
    if (m_TrackPosition)
        m_TrackPosition->track = track;
}

void TrackPositionCameraController::SetTarget(
    const component_ptr<zo::componentsold::transforms::TransformComponent>& target)
{
    m_Target = target;
    // An owner that wants an offset has to set it after this call.
    m_AimOffset = Vector3(0.0f);
}

void TrackPositionCameraController::SetTrackPosition(const track::TrackSplineCoordinate& coordinate,
                                                     const component_ptr<track::PathComponent>& path)
{
    m_Coordinate = coordinate;
    m_Path = path;
    if (m_TrackPosition)
        m_TrackPosition->SetPath(path);
}

void TrackPositionCameraController::SetTrackSpaceVelocity(float along, float across)
{
    m_AlongSpeed = along;
    m_AcrossSpeed = across;
}

void TrackPositionCameraController::SetMaxDistanceForFollowingTarget(float distance)
{
    m_MaxFollowDistance = distance;
    m_LimitFollowing = true;
}

void TrackPositionCameraController::OnUpdate(const zo::Timestep& step)
{
    const float dt = static_cast<float>(step.m_Milliseconds) / 1000.0f;
    // Worked on as a copy: m_Coordinate is overwritten only once the placement gets through, so an
    // update that gives up leaves the glide where it was.
    track::TrackSplineCoordinate next(m_Coordinate.distance + m_AlongSpeed * dt,
                                      m_Coordinate.lateralOffset + m_AcrossSpeed * dt);
    UpdateSplinePosition(next, dt);
}

bool TrackPositionCameraController::FindCarInTheWay(const Vector3& point, float& pathDistance)
{
    const car::RaceView* race = car::RaceView::GetRaceInProgress();
    if (!race)
        return false;
    constexpr float kRadiusSquared = kAvoidRadius * kAvoidRadius;
    // Takes the first match in driver order, not the nearest. The distance includes height, which
    // is why climbing gets the camera clear.
    for (const std::shared_ptr<car::Driver>& driver : race->GetDrivers())
    {
        if (!driver || !driver->IsEnabled() || !driver->GetVehicleActor())
            continue;
        const Vector3 car = driver->GetVehicleActor()->GetTransformComponent()->GetWorldPosition();
        // Asked this way round a car whose place is not a number is in nobody's way: the climb
        // below would otherwise never end.
        if (!(lengthSqr(car - point) <= kRadiusSquared))
            continue;
        const auto& position = driver->GetTrackPositionComponent();
        pathDistance = position ? position->GetLocalPathDistance() : 0.0f;
        return true;
    }
    return false;
}

bool TrackPositionCameraController::SightCut(const Vector3& eye) const
{
    using physics::PhysicsWorld;
    // The roadblocks' and the record traffic's group.
    constexpr int16_t kObjectGroup = 32;
    constexpr int16_t kHiding = PhysicsWorld::kGroundGroup | PhysicsWorld::kWallGroup | PhysicsWorld::kSightGroup | kObjectGroup;
    // Half a metre over the car's origin: its body and roof, not the road it stands on.
    const Vector3 seen = m_Target->GetWorldPosition() + m_AimOffset + Vector3(0.0f, 0.5f, 0.0f);
    // A share below 1 means the ray was stopped before the target. The caller has already checked
    // that the world and the target are set.
    return m_SightWorld->ClearShareOfRay(eye, seen, kHiding) < 1.0f;
}

void TrackPositionCameraController::UpdateSplinePosition(track::TrackSplineCoordinate& c, float dt)
{
    if (!m_Track || !m_TrackPosition || !m_Target)
        return;
    const component_ptr<track::PathComponent>& path = m_TrackPosition->GetPath();
    if (!path)
        return;
    const track::TrackSplinePointInfo p = path->GetSplinePointInfo(c);
    // A result of exactly 0, 0 counts as no place on the path; the camera then keeps its last
    // transform.
    if (p.coordinate.distance == 0.0f && p.coordinate.lateralOffset == 0.0f)
        return;

    Vector3 point = p.position;
    float ground = 0.0f;
    if (m_Track->GetHeight(p.position, ground))
        point.setY(ground + m_HeightAboveTrack);

    float carDistance = 0.0f;
    if (m_AvoidCars && FindCarInTheWay(point, carDistance))
    {
        m_HeightAboveTrack += 1.0f;
        point.setY(point.getY() + 1.0f);
        // The jump leads towards the car's side and past it, at least 50 m: with the camera at 100
        // and the car at 103, 15 becomes 50 and c ends at 150. This frame is still drawn from the
        // old point.
        float jump = (carDistance - c.distance) * 5.0f;
        if (std::abs(jump) < 50.0f)
            jump = jump < 0.0f ? -50.0f : 50.0f;
        c.distance += jump;
        // Climb in whole metres until clear; the height gained stays for later updates.
        while (FindCarInTheWay(point, carDistance))
        {
            m_HeightAboveTrack += 1.0f;
            point.setY(point.getY() + 1.0f);
        }
        // The glide has to run the way of the jump, or it would carry the camera back to the car.
        if ((jump < 0.0f) != (m_AlongSpeed < 0.0f))
            m_AlongSpeed = -m_AlongSpeed;
        const track::TrackSplinePointInfo moved = path->GetSplinePointInfo(c);
        if (moved.coordinate.distance == 0.0f && moved.coordinate.lateralOffset == 0.0f)
            return;
    }
    if (m_SightWorld)
    {
        // The count starts anew in each update, so the limit bounds one update's climb, not the
        // total height.
        for (float climbed = 0.0f; climbed < kMostSightClimb && SightCut(point); climbed += 1.0f)
        {
            m_HeightAboveTrack += 1.0f;
            point.setY(point.getY() + 1.0f);
        }
    }
    m_Coordinate = c;

    const Vector3 target = m_Target->GetWorldPosition();
    // m_Position is still the place from before this update. Past the limit the old aim point
    // stays, so the camera glides on but looks at where the target last was in range.
    if (!m_LimitFollowing || length(target - m_Position) < m_MaxFollowDistance)
        m_LastAimPoint = target + m_AimOffset;
    SetTransform(zo::math::lookAt(Point3(point), Point3(m_LastAimPoint), Vector3(0.0f, 1.0f, 0.0f)));

    const float d = length(target - m_Position);
    // Measured again from the new place. The lower speeds take effect in the next update and are
    // not raised again here when the target comes back; the field of view stays as it was.
    if (d > kBrakeDistance)
    {
        m_AlongSpeed = Brake(m_AlongSpeed, dt);
        m_AcrossSpeed = Brake(m_AcrossSpeed, dt);
    }
    else if (m_ZoomWithDistance)
    {
        // Linear between the two distances: at 25.5 m f and g are 0.5, giving 22.5 degrees.
        const float f = (d - kNearDistance) / (kFarDistance - kNearDistance);
        const float g = f < 0.0f ? 1.0f : 1.0f - std::min(f, 1.0f);
        m_FieldOfView = std::min(kFarFieldOfView + (kNearFieldOfView - kFarFieldOfView) * g, kNearFieldOfView);
    }
}

void Anim3dCameraController::SetTransform(const Matrix4& camera, const Matrix4& aim, const Matrix4& placement)
{
    const Vector3 up = camera.getCol1().getXYZ();
    const Point3 eye(camera.getTranslation());
    const Point3 target(aim.getTranslation());
    // The placement multiplies from the left, so it applies last: an eye at x 5 under a placement
    // shifted by 100 along x ends at 105.
    CameraController::SetTransform(placement * zo::math::lookAt(eye, target, up));
}

} // namespace cameras
} // namespace velmor
