/*
 * Steers and paces a police car from whichever action its CopAIActionManager is running. Each step
 * OnUpdate measures the signed distance to the target, advances the actions, then hands over to
 * AICarController. The rubber banding override turns that distance plus the action's offset into
 * throttle and brake, and the two event logic overrides turn the action's lateral offset into the
 * steering goal. Difficulty decides how likely each action is to be picked.
 */
#include "velmor/car/ai/InterceptorCopAIController.h"

#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/ai/AITuning.h"
#include "velmor/car/ai/BrakeAssistController.h"
#include "velmor/car/ai/CopAIAction.h"
#include "velmor/car/ai/SteeringAssistController.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace car {

namespace {

// Reads the boost from the engine on the driver's vehicle, so it covers nitro and overdrive alike.
// No vehicle or no engine counts as not boosting.
bool IsBoosting(const Driver& driver)
{
    if (!driver.GetVehicleActor())
        return false;
    zo::componentsold::component_ptr<EngineComponent> engine(
        driver.GetVehicleActor()->GetComponent(EngineComponent::Type()));
    return engine && (engine->IsNitroActive() || engine->IsOverdriveActive());
}

} // namespace

InterceptorCopAIController::InterceptorCopAIController(const std::shared_ptr<traffic::TrafficManager>& trafficManager,
                                                       int trackDirection)
    : AICarController(trafficManager, trackDirection, false), m_ActionManager(this)
{
    m_IgnoreRacers = true;
    // These weights of 1 hold until SetActionWeights replaces them. Weights are ignored for ids
    // not yet added, so a new action needs a line here and another there, or it keeps its weight
    // of 1 at every difficulty.
    m_ActionManager.AddAction(Pursue, std::make_shared<PursueCopAIAction>(), 1.0f);
    m_ActionManager.AddAction(Bash, std::make_shared<BashCopAIAction>(), 1.0f);
    m_ActionManager.AddAction(SpikeStrip, std::make_shared<SpikeStripCopAIAction>(), 1.0f);
    m_ActionManager.AddAction(Roadblock, std::make_shared<RoadblockCopAIAction>(), 1.0f);
    m_ActionManager.AddAction(EMP, std::make_shared<EMPCopAIAction>(), 1.0f);
    m_ActionManager.AddAction(Block, std::make_shared<BlockCopAIAction>(), 1.0f);
}

InterceptorCopAIController::~InterceptorCopAIController() = default;

void InterceptorCopAIController::SetDifficulty(float d)
{
    AICarController::SetDifficulty(d);
    SetActionWeights(d);
    m_ActionManager.SetDifficulty(d);
}

void InterceptorCopAIController::SetActionWeights(float d)
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    m_ActionManager.SetActionWeight(Pursue, BlendByDifficulty(t.AICopActionsWeightsPursueEasy, t.AICopActionsWeightsPursueHard, d));
    m_ActionManager.SetActionWeight(Bash, BlendByDifficulty(t.AICopActionsWeightsBashEasy, t.AICopActionsWeightsBashHard, d));
    m_ActionManager.SetActionWeight(
        SpikeStrip, BlendByDifficulty(t.AICopActionsWeightsSpikeStripEasy, t.AICopActionsWeightsSpikeStripHard, d));
    m_ActionManager.SetActionWeight(Roadblock,
                                    BlendByDifficulty(t.AICopActionsWeightsRoadblockEasy, t.AICopActionsWeightsRoadblockHard, d));
    m_ActionManager.SetActionWeight(EMP, BlendByDifficulty(t.AICopActionsWeightsEMPEasy, t.AICopActionsWeightsEMPHard, d));
    m_ActionManager.SetActionWeight(Block, BlendByDifficulty(t.AICopActionsWeightsBlockEasy, t.AICopActionsWeightsBlockHard, d));
}

// Direction 1 runs against the path, so the sign is turned to make ahead positive both ways. With
// the police car at 400 and the target at 430, direction 1 gives +30 (ahead) and the other
// direction -30 (behind). Without a target or a position the result is 0, which reads as level
// with the target.
float InterceptorCopAIController::CalculateSignedDistanceToTarget()
{
    const std::shared_ptr<Driver> target = GetRubberBandingTarget();
    if (!target || !target->GetTrackPositionComponent() || !m_TrackPosition || !m_TrackPosition->GetPath())
        return 0.0f;
    const float g = m_TrackPosition->GetPath()->GetMainPath()->GetSignedDistance(
        m_TrackPosition->GetMainPathDistance(), target->GetTrackPositionComponent()->GetMainPathDistance());
    return m_SteeringAssist && m_SteeringAssist->m_Direction == 1 ? g : -g;
}

float InterceptorCopAIController::GetTargetLateralOffset() const
{
    return m_Target && m_Target->GetTrackPositionComponent() ? m_Target->GetTrackPositionComponent()->GetSplineOffset()
                                                             : 0.0f;
}

float InterceptorCopAIController::GetOwnLateralOffset() const
{
    return m_TrackPosition ? m_TrackPosition->GetSplineOffset() : 0.0f;
}

// A reference into the steering assist: writing through it changes the steering goal at once.
// m_SteeringAssist must exist, as it is not checked here.
float& InterceptorCopAIController::TargetOffset()
{
    return m_SteeringAssist->m_TargetLateralOffset;
}

bool InterceptorCopAIController::CalculatePassingLateralOffset(float& out, float side) const
{
    if (!m_TrackPosition)
        return false;
    const track::TrackSplinePointInfo& at = m_TrackPosition->GetSplinePoint();
    return PassingLateralOffset(m_SignedDistanceToTarget, side, GetTargetLateralOffset(), GetOwnLateralOffset(),
                                at.minimumTrackWidth, at.maximumTrackWidth, out);
}

bool InterceptorCopAIController::PassingLateralOffset(float s, float side, float t, float c, float trackLeft,
                                                      float trackRight, float& out)
{
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    const auto sign = [](float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); };
    // Only the sign of side counts. With side = 1, a police car further ahead than the passed
    // distance has finished its move, while one as far behind goes on to the next test.
    if (std::fabs(s) > tweaks.AICopPassingPassedTargetDistance && sign(side) == sign(s))
        return false; // already past on the wanted side
    if (std::fabs(s) > tweaks.AICopPassingMinDistance)
        return false;
    const float lane = tweaks.AICopPassingLateralOffset;
    // More than a lane apart sideways, the police car can already go by without a new offset.
    if (std::fabs(t - c) > lane)
        return false;
    // Beside the target on the police car's side, unless that lies beyond the track.
    const float k = sign(t - c);
    // With a lane of 3 and a track from -8 to 8, t = 2 and c = 1 give k = 1 and nearLane = -1,
    // which is on the track and is taken. With t = -6 and c = -7, nearLane = -9 lies beyond the
    // left limit, so farLane = -3 on the target's other side is used.
    const float nearLane = t - k * lane;
    const float farLane = t + k * lane;
    const float limit = k < 0.0f ? trackRight : trackLeft;
    out = std::fabs(nearLane) > std::fabs(limit) ? farLane : nearLane;
    return true;
}

void InterceptorCopAIController::OnUpdate(const zo::Timestep& step)
{
    // Measured once and kept, so that the passing test and the rubber banding later in the step
    // share one value. Moved further down, it would leave the action manager with the last step's
    // distance.
    m_SignedDistanceToTarget = CalculateSignedDistanceToTarget();
    m_ActionManager.Update(step);
    AICarController::OnUpdate(step);
}

void InterceptorCopAIController::OnSetVehicle()
{
    AICarController::OnSetVehicle();
    // The first action is fixed, whatever its weight; weighted picks come in when the manager
    // moves on from it.
    m_ActionManager.StartAction(Pursue);
}

void InterceptorCopAIController::OnUpdateRubberBanding(const zo::Timestep&)
{
    SetCorneringSpeedScale(1.0f);
    const std::shared_ptr<Driver> target = GetRubberBandingTarget();
    if (!target)
        return;
    // From here on, ahead means ahead of the place the action wants, not of the target: 10 m
    // behind the target with an offset of 25 gives d = 15, which passes the test for 10 below.
    const float d = m_SignedDistanceToTarget + m_ActionManager.CalculateRubberBandingOffset();
    if (d >= 10.0f && !IsGoingSameDirectionAsDriver(*target))
    {
        // Ahead and facing the wrong way: stop rather than drive off.
        SetAccelerationPosition(0.0f);
        SetBrakePosition(1.0f);
    }
    else
    {
        // CalculateInputs expects to be given 1 and 0 and adjusts them in place.
        float throttle = 1.0f;
        float brake = 0.0f;
        m_CopRubberBanding.CalculateInputs(d, target->GetSpeed(), IsBoosting(*target), GetForwardSpeed(), throttle,
                                           brake);
        SetAccelerationPosition(throttle);
        SetBrakePosition(brake);
    }
    // The police car never backs out by itself while the racer it chases drives on.
    m_Reversing = false;
    m_StuckTimer = 0.0f;
    m_StuckRecoveryEnabled = target->GetSpeed() >= 1.0f;
    const float top = m_Car && m_Car->GetEngine() ? m_Car->GetEngine()->GetScaledMaxSpeed() : 0.0f;
    // Without a car or an engine the limit becomes 0; the clamp keeps a negative top speed out of
    // the brake assist.
    m_BrakeAssist->m_SpeedLimit = std::max(top, 0.0f);
}

bool InterceptorCopAIController::ShouldUseNitro()
{
    return m_Target && IsGoingSameDirectionAsDriver(*m_Target) &&
           GetSignedDistanceToDriver(*m_Target) > debug::Tweaks::GetInstance()->AICopNitroMinDistanceBehind;
}

void InterceptorCopAIController::OnUpdateEventLogicPreTraffic(const zo::Timestep&)
{
    // The goal is written only when the action supplies an offset; otherwise the steering keeps
    // the one it had.
    float offset = 0.0f;
    if (m_ActionManager.CalculateLateralOffsetPreTraffic(offset))
        m_SteeringAssist->m_TargetLateralOffset = offset;
}

void InterceptorCopAIController::OnUpdateEventLogicPostTraffic(const zo::Timestep&)
{
    float offset = 0.0f;
    if (m_ActionManager.CalculateLateralOffsetPostTraffic(offset))
        m_SteeringAssist->m_TargetLateralOffset = offset;
    // Its own roadblock, raised ahead of the racer it chases, stops it as it stops the racer,
    // and never comes down while the police car stands at it (a roadblock stands until every
    // car has passed it): it drives round it, as the racer does.
    if (IsTrackPositionValid())
        SteerPastRoadblocks(*m_TrackPosition, *m_SteeringAssist);
}

} // namespace car
} // namespace velmor
