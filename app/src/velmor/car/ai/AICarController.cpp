/*
 * Drives a computer opponent: turns its place on the track, the local driver's position and a set
 * of timers into values in the car's input state. OnSetVehicle binds the controller to a car and
 * builds the brake and steering assists, after which OnUpdate runs the timers, then the pedals,
 * then the steering. The yaw factor comes later still, because it is derived from the pedal inputs
 * just written. While active, the controller replaces the car's grip and roll damping, and it
 * gives them back when it lets go.
 */
#include "velmor/car/ai/AICarController.h"

#include "KorvStdC/Random.h"
#include "general/components/EventsComponent.h"
#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/car/ai/AITuning.h"
#include "velmor/car/ai/BrakeAssistController.h"
#include "velmor/car/ai/SteeringAssistController.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/powerups/PowerUp.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/Event.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <algorithm>
#include <cmath>

using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

namespace velmor {
namespace car {

namespace {

constexpr float kAIKphToMs = 0.27778f;
constexpr float kPedalRate = 128.0f; // level units per second: a pedal change is one step

// The three timer generators.
Korv::StdC::RandomLinearCongruential& FirstUpdateRandom()
{
    return GetAIRandomGenerators().firstUpdate;
}

Korv::StdC::RandomLinearCongruential& NitroRandom()
{
    return GetAIRandomGenerators().nitro;
}

Korv::StdC::RandomLinearCongruential& PowerUpRandom()
{
    return GetAIRandomGenerators().powerUp;
}

float Uniform(Korv::StdC::RandomLinearCongruential& random)
{
    return static_cast<float>(random.RandomDoubleUniform());
}

Vector3 ActorPosition(const Driver& driver)
{
    const std::shared_ptr<Actor>& actor = driver.GetVehicleActor();
    return actor ? actor->GetTransformComponent()->GetWorldTransform().getTranslation() : Vector3(0.0f);
}

} // namespace

void AIRandomGenerators::SeedFromClock()
{
    using Korv::StdC::RandomLinearCongruential;
    for (RandomLinearCongruential* random : {&fast, &firstUpdate, &nitro, &powerUp})
        random->SetSeed(RandomLinearCongruential::kSeedFromClock);
}

AIRandomGenerators& GetAIRandomGenerators()
{
    return *zo::ProcessContext::GetCurrent().Get(kAIRandomSlot);
}

Korv::StdC::RandomLinearCongruential& GetRandomFast()
{
    return GetAIRandomGenerators().fast;
}

AICarController::AICarController(const std::shared_ptr<traffic::TrafficManager>& trafficManager, int trackDirection,
                                 bool mayTurnAround)
    : m_TrafficManager(trafficManager), m_TrackDirection(trackDirection), m_MayTurnAround(mayTurnAround)
{
    m_NoisePhase = 1000.0f * Uniform(GetRandomFast());
    // Until an event describes this opponent: middle difficulty, power-ups whenever ready.
    m_Description.Difficulty = 0.5f;
    m_Description.PowerupTimerMin = m_Description.PowerupTimerMax = 0.0f;
    AICarController::SetDifficulty(0.5f);
}

AICarController::~AICarController()
{
    StopListening();
}

// Unregisters from the actor that was registered with, which may no longer be the current vehicle.
// The weak reference covers an actor that has gone. The destructor calls this so that no event
// reaches a destroyed controller.
void AICarController::StopListening()
{
    if (const std::shared_ptr<Actor> actor = m_ListenedTo.lock())
    {
        component_ptr<general::components::EventsComponent> events(
            actor->GetComponent(general::components::EventsComponent::Type()));
        if (events)
            events->UnregisterEvent(this);
    }
    m_ListenedTo.reset();
}

// OnUpdate calls this again with the stored value, so it must not restart timers: new limits count
// from the next draw.
void AICarController::SetDifficulty(float d)
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    m_Difficulty = d;
    m_RubberBanding.SetDifficulty(d);
    m_MaxNitroWaitTime = BlendByDifficulty(t.AIMaxNitroWaitTimeEasy, t.AIMaxNitroWaitTimeHard, d);
    m_MaxPowerUpWaitTime = BlendByDifficulty(t.AIMaxPowerupWaitTimeEasy, t.AIMaxPowerupWaitTimeHard, d);
}

// The description is stored first because the power-up wait is drawn from it. Without a car the
// engine part is skipped, and OnSetVehicle calls this again once there is one. A speed offset of
// 0.05 gives a multiplier of 1.05.
void AICarController::SetOpponentDescription(const event::description::OpponentDescription& description)
{
    m_Description = description;
    SetDifficulty(description.Difficulty);
    SetCorneringSpeedScale(description.CorneringSpeedScale);
    if (m_Car && m_Car->GetEngine())
        m_Car->GetEngine()->m_SpeedMultiplier = 1.0f + description.SpeedScaleOffset;
    m_PowerUpTimer = GetTimeUntilPowerup();
}

void AICarController::SetCorneringSpeedScale(float s)
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    m_CorneringSpeedScale = s;
    if (m_BrakeAssist)
        m_BrakeAssist->m_CorneringScale = BlendByDifficulty(t.AIBrakeAssistMinScale, t.AIBrakeAssistMaxScale, s);
}

// Sets where the pedal is heading; UpdatePedals moves the level. At 128 per second a step of 1/60
// s covers 2.13, more than a full press. Values above 1 are allowed.
void AICarController::SetAccelerationPosition(float p)
{
    m_Throttle.target = p;
    m_Throttle.rate = kPedalRate;
}

void AICarController::SetBrakePosition(float p)
{
    m_Brake.target = p;
    m_Brake.rate = kPedalRate;
}

// Between half and all of the longest wait: a draw of 0.5 with a longest wait of 8 gives 6.
float AICarController::GetTimeUntilNitro()
{
    const float u = Uniform(NitroRandom());
    return std::clamp(0.5f + 0.5f * u, 0.5f, 1.0f) * m_MaxNitroWaitTime;
}

// PowerupTimerMin must not exceed PowerupTimerMax, as std::clamp requires. From 4 to 10, a draw of
// 0.25 gives 5.5.
float AICarController::GetTimeUntilPowerup()
{
    const float lo = m_Description.PowerupTimerMin;
    const float hi = m_Description.PowerupTimerMax;
    const float u = Uniform(PowerUpRandom());
    return std::clamp(lo + u * (hi - lo), lo, hi);
}

bool AICarController::IsUsingNitro() const
{
    return m_PowerUpManager && m_PowerUpManager->IsPowerUpActive(powerups::PowerUpID::Nitro);
}

bool AICarController::IsTargetCarBoosting()
{
    const std::shared_ptr<Driver> target = GetRubberBandingTarget();
    if (!target || !target->GetVehicleActor())
        return false;
    component_ptr<EngineComponent> engine(target->GetVehicleActor()->GetComponent(EngineComponent::Type()));
    return engine && (engine->IsNitroActive() || engine->IsOverdriveActive());
}

std::shared_ptr<Driver> AICarController::GetRubberBandingTarget()
{
    const RaceView* race = RaceView::GetRaceInProgress();
    return race ? race->GetLocalDriver() : std::shared_ptr<Driver>();
}

// UpdateSteering and TakeFirstUpdate use m_TrackPosition unchecked, so their callers must test
// this first.
bool AICarController::IsTrackPositionValid() const
{
    return m_TrackPosition && m_TrackPosition->track && m_TrackPosition->GetTrackPiece() && m_TrackPosition->GetPath();
}

Vector3 AICarController::GetCarForward() const
{
    return -m_Car->GetOwner()->GetTransformComponent()->GetWorldTransform().getCol2().getXYZ();
}

Vector3 AICarController::GetDrivingTangent() const
{
    const Vector3 t = m_TrackPosition->GetSplinePoint().tangent;
    return m_SteeringAssist && m_SteeringAssist->m_Direction == 1 ? -t : t;
}

float AICarController::GetForwardSpeed() const
{
    return m_Car ? m_Car->m_ForwardSpeed : 0.0f;
}

// Measured straight along the driving tangent, not along the road: positive is ahead, and with a
// unit tangent a car 30 ahead and 5 to the side gives 30.
float AICarController::GetSignedDistanceToDriver(const Driver& driver) const
{
    if (!m_Car || !m_TrackPosition)
        return 0.0f;
    const Vector3 own = m_Car->GetOwner()->GetTransformComponent()->GetWorldTransform().getTranslation();
    return Vectormath::Aos::dot(ActorPosition(driver) - own, GetDrivingTangent());
}

// Each car is compared with the tangent at its own place, so a bend between them does not matter.
// A dot product of exactly 0 counts as along the path.
bool AICarController::IsGoingSameDirectionAsDriver(const Driver& driver) const
{
    const std::shared_ptr<Actor>& other = driver.GetVehicleActor();
    const auto& otherPosition = driver.GetTrackPositionComponent();
    if (!m_Car || !m_TrackPosition || !other || !otherPosition)
        return false;
    const float own = Vectormath::Aos::dot(GetCarForward(), m_TrackPosition->GetSplinePoint().tangent);
    const Vector3 otherForward = -other->GetTransformComponent()->GetWorldTransform().getCol2().getXYZ();
    const float theirs = Vectormath::Aos::dot(otherForward, otherPosition->GetSplinePoint().tangent);
    return (own < 0.0f) == (theirs < 0.0f);
}

std::shared_ptr<Driver> AICarController::FindOwnDriver() const
{
    const RaceView* race = RaceView::GetRaceInProgress();
    const std::shared_ptr<Actor> vehicle = LockVehicle();
    if (!race || !vehicle)
        return {};
    for (const auto& driver : race->GetDrivers())
        if (driver && driver->GetVehicleActor() == vehicle)
            return driver;
    return {};
}

bool AICarController::OnEvent(const zo::Event& event)
{
    if (event.GetId() == physics::OnCollisionEnterEvent::kId)
        return OnCarCollision(event);
    return false;
}

bool AICarController::OnCarCollision(const zo::Event&)
{
    return true;
}

// Old ties are cut before new ones are made: the listener leaves the earlier actor, and the
// handling is restored while m_Car still points to the earlier car.
void AICarController::OnSetVehicle()
{
    StopListening();
    const std::shared_ptr<Actor> vehicle = LockVehicle();
    if (!vehicle)
        return;
    RestoreHandling(); // the car it drove before gets its own values back
    m_Car = component_ptr<RaycastCarComponent>(vehicle->GetComponent(RaycastCarComponent::Type()));
    component_ptr<general::components::EventsComponent> events(
        vehicle->GetComponent(general::components::EventsComponent::Type()));
    if (events)
    {
        events->RegisterEvent(this);
        m_ListenedTo = vehicle;
    }
    TakeOverHandling();
    m_TrackPosition = component_ptr<track::TrackPositionComponent>(
        vehicle->GetComponent(track::TrackPositionComponent::Type()));
    // Both assists are given this car and its track position, so they are built anew for a new
    // vehicle, before SetOpponentDescription writes the cornering scale into the brake assist.
    m_BrakeAssist = std::make_shared<BrakeAssistController>(m_Car, m_TrackPosition, m_TrackDirection);
    m_SteeringAssist = std::make_shared<SteeringAssistController>(m_Car, m_TrackPosition, m_TrackDirection);
    m_FirstUpdate = true;
    m_Health = component_ptr<HealthComponent>(vehicle->GetComponent(HealthComponent::Type()));
    m_NitroTimer = GetTimeUntilNitro();
    SetOpponentDescription(m_Description);
}

// The AI drives on grip and roll damping of its own while it drives the car, also when it
// takes the car again after a cinematic or a pause made it inactive: the car's own values (the
// player's handling) hold only while the AI lets go of it.
void AICarController::TakeOverHandling()
{
    // A second call must do nothing, or the AI's own values would be saved as the car's.
    if (!m_Car || m_HandlingTaken)
        return;
    m_SavedGripFactor = m_Car->GetGripFactor();
    m_SavedRollDamping = m_Car->GetRollDamping();
    m_Car->SetGripFactor(m_DrivingGripFactor);
    m_Car->SetRollDamping(m_DrivingRollDamping);
    m_HandlingTaken = true;
}

void AICarController::RestoreHandling()
{
    if (!m_Car || !m_HandlingTaken)
        return;
    m_Car->SetGripFactor(m_SavedGripFactor);
    m_Car->SetRollDamping(m_SavedRollDamping);
    m_HandlingTaken = false;
}

void AICarController::OnActivate()
{
    TakeOverHandling();
}

void AICarController::OnDeactivate()
{
    RestoreHandling();
}

void AICarController::Reset()
{
    m_Throttle = m_Brake = m_Handbrake = m_Reverse = Pedal();
    m_NitroTimer = GetTimeUntilNitro();
    m_NitroFired = m_Reversing = m_PullOver = m_PulledOver = m_Stop = false;
    m_StuckTimer = 0.0f;
    if (m_Inputs)
        for (int i = 0; i < VehicleInputStateComponent::InputCount; ++i)
            m_Inputs->SetInput(static_cast<VehicleInputStateComponent::InputType>(i), 0.0f);
}

// Without inputs or a car nothing happens. While inactive the inputs keep their last values,
// except that a stop order still holds the brakes.
void AICarController::OnUpdate(const zo::Timestep& step)
{
    if (!m_Inputs || !m_Car)
        return;
    if (!IsActive())
    {
        if (m_Stop)
            WriteStoppedPedals();
        return;
    }
    SetDifficulty(m_Difficulty); // tuning changes take effect at once

    const bool pullingOver = m_PullOver || m_PulledOver;
    const bool simpleOnly = debug::DebugOptions::GetInstance()->AIUseSimpleAIOnly;
    // Simple driving holds full throttle and runs no timers. While pulling over, the throttle is
    // left to OnUpdatePullOver.
    if (m_SimpleMode || simpleOnly || pullingOver)
    {
        if (!pullingOver)
            SetAccelerationPosition(1.0f);
    }
    else
        UpdateRacingTimers(step);
    UpdatePedals(step, pullingOver);
    if (IsTrackPositionValid() && !m_PulledOver)
        UpdateSteering(step, simpleOnly);

    m_InControl = std::fabs(m_Car->GetAverageSpeed()) >= debug::Tweaks::GetInstance()->AIMinimumInControlSpeedMS;
    UpdateYawFactor();
    if (m_Health)
        UpdateDamageWindow();
}

void AICarController::WriteStoppedPedals()
{
    using Input = VehicleInputStateComponent;
    m_Inputs->SetInput(Input::Throttle, 0.0f);
    m_Inputs->SetInput(Input::Brake, 1.0f);
    m_Inputs->SetInput(Input::Handbrake, 1.0f);
}

// True once per vehicle. The position is refreshed first; its offset then becomes the steering
// target, so the car starts by holding the line it stands on.
bool AICarController::TakeFirstUpdate()
{
    if (!m_FirstUpdate)
        return false;
    m_FirstUpdate = false;
    m_TrackPosition->UpdateFromTransformComponent();
    m_SteeringAssist->m_TargetLateralOffset = m_TrackPosition->GetSplineOffset();
    return true;
}

void AICarController::UpdateRacingTimers(const zo::Timestep& step)
{
    if (IsTrackPositionValid())
    {
        // The opening wait replaces the one drawn by SetOpponentDescription and lies between half
        // and all of the longest wait. If UpdateSteering takes the first update, as in simple
        // mode, this draw is left out.
        if (TakeFirstUpdate())
            m_PowerUpTimer = std::clamp(0.5f + 0.5f * Uniform(FirstUpdateRandom()), 0.5f, 1.0f) * m_MaxPowerUpWaitTime;
        OnUpdateRubberBanding(step);
        OnUpdateNitro(step);
    }
    m_PowerUpTimer -= StepSeconds(step);
    if (m_PowerUpTimer <= 0.0f)
    {
        // Restarted before the power-up is used, whatever comes of the attempt. The timer also
        // runs without a valid track position.
        m_PowerUpTimer = GetTimeUntilPowerup();
        OnUsePowerup();
    }
}

void AICarController::UpdatePedals(const zo::Timestep& step, bool pullingOver)
{
    using Input = VehicleInputStateComponent;
    const float dt = StepSeconds(step);
    if (m_Stop)
        WriteStoppedPedals();
    else
    {
        for (Pedal* pedal : {&m_Throttle, &m_Brake, &m_Handbrake})
            pedal->level = MoveTowards(pedal->level, pedal->target, pedal->rate, dt);
        // Unclamped: rubber banding pushes the throttle above 1.
        m_Inputs->SetInput(Input::Throttle, m_Throttle.level);
        m_Inputs->SetInput(Input::Brake, m_Brake.level);
        m_Inputs->SetInput(Input::Handbrake, m_Handbrake.level);
    }
    // Has to run before the lines below and the stuck test, which read its brake level and speed
    // limit.
    m_BrakeAssist->Update(step);
    // Simple mode does not brake. Otherwise the controller's own brake pedal comes first, and the
    // assist's level is used once that pedal is released.
    if (m_SimpleMode)
        m_Inputs->SetInput(Input::Brake, 0.0f);
    else if (m_Brake.level <= 0.0f && !m_Stop) // a stopped car keeps its full brake
        m_Inputs->SetInput(Input::Brake, m_BrakeAssist->m_BrakeLevel);
    if (!pullingOver)
        OnUpdateStuckAction(step);
    // Moved after the stuck action, so a reverse order given there takes effect in this step.
    m_Reverse.level = MoveTowards(m_Reverse.level, m_Reverse.target, m_Reverse.rate, dt);
    m_Inputs->SetInput(Input::Reverse, m_Reverse.level);
}

void AICarController::UpdateSteering(const zo::Timestep& step, bool simpleOnly)
{
    TakeFirstUpdate();
    const float facing = Vectormath::Aos::dot(GetCarForward(), GetDrivingTangent());
    // Lane decisions only while the car points roughly along its way (within 45 degrees).
    if (!m_SimpleMode && facing > 0.70710677f && !simpleOnly)
        ChooseLateralOffset(step);
    // Below 0 the car points more than a quarter turn away from its driving direction. The
    // direction flips instead of the car turning round, before the steering angle is computed.
    if (facing < 0.0f && m_MayTurnAround)
    {
        m_TrackDirection = m_TrackDirection == 1 ? 0 : 1;
        m_SteeringAssist->m_Direction = m_TrackDirection;
    }
    WriteSteeringAngle(m_SteeringAssist->SteerTowardsCenterLine(StepSeconds(step)));
}

void AICarController::ChooseLateralOffset(const zo::Timestep& step)
{
    const float before = m_SteeringAssist->m_TargetLateralOffset;
    if (m_PullOver)
        OnUpdatePullOver(step);
    else
    {
        // Later calls can overwrite the target of earlier ones, so the event logic after the
        // traffic has the last word.
        if (m_ForkChoiceEnabled)
            OnUpdateBranchPrediction(step);
        OnUpdateEventLogicPreTraffic(step);
        OnUpdateCarAvoidance(step);
        OnUpdateEventLogicPostTraffic(step);
    }
    // Noise comes in only when the target is still the same; the exact comparison works because an
    // untouched float stays equal.
    if (m_SteeringAssist->m_TargetLateralOffset == before)
        OnUpdateLateralOffsetNoise(step);
}

void AICarController::WriteSteeringAngle(float angle)
{
    const float v = std::fabs(GetForwardSpeed());
    if (!(v > 0.5f))
        return; // near standstill the steering keeps its last value
    // The lock narrows from a quarter turn at standstill to the tyres' own limit at 100 m/s.
    constexpr float kQuarterPi = 0.78539816f;
    // The angle comes in radians and is written in degrees. With a tyre limit of 0.1 and 50 m/s
    // the lock is (0.1 - 0.785) * 0.5 + 0.785 = 0.443 radians, about 25 degrees.
    float limit = m_Car->GetMaxTyreForceSteeringAngle();
    if (v < 100.0f)
        limit = (limit - kQuarterPi) * v / 100.0f + kQuarterPi;
    m_Inputs->SetInput(VehicleInputStateComponent::SteeringAngle,
                       std::clamp(angle, -limit, limit) * 180.0f / 3.14159265f);
}

// Allows a direct yaw torque only when the car moves forward faster than 1 m/s with throttle and
// without brake. Both pedals are read back from the inputs, so this must follow UpdatePedals.
void AICarController::UpdateYawFactor()
{
    using Input = VehicleInputStateComponent;
    const float v = GetForwardSpeed();
    const bool driving = v > 1.0f && !m_PulledOver && m_Inputs->GetInput(Input::Throttle) > 0.0f &&
                         m_Inputs->GetInput(Input::Brake) == 0.0f;
    m_Inputs->SetInput(Input::YawFactor, driving ? YawTorqueFactor(v) : 0.0f);
}

// Collision damage is switched on near a damage source and stays on until AIFullDamageTimer has
// passed. It then goes off only once m_InControl holds, so a car knocked below that speed keeps
// taking damage.
void AICarController::UpdateDamageWindow()
{
    const std::shared_ptr<Driver> own = FindOwnDriver();
    auto* raycast = dynamic_cast<RaycastDriver*>(own.get());
    if (!raycast)
        return;
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    if (IsNearDamageSource(t.AIMaxDistFromPowerupToTakeDamage))
        raycast->m_TimeSincePowerUpEffect = 0.0f;
    if (raycast->m_TimeSincePowerUpEffect <= t.AIFullDamageTimer)
        m_Health->m_CollisionDamageEnabled = true;
    else if (m_Health->m_CollisionDamageEnabled && m_InControl)
        m_Health->m_CollisionDamageEnabled = false;
}

// Tests three sources in turn: the local driver, measured along the tangent, ahead or behind;
// roadblocks, by distance along the path; and spike strips, by straight distance, squared on both
// sides to save the root.
bool AICarController::IsNearDamageSource(float near)
{
    if (IsTrackPositionValid())
        if (const std::shared_ptr<Driver> local = GetRubberBandingTarget())
            if (std::fabs(GetSignedDistanceToDriver(*local)) <= near)
                return true;
    track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
    if (m_TrackPosition && m_TrackPosition->GetPath())
    {
        const float own = m_TrackPosition->GetMainPathDistance();
        for (uint32_t i = 0; i < objects.GetPowerUpCount(powerups::PowerUpID::Roadblock); ++i)
            if (const powerups::RoadblockPowerUp* block = objects.GetRoadBlock(i))
                if (m_TrackPosition->GetPath()->GetAbsoluteDistance(block->m_TrackDistance, own) <= near)
                    return true;
    }
    const Vector3 at = m_Car->GetOwner()->GetTransformComponent()->GetWorldTransform().getTranslation();
    for (uint32_t i = 0; i < objects.GetPowerUpCount(powerups::PowerUpID::SpikeStrip); ++i)
        if (const powerups::SpikeStripPowerUp* strip = objects.GetSpikeStrip(i))
            if (Vectormath::Aos::lengthSqr(at - strip->GetWorldPosition()) <= near * near)
                return true;
    return false;
}

// Full torque below 14, then falling by 1/16 per m/s: 22 gives 0.5, and from 30 on it is 0.
float AICarController::YawTorqueFactor(float v)
{
    if (v < 14.0f)
        return 1.0f;
    return std::max(0.0f, 1.0f - (v - 14.0f) * 0.0625f);
}

// The throttle target becomes 1 plus a factor for the distance to the local driver: 0.2 gives 1.2,
// -0.3 gives 0.7. On an early return the last target stays.
void AICarController::OnUpdateRubberBanding(const zo::Timestep&)
{
    const std::shared_ptr<Driver> target = GetRubberBandingTarget();
    if (!target || !target->GetTrackPositionComponent() || !m_TrackPosition->GetPath())
        return;
    const track::PathComponent* main = m_TrackPosition->GetPath()->GetMainPath();
    float d = main->GetSignedDistance(m_TrackPosition->GetMainPathDistance(),
                                      target->GetTrackPositionComponent()->GetMainPathDistance());
    // Direction 1 runs against the path, so the sign is turned to keep positive meaning that the
    // target is ahead.
    if (m_SteeringAssist->m_Direction == 1)
        d = -d;
    float f = m_RubberBanding.GetSpeedFactor(d);
    if (f > 0.0f && IsTargetCarBoosting())
        f *= debug::Tweaks::GetInstance()->AIRacerBoostingScale;
    SetAccelerationPosition(1.0f + f);
}

void AICarController::OnUpdateNitro(const zo::Timestep& step)
{
    if (!m_PowerUpManager || m_Description.CannotNitro || IsUsingNitro())
        return;
    // Reached only once the nitro is no longer active, so the next wait begins at its end and not
    // at its start.
    if (m_NitroFired)
    {
        m_NitroTimer = GetTimeUntilNitro();
        m_NitroFired = false;
    }
    if (ShouldUpdateNitroTimer())
        m_NitroTimer -= StepSeconds(step);
    // ActivatePowerUp stands last, so it is called only when the rest holds. If it refuses, the
    // timer stays below 0 and the next step tries again.
    if (m_NitroTimer < 0.0f && GetForwardSpeed() > debug::Tweaks::GetInstance()->AIMinNitroSpeedKPH * kAIKphToMs &&
        ShouldUseNitro() && m_PowerUpManager->ActivatePowerUp(powerups::PowerUpID::Nitro))
        m_NitroFired = true;
}

// m_StuckTimer has two uses: it counts up while the car is stuck and down while it reverses. With
// AIStuckTime at 2 s and AIStuckReverseTime at 1.5 s, the car backs up for 1.5 s after more than 2
// s of standing.
void AICarController::OnUpdateStuckAction(const zo::Timestep& step)
{
    if (!m_StuckRecoveryEnabled)
        return;
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    const float dt = StepSeconds(step);
    if (m_Reversing)
    {
        m_StuckTimer -= dt;
        if (m_StuckTimer <= 0.0f)
        {
            m_Reversing = false;
            m_Reverse.target = 0.0f;
            m_Reverse.rate = kPedalRate;
        }
        return;
    }
    const float v = GetForwardSpeed();
    // A slow car is stuck only if the brake assist would allow it more speed, so one held back on
    // purpose is left alone. A step that fails the test starts the count again.
    if (!(v > -0.1f && v < t.AIStuckSpeed && m_BrakeAssist->m_SpeedLimit > t.AIStuckSpeed))
    {
        m_StuckTimer = 0.0f;
        return;
    }
    m_StuckTimer += dt;
    if (m_StuckTimer <= t.AIStuckTime)
        return;
    if (m_PowerUpManager)
    {
        // Nitro has to end before reversing, and an overdrive is waited out. On these returns the
        // timer stays above the threshold, so the next step can get here again.
        if (m_PowerUpManager->IsPowerUpActive(powerups::PowerUpID::Nitro))
        {
            m_PowerUpManager->DeactivatePowerUp(powerups::PowerUpID::Nitro);
            if (m_PowerUpManager->IsPowerUpActive(powerups::PowerUpID::Nitro))
                return; // refused: try again next step
        }
        else if (m_PowerUpManager->IsPowerUpActive(powerups::PowerUpID::Overdrive))
            return;
    }
    m_Reverse.target = 1.0f;
    m_Reverse.rate = kPedalRate;
    m_StuckTimer = t.AIStuckReverseTime;
    m_NitroTimer = GetTimeUntilNitro();
    m_Reversing = true;
}

// Steers to the edge on the side the car is already on, taking the outer of the road's and the
// track's. With an edge at -6 the car has arrived once its offset is below -4.
void AICarController::OnUpdatePullOver(const zo::Timestep&)
{
    const track::TrackSplinePointInfo& at = m_TrackPosition->GetSplinePoint();
    const float offset = m_TrackPosition->GetSplineOffset();
    float edge = 0.0f;
    bool arrived = false;
    if (offset < 0.0f)
    {
        edge = std::min(at.minimumRoadWidth, at.minimumTrackWidth);
        arrived = offset < edge + 2.0f;
    }
    else
    {
        edge = std::max(at.maximumRoadWidth, at.maximumTrackWidth);
        arrived = offset > edge - 2.0f;
    }
    if (!arrived)
    {
        m_Throttle.target = 1.0f;
        m_BrakeAssist->m_SpeedLimit = 40.0f;
        m_SteeringAssist->m_TargetLateralOffset = edge;
        return;
    }
    // From here on OnUpdate skips the steering, so these targets hold and this method is not
    // reached again until m_PulledOver is cleared.
    m_Throttle.target = 0.0f;
    m_Brake.target = 1.0f;
    m_Reverse.target = 0.0f;
    m_PulledOver = true;
}

bool AICarController::SteerPastRoadblocks(const track::TrackPositionComponent& position, SteeringAssistController& steering)
{
    // A raised roadblock's two barriers stand this far either side of its middle; the car
    // passes beside them with its own half width and a margin.
    constexpr float kBlockHalfWidth = 4.5f; // metres
    constexpr float kPassing = 1.6f;        // metres
    constexpr float kSeen = 150.0f;         // metres ahead along the road
    if (!position.GetPath())
        return false;
    const track::PathComponent& path = *position.GetPath();
    const track::PathComponent* main = path.GetMainPath();
    if (!main)
        return false;
    const float sign = steering.m_Direction == SteeringAssistController::AlongPath ? 1.0f : -1.0f;
    const float own = position.GetMainPathDistance();
    const track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
    float nearest = kSeen;
    bool steered = false;
    for (uint32_t i = 0; i < objects.GetPowerUpCount(powerups::PowerUpID::Roadblock); ++i)
    {
        const powerups::RoadblockPowerUp* block = objects.GetRoadBlock(i);
        if (!block || !block->IsPlaced())
            continue;
        const float ahead = main->GetSignedDistance(own, block->m_TrackDistance) * sign;
        if (!(ahead > 0.0f && ahead < nearest))
            continue;
        const track::TrackSplinePointInfo at = path.GetSplinePointInfo({position.GetLocalPathDistance() + sign * ahead, 0.0f});
        // Dividing by the normal's length gives the block's middle as an offset whatever that
        // length is; a zero normal is skipped.
        const float across = Vectormath::Aos::length(at.normal);
        if (!(across > 0.0f))
            continue;
        const float middle = Vectormath::Aos::dot(block->GetWorldPosition() - at.position, at.normal) / across;
        // Free width on either side. On a track from -8 to 8 with the middle at 1, left is 4.5 and
        // right is 2.5; a pass needs 3.2, so the car goes left at 1 - 4.5 - 1.6 = -5.1.
        const float left = (middle - kBlockHalfWidth) - at.minimumTrackWidth;
        const float right = at.maximumTrackWidth - (middle + kBlockHalfWidth);
        if (std::max(left, right) < 2.0f * kPassing)
            continue; // no way past: the pace and the brakes have to do
        // Set only after the gap test, so a nearer roadblock with no way past does not hide one
        // farther on that can be passed.
        nearest = ahead;
        steering.m_TargetLateralOffset =
            right >= left ? middle + kBlockHalfWidth + kPassing : middle - kBlockHalfWidth - kPassing;
        steered = true;
    }
    return steered;
}

} // namespace car
} // namespace velmor
