/*
 * Detects four driving feats from the player's car and scores them. Drift and nitro are lasting
 * states: each watches for the start and the end, brackets the run with OnBeginAction and
 * OnEndAction, then hands the frame to the accumulative base's update. Clean run and hand-brake
 * turn are single feats: they build up progress, call OnActionTrigger once when it is complete and
 * start over. Progress lives in each action's own members between frames, so updates must come in
 * frame order. Only the clean run also reacts to events, which wipe its progress.
 */
#include "velmor/driveractions/DrivingActions.h"

#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/DrivingScene.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverActionEvents.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/Timer.h"

#include <cmath>

namespace velmor {
namespace driveractions {

namespace {

// Speeds are compared in m/s while the tuning is in km/h: a limit of 100 becomes about 27.8.
constexpr float kKphToMps = 0.27778f;
// Drift: a break in the slide shorter than this keeps the run.
constexpr float kDriftGrace = 0.2f;
// Hand-brake turn: the straight run's speed (30 km/h) and direction tolerance (15 degrees),
// the swing that starts a turn (90 degrees) and the least yaw rate that keeps it.
constexpr float kTurnMinSpeed = 8.3334f;
constexpr float kStraightTolerance = 0.2617994f;
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kMinYawRate = 0.1f;

// Exactly zero gives 0, which matches neither turning side.
int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// Signed angle from (ax, az) to (bx, bz) in the ground plane.
float SignedAngle(float ax, float az, float bx, float bz)
{
    // Cross product over dot product, so the result lies within -pi to pi and the vectors need not
    // be unit length. From (0, -1) to (1, 0) the cross is 1 and the dot 0, giving +90 degrees.
    return std::atan2(ax * bz - az * bx, ax * bx + az * bz);
}

} // namespace

// Drift.

DriftAction::DriftAction(const std::shared_ptr<car::DrivingScene>& scene,
                         const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                         DriverActionType type)
    : DriverActionAccumulative(scene, manager, name, u"UNIVERSAL_ACTION_DRIFT", type)
{
}

// Read from the tuning at each call, so a changed value applies from the next payment; the cast
// cuts off any fraction.
int DriftAction::GetPointsToAward() const
{
    return static_cast<int>(T().DriverActionsDriftPointsPerIteration);
}

float DriftAction::GetPointsIterationTime() const
{
    return T().DriverActionsDriftIterationTime;
}

void DriftAction::OnReset()
{
    DriverActionAccumulative::OnReset();
    m_Drifting = false;
    m_GraceTimer = 0.0f;
}

void DriftAction::OnUpdate(const zo::Timestep& step)
{
    // Without a player or car the whole frame is skipped, including the base's update, so a
    // running drift is neither paid nor ended.
    car::RaycastDriver* player = GetPlayer();
    if (!player || !player->GetCar())
        return;
    const debug::Tweaks& t = T();
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    const float slip = player->GetCar()->m_MaxRearSlipAngle;
    if (slip > t.DriverActionsDriftMinSlipAngle && player->GetSpeed() > t.DriverActionsDriftMinSpeedKPH * kKphToMps)
    {
        // Time builds up only over consecutive sliding frames; the other branch zeroes it, so
        // short slides never add up to a drift.
        m_DriftTime += dt;
        // Refilled on each sliding frame, so the grace is measured from the last one.
        m_GraceTimer = kDriftGrace;
        if (!m_Drifting && m_DriftTime > t.DriverActionsDriftMinTime)
        {
            OnBeginAction();
            PostToPlayer(DriftBeganEvent());
            m_Drifting = true;
        }
    }
    else
    {
        m_DriftTime = 0.0f;
        // During the grace the run stays open, and a slide resumed in time posts no second
        // DriftBeganEvent. With 60 ms frames the timer goes 0.14, 0.08, 0.02, -0.04, so the fourth
        // frame without a slide ends the drift.
        if (m_Drifting)
        {
            m_GraceTimer -= dt;
            if (m_GraceTimer <= 0.0f)
            {
                OnEndAction();
                PostToPlayer(DriftEndedEvent());
                m_Drifting = false;
            }
        }
    }
    // Comes after the state change, so the base already sees a run that began or ended in this
    // frame.
    DriverActionAccumulative::OnUpdate(step);
}

// Nitro.

NitroAction::NitroAction(const std::shared_ptr<car::DrivingScene>& scene,
                         const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                         DriverActionType type)
    : DriverActionAccumulative(scene, manager, name, u"UNIVERSAL_ACTION_NITRO", type)
{
    // Taken only here: with no player at construction the pointer stays empty and this action
    // never begins.
    if (car::RaycastDriver* player = GetPlayer())
        m_PowerUps = player->GetPowerUpManager();
}

int NitroAction::GetPointsToAward() const
{
    return static_cast<int>(T().DriverActionsNitroPointsPerIteration);
}

float NitroAction::GetPointsIterationTime() const
{
    return T().NitroActionPointsIterationTime;
}

void NitroAction::OnReset()
{
    DriverActionAccumulative::OnReset();
    // If the nitro is still burning after a reset, the next update sees a fresh start and begins a
    // new run.
    m_NitroOn = false;
}

void NitroAction::OnUpdate(const zo::Timestep& step)
{
    // The manager is held weakly; once it is gone the nitro counts as off, which ends a run in
    // progress.
    const std::shared_ptr<car::DriverPowerUps> powerUps = m_PowerUps.lock();
    const bool active = powerUps && powerUps->IsPowerUpActive(powerups::PowerUpID::Nitro);
    if (active && !m_NitroOn)
    {
        OnBeginAction();
        m_NitroOn = true;
    }
    else if (!active && m_NitroOn)
    {
        OnEndAction();
        m_NitroOn = false;
    }
    DriverActionAccumulative::OnUpdate(step);
}

// Clean run.

CleanRunAction::CleanRunAction(const std::shared_ptr<car::DrivingScene>& scene,
                               const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                               DriverActionType type)
    : DriverAction(scene, manager, name, u"UNIVERSAL_ACTION_CLEANDRIVING", type)
{
    RegisterWithPlayerEvents();
}

int CleanRunAction::GetPointsToAward() const
{
    return static_cast<int>(T().DriverActionsCleanRunPoints);
}

bool CleanRunAction::OnEvent(const zo::Event& event)
{
    const int id = event.GetId();
    // Accepts the whole id range from collision enter to collision exit, both ends included, so a
    // long contact also restarts the run when it ends.
    if (id < physics::OnCollisionEnterEvent::kId || id > physics::OnCollisionExitEvent::kId)
        return false;
    m_CleanTime = 0.0f;
    return true;
}

void CleanRunAction::OnReset()
{
    DriverAction::OnReset();
    m_CleanTime = 0.0f;
}

void CleanRunAction::OnUpdate(const zo::Timestep& step)
{
    car::RaycastDriver* player = GetPlayer();
    if (!player)
        return;
    const debug::Tweaks& t = T();
    // Dropping to the minimum speed or below restarts the run instead of pausing it.
    if (player->GetSpeed() > t.DriverActionsCleanRunMinSpeedKPH * kKphToMps)
    {
        m_CleanTime += static_cast<float>(step.m_Milliseconds) * 0.001f;
        if (m_CleanTime > t.DriverActionsCleanRunTime)
        {
            OnActionTrigger();
            PostToPlayer(CleanRunEvent());
            // Back to zero, not reduced by the target time: the next award needs a full run again.
            m_CleanTime = 0.0f;
        }
    }
    else
        m_CleanTime = 0.0f;
}

// Hand-brake turn.

HandbrakeAction::HandbrakeAction(const std::shared_ptr<car::DrivingScene>& scene,
                                 const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                                 DriverActionType type)
    : DriverAction(scene, manager, name, u"UNIVERSAL_ACTION_HANDBRAKE180", type)
{
}

int HandbrakeAction::GetPointsToAward() const
{
    return static_cast<int>(T().DriverActionsHandbrake180Points);
}

void HandbrakeAction::OnReset()
{
    DriverAction::OnReset();
    m_Waiting = true;
    m_Turning = false;
}

void HandbrakeAction::OnUpdate(const zo::Timestep&)
{
    car::RaycastDriver* player = GetPlayer();
    if (!player || !player->GetRigidBodyComponent() || !player->GetCar())
        return;
    // The rule has no timers, so the frame step is unused; a frame without player, body or car
    // leaves the turn's state as it was.
    Step(Read(*player->GetRigidBodyComponent(), *player->GetCar()));
}

HandbrakeAction::Reading HandbrakeAction::Read(const physics::RigidBodyComponent& body,
                                               const car::RaycastCarComponent& car)
{
    const Vectormath::Aos::Matrix4 transform = body.GetTransform();
    const Vectormath::Aos::Vector3 velocity = body.GetLinearVelocity();
    Reading reading;
    reading.velocityX = velocity.getX();
    reading.velocityZ = velocity.getZ();
    // The car faces along its local -z.
    const Vectormath::Aos::Vector3 back = transform.getCol2().getXYZ();
    // The heading is flattened to the ground and normalised again, as a pitched car has a shorter
    // ground part. A car pointing straight up or down has none and keeps the default heading (0,
    // -1).
    const float length = std::sqrt(back.getX() * back.getX() + back.getZ() * back.getZ());
    if (length > 0.0f)
    {
        reading.headingX = -back.getX() / length;
        reading.headingZ = -back.getZ() / length;
    }
    // Spin about the car's own up axis, not the world's, so it holds on slopes too.
    reading.yawRate = Vectormath::Aos::dot(transform.getCol1().getXYZ(), body.GetAngularVelocity());
    reading.handbrake = car.GetHandBrakePosition();
    return reading;
}

// Goes from waiting to a stored straight-line reference, then to turning, and back to waiting on
// success or abandonment. Each call makes at most one such move, so a turn can't start and score
// in the same frame.
void HandbrakeAction::Step(const Reading& r)
{
    const float speed = std::sqrt(r.velocityX * r.velocityX + r.velocityZ * r.velocityZ);
    // Standing still the direction of travel is undefined; the speed test fails first.
    const float forward = r.velocityX * r.headingX + r.velocityZ * r.headingZ;
    const float dx = speed > 0.0f ? r.velocityX / speed : 0.0f;
    const float dz = speed > 0.0f ? r.velocityZ / speed : 0.0f;
    if (m_Waiting)
    {
        // Forward speed is the velocity along the heading, so reversing gives a negative value and
        // never arms the turn.
        if (forward >= kTurnMinSpeed && std::fabs(SignedAngle(dx, dz, r.headingX, r.headingZ)) < kStraightTolerance)
        {
            m_ReferenceX = dx;
            m_ReferenceZ = dz;
            m_Waiting = false;
        }
        return;
    }
    // The reference follows the car round an ordinary bend, but not once the hand brake is on:
    // the slide then carries the direction of travel round with the heading (some 15 degrees
    // before the car slides too far sideways for the forward speed to count), and a turn
    // measured from there fell short of its 120 degrees at the tutorial's 40 m/s however long
    // the player held the hand brake and the steering.
    if (forward >= kTurnMinSpeed && !m_Turning && !(r.handbrake > 0.0f))
    {
        m_ReferenceX = dx;
        m_ReferenceZ = dz;
    }
    // If the reference was refreshed just above, this angle is below 90 degrees, because the
    // forward speed was positive; such a frame can't start a turn.
    const float a = SignedAngle(m_ReferenceX, m_ReferenceZ, r.headingX, r.headingZ);
    if (m_Turning)
    {
        const float degrees = std::fabs(a) * 180.0f / 3.14159265f;
        // Tested before the abandon conditions, so a swing completed in the frame the hand brake
        // is let go still scores. With a tolerance of 60, a swing of 125 degrees passes. The angle
        // wraps at 180: a swing of 190 reads as -170, which is the other side and does not score.
        if (Sign(a) == m_TurnSide && degrees >= 180.0f - T().DriverActionsHandbrake180AngleTolerance)
        {
            PostToPlayer(HandbrakeTurnEvent());
            OnActionTrigger();
            m_Waiting = true;
            m_Turning = false;
        }
        else if (std::fabs(a) < kQuarterTurn || std::fabs(r.yawRate) < kMinYawRate || !(r.handbrake > 0.0f))
        {
            m_Waiting = true; // abandoned
            m_Turning = false;
        }
        return;
    }
    // A swing past 90 degrees with the hand brake on becomes a turn and fixes its side; without it
    // the car must first drive straight again for a new reference.
    if (std::fabs(a) > kQuarterTurn)
    {
        if (r.handbrake > 0.0f)
        {
            m_Turning = true;
            m_TurnSide = Sign(a);
        }
        else
            m_Waiting = true;
    }
}

} // namespace driveractions
} // namespace velmor
