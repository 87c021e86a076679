/*
 * Runs the life cycle that all police actions share and holds the logic of the six behaviours
 * built on it. OnUpdate advances a phase or result from the elapsed time and the signed distance
 * to the target, and the lateral offset calls read those same fields, so steering follows the
 * phase of the last update. A false from a lateral call means the action has no steering wish at
 * that moment. Distances compare as positive with the police car ahead, while rubber-banding
 * offsets use the opposite sign. An action must be added to a manager before it is started or
 * asked anything, because the controller is reached through that back pointer.
 */
#include "velmor/car/ai/CopAIAction.h"

#include "general/math/PerlinNoise.h"
#include "velmor/car/Driver.h"
#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/ai/AITuning.h"
#include "velmor/car/ai/CopAIActionManager.h"
#include "velmor/car/ai/InterceptorCopAIController.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "zo/Timer.h"

#include <cmath>

namespace velmor {
namespace car {

namespace {

using powerups::PowerUpID;


// Exactly 0 gives 0, so a caller multiplying by it gets no sideways shift when two offsets are
// equal.
float Sign(float x)
{
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

// The slot of the police car's power-up: whether it may start now and is not already running.
bool Ready(const InterceptorCopAIController& cop, PowerUpID id)
{
    const auto& manager = cop.GetPowerUpManager();
    return manager && manager->CanPowerUpBeActivated(id) && !manager->IsPowerUpActive(id);
}

// False covers both a missing power-up manager and a refused activation; the callers end their
// action on either.
bool Activate(const InterceptorCopAIController& cop, PowerUpID id)
{
    const auto& manager = cop.GetPowerUpManager();
    return manager && manager->ActivatePowerUp(id);
}

} // namespace

void CopAIAction::Start()
{
    // The hook runs before the clock is cleared, so it must not rely on m_ElapsedTime: after a
    // cancelled run that still holds the old time.
    OnStart();
    m_State = Running;
    m_ElapsedTime = 0.0f;
}

void CopAIAction::Update(const zo::Timestep& step)
{
    const float dt = StepSeconds(step);
    // Time is added first, so OnUpdate already sees the current step in m_ElapsedTime.
    m_ElapsedTime += dt;
    if (OnUpdate(dt))
        m_State = Finished;
}

void CopAIAction::Cancel()
{
    OnCancelled();
    m_State = Idle;
}

void CopAIAction::AcknowledgeFinished()
{
    OnFinished();
    m_State = Idle;
    m_ElapsedTime = 0.0f;
}

InterceptorCopAIController& CopAIAction::Controller() const
{
    return m_Manager->GetController();
}

float CopAIAction::Distance() const
{
    return Controller().GetSignedDistanceToTarget();
}

// Pursue.

void PursueCopAIAction::OnStart()
{
    m_CurrentLead = m_BaseLead;
}

bool PursueCopAIAction::OnUpdate(float dt)
{
    if (m_ElapsedTime > 10.0f)
        return true;
    // The phase is not reset on start, so a later run continues along the noise instead of
    // repeating the same wobble.
    m_NoisePhase += dt;
    // A noise value of 0.5 gives 8.5 + 0.5 * 2 = 9.5 m. Steering and rubber banding both read this
    // lead, so they aim for the same spot.
    m_CurrentLead = m_BaseLead + general::math::PerlinNoise::Noise1(m_NoisePhase) * m_NoiseAmplitude;
    return false;
}

bool PursueCopAIAction::OnCalculateLateralOffsetPreTraffic(float& out)
{
    return Controller().CalculatePassingLateralOffset(out, m_CurrentLead);
}

// Bash.

void BashCopAIAction::OnStart()
{
    m_Phase = 0;
    m_SwerveStartTime = 0.0f;
}

bool BashCopAIAction::OnUpdate(float)
{
    // This limit holds in every phase, so a bash that never finds its moment still ends.
    if (m_ElapsedTime > 30.0f)
        return true;
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    const float s = Distance();
    switch (m_Phase)
    {
    case 0:
        // Entering below 10 m but leaving only above 15 m stops the phase from flickering: at 12 m
        // the car keeps whichever of the two phases it has.
        if (std::fabs(s) < 10.0f)
            m_Phase = 1;
        break;
    case 1:
        // The swerve needs the car behind the target, within the tuned band, at least 3 s after
        // the start of the action (not of this phase). The lateral gap must be below 5.5 m; the
        // alongside line is 4 m from the target, which leaves 1.5 m of tolerance.
        if (std::fabs(s) > 15.0f)
            m_Phase = 0;
        else if (-t.AICopActionsBashMaxSwerveDistance < s && s < -t.AICopActionsBashMinSwerveDistance &&
                 m_ElapsedTime >= 3.0f &&
                 std::fabs(Controller().GetTargetLateralOffset() - Controller().GetOwnLateralOffset()) < 5.5f)
        {
            m_SwerveStartTime = m_ElapsedTime;
            m_Phase = 2;
        }
        break;
    default: return m_ElapsedTime - m_SwerveStartTime > 1.5f;
    }
    return false;
}

bool BashCopAIAction::OnCalculateLateralOffsetPreTraffic(float& out)
{
    const float t = Controller().GetTargetLateralOffset();
    // k points from the police car to the target. With the target at 2 and the car at -3, k is 1:
    // alongside aims for 2 - 4 = -2, on the car's own side, and the swerve for 2 + 6 = 8, beyond
    // the target.
    const float k = Sign(t - Controller().GetOwnLateralOffset());
    if (m_Phase == 1)
        out = t - 4.0f * k;
    else if (m_Phase == 2)
        out = t + 6.0f * k;
    else
        return false;
    return true;
}

float BashCopAIAction::OnCalculateRubberBandingOffset()
{
    return debug::Tweaks::GetInstance()->AICopActionsBashRubberBandingOffset;
}

// Spike strip.

void SpikeStripCopAIAction::OnSetDifficulty(float d)
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    // Stored as a positive length; the rubber-banding offset negates it to ask for a place ahead.
    m_Lead = BlendByDifficulty(t.AICopActionsSpikeStripEasyRubberBandingOffset, t.AICopActionsSpikeStripHardRubberBandingOffset, d);
}

bool SpikeStripCopAIAction::OnCanStart()
{
    InterceptorCopAIController& cop = Controller();
    // The target is tested before it is dereferenced for the direction check, so that order must
    // stay.
    return Distance() >= -50.0f && Ready(cop, PowerUpID::SpikeStrip) && cop.GetTarget() &&
           cop.IsGoingSameDirectionAsDriver(*cop.GetTarget());
}

void SpikeStripCopAIAction::OnStart()
{
    m_Phase = 0;
    m_LineUpStartTime = 0.0f;
}

bool SpikeStripCopAIAction::OnUpdate(float)
{
    InterceptorCopAIController& cop = Controller();
    switch (m_Phase)
    {
    case 0:
        // Three quarters of the lead is enough: with a lead of 20 m, lining up begins once the car
        // is more than 15 m ahead.
        if (Distance() > 0.75f * m_Lead)
        {
            m_LineUpStartTime = m_ElapsedTime;
            m_Phase = 1;
        }
        return false;
    case 1:
        // The five seconds count from the start of lining up, however long the overtaking took.
        if (m_ElapsedTime - m_LineUpStartTime < 5.0f)
            return false;
        if (!Activate(cop, PowerUpID::SpikeStrip))
            return true;
        m_Phase = 2;
        return false;
    default:
        return cop.GetPowerUpManager() && cop.GetPowerUpManager()->HasPowerUpBeenDeployed(PowerUpID::SpikeStrip);
    }
}

bool SpikeStripCopAIAction::OnCalculateLateralOffsetPreTraffic(float& out)
{
    InterceptorCopAIController& cop = Controller();
    if (m_Phase == 0)
        return cop.CalculatePassingLateralOffset(out, m_Lead);
    if (m_Phase == 1)
    {
        // Aims halfway between the two offsets: 1 and 5 give 3.
        const float x = cop.TargetOffset();
        out = x + (cop.GetTargetLateralOffset() - x) * 0.5f;
        return true;
    }
    return false;
}

// Roadblock.

void RoadblockCopAIAction::OnSetDifficulty(float d)
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    m_DistanceBehind =
        BlendByDifficulty(t.AICopActionsRoadblockEasyRubberBandingOffset, t.AICopActionsRoadblockHardRubberBandingOffset, d);
}

bool RoadblockCopAIAction::OnCanStart()
{
    return Ready(Controller(), PowerUpID::Roadblock);
}

bool RoadblockCopAIAction::OnUpdate(float)
{
    InterceptorCopAIController& cop = Controller();
    // Once fired, the action lasts as long as the power-up stays active. This is first tested on
    // the step after firing.
    if (m_Fired)
        return !(cop.GetPowerUpManager() && cop.GetPowerUpManager()->IsPowerUpActive(PowerUpID::Roadblock));
    // The negated distance is metres behind the target, so a wanted 40 m fires beyond 30 m.
    if (-Distance() > 0.75f * m_DistanceBehind)
    {
        if (!Activate(cop, PowerUpID::Roadblock))
            return true;
        m_Fired = true;
    }
    return false;
}

bool RoadblockCopAIAction::OnCalculateLateralOffsetPreTraffic(float& out)
{
    return !m_Fired && Controller().CalculatePassingLateralOffset(out, -m_DistanceBehind);
}

// EMP.

EMPCopAIAction::~EMPCopAIAction()
{
    // The driver holds this object as a listener, so it has to be removed before the object goes.
    StopListening();
}

void EMPCopAIAction::StopListening()
{
    // The weak pointer lets the driver go first; then there is nothing to unregister from. Calling
    // this again is harmless because the pointer is reset.
    if (const std::shared_ptr<Driver> driver = m_ListenedTo.lock())
        driver->RemoveEventListener(this);
    m_ListenedTo.reset();
}

void EMPCopAIAction::OnSetDifficulty(float d)
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    m_DistanceBehind = BlendByDifficulty(t.AICopActionsEMPEasyRubberBandingOffset, t.AICopActionsEMPHardRubberBandingOffset, d);
}

bool EMPCopAIAction::OnCanStart()
{
    return Ready(Controller(), PowerUpID::EMP);
}

void EMPCopAIAction::OnStart()
{
    m_Result = 0;
    // Drops any earlier registration, so a restart cannot leave this action listening to two
    // drivers.
    StopListening();
    if (const std::shared_ptr<Driver> driver = Controller().FindOwnDriver())
    {
        driver->AddEventListener(this);
        m_ListenedTo = driver;
    }
}

bool EMPCopAIAction::OnUpdate(float)
{
    if (m_Result == 2)
        return true;
    if (m_Result == 0 && -Distance() > 0.75f * m_DistanceBehind)
    {
        if (!Activate(Controller(), PowerUpID::EMP))
            return true;
        m_Result = 1;
    }
    return false;
}

bool EMPCopAIAction::OnEvent(const zo::Event& event)
{
    // Any id other than EMP would serve as this default: events of other types then fall through
    // without touching the result.
    PowerUpID id = PowerUpID::Overdrive;
    if (const auto* success = dynamic_cast<const powerups::PowerupSuccessEvent*>(&event))
        id = success->powerUpId;
    else if (const auto* failure = dynamic_cast<const powerups::PowerupFailureEvent*>(&event))
        id = failure->powerUpId;
    // Success and failure both resolve the action, which finishes on its next update.
    if (id == PowerUpID::EMP)
        m_Result = 2;
    return false; // others may hear the result too
}

bool EMPCopAIAction::OnCalculateLateralOffsetPreTraffic(float& out)
{
    return m_Result == 0 && Controller().CalculatePassingLateralOffset(out, -m_DistanceBehind);
}

// Block.

void BlockCopAIAction::OnSetDifficulty(float d)
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    m_Lead = BlendByDifficulty(t.AICopActionsBlockEasyRubberBandingOffset, t.AICopActionsBlockHardRubberBandingOffset, d);
    // The running time is compared with this length on each update, so a difficulty change also
    // shortens or extends a block already under way.
    m_Length = BlendByDifficulty(t.AICopActionsBlockEasyLength, t.AICopActionsBlockHardLength, d);
}

bool BlockCopAIAction::OnCalculateLateralOffsetPreTraffic(float& out)
{
    InterceptorCopAIController& cop = Controller();
    if (Distance() > -0.95f * m_Lead)
    {
        const float x = cop.TargetOffset();
        out = x + (cop.GetTargetLateralOffset() - x) * 0.5f;
        return true;
    }
    return cop.CalculatePassingLateralOffset(out, m_Lead);
}

} // namespace car
} // namespace velmor
