#pragma once
// Cinematic cameras. The track-side camera stands beside the road, glides along the track's
// spline at a set speed in track space, keeps a target (a car) in view, climbs and jumps away
// from race cars that come too close, stops turning after a target that has run far away and
// zooms in on a distant one. The animated camera is placed by a cutscene's camera and aim nodes.
//
// Main thread.

#include "velmor/cameras/CameraController.h"
#include "velmor/physics/PhysicsForward.h"
#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackSplineCoordinate.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"

namespace velmor {
namespace cameras {

class TrackPositionCameraController : public CameraController
{
public:
    // Cars closer than this (metres) to the camera push it up and away.
    static constexpr float kAvoidRadius = 3.5f;
    // Beyond this distance to the target the glide brakes instead of zooming.
    static constexpr float kBrakeDistance = 60.0f;

    TrackPositionCameraController() = default;

    void OnAdded(CameraControllerManager& manager) override;
    bool OnEvent(const zo::Event&) override { return false; }
    void OnUpdate(const zo::Timestep& step) override;

    // Finds (or adds) the track position on the camera's actor; hands it the known track.
    void SetCameraComponent(const zo::componentsold::component_ptr<zo::componentsold::cameras::CameraComponent>& camera);
    void SetTrackComponent(const zo::componentsold::component_ptr<track::TrackComponent>& track);
    // The aim offset goes back to 0.
    void SetTarget(const zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent>& target);
    // The path is handed on to the track position, also when that comes later (OnAdded).
    void SetTrackPosition(const track::TrackSplineCoordinate& coordinate,
                          const zo::componentsold::component_ptr<track::PathComponent>& path);
    // Metres per second along the path and across it.
    void SetTrackSpaceVelocity(float along, float across);
    // Past this distance the camera stops turning after the target.
    void SetMaxDistanceForFollowingTarget(float distance);
    // Places the camera at the coordinate; dt 0 places it at once. A car in the way moves the
    // coordinate (from the next update on) and raises the camera for good.
    void UpdateSplinePosition(track::TrackSplineCoordinate& coordinate, float dt);

    const track::TrackSplineCoordinate& GetCoordinate() const { return m_Coordinate; }
    float GetAlongSpeed() const { return m_AlongSpeed; }
    float GetAcrossSpeed() const { return m_AcrossSpeed; }
    const zo::componentsold::component_ptr<track::TrackPositionComponent>& GetTrackPositionComponent() const
    {
        return m_TrackPosition;
    }

    // Set by the owner.
    float m_HeightAboveTrack = 0.0f;
    Vectormath::Aos::Vector3 m_AimOffset{0.0f, 0.0f, 0.0f};
    bool m_ZoomWithDistance = false;
    bool m_AvoidCars = false;
    // With a world, a camera whose line of sight to the target is cut (the ground, a wall, a
    // roadblock the target crashed into) climbs in whole metres until it sees over it, at most
    // kMostSightClimb; the height gained stays, as for a car in the way.
    const physics::PhysicsWorld* m_SightWorld = nullptr;
    static constexpr float kMostSightClimb = 30.0f;

    // Zoom: field of view at and beyond the far distance, at and within the near one.
    static constexpr float kFarFieldOfView = 5.0f;
    static constexpr float kFarDistance = 50.0f;
    static constexpr float kNearFieldOfView = 40.0f;
    static constexpr float kNearDistance = 1.0f;

private:
    // The first enabled driver of the running race whose car lies within the avoid radius.
    static bool FindCarInTheWay(const Vectormath::Aos::Vector3& point, float& pathDistance);
    // Whether the line from the eye to the target's upper half meets what hides it.
    bool SightCut(const Vectormath::Aos::Vector3& eye) const;

    float m_AlongSpeed = 0.0f;
    float m_AcrossSpeed = 0.0f;
    track::TrackSplineCoordinate m_Coordinate;
    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> m_Target;
    Vectormath::Aos::Vector3 m_LastAimPoint{0.0f, 0.0f, 0.0f};
    zo::componentsold::component_ptr<track::TrackPositionComponent> m_TrackPosition;
    zo::componentsold::component_ptr<track::TrackComponent> m_Track;
    zo::componentsold::component_ptr<track::PathComponent> m_Path;
    float m_MaxFollowDistance = 50.0f;
    bool m_LimitFollowing = false;
};

// Moved by a cutscene's animated camera: the player hands it the camera and aim nodes' world
// transforms every update.
class Anim3dCameraController : public CameraController
{
public:
    bool OnEvent(const zo::Event&) override { return false; }
    void OnUpdate(const zo::Timestep&) override {}
    void OnReset() override {}

    // Eye at the camera node, looking at the aim node, rolled by the camera node's own up axis;
    // the placement puts the cutscene in the world.
    void SetTransform(const Vectormath::Aos::Matrix4& camera, const Vectormath::Aos::Matrix4& aim,
                      const Vectormath::Aos::Matrix4& placement);
    using CameraController::SetTransform;
};

} // namespace cameras
} // namespace velmor
