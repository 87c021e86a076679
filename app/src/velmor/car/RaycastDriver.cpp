/*
 * Steps one race car through a physics substep and passes placement, visibility and reset commands
 * on to its parts. OnSetVehicle looks up the vehicle's components once; the other methods test
 * these handles before use, so a car that lacks one skips that work. OnUpdate depends on its
 * order: power-up trouble alters the steering, the car model consumes it, the track position is
 * read back and held inside the edges, and the flip check follows. The grip is written last and so
 * reaches the car model's next step. Positions are read from the transform component but written
 * through the rigid body.
 */
#include "velmor/car/RaycastDriver.h"

#include "general/components/EventsComponent.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/NodeComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor {
namespace car {

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

// Off the track the air time is kept rather than cleared, so a car that comes back still airborne
// goes on counting from there.
bool FlipTimer::Step(bool onTrack, bool onGround, float seconds, float timeToFlipped)
{
    if (!onTrack)
    {
        m_FlippedTime = 0.0f;
        return false;
    }
    if (onGround)
    {
        m_InAirTime = 0.0f;
        m_FlippedTime = 0.0f;
        return false;
    }
    // With a limit of 2 s and steps of 0.5 s, the first three airborne steps answer false. The
    // fourth reaches 2.0, answers true and already puts 0.5 s on the flipped time.
    m_InAirTime += seconds;
    if (m_InAirTime < timeToFlipped)
    {
        m_FlippedTime = 0.0f;
        return false;
    }
    m_FlippedTime += seconds;
    return true;
}

// The time since the last effect starts at the largest float, so a new car reads as untouched for
// ages. Adding a substep to that value rounds back to the same number, so it cannot overflow.
RaycastDriver::RaycastDriver(const zo::String& name, bool policeCar)
    : m_TimeSincePowerUpEffect(std::numeric_limits<float>::max()), m_PoliceCar(policeCar), m_Name(name)
{
    m_GripInterpolator.mStart = m_GripInterpolator.mTarget = 1.0f;
}

RaycastDriver::~RaycastDriver()
{
    // The debug menu is left alone: the car's editor keeps this driver, so by now it has left
    // the registry, and an entry under the same name belongs to another driver.
    if (const std::shared_ptr<Actor>& vehicle = GetVehicleActor())
    {
        // OnSetVehicle registered this driver by raw pointer, so it has to be taken back before
        // the object goes.
        component_ptr<general::components::EventsComponent> events(
            vehicle->GetComponent(general::components::EventsComponent::Type()));
        if (events)
            events->UnregisterEvent(this);
    }
}

void RaycastDriver::SetDebugEditors(std::unique_ptr<DriverDebugEditors> editors)
{
    DriverDebugEditorsHolder* holder = zo::ProcessContext::GetCurrent().Get(kDriverDebugEditorsSlot);
    if (!holder)
        return;
    // The pointer is read before the move empties the parameter. Publishing it first also means
    // that readers already get the new maker when the move destroys the old one.
    holder->editors = editors.get();
    holder->owned = std::move(editors);
}

DriverDebugEditors* RaycastDriver::GetDebugEditors()
{
    const DriverDebugEditorsHolder* holder = zo::ProcessContext::GetCurrent().Get(kDriverDebugEditorsSlot);
    return holder ? holder->editors.load() : nullptr;
}

void RaycastDriver::InitDebug(const zo::String& name, const std::shared_ptr<RaycastDriver>& self)
{
    DriverDebugEditors* editors = GetDebugEditors();
    // The editor will share ownership through self, so a pointer to some other driver is refused.
    if (!editors || self.get() != this || !GetVehicleActor())
        return;
    std::shared_ptr<void> editor = editors->Add(name, self);
    if (!editor)
        return;
    m_DebugName = name;
    // Held weakly, because the editor owns the driver and a strong pointer back would keep both
    // alive for ever.
    m_DebugEditor = editor;
}

void RaycastDriver::RemoveDebug()
{
    // The local pointer keeps the editor, and through it this driver, alive until the function
    // ends, even if the menu held the last reference.
    std::shared_ptr<void> editor = m_DebugEditor.lock();
    DriverDebugEditors* editors = GetDebugEditors();
    if (editor && editors)
        editors->Remove(editor);
    m_DebugEditor.reset();
}

float RaycastDriver::GetSpeed() const
{
    return m_Car ? m_Car->m_ForwardSpeed : 0.0f;
}

float RaycastDriver::GetScaledSpeed() const
{
    // The scale divides, so it must not be zero. With a scale of 1.25 a speed of 50 reads as 40.
    return GetSpeed() / debug::Tweaks::GetInstance()->CarsSpeedScale;
}

bool RaycastDriver::IsEnabled() const
{
    const std::shared_ptr<Actor>& vehicle = GetVehicleActor();
    return vehicle && vehicle->IsEffectivelyEnabled();
}

Vector3 RaycastDriver::GetCarPosition() const
{
    return m_Transform ? m_Transform->GetLocalPosition() : Vector3(0.0f);
}

Quat RaycastDriver::GetCarRotation() const
{
    return m_Transform ? m_Transform->GetLocalRotation() : Quat::identity();
}

bool RaycastDriver::IsCarOnGround() const
{
    return m_Car && m_Car->m_IsOnGround;
}

// Needs the vehicle actor to be set already, since it is used here without a test. Components that
// the actor lacks leave empty handles behind.
void RaycastDriver::OnSetVehicle()
{
    const std::shared_ptr<Actor>& vehicle = GetVehicleActor();
    m_Car = component_ptr<RaycastCarComponent>(vehicle->GetComponent(RaycastCarComponent::Type()));
    m_Transform = component_ptr<zo::componentsold::transforms::TransformComponent>(
        vehicle->GetComponent(zo::componentsold::transforms::TransformComponent::Type()));
    m_Health = component_ptr<HealthComponent>(vehicle->GetComponent(HealthComponent::Type()));
    m_CarSound = component_ptr<CarSoundComponent>(vehicle->GetComponent(CarSoundComponent::Type()));
    m_TrackPosition = TrackPositionHandle(vehicle->GetComponent(track::TrackPositionComponent::Type()));
    component_ptr<general::components::EventsComponent> events(
        vehicle->GetComponent(general::components::EventsComponent::Type()));
    // From here on events posted on the vehicle can reach OnEvent; the destructor undoes this
    // registration.
    if (events)
        events->RegisterEvent(this);
    m_Chassis = vehicle->FindChild(u"Chassis");
    m_Bonnet = vehicle->FindChild(u"Bonnet");
}

void RaycastDriver::StartSirenSound()
{
    if (m_CarSound)
        m_CarSound->StartSirenSound();
}

void RaycastDriver::StopSirenSound()
{
    if (m_CarSound)
        m_CarSound->StopSirenSound();
}

void RaycastDriver::OnUpdateSounds(const zo::Timestep& step)
{
    if (m_CarSound)
        m_CarSound->Update(step);
}

// Needs a track already set. The feedback object should be set before this runs as well, because
// the effect pools requested at the end are skipped without one.
void RaycastDriver::OnSetTrackComponent()
{
    if (m_TrackPosition)
        m_TrackPosition->track = m_Track;
    // The wheels ray-test against the track's ground.
    if (m_Car)
        m_Car->SetGroundCollider(m_Track->GetGroundCollider());
    AllocateCollisionEffects();
}

void RaycastDriver::OnSetController()
{
    // The peer's controller comes with the two-device race.
    m_RemoteControlled = false;
}

void RaycastDriver::OnUpdate(const zo::Timestep& step)
{
    if (!IsEnabled())
        return;
    const float seconds = static_cast<float>(step.m_Milliseconds) * 0.001f;
    // Has to run before the car model's step, because it changes the steering that this step
    // reads.
    UpdateRuinedHandling(step);
    if (m_Car)
        m_Car->Update(step);
    if (m_TrackPosition)
    {
        // Refreshed after the car model's step, so the edge test and the flip check below work
        // from the updated position.
        m_TrackPosition->UpdateFromTransformComponent();
        HoldInsideTrackEdges();
    }
    m_TimeSincePowerUpEffect += seconds;
    UpdateEffectTimers(seconds);
    HandleFlip(seconds);

    // The interpolator counts in milliseconds, as RestartGrip sets its duration, while the other
    // timers here use seconds.
    m_GripInterpolator.AddTime(step.m_Milliseconds);
    if (m_Car)
    {
        // The car model has already stepped, so this grip takes effect in its next Update.
        m_Car->m_LateralGripScale = m_GripInterpolator.GetValue();
        // On oil the wheels spin: drive follows the grip, at least half.
        m_Car->m_DriveScale = m_HitStates[static_cast<size_t>(powerups::PowerUpID::OilSlick)].active
                                  ? std::max(m_GripInterpolator.GetValue(), 0.5f)
                                  : 1.0f;
    }
}

void RaycastDriver::HandleFlip(float seconds)
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    if (!m_Flip.Step(IsOnTrack(), IsCarOnGround(), seconds, tweaks->FlippedTimeInAirToFlipped))
        return;
    // Both bits of 6 must be set: handling 2 or 4 alone does not put the car back, while 7 gives
    // both reset and damage.
    if ((m_FlipHandling & kFlipReset) == kFlipReset)
    {
        resetOrientation();
    }
    // Damage falls once for each full second spent flipped. The setting is a share of the maximum
    // health, so 0.1 on a car with 200 takes 20. Subtracting 1 instead of clearing keeps the
    // remainder: 1.02 s leaves 0.02 s towards the next round.
    if ((m_FlipHandling & kFlipDamage) && m_Health && m_Flip.m_FlippedTime >= 1.0f)
    {
        m_Health->ApplyDamage(tweaks->InterceptorFlippedDamagePerSecond * m_Health->GetMaxHealth(), true);
        m_Flip.m_FlippedTime -= 1.0f;
    }
}

bool RaycastDriver::IsOnTrack() const
{
    return m_TrackPosition && m_TrackPosition->track && m_TrackPosition->GetTrackPiece();
}

void RaycastDriver::HoldInsideTrackEdges()
{
    // Cutscene and parked cars are placed by hand and may stand anywhere.
    const RigidBodyHandle& body = GetRigidBodyComponent();
    // Writing the mass test as a negated comparison also turns away a mass that is not a number.
    if (!body || !(body->GetMass() > 0.0f) || body->IsKinematic() || !IsOnTrack())
        return;
    const track::TrackSplinePointInfo& point = m_TrackPosition->GetSplinePoint();
    const float offset = point.coordinate.lateralOffset;
    const float held = ClampLateralOffset(offset, point.minimumTrackWidth, point.maximumTrackWidth);
    // Exact comparison works here, because the clamp hands back an offset inside the bounds
    // unchanged.
    if (held == offset)
        return;
    // Keeps the distance along the road and replaces only the sideways offset, so the spline point
    // read next lies straight across from where the car was. The velocity is not touched.
    m_TrackPosition->UpdateFromSplineCoordinate(
        track::TrackSplineCoordinate(m_TrackPosition->GetLocalPathCoordinate().distance, held));
    const Vector3 at = m_TrackPosition->GetSplinePoint().position;
    body->SetPosition(Vector3(at.getX(), GetCarPosition().getY(), at.getZ()));
}

// Does nothing without a body, a track position and a track. It builds a rotation from the road's
// axes, finds the ground height, then writes the whole pose to the body.
void RaycastDriver::resetOrientation()
{
    const RigidBodyHandle& body = GetRigidBodyComponent();
    if (!body || !m_TrackPosition || !m_Track)
        return;
    // The track's axes where the car lies: along the road, across it (horizontal) and up. The
    // car faces along its local -z, so -z takes the road's direction.
    const Vector3 tangent = m_TrackPosition->GetSplinePoint().tangent;
    // The tangent turned a quarter turn in the ground plane. A tangent of (0, 0, -1) gives a side
    // of (1, 0, 0), and the cross product below then gives an up of (0, 1, 0).
    const Vector3 side(-tangent.getZ(), 0.0f, tangent.getX());
    const float sideLength = length(side);
    if (!(sideLength > 0.0f))
        return; // a vertical or unknown tangent gives no way to face
    const Vector3 up = normalize(cross(side, tangent));
    const RaceView* race = RaceView::GetRaceInProgress();
    // In a backwards race the side is negated while up stays the same, which turns the car half
    // round without putting it on its roof. For the tangent (0, 0, -1), x becomes (-1, 0, 0) and
    // the car's -z points to (0, 0, 1).
    const Vector3 x = (race && race->IsPathBackwards() ? -side : side) / sideLength;
    const Quat rotation = normalize(Quat(Matrix3(x, up, cross(x, up))));

    Vector3 position = body->GetPosition();
    // Starts from the body's own height, which remains in use when the track has no height to give
    // here.
    float height = position.getY();
    if (m_Track->GetHeight(position, height))
        position.setY(height);
    // Raised along the road's up axis instead of straight up, so the clearance also holds on a
    // slope.
    if (m_Car)
        position += up * m_Car->GetChassisRestHeight();
    body->SetRotation(rotation);
    body->SetPosition(position);
    // Without this the car would carry its tumble and slide over into the new pose.
    body->SetLinearVelocity(Vector3(0.0f));
    body->SetAngularVelocity(Vector3(0.0f));
    m_Flip.m_InAirTime = 0.0f;
}

// Shares its air time with OnUpdate's flip step, so calling both in one substep counts that time
// twice: 20 ms becomes 0.04 s. The flipped time is left alone.
bool RaycastDriver::IsFlipped(const zo::Timestep& step)
{
    if (!IsOnTrack())
        return false;
    if (IsCarOnGround())
    {
        m_Flip.m_InAirTime = 0.0f;
        return false;
    }
    m_Flip.m_InAirTime += static_cast<float>(step.m_Milliseconds) * 0.001f;
    return m_Flip.m_InAirTime >= debug::Tweaks::GetInstance()->FlippedTimeInAirToFlipped;
}

// With widths -6 and 6 the bounds are -5.25 and 5.25, so an offset of 5.6 becomes 5.25. On a strip
// from -0.5 to 0.5 the bounds cross (0.25 and -0.25) and an offset of 0 gives 0.25. std::clamp
// does not allow crossed bounds, hence the plain tests.
float RaycastDriver::ClampLateralOffset(float offset, float minimumWidth, float maximumWidth)
{
    const float low = minimumWidth + kEdgeMargin;
    const float high = maximumWidth - kEdgeMargin;
    if (offset < low)
        return low;
    if (offset > high)
        return high;
    return offset;
}

void RaycastDriver::SetEnabled(bool enabled)
{
    if (const std::shared_ptr<Actor>& vehicle = GetVehicleActor())
        vehicle->SetEnabled(enabled);
    // The contact code recognises race cars by this group, so enabling must give it back.
    if (const RigidBodyHandle& body = GetRigidBodyComponent())
        body->SetCollisionGroup(enabled ? HealthComponent::kCarGroup : 0);
}

// This and the setters below write to the rigid body and do nothing while the car has none.
void RaycastDriver::SetCarPosition(const Vector3& position)
{
    if (GetRigidBodyComponent())
        GetRigidBodyComponent()->SetPosition(position);
}

void RaycastDriver::SetCarVelocity(const Vector3& velocity)
{
    if (GetRigidBodyComponent())
        GetRigidBodyComponent()->SetLinearVelocity(velocity);
}

void RaycastDriver::SetCarAngularVelocity(const Vector3& velocity)
{
    if (GetRigidBodyComponent())
        GetRigidBodyComponent()->SetAngularVelocity(velocity);
}

void RaycastDriver::SetCarToFaceDown(const Vector3& direction)
{
    // The negated arguments come from the car facing along -z. Direction (0, 0, -1) gives angle 0,
    // and (1, 0, 0) gives minus a quarter turn, which swings -z onto +x.
    if (GetRigidBodyComponent())
        GetRigidBodyComponent()->SetRotation(
            Quat::rotationY(std::atan2(-direction.getX(), -direction.getZ())));
}

void RaycastDriver::SetCarTransform(const Matrix4& transform)
{
    if (!GetRigidBodyComponent())
        return;
    GetRigidBodyComponent()->SetPosition(transform.getTranslation());
    GetRigidBodyComponent()->SetRotation(normalize(Quat(transform.getUpper3x3())));
}

void RaycastDriver::ApplyVisibility()
{
    const auto show = [](const std::shared_ptr<Actor>& actor, bool visible) {
        if (actor && actor->GetNodeComponent())
            actor->GetNodeComponent()->SetVisible(visible);
    };
    // 5 is visible plus chassis and 6 is visible plus bonnet, and both bits of a pair are needed.
    // Flags of 5 show only the chassis; clearing the visible bit hides both.
    show(m_Chassis, (m_Visibility & 5u) == 5u);
    show(m_Bonnet, (m_Visibility & 6u) == 6u);
}

void RaycastDriver::SetVisibility(bool visible)
{
    const uint32_t flags = visible ? (m_Visibility | kVisible) : (m_Visibility & ~kVisible);
    // An unchanged flag stops here, so repeated calls touch neither the nodes nor the engine's
    // nitro effect.
    if (flags == m_Visibility)
        return;
    m_Visibility = flags;
    ApplyVisibility();
    if (m_Car && m_Car->GetEngine())
        m_Car->GetEngine()->EnableNitroEffect(visible);
}

void RaycastDriver::SetVisibilityNone()
{
    // Keeps only the visible bit. The mode is gone, so SetVisibility(true) alone shows neither
    // part until a mode is chosen again.
    m_Visibility &= kVisible;
    ApplyVisibility();
}

void RaycastDriver::SetVisibilityChassis()
{
    m_Visibility = (m_Visibility & kVisible) | kVisibilityChassis;
    ApplyVisibility();
}

void RaycastDriver::SetVisibilityBonnet()
{
    // The old mode bits are dropped before the new one goes in: 5 becomes 4, then 6.
    m_Visibility = (m_Visibility & kVisible) | kVisibilityBonnet;
    ApplyVisibility();
}

void RaycastDriver::Reset()
{
    if (GetRigidBodyComponent())
        GetRigidBodyComponent()->OnActorReset();
    if (const std::shared_ptr<Actor>& vehicle = GetVehicleActor())
        vehicle->SetEnabled(true);
    SetVisibility(true);
    m_Wrecked = false;
    // With none left to spawn, OnFrameUpdate stops making wreck sparks.
    m_WreckSparksLeft = 0;
    // Wiped directly, without going through OnCancelPowerUp, so the engine's EMP state has to be
    // switched off separately below.
    m_HitStates = {};
    m_CollisionEffectsOn = true;
    m_GripInterpolator.mStart = m_GripInterpolator.mTarget = 1.0f;
    // Clearing the times as well ends any grip ramp still running from the last attempt.
    m_GripInterpolator.mElapsed = m_GripInterpolator.mDuration = 0;
    if (m_Car && m_Car->GetEngine())
        m_Car->GetEngine()->SetEMPActive(false);
}

} // namespace car
} // namespace velmor
