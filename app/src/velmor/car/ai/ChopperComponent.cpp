/*
 * Flies a helicopter along the track spline, over the cop while it patrols and over or ahead of
 * the target driver once a chase calls it down. Each update runs in a fixed order: note whether
 * the track overhead is closed to it, advance the state, choose a desired track coordinate and
 * heading, turn the gap into target speeds, smooth those and move the actor. The steps pass
 * results on through the desired coordinate, the overhang flag and the four signal filters, so
 * changing their order changes what each one reads. Nothing moves until the actor has a track
 * position component, and the track itself comes from the first driver handed over that has one.
 */
#include "velmor/car/ai/ChopperComponent.h"

#include "velmor/car/RaceCamera.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/math/MathFunctions.h"
#include "zo/Timer.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Mesh.h"
#include "velmor/car/DrivingScene.h"
#include "velmor/track/RaceStage.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace objects {

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Component;
using zo::componentsold::m3g::GroupComponent;
using zo::componentsold::m3g::MeshComponent;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

namespace {

constexpr float kPi = 3.14159265f;

// EnterState indexes the table by the state's enum value, so a new or moved state needs its row at
// the same place.
struct StateEntry
{
    float height;
    float wander;
};
// Height above the ground and wander of each state, in state order.
constexpr StateEntry kStates[] = {{40.0f, 1.0f}, {5.0f, 0.0f}, {5.0f, 1.0f}, {8.0f, 0.0f}, {8.0f, 1.0f}};

} // namespace

ChopperComponent::ChopperComponent()
    : general::components::UpdateComponent(u"ChopperComponent"),
      m_Random(Korv::StdC::RandomLinearCongruential::kSeedFromClock),
      m_AlongSpeed(SignalFilter::kSmoothstepFIR, 2000.0f, 0.0f),
      m_LateralSpeed(SignalFilter::kSmoothstepFIR, 2000.0f, 0.0f),
      m_VerticalSpeed(SignalFilter::kSmoothstepFIR, 2000.0f, 0.0f), m_Heading(SignalFilter::kSmoothstepFIR, 3000.0f, 0.0f)
{
}

ChopperComponent::~ChopperComponent() = default;

ZO_COMPONENT_TYPE(ChopperComponent, general::components::UpdateComponent, {.loads = true});

// The track position found here is what Update depends on; without it the helicopter does nothing.
void ChopperComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    general::components::UpdateComponent::OnActorAddedToScene(scene);
    zo::componentsold::Actor* actor = GetOwner();
    m_TrackPosition = component_ptr<track::TrackPositionComponent>(actor->GetComponent(track::TrackPositionComponent::Type()));
    // A prefab without a searchlight or rotors flies without them.
    m_SpotlightActor = actor->FindRelativeActor(u"chopper/MESH_searchlight_add/mesh");
    if (m_SpotlightActor)
    {
        m_SpotlightActor->SetEnabled(m_SpotlightEnabled);
        const component_ptr<MeshComponent> cone(m_SpotlightActor->GetComponent(MeshComponent::Type()));
        // The fog is replaced only while the spotlight is switched off, on every submesh whose
        // appearance has the expected type.
        if (!m_SpotlightEnabled && cone && cone->GetMesh())
        {
            // A fog of no known mode: the renderer draws the cone without fog.
            midp::ReferenceCountedPointer<m3g::Fog> none(new m3g::Fog());
            none->SetDensity(0.0f);
            none->SetMode(-1);
            m3g::Mesh& mesh = *cone->GetMesh();
            for (int i = 0; i < mesh.GetSubmeshCount(); ++i)
                if (auto* appearance = dynamic_cast<m3g::Appearance*>(mesh.GetAppearance(i)))
                    appearance->SetFog(none.get());
        }
    }
    // A missing part yields an empty pointer, which UpdateRotor accepts.
    const auto find = [actor](const char16_t* path, const zo::componentsold::ComponentType& type) {
        const std::shared_ptr<zo::componentsold::Actor> found = actor->FindRelativeActor(path);
        return found ? found->GetComponent(type) : component_ptr<Component>();
    };
    m_MainRotorGroup = component_ptr<GroupComponent>(find(u"chopper/MESH_main_rotor", GroupComponent::Type()));
    m_RearRotorGroup = component_ptr<GroupComponent>(find(u"chopper/MESH_rear_rotor", GroupComponent::Type()));
    m_MainRotorMesh = component_ptr<MeshComponent>(find(u"chopper/MESH_main_rotor/mesh", MeshComponent::Type()));
    m_RearRotorMesh = component_ptr<MeshComponent>(find(u"chopper/MESH_rear_rotor/mesh", MeshComponent::Type()));
}

// Turns the cone toward the target's body. Without a target it points 45 degrees down, midway
// between the helicopter's downward axis and its z axis.
void ChopperComponent::UpdateSpotlight()
{
    if (!m_SpotlightActor || !m_SpotlightActor->GetTransformComponent())
        return;
    const Matrix4 local = GetOwner()->GetTransformComponent()->GetLocalTransform();
    const Vector3 eye = local.getTranslation();
    Vector3 aim = eye + (-0.7071f * local.getCol1().getXYZ() + 0.7071f * local.getCol2().getXYZ());
    if (m_TargetDriver && m_TargetDriver->GetRigidBodyComponent())
        aim = m_TargetDriver->GetRigidBodyComponent()->GetPosition();
    // Using the direction to the camera as up rolls the cone about its own axis so that the same
    // side faces the viewer.
    const Vector3 up = m_Cameras->GetCameraWorldTransform().getTranslation() - eye;
    // An aim on the eye itself, or an up vector parallel to the aim, would leave the look matrix
    // without a valid basis.
    if (lengthSqr(eye - aim) <= 0.0f || lengthSqr(cross(up, eye - aim)) <= 0.0f)
        return; // no direction to turn to
    const Matrix3 look = zo::math::lookAt(Point3(eye), Point3(aim), up).getUpper3x3();
    // The cone's axis points at the aim: the look's z and x turned round (a half turn about its
    // y, so the rotation stays a rotation).
    const Matrix3 towards(-look.getCol0(), look.getCol1(), -look.getCol2());
    // The mesh hangs below the helicopter and takes a local rotation, so the helicopter's own
    // rotation is taken off first; otherwise it would be applied twice.
    m_SpotlightActor->GetTransformComponent()->SetLocalRotation(
        normalize(Quat(inverse(local.getUpper3x3()) * towards)));
}

// Plays the group's animation at the running rotor time, in milliseconds, then copies the
// resulting orientation to the mesh actor's transform.
void ChopperComponent::UpdateRotor(const component_ptr<GroupComponent>& group, const component_ptr<MeshComponent>& mesh)
{
    if (!group || !group->GetGroup())
        return;
    m3g::Group& node = *group->GetGroup();
    node.Animate(static_cast<int>(m_RotorTime * 1000.0f));
    float xyzw[4];
    node.GetOrientationQuat(xyzw);
    if (mesh && mesh->GetOwner() && mesh->GetOwner()->GetTransformComponent())
        mesh->GetOwner()->GetTransformComponent()->SetLocalRotation(
            normalize(Quat(xyzw[0], xyzw[1], xyzw[2], xyzw[3])));
}

// The state time restarts because Hold waits on it. A wander timer of -1 makes the next desired
// position draw fresh wander values instead of keeping those of the previous state.
void ChopperComponent::EnterState(ChopperAIState state)
{
    m_State = state;
    m_StateHeight = kStates[state].height;
    m_WanderFactor = kStates[state].wander;
    m_StateTime = 0.0f;
    m_WanderTimer = -1;
}

// The jump itself waits for the next Update, which works out the desired position it needs.
void ChopperComponent::ResetChopper()
{
    m_SnapPending = true;
    EnterState(Patrol);
}

// Binds only once: a helicopter that already has a track keeps it, whichever driver is set later.
// It starts on the track's first path.
void ChopperComponent::BindTrack(const car::RaycastDriver& driver)
{
    const auto& position = driver.GetTrackPositionComponent();
    if (!m_TrackPosition || m_TrackPosition->track || !position || !position->track)
        return;
    m_TrackPosition->track = position->track;
    if (!position->track->GetPaths().empty())
        m_TrackPosition->SetPath(position->track->GetPaths().front());
}

void ChopperComponent::SetTargetDriver(const std::shared_ptr<car::RaycastDriver>& driver)
{
    m_TargetDriver = driver;
    if (driver)
        BindTrack(*driver);
}

void ChopperComponent::SetCopDriver(const std::shared_ptr<car::RaycastDriver>& driver)
{
    m_CopDriver = driver;
    if (driver)
        BindTrack(*driver);
}

float ChopperComponent::WorldHeight() const
{
    zo::componentsold::transforms::TransformComponent* transform = GetOwner()->GetTransformComponent();
    return transform ? static_cast<float>(transform->GetWorldPosition().getY()) : 0.0f;
}

// Retried on every update until a race is found, then left alone. The interceptor stays null
// outside a chase, and without it the helicopter never leaves patrol.
void ChopperComponent::BindRace()
{
    track::RaceStage* stage = track::RaceStage::GetCurrent();
    if (m_Race || !stage)
        return;
    m_Race = car::RaceView::GetRaceInProgress();
    m_Interceptor = m_Race && m_Race->IsChase() ? m_Race : nullptr;
    // The race's scene is one the cars drive in.
    if (const auto scene = std::dynamic_pointer_cast<car::DrivingScene>(stage->GetTrackScene()))
        m_Cameras = scene->GetRaceCamera();
}

void ChopperComponent::Update(const zo::Timestep& step)
{
    if (!m_TrackPosition)
        return;
    const int32_t ms = step.m_Milliseconds;
    BindRace();
    m_StateTime += static_cast<float>(ms) / 1000.0f;
    if (m_SnapPending)
    {
        UpdateAIDesiredPosition(ms);
        // Makes the snap use the patrol height, whatever height the state asks for.
        m_Overhang = true;
        SnapToDesiredPosition();
        m_SnapPending = false;
    }
    else
    {
        // The state reads the overhang flag, the desired position depends on the state, and the
        // controls read both. Approach therefore compares the helicopter with the coordinate
        // chosen on the previous step.
        UpdateOverhang();
        UpdateAIState();
        UpdateAIDesiredPosition(ms);
        UpdateControlsTarget();
    }
    // Passing double time makes the filter settle faster while the helicopter slows down: from 30
    // toward 10, a 16 ms step counts as 32.
    m_AlongSpeed.Update(std::fabs(m_AlongSpeed.GetTargetValue()) < std::fabs(m_AlongSpeed.GetFilteredValue()) ? 2 * ms : ms);
    m_LateralSpeed.Update(ms);
    // Here the double time applies whenever the vertical speed has to rise, which covers both
    // starting a climb and easing out of a descent.
    m_VerticalSpeed.Update(m_VerticalSpeed.GetFilteredValue() < m_VerticalSpeed.GetTargetValue() ? 2 * ms : ms);
    m_Heading.Update(ms);
    UpdatePositionAndOrientation(ms);
    if (m_SpotlightEnabled && m_Cameras)
        UpdateSpotlight();
    m_RotorTime += static_cast<float>(ms) / 1000.0f;
    UpdateRotor(m_MainRotorGroup, m_MainRotorMesh);
    UpdateRotor(m_RearRotorGroup, m_RearRotorMesh);
}

// Sets the flag when the helicopter must stay at patrol height. Being off any track piece counts
// as such a place.
void ChopperComponent::UpdateOverhang()
{
    const track::TrackPieceComponent* piece = m_TrackPosition->GetTrackPiece();
    if (!m_TrackPosition->track || !piece)
    {
        m_Overhang = true;
        return;
    }
    m_Overhang = piece->IsNoChopper();
    if (m_Overhang)
        return;
    const Vector3 position = m_TrackPosition->GetWorldPosition();
    const Vector3 tangent = m_TrackPosition->GetSplinePoint().tangent;
    // Looking 60 units both ways along the track raises the helicopter before it reaches a closed
    // piece and keeps it up until it is well past.
    for (const float side : {60.0f, -60.0f})
    {
        track::TrackPieceComponent* probe = nullptr;
        if (m_TrackPosition->track->GetTrackPieceComponent(position + side * tangent, probe) && probe &&
            probe->IsNoChopper())
            m_Overhang = true;
    }
}

// The normal course is Patrol, Descend, Hold, Approach, Ahead. An overhang sends Descend and Hold
// back to Patrol and Ahead back to Approach; in Approach it only raises the height flown.
void ChopperComponent::UpdateAIState()
{
    // A target that drops out of the race is released here, so the later steps of this update no
    // longer follow it.
    if (m_State != Patrol && m_TargetDriver && !m_TargetDriver->IsEnabled())
    {
        EnterState(Patrol);
        m_TargetDriver.reset();
    }
    const float dy = GetDesiredPositionY() - WorldHeight();
    switch (m_State)
    {
    case Patrol:
        if (m_TargetDriver && m_Interceptor && m_Interceptor->ChopperShouldLeavePatrol())
            EnterState(Descend);
        break;
    case Descend:
        // The height has to be within 0.25 of the desired one before the hold begins.
        if (dy >= -0.25f && dy <= 0.25f)
            EnterState(Hold);
        else if (m_Overhang)
            EnterState(Patrol);
        break;
    case Hold:
        // The time is tested first, so after 2 seconds the approach starts even under an overhang.
        if (m_StateTime >= 2.0f)
            EnterState(Approach);
        else if (m_Overhang)
            EnterState(Patrol);
        break;
    case Approach:
    {
        const auto& path = m_TrackPosition->GetPath();
        // Only the square of this distance is used, so its sign doesn't matter here, unlike in
        // UpdateControlsTarget.
        const float s = path ? path->GetSignedDistance(m_DesiredCoordinate.distance, m_TrackPosition->GetLocalPathDistance())
                             : m_DesiredCoordinate.distance - m_TrackPosition->GetLocalPathDistance();
        const float l = m_DesiredCoordinate.lateralOffset - m_TrackPosition->GetLocalPathCoordinate().lateralOffset;
        // The helicopter must be within 2 units on the track: 1.5 along and 1 across gives 3.25
        // and passes, 2 along doesn't.
        if (dy >= -1.0f && dy <= 1.0f && s * s + l * l < 4.0f)
            EnterState(Ahead);
        break;
    }
    case Ahead:
        if (m_Interceptor && !m_Interceptor->IsInRaceState())
            EnterState(Patrol);
        else if (m_Overhang)
            EnterState(Approach);
        break;
    }
}

// Picks where to fly for the current state. When the followed driver is off the track, the last
// distance along it is kept.
void ChopperComponent::UpdateAIDesiredPosition(int32_t milliseconds)
{
    const car::RaycastDriver* cop = m_CopDriver.get();
    const car::RaycastDriver* target = m_TargetDriver.get();
    switch (m_State)
    {
    case Patrol:
        // Patrol follows only the cop's distance along the path and stays over the centre line.
        if (cop && cop->IsOnTrack())
            m_DesiredCoordinate.distance = cop->GetTrackPositionComponent()->GetLocalPathDistance();
        m_DesiredCoordinate.lateralOffset = 0.0f;
        if (cop)
            UpdateDesiredRotation(*cop, false);
        break;
    case Descend:
    case Hold:
        if (cop && cop->IsOnTrack())
        {
            const auto& position = *cop->GetTrackPositionComponent();
            m_DesiredCoordinate = position.GetLocalPathCoordinate();
            // Descend and Hold aim 20 units in front of the cop, which means a smaller path
            // distance when the cop drives in reverse direction.
            m_DesiredCoordinate.distance += position.GetDirection() == track::TrackCarDirection::Forward ? 20.0f : -20.0f;
        }
        if (cop)
            UpdateDesiredRotation(*cop, false);
        break;
    case Approach:
        if (target && target->IsOnTrack())
            m_DesiredCoordinate = target->GetTrackPositionComponent()->GetLocalPathCoordinate();
        if (target)
            UpdateDesiredRotation(*target, false);
        break;
    case Ahead:
        UpdateAIDesiredPositionAhead();
        if (target)
            UpdateDesiredRotation(*target, true);
        break;
    }
    // New wander values are drawn about every half second, up to 4 units sideways and 1 up or
    // down. A random 0.75 gives 2 sideways and 0.5 up.
    m_WanderTimer -= milliseconds;
    if (m_WanderTimer < 0)
    {
        m_WanderTimer = 500;
        m_WanderLateral = std::clamp(8.0f * static_cast<float>(m_Random.RandomDoubleUniform()) - 4.0f, -4.0f, 4.0f);
        m_WanderVertical = std::clamp(2.0f * static_cast<float>(m_Random.RandomDoubleUniform()) - 1.0f, -1.0f, 1.0f);
    }
    m_DesiredCoordinate.lateralOffset += m_WanderFactor * m_WanderLateral;
}

void ChopperComponent::UpdateAIDesiredPositionAhead()
{
    const car::RaycastDriver* target = m_TargetDriver.get();
    if (!(target && target->IsOnTrack()))
        return;
    const auto& position = *target->GetTrackPositionComponent();
    track::TrackSplineCoordinate coordinate = position.GetLocalPathCoordinate();
    const track::TrackSplinePointInfo& point = position.GetSplinePoint();
    // With the car at -3, a track edge at -6 and a road edge at -4, the car is halfway out and the
    // helicopter goes to 2. Edges within 0.0001 of the centre line are skipped to avoid dividing
    // by 0.
    const float l = coordinate.lateralOffset;
    // The mirror of the car's place across the centre line, from track width to road width.
    if (l < 0.0f && point.minimumTrackWidth < -0.0001f)
        coordinate.lateralOffset = -(l / point.minimumTrackWidth) * point.minimumRoadWidth;
    else if (l >= 0.0f && point.maximumTrackWidth > 0.0001f)
        coordinate.lateralOffset = -(l / point.maximumTrackWidth) * point.maximumRoadWidth;
    // The player gets a longer lead than other drivers, measured in the direction the target is
    // driving.
    const float lead = target->IsPlayer() ? 30.0f : 20.0f;
    coordinate.distance += position.GetDirection() == track::TrackCarDirection::Forward ? lead : -lead;
    m_DesiredCoordinate = coordinate;
}

// Sets the heading from the spline under the helicopter, turned round if the followed car drives
// in reverse. When angled, it adds up to 45 degrees in proportion to how far the helicopter is
// from the centre line.
void ChopperComponent::UpdateDesiredRotation(const car::RaycastDriver& followed, bool angled)
{
    if (!m_TrackPosition->track || !m_TrackPosition->GetTrackPiece())
        return;
    const track::TrackSplinePointInfo& own = m_TrackPosition->GetSplinePoint();
    Vector3 tangent = own.tangent;
    float ratio = 0.0f;
    if (angled)
    {
        const float l = m_TrackPosition->GetLocalPathCoordinate().lateralOffset;
        if (l < 0.0f && own.minimumTrackWidth < -0.0001f)
            ratio = l / -own.minimumTrackWidth;
        else if (l >= 0.0f && own.maximumTrackWidth > 0.0001f)
            ratio = l / own.maximumTrackWidth;
        ratio = std::clamp(ratio, -1.0f, 1.0f);
    }
    const auto& position = followed.GetTrackPositionComponent();
    if (position && position->GetDirection() == track::TrackCarDirection::Reverse)
    {
        tangent = -tangent;
        // Reversing the tangent swaps left and right, so the ratio must change sign with it.
        ratio = -ratio;
    }
    // The quarter turn makes a tangent along positive z give heading 0.
    float target = std::atan2(static_cast<float>(tangent.getZ()), static_cast<float>(tangent.getX())) -
                   (angled ? ratio * kPi / 4.0f + kPi / 2.0f : kPi / 2.0f);
    const float current = m_Heading.GetFilteredValue();
    // Brings the target within half a turn of the current heading so that the filter takes the
    // short way. From 3.0 toward -3.0 the target becomes about 3.28, a turn of 0.28 instead of 6.
    while (target - current > kPi)
        target -= 2.0f * kPi;
    while (current - target > kPi)
        target += 2.0f * kPi;
    m_Heading.SetTargetValue(target);
}

// Adds the state's height to the ground below. The descent and approach tests measure against this
// value, so an overhang changes what they wait for as well.
float ChopperComponent::GetDesiredPositionY() const
{
    const float base = m_Overhang ? kPatrolHeight : m_StateHeight;
    zo::componentsold::transforms::TransformComponent* transform = GetOwner()->GetTransformComponent();
    const Vector3 world = transform ? transform->GetWorldPosition() : Vector3(0.0f);
    float ground = 0.0f;
    const track::TrackComponent* track = m_TrackPosition ? m_TrackPosition->track.get() : nullptr;
    // A failed query counts as ground at 0, whatever it left in the variable.
    if (track && !track->GetHeight(world, ground))
        ground = 0.0f;
    if (track && m_TrackPosition->GetTrackPiece())
    {
        const Vector3 tangent = m_TrackPosition->GetSplinePoint().tangent;
        const bool forward = m_TrackPosition->GetDirection() == track::TrackCarDirection::Forward;
        float probe = 0.0f;
        // Taking the higher of the ground here and 15 units onward starts the climb before a rise.
        // Ground at 2 and 6 with a height of 8 gives 14 before wander.
        if (track->GetHeight(world + (forward ? 15.0f : -15.0f) * tangent, probe))
            ground = std::max(ground, probe);
    }
    return base + ground + m_WanderFactor * m_WanderVertical;
}

// Turns the remaining gap straight into speed, so 10 units away asks for 10 per second.
void ChopperComponent::UpdateControlsTarget()
{
    const auto& path = m_TrackPosition->GetPath();
    const float own = m_TrackPosition->GetLocalPathDistance();
    // The path's signed distance runs from the first argument to the second, so it is negated to
    // match the plain difference used without a path.
    float along = path ? -path->GetSignedDistance(m_DesiredCoordinate.distance, own) : m_DesiredCoordinate.distance - own;
    // Without the target's own speed, the helicopter would have to trail behind to keep moving as
    // fast as the car.
    if (m_TargetDriver && m_TargetDriver->GetRigidBodyComponent() && m_TargetDriver->GetTrackPositionComponent())
        along += dot(m_TargetDriver->GetRigidBodyComponent()->GetLinearVelocity(),
                     m_TargetDriver->GetTrackPositionComponent()->GetSplinePoint().tangent);
    float lateral = m_DesiredCoordinate.lateralOffset - m_TrackPosition->GetLocalPathCoordinate().lateralOffset;
    float dy = GetDesiredPositionY() - WorldHeight();
    float limit = 100.0f;
    if (dy < 0.0f)
        dy = std::max(dy, -15.0f);
    else if (dy > 0.0f)
    {
        // Climbing hard holds the helicopter still over the road.
        dy = std::min(dy, 10.0f);
        // A climb of 4 leaves a horizontal limit of 60, and one of 10 or more leaves 0.
        limit = 100.0f * (1.0f - dy / 10.0f);
    }
    const float horizontal = along * along + lateral * lateral;
    // Both parts shrink by the same factor, which keeps the direction: 80 along and 60 across
    // under a limit of 60 become 48 and 36. With no horizontal speed the branch is skipped, so the
    // division is never by 0.
    if (horizontal > limit * limit)
    {
        const float scale = limit / std::sqrt(horizontal);
        along *= scale;
        lateral *= scale;
    }
    m_AlongSpeed.SetTargetValue(along);
    m_LateralSpeed.SetTargetValue(lateral);
    m_VerticalSpeed.SetTargetValue(dy);
}

// Leans the top of the helicopter toward its direction of travel, by 45 degrees at a speed of 100
// and half that at 50. At 0.5 or less there is only the yaw, as the axis needs a speed to divide
// by.
Quat ChopperComponent::TiltRotation(const Vector3& v, float heading)
{
    const Vector3 flat(v.getX(), 0.0f, v.getZ());
    const float speed = length(flat);
    const Quat yaw = Quat::rotationY(-heading);
    if (speed <= 0.5f)
        return yaw;
    const float angle = speed / 100.0f * kPi / 4.0f;
    const Vector3 axis(flat.getZ() / speed, 0.0f, -flat.getX() / speed);
    // The yaw is applied first and the lean second, so the lean follows the world direction of
    // travel and not the nose.
    return Quat::rotation(angle, axis) * yaw;
}

// Moves the helicopter along the spline by the filtered speeds and takes its x and z from there,
// while the height is integrated separately.
void ChopperComponent::UpdatePositionAndOrientation(int32_t milliseconds)
{
    const float dt = static_cast<float>(milliseconds) * 0.001f;
    zo::componentsold::transforms::TransformComponent* transform = GetOwner()->GetTransformComponent();
    if (!transform)
        return;
    const track::TrackSplineCoordinate& here = m_TrackPosition->GetLocalPathCoordinate();
    m_TrackPosition->UpdateFromSplineCoordinate(track::TrackSplineCoordinate(
        here.distance + dt * m_AlongSpeed.GetFilteredValue(), here.lateralOffset + dt * m_LateralSpeed.GetFilteredValue()));
    const Vector3 local = transform->GetLocalPosition();
    const float height = WorldHeight() + dt * m_VerticalSpeed.GetFilteredValue();
    // The height is written before the track check, so climbing and sinking go on even without a
    // track piece. The position set below reads it back.
    transform->SetLocalPosition(Vector3(local.getX(), height, local.getZ()));
    if (!m_TrackPosition->track || !m_TrackPosition->GetTrackPiece())
        return;
    const track::TrackSplinePointInfo& point = m_TrackPosition->GetSplinePoint();
    transform->SetLocalPosition(Vector3(point.position.getX(), WorldHeight(), point.position.getZ()));
    const Vector3 v = m_AlongSpeed.GetFilteredValue() * point.tangent + m_LateralSpeed.GetFilteredValue() * point.normal;
    // When almost still, the last rotation is kept, and a heading change shows only once the
    // helicopter moves again.
    if (length(Vector3(v.getX(), 0.0f, v.getZ())) > 0.5f)
        transform->SetLocalRotation(TiltRotation(v, m_Heading.GetFilteredValue()));
}

// Places the track position and height at once; x and z follow in UpdatePositionAndOrientation in
// the same update.
void ChopperComponent::SnapToDesiredPosition()
{
    // Has to come before the height is asked for, because that reads the track piece and tangent
    // of the new place.
    m_TrackPosition->UpdateFromSplineCoordinate(m_DesiredCoordinate);
    if (zo::componentsold::transforms::TransformComponent* transform = GetOwner()->GetTransformComponent())
    {
        const Vector3 local = transform->GetLocalPosition();
        transform->SetLocalPosition(Vector3(local.getX(), GetDesiredPositionY(), local.getZ()));
    }
    // Settling the filters at 0 keeps speed from before the reset from carrying the helicopter
    // away.
    m_AlongSpeed.SetSteadyState(0.0f);
    m_LateralSpeed.SetSteadyState(0.0f);
    m_VerticalSpeed.SetSteadyState(0.0f);
    // UpdateDesiredRotation can push the heading past a full turn, so it is wrapped here before
    // the filter settles on it: 7.0 becomes about 0.72.
    float heading = m_Heading.GetTargetValue();
    while (heading > kPi)
        heading -= 2.0f * kPi;
    while (heading < -kPi)
        heading += 2.0f * kPi;
    m_Heading.SetSteadyState(heading);
}

} // namespace objects
} // namespace velmor
