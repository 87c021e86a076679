#include "CopPilot.h"

#include "RacePilot.h"

#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/car/ai/BrakeAssistController.h"
#include "velmor/car/ai/SteeringAssistController.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/powerups/PowerUp.h"
#include "velmor/powerups/PowerUpID.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackCarDirection.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/TrackSplinePointInfo.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <Vectormath/Aos.h>

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

using powerups::PowerUpID;

constexpr float kBraking = 6.0f;      // m/s² the pilot counts on for braking
// m/s² across the road it counts on in a bend. After a lone racer, which keeps its distance
// and outruns it on the straights, it has to gain in the bends, as fast as the tyres hold;
// among a crackdown's racers, which run into the traffic and each other, it keeps a wider
// margin and stays on the road.
constexpr float kBendGripAlone = 20.0f;
constexpr float kBendGrip = 9.0f;
constexpr float kStopped = 2.0f;      // metres a second: a racer this slow is stopped
constexpr float kSlowRacer = 15.0f;   // metres a second: a racer this slow is rammed from a run-up
constexpr float kStripReach = 35.0f;  // metres of road: a racer this near behind drives over a strip
constexpr float kRoadblockFrom = 40.0f; // metres of road: a racer this far ahead is getting away
constexpr float kTouching = 5.0f;     // metres between the two cars' centres: bumper to bumper
constexpr float kEMPReach = 60.0f;    // metres of road: well inside the EMP's lock
constexpr float kEMPCone = 0.65f;     // cosine: the racer well inside the lock's cone
constexpr float kNitroSpeed = 15.0f;  // metres a second: slower than this nitro is wasted
constexpr float kNitroReach = 45.0f;  // metres of road: the run-in of a ram
constexpr float kAimReach = 20.0f;    // metres of road: closer than this it steers at the racer
constexpr float kAimSeconds = 2.5f;   // ... or closer than this many seconds of closing
constexpr float kReverseSeconds = 0.8f;
constexpr float kCatchUpSpeed = 30.0f; // metres a second: slower than this behind a racer, nitro
constexpr float kRoadMargin = 1.0f;    // metres inside the track's edges
constexpr float kSlickReach = 80.0f;  // metres: a slick this near is steered round
constexpr float kSlickClear = 3.5f;   // metres beside the slick's line
// Coming up on a stopped racer: at this speed by this many metres short of it, slow enough to
// steer into it rather than past it, fast enough for a blow.
constexpr float kArriveSpeed = 12.0f;  // metres a second
constexpr float kArriveShort = 25.0f;  // metres of road
// Faster than this, the wheel is not turned round for a racer behind: the brake comes first,
// or the turn swings wide off the road.
constexpr float kTurnRoundSpeed = 6.0f; // metres a second
// Further behind than this on a clear straight, nitro to close up.
constexpr float kNitroBehind = 30.0f;   // metres of road
// Ramming: slower than this the blow does no damage, so the car is held, not ramming.
constexpr float kRamMoving = 2.5f;      // metres a second

} // namespace

CopPilot::CopPilot(const std::shared_ptr<traffic::TrafficManager>& traffic, int direction)
    : InterceptorCopAIController(traffic, direction)
{
}

CopPilot::~CopPilot() = default;

std::shared_ptr<car::Driver> CopPilot::GetRubberBandingTarget()
{
    return GetTarget();
}

void CopPilot::SetDifficulty(float difficulty)
{
    InterceptorCopAIController::SetDifficulty(difficulty);
    // It plays its own power-ups and rams; of the police car's moves it keeps the pursuit,
    // which passes traffic and the racer on the right side.
    for (const ActionId action : {Bash, SpikeStrip, Roadblock, EMP, Block})
        GetActionManager().SetActionWeight(action, 0.0f);
}

void CopPilot::OnUpdate(const zo::Timestep& step)
{
    const std::shared_ptr<car::RaycastDriver>& target = GetTarget();
    if (target.get() != m_Hunted)
    {
        m_Hunted = target.get();
        m_Move = Move::Chase;
        m_Close = false;
        m_MoveSeconds = 0.0f;
        m_TargetHealth = -1.0f;
    }
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (target)
    {
        HeadFor(*target);
        m_Gap = -CalculateSignedDistanceToTarget();
        WatchForSlicks(*target);
        if (!ChooseCloseMove(*target, dt))
            ChooseMove(*target, dt);
        UsePowerUps(*target);
    }
    else
    {
        m_Move = Move::Chase;
        m_Close = false;
        m_Gap = 0.0f;
        m_SlickAhead = false;
    }
    InterceptorCopAIController::OnUpdate(step);
    if (m_Close && target)
        DriveAtCloseQuarters(*target, dt);
    else if (!TurnOut(dt))
        KeepPaceToTheRoad();
}

void CopPilot::KeepPaceToTheRoad()
{
    using Input = car::VehicleInputStateComponent;
    if (!m_Inputs || !m_Car || !IsActive() || m_Stop || IsReversing() || !IsTrackPositionValid() || !m_SteeringAssist)
        return;
    const float v = GetForwardSpeed();
    if (v <= 0.0f)
        return;
    // Far enough ahead to stop for anything from this speed, and a little more.
    float pace = PaceAhead(v * v / (2.0f * kBraking) + 20.0f);
    // A stopped racer ahead is come up on under control, or the car flies past it.
    const std::shared_ptr<car::RaycastDriver>& target = GetTarget();
    if (target && target->GetSpeed() < kCrawl && m_Gap > 0.0f && IsGoingSameDirectionAsDriver(*target))
        pace = std::min(pace, std::sqrt(kArriveSpeed * kArriveSpeed + 2.0f * kBraking * std::max(m_Gap - kArriveShort, 0.0f)));
    // Slowing down to turn round for a racer behind.
    if (m_TurnRound)
        pace = std::min(pace, kTurnRoundSpeed);
    if (v > pace + 0.5f)
    {
        // A nitro still burning would carry the car into the bend.
        if (m_PowerUpManager && m_PowerUpManager->IsPowerUpActive(PowerUpID::Nitro))
            m_PowerUpManager->StopPowerUp(PowerUpID::Nitro);
        m_Inputs->SetInput(Input::Throttle, 0.0f);
        m_Inputs->SetInput(Input::Brake, std::min(1.0f, (v - pace) / 3.0f + 0.3f));
        m_Inputs->SetInput(Input::YawFactor, 0.0f);
    }
    // Easing off only for a bend slower than the car goes flat out; on a straight it would only
    // lose ground.
    else if (v > pace - 1.0f && pace < (m_Car->GetEngine() ? m_Car->GetEngine()->GetScaledMaxSpeed() : 0.0f))
        m_Inputs->SetInput(Input::Throttle, std::min(m_Inputs->GetInput(Input::Throttle), 0.3f));
}

bool CopPilot::IsAloneRacerHunted() const
{
    const car::RaceView* race = car::RaceView::GetRaceInProgress();
    if (!race)
        return false;
    int racers = 0;
    for (const std::shared_ptr<car::Driver>& driver : race->GetDrivers())
    {
        const auto* other = dynamic_cast<const car::RaycastDriver*>(driver.get());
        racers += other && !other->IsPoliceCar() && !other->IsTraffic() ? 1 : 0;
    }
    return racers == 1;
}

bool CopPilot::IsUntouchable(const car::RaycastDriver& target) const
{
    const auto& theirs = target.GetPowerUpManager();
    return theirs && theirs->IsPowerUpActive(PowerUpID::Overdrive);
}

void CopPilot::WatchForSlicks(const car::RaycastDriver& target)
{
    const auto& theirs = target.GetPowerUpManager();
    const auto* manager = dynamic_cast<const powerups::PowerUpManager*>(theirs.get());
    const powerups::PowerUp* slick = manager ? manager->GetPowerUpUnsafe(PowerUpID::OilSlick) : nullptr;
    const bool down = slick && (theirs->IsPowerUpActive(PowerUpID::OilSlick) || theirs->HasPowerUpBeenDeployed(PowerUpID::OilSlick));
    if (down && !m_SlickDown)
        m_SlickOffset = GetTargetLateralOffset();
    m_SlickDown = down;
    m_SlickAhead = false;
    const auto own = FindOwnDriver();
    const auto* self = dynamic_cast<const car::RaycastDriver*>(own.get());
    if (!down || !self)
        return;
    const Vectormath::Aos::Vector3 towards = slick->GetWorldPosition() - self->GetCarPosition();
    m_SlickAhead = Vectormath::Aos::dot(GetCarForward(), towards) > -kTouching && Vectormath::Aos::length(towards) < kSlickReach;
}

void CopPilot::HeadFor(const car::RaycastDriver& target)
{
    const auto& position = target.GetTrackPositionComponent();
    if (!m_SteeringAssist || !position)
        return;
    int wanted = m_TrackDirection;
    if (target.GetSpeed() >= kStopped)
        wanted = position->GetDirection() == track::TrackCarDirection::Reverse ? 1 : 0;
    else if (CalculateSignedDistanceToTarget() > kTouching)
        wanted = 1 - m_TrackDirection;
    m_TurnRound = wanted != m_TrackDirection && GetForwardSpeed() > kTurnRoundSpeed;
    if (m_TurnRound)
        return;
    m_TrackDirection = wanted;
    m_SteeringAssist->m_Direction = wanted;
}

void CopPilot::ChooseMove(const car::RaycastDriver& target, float dt)
{
    m_MoveSeconds += dt;
    const float health = target.GetHealth() ? target.GetHealth()->GetHealth() : -1.0f;
    const bool hurt = m_TargetHealth >= 0.0f && health < m_TargetHealth;
    m_TargetHealth = health;
    const auto own = FindOwnDriver();
    const auto* self = dynamic_cast<const car::RaycastDriver*>(own.get());
    const float apart =
        self ? Vectormath::Aos::length(target.GetCarPosition() - self->GetCarPosition()) : m_Gap;
    const bool reach = !IsUntouchable(target) &&
                       ((m_Gap > -kTouching && m_Gap < kRamReach) || (target.GetSpeed() < kStopped && apart < kRamReach));
    switch (m_Move)
    {
    case Move::Chase:
        if (reach)
            m_Move = Move::Ram, m_MoveSeconds = 0.0f;
        break;
    case Move::Ram:
        // Each blow, and each touch that did no harm, is followed by a fresh run at the racer.
        // A racer still at speed is kept under pressure: letting it go would hand it the
        // road, as the two cars are as fast as each other.
        if ((hurt || (apart < kTouching && m_MoveSeconds > 0.5f)) && target.GetSpeed() < kSlowRacer)
            m_Move = Move::BackOff, m_MoveSeconds = 0.0f;
        else if (!reach)
            m_Move = Move::Chase, m_MoveSeconds = 0.0f;
        break;
    case Move::BackOff:
        if ((m_MoveSeconds > 0.5f && (m_Gap >= kRunUp || apart >= kRunUp)) || m_MoveSeconds > kBackOffMost)
            m_Move = reach ? Move::Ram : Move::Chase, m_MoveSeconds = 0.0f;
        break;
    }
}

bool CopPilot::ChooseCloseMove(const car::RaycastDriver& target, float dt)
{
    const auto own = FindOwnDriver();
    const auto* self = dynamic_cast<const car::RaycastDriver*>(own.get());
    if (!self)
        return m_Close = false;
    const Vectormath::Aos::Vector3 to = target.GetCarPosition() - self->GetCarPosition();
    const float apart = Vectormath::Aos::length(to);
    // Near along the road too: a racer on the far leg of a hairpin is no closer for the wheel.
    // A racer backing out (its speed negative) is not getting away either. Coming in fast, the
    // run along the road takes it there (its aim kept on the track): one blow at that speed,
    // rather than a swerve off the road after the racer.
    const float slack = m_Close ? 1.25f : 1.0f;
    const bool close = target.GetSpeed() < kCrawl * slack && apart < kCloseReach * slack &&
                       std::fabs(m_Gap) < kCloseReach * 1.5f * slack && !IsRoadblockBetween(target) &&
                       (m_Close || GetForwardSpeed() < kCloseEntry);
    if (!close)
    {
        if (m_Close)
            m_Move = Move::Chase, m_MoveSeconds = 0.0f;
        return m_Close = false;
    }
    const float facing = apart > 0.0f ? Vectormath::Aos::dot(GetCarForward(), to / apart) : 1.0f;
    const float health = target.GetHealth() ? target.GetHealth()->GetHealth() : -1.0f;
    const bool hurt = m_TargetHealth >= 0.0f && health < m_TargetHealth;
    m_TargetHealth = health;
    const float v = GetForwardSpeed();
    if (!m_Close)
    {
        m_Close = true;
        m_Move = facing > 0.5f && apart > kTouching + 1.0f ? Move::Ram : Move::BackOff;
        m_MoveSeconds = m_StalledSeconds = m_TouchingSeconds = 0.0f;
    }
    m_MoveSeconds += dt;
    // Driven one way and making no way that way: something (a rail, a bank, the racer) holds it.
    // Ramming, a push too slow to do damage is held; still rolling the other way, it is braking,
    // not held.
    const bool moving = m_Move == Move::Ram ? v > kRamMoving : v < -1.0f;
    const bool braking = m_Move == Move::Ram ? v < -1.0f : v > 1.0f;
    m_StalledSeconds = moving || braking ? 0.0f : m_StalledSeconds + dt;
    m_TouchingSeconds = apart < kTouching ? m_TouchingSeconds + dt : 0.0f;
    constexpr float kStalled = 0.6f; // seconds
    constexpr float kFacing = 0.9f;  // cosine: the racer straight ahead of the nose
    switch (m_Move)
    {
    case Move::Chase:
    case Move::Ram:
        // After the blow (or a push that did nothing), or when it cannot get at the racer from
        // here: back for another run. An overdriving racer is waited for at a run-up's length.
        if (hurt || m_TouchingSeconds > 0.3f || (m_MoveSeconds > 1.0f && m_StalledSeconds > kStalled) ||
            (IsUntouchable(target) && apart < kCloseRunUp))
            m_Move = Move::BackOff, m_MoveSeconds = m_StalledSeconds = 0.0f;
        break;
    case Move::BackOff:
        if (!IsUntouchable(target) && ((apart >= kCloseRunUp && facing > kFacing) || m_MoveSeconds > kBackOffMost * 1.5f ||
                                       (m_MoveSeconds > 0.5f && m_StalledSeconds > kStalled)))
            m_Move = Move::Ram, m_MoveSeconds = m_StalledSeconds = 0.0f;
        break;
    }
    return true;
}

void CopPilot::DriveAtCloseQuarters(const car::RaycastDriver& target, float dt)
{
    DriveTowards(target.GetCarPosition(), m_Move == Move::Ram, dt);
}

void CopPilot::DriveTowards(const Vectormath::Aos::Vector3& point, bool forward, float dt)
{
    using Input = car::VehicleInputStateComponent;
    if (!m_Inputs || !m_Car || !IsActive() || m_Stop || !m_SteeringAssist)
        return;
    const float v = GetForwardSpeed();
    // Still rolling the other way: the brakes first.
    const bool against = forward ? v < -1.0f : v > 1.0f;
    // The wheel over by the angle between the nose and the point, as far as the controller turns
    // it at this speed (full lock at a crawl); backing, the other way, so that the nose comes
    // round to the point either way.
    constexpr float kQuarterPi = 0.78539816f;
    const float limit = (m_Car->GetMaxTyreForceSteeringAngle() - kQuarterPi) * std::min(std::fabs(v), 100.0f) / 100.0f + kQuarterPi;
    const Vectormath::Aos::Vector3 f = GetCarForward();
    const Vectormath::Aos::Vector3 to = point - m_Car->GetOwner()->GetTransformComponent()->GetWorldTransform().getTranslation();
    const float angle = std::atan2(f.getZ() * to.getX() - f.getX() * to.getZ(), f.getX() * to.getX() + f.getZ() * to.getZ());
    const bool backing = against ? v < 0.0f : !forward;
    const float steer = std::clamp(backing ? -angle : angle, -limit, limit);
    m_Inputs->SetInput(Input::SteeringAngle, steer * 180.0f / 3.14159265f);
    m_Inputs->SetInput(Input::Throttle, forward && !against ? 1.0f : 0.0f);
    m_Inputs->SetInput(Input::Reverse, !forward && !against ? 1.0f : 0.0f);
    m_Inputs->SetInput(Input::Brake, against ? 1.0f : 0.0f);
    m_Inputs->SetInput(Input::Handbrake, 0.0f);
    m_Inputs->SetInput(Input::YawFactor, forward && !against && v > 1.0f ? YawTorqueFactor(v) : 0.0f);
}

bool CopPilot::TurnOut(float dt)
{
    constexpr float kBlocked = 1.0f;    // seconds pushing without way on
    constexpr float kTurnOutMost = 3.0f; // seconds
    constexpr float kAim = 15.0f;       // metres along the road: where the nose comes round to
    constexpr float kRoom = 3.0f;       // metres backed out
    if (!m_Inputs || !m_Car || !IsActive() || m_Stop || m_Close || !IsTrackPositionValid() || !m_SteeringAssist)
    {
        m_TurnOutSeconds = -1.0f;
        m_BlockedSeconds = 0.0f;
        m_PullingOut = m_BarrierTurnOut = m_OnBarrier = false;
        return false;
    }
    const float v = GetForwardSpeed();
    const float sign = PathSign();
    // Off a roadblock's barrier, the aim is the gap beside it (the line the racer was hunted on).
    const bool onBarrier = m_OnBarrier;
    m_OnBarrier = false;
    const float across = onBarrier || m_BarrierTurnOut ? TargetOffset() : 0.0f;
    const Vectormath::Aos::Vector3 aim =
        m_TrackPosition->GetPath()->GetSplinePointInfo({m_TrackPosition->GetLocalPathDistance() + sign * kAim, across}).position;
    const Vectormath::Aos::Vector3 to = aim - m_Car->GetOwner()->GetTransformComponent()->GetWorldTransform().getTranslation();
    const float facing = Vectormath::Aos::lengthSqr(to) > 0.0f ? Vectormath::Aos::dot(GetCarForward(), Vectormath::Aos::normalize(to)) : 1.0f;
    if (m_TurnOutSeconds < 0.0f)
    {
        // Pushing without way on, or at a crawl with the nose away from the road ahead (the
        // wheel at speed turns too little to bring it round there).
        const bool pushing = m_Inputs->GetInput(car::VehicleInputStateComponent::Throttle) > 0.5f &&
                             (std::fabs(v) < 1.0f || (std::fabs(v) < 5.0f && facing < 0.0f));
        m_BlockedSeconds = pushing ? m_BlockedSeconds + dt : 0.0f;
        if (m_BlockedSeconds < kBlocked && !onBarrier)
            return false;
        m_BarrierTurnOut = onBarrier;
        m_TurnOutSeconds = m_BlockedSeconds = m_TurnedOut = 0.0f;
        // Its own backing out, not the controller's second straight back.
        m_Reversing = false;
        m_StuckTimer = 0.0f;
        m_Reverse = Pedal();
    }
    m_TurnOutSeconds += dt;
    m_TurnedOut += std::fabs(v) * dt;
    if (m_PullingOut)
    {
        // Forward at full lock toward the road ahead.
        if (m_TurnOutSeconds > 1.5f || (m_TurnOutSeconds > 0.6f && (v < 0.5f || (facing > 0.85f && m_TurnedOut > kRoom))))
        {
            m_TurnOutSeconds = -1.0f;
            m_PullingOut = m_BarrierTurnOut = false;
            return false;
        }
        DriveTowards(aim, true, dt);
        return true;
    }
    if (m_TurnOutSeconds > 0.8f && m_TurnedOut < 0.7f)
    {
        // Backing gets it nowhere: blocked behind as well, the way out is forward with the wheel over.
        m_PullingOut = true;
        m_TurnOutSeconds = m_TurnedOut = 0.0f;
        DriveTowards(aim, true, dt);
        return true;
    }
    // Out when the nose is round and there is room to drive on, or when backing gets it no further.
    if (m_TurnOutSeconds > kTurnOutMost || (m_TurnOutSeconds > 0.8f && ((facing > 0.85f && m_TurnedOut > kRoom) || v > -0.3f)))
    {
        m_TurnOutSeconds = -1.0f;
        if (m_BarrierTurnOut)
        {
            // Backed off the barrier with the nose round to the gap: forward for it at full lock.
            m_PullingOut = true;
            m_TurnOutSeconds = m_TurnedOut = 0.0f;
            DriveTowards(aim, true, dt);
            return true;
        }
        m_BarrierTurnOut = false;
        return false;
    }
    DriveTowards(aim, false, dt);
    return true;
}

void CopPilot::UsePowerUps(const car::RaycastDriver& target)
{
    const auto& powerUps = GetPowerUpManager();
    const auto own = FindOwnDriver();
    const auto* self = dynamic_cast<const car::RaycastDriver*>(own.get());
    if (!powerUps || !self)
        return;
    const Vectormath::Aos::Vector3 towards = target.GetCarPosition() - self->GetCarPosition();
    const float cosine = Vectormath::Aos::lengthSqr(towards) > 0.0f
                             ? Vectormath::Aos::dot(GetCarForward(), Vectormath::Aos::normalize(towards))
                             : 0.0f;
    const auto ready = [&](PowerUpID id) { return powerUps->CanPowerUpBeActivated(id) && !powerUps->IsPowerUpActive(id); };
    // The EMP slows the racer to a crawl for a few seconds: the time to ram it hard.
    if (m_Gap > kTouching && m_Gap < kEMPReach && cosine > kEMPCone && ready(PowerUpID::EMP))
        powerUps->ActivatePowerUp(PowerUpID::EMP);
    // Nitro is kept for the last run at the racer, for the speed of the blow.
    // and to get back up to speed behind a racer that got away.
    const bool runIn = m_Move == Move::Ram && m_Gap < kNitroReach && GetForwardSpeed() > kNitroSpeed && cosine > kEMPCone;
    const bool catchUp = m_Move != Move::BackOff && m_Gap < kEMPReach * 2.0f && GetForwardSpeed() < kCatchUpSpeed &&
                         GetForwardSpeed() > kStopped && cosine > 0.5f;
    // Well behind with a straight ahead long enough for the boost: it closes up.
    const bool far = m_Move == Move::Chase && m_Gap > kNitroBehind && m_Gap < 1e3f && RoomToBoost(12.0f, 4.0f);
    if ((runIn || catchUp || far) && m_Gap > kTouching && IsGoingSameDirectionAsDriver(target) && ready(PowerUpID::Nitro))
        powerUps->ActivatePowerUp(PowerUpID::Nitro);
    const bool together = IsGoingSameDirectionAsDriver(target) && target.GetSpeed() > kStopped;
    // Past the racer with it coming on behind: spikes across its way, dropped at once.
    if (together && m_Gap < -kTouching && m_Gap > -kStripReach && ready(PowerUpID::SpikeStrip))
        powerUps->ActivatePowerUp(PowerUpID::SpikeStrip);
    if (powerUps->IsPowerUpActive(PowerUpID::SpikeStrip) && !powerUps->HasPowerUpBeenDeployed(PowerUpID::SpikeStrip) &&
        m_Gap < -kTouching)
        powerUps->DropSpikeStrip();
    // A racer getting away is stopped by a roadblock ahead of it.
    if (together && m_Gap > kRoadblockFrom && m_Gap < kEMPReach * 3.0f && ready(PowerUpID::Roadblock))
        powerUps->ActivatePowerUp(PowerUpID::Roadblock);
}

bool CopPilot::RoomToBoost(float gain, float seconds) const
{
    if (!IsTrackPositionValid() || !m_SteeringAssist || !m_Car)
        return false;
    const float v = std::max(GetForwardSpeed(), 0.0f) + gain;
    return PaceAhead(v * seconds + v * v / (2.0f * kBraking)) >= v;
}

float CopPilot::PathSign() const
{
    return m_SteeringAssist->m_Direction == car::SteeringAssistController::AlongPath ? 1.0f : -1.0f;
}

float CopPilot::PaceAhead(float reach) const
{
    // On oil the tyres hold a share of their grip until it comes back: the bends ahead are
    // taken slower.
    const float grip = (IsAloneRacerHunted() ? kBendGripAlone : kBendGrip) * std::clamp(m_Car->m_LateralGripScale, 0.25f, 1.0f);
    return RacePilot::PaceAhead(*m_TrackPosition->GetPath(), m_TrackPosition->GetLocalPathDistance(), PathSign(), reach,
                                1e6f, grip);
}

void CopPilot::OnUpdateRubberBanding(const zo::Timestep& step)
{
    const std::shared_ptr<car::RaycastDriver>& target = GetTarget();
    const float top = m_Car && m_Car->GetEngine() ? std::max(m_Car->GetEngine()->GetScaledMaxSpeed(), 0.0f) : 0.0f;
    if (m_Close)
    {
        // The pedals at close quarters are its own (DriveAtCloseQuarters): no stuck reversing,
        // no braking assist of the road's.
        m_StuckRecoveryEnabled = false;
        m_Reversing = false;
        m_StuckTimer = 0.0f;
        m_Reverse = Pedal();
        SetAccelerationPosition(0.0f);
        SetBrakePosition(0.0f);
        m_BrakeAssist->m_SpeedLimit = top;
        return;
    }
    m_StuckRecoveryEnabled = true;
    // Nose against a roadblock's barrier: out backwards at once with the wheel turned towards the
    // gap beside it, then through the gap (TurnOut), rather than pushing at the barrier, or
    // backing straight and driving into it again, until it counts as stuck.
    if (m_TurnOutSeconds < 0.0f && GetForwardSpeed() < kStopped * 2.0f && IsNoseOnBarrier())
        m_OnBarrier = true;
    if (target && m_Move == Move::BackOff)
    {
        SetCorneringSpeedScale(1.0f);
        const auto own = FindOwnDriver();
        const auto* self = dynamic_cast<const car::RaycastDriver*>(own.get());
        const float apart =
            self ? Vectormath::Aos::length(target->GetCarPosition() - self->GetCarPosition()) : m_Gap;
        // Pinned against the racer: out backwards, then round again.
        if (!m_Reversing && std::fabs(GetForwardSpeed()) < kStopped && apart < kTouching + 1.0f)
        {
            m_Reversing = true;
            m_StuckTimer = kReverseSeconds;
            m_Reverse.target = 1.0f;
            m_Reverse.rate = 128.0f;
        }
        const bool closing = GetForwardSpeed() > target->GetSpeed();
        SetAccelerationPosition(0.0f);
        SetBrakePosition(!m_Reversing && closing && m_Gap < kRunUp ? 1.0f : 0.0f);
        m_BrakeAssist->m_SpeedLimit = top;
        return;
    }
    if (target && m_Gap < -kTouching)
    {
        // The racer has fallen behind: the police car's own pace lets it come up again,
        // rather than running away from it flat out.
        const bool reversing = m_Reversing;
        const float stuck = m_StuckTimer;
        InterceptorCopAIController::OnUpdateRubberBanding(step);
        m_Reversing = reversing;
        m_StuckTimer = stuck;
        m_StuckRecoveryEnabled = true;
        return;
    }
    // After the racer, or on round the track: flat out, the brake assist taking the bends;
    // an overdriving racer is let go a little way.
    SetCorneringSpeedScale(1.0f);
    SetAccelerationPosition(target && IsUntouchable(*target) && m_Gap > -kTouching && m_Gap < kRunUp * 2.0f ? 0.0f : 1.0f);
    SetBrakePosition(0.0f);
    m_BrakeAssist->m_SpeedLimit = top;
}

bool CopPilot::IsNoseOnBarrier() const
{
    // A raised roadblock's barriers reach this far either side of its middle.
    constexpr float kBlockHalfWidth = 4.5f; // metres
    constexpr float kNose = 5.0f;           // metres from the car's middle: its nose and a little
    if (!m_Car)
        return false;
    const Vectormath::Aos::Matrix4& world = m_Car->GetOwner()->GetTransformComponent()->GetWorldTransform();
    const Vectormath::Aos::Vector3 forward = -world.getCol2().getXYZ();
    const Vectormath::Aos::Vector3 right = world.getCol0().getXYZ();
    const track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
    for (uint32_t i = 0; i < objects.GetPowerUpCount(PowerUpID::Roadblock); ++i)
    {
        const powerups::RoadblockPowerUp* block = objects.GetRoadBlock(i);
        if (!block || !block->IsPlaced())
            continue;
        const Vectormath::Aos::Vector3 to = block->GetWorldPosition() - world.getTranslation();
        const float ahead = Vectormath::Aos::dot(to, forward);
        if (ahead > 0.0f && ahead < kNose && std::fabs(Vectormath::Aos::dot(to, right)) < kBlockHalfWidth + 1.0f)
            return true;
    }
    return false;
}

bool CopPilot::IsRoadblockBetween(const car::RaycastDriver& target) const
{
    const auto& theirs = target.GetTrackPositionComponent();
    if (!IsTrackPositionValid() || !theirs)
        return false;
    const track::PathComponent* main = m_TrackPosition->GetPath()->GetMainPath();
    if (!main)
        return false;
    const float own = m_TrackPosition->GetMainPathDistance();
    const float to = main->GetSignedDistance(own, theirs->GetMainPathDistance());
    const track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
    for (uint32_t i = 0; i < objects.GetPowerUpCount(PowerUpID::Roadblock); ++i)
    {
        const powerups::RoadblockPowerUp* block = objects.GetRoadBlock(i);
        if (!block || !block->IsPlaced())
            continue;
        const float at = main->GetSignedDistance(own, block->m_TrackDistance);
        if ((at > 0.0f) == (to > 0.0f) && std::fabs(at) < std::fabs(to))
            return true;
    }
    return false;
}

bool CopPilot::AimAtTarget()
{
    const std::shared_ptr<car::RaycastDriver>& target = GetTarget();
    if (!target || m_Move != Move::Ram || m_Gap <= -kTouching)
        return false;
    // A racer on the far side of a raised roadblock is not rammed through the barrier: the
    // police car goes round the barrier first (the roadblock's gaps) and comes at it from there.
    if (IsRoadblockBetween(*target))
        return false;
    // Closing fast on a slow racer the turn-in starts early: the wheel needs time to move
    // the car across the road.
    const float closing = GetForwardSpeed() - target->GetSpeed();
    if (m_Gap >= std::max(kAimReach, closing * kAimSeconds))
        return false;
    // The wheel on the racer's line, as far as the track goes: a racer spun out against the
    // barrier is rammed there, one off the track is rammed from the track.
    float aim = GetTargetLateralOffset();
    if (m_TrackPosition)
    {
        const track::TrackSplinePointInfo& at = m_TrackPosition->GetSplinePoint();
        if (at.minimumTrackWidth + kRoadMargin < at.maximumTrackWidth - kRoadMargin)
            aim = std::clamp(aim, at.minimumTrackWidth + kRoadMargin, at.maximumTrackWidth - kRoadMargin);
    }
    TargetOffset() = aim;
    return true;
}

void CopPilot::OnUpdateEventLogicPostTraffic(const zo::Timestep& step)
{
    // The pursuit's own move would take it past the racer on one side: while ramming, the aim
    // stays on the racer.
    if (m_Close || m_SlickAhead || m_Move == Move::BackOff || AimAtTarget())
        return;
    // The pursuit's move, round a roadblock standing on the road.
    InterceptorCopAIController::OnUpdateEventLogicPostTraffic(step);
}

void CopPilot::OnUpdateEventLogicPreTraffic(const zo::Timestep& step)
{
    if (m_Close)
        return; // the wheel goes straight for the racer
    if (m_SlickAhead)
    {
        // Round the slick, on the side towards the middle of the road.
        TargetOffset() = m_SlickOffset + (m_SlickOffset > 0.0f ? -kSlickClear : kSlickClear);
        return;
    }
    if (AimAtTarget())
        return;
    if (m_Move == Move::BackOff)
        return; // the line it is on
    InterceptorCopAIController::OnUpdateEventLogicPreTraffic(step);
}

} // namespace velmor
