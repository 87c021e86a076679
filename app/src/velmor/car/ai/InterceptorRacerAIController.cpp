/*
 * Drives an AI racer that flees the police car chasing it. SetDifficulty fills the tuning that the
 * rest reads; CalculateFlight turns the lead over the pursuer into a wanted speed and throttle,
 * and OnUpdateRubberBanding applies them. The nitro and power-up overrides decide when to spend
 * what the racer carries, mostly from the signed distance to the police car, which is negative
 * when that car is behind. The event logic overrides shift the lateral steering goal, first to
 * cover the police car's line and then to get round a roadblock.
 */
#include "velmor/car/ai/InterceptorRacerAIController.h"

#include "KorvStdC/Random.h"
#include "general/math/PerlinNoise.h"
#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/ai/AITuning.h"
#include "velmor/car/ai/SteeringAssistController.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"

#include <algorithm>
#include <cmath>

using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

namespace velmor {
namespace car {

namespace {

using powerups::PowerUpID;
constexpr float kKphToMs = 0.27778f;


// One generator shared by every controller of this kind, created on the first call.
Korv::StdC::RandomLinearCongruential& RoadblockRandom()
{
    static Korv::StdC::RandomLinearCongruential generator(Korv::StdC::RandomLinearCongruential::kSeedFromClock);
    return generator;
}

} // namespace

InterceptorRacerAIController::InterceptorRacerAIController(
    const std::shared_ptr<traffic::TrafficManager>& trafficManager)
    : AICarController(trafficManager, 0, true)
{
    // A virtual call from the base constructor cannot reach this class's override, so the tuning
    // has to be filled here. Without it the distances and speeds would not match the starting
    // difficulty.
    InterceptorRacerAIController::SetDifficulty(m_Difficulty);
}

InterceptorRacerAIController::~InterceptorRacerAIController() = default;

void InterceptorRacerAIController::SetDifficulty(float d)
{
    AICarController::SetDifficulty(d);
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    // CalculateFlight divides by the differences between these three distances, so at every
    // difficulty the tuning must keep panic below match and match below relax.
    m_PanicDistance = BlendByDifficulty(t.AIRacerRubberbandingEasyPanicDistance, t.AIRacerRubberbandingHardPanicDistance, d);
    m_MatchDistance = BlendByDifficulty(t.AIRacerRubberbandingEasyMatchDistance, t.AIRacerRubberbandingHardMatchDistance, d);
    m_RelaxDistance = BlendByDifficulty(t.AIRacerRubberbandingEasyRelaxDistance, t.AIRacerRubberbandingHardRelaxDistance, d);
    m_RelaxSpeedScale =
        BlendByDifficulty(t.AIRacerRubberbandingEasyRelaxSpeedScale, t.AIRacerRubberbandingHardRelaxSpeedScale, d);
    // This speed and the noise strength stay in km/h and are converted where CalculateFlight uses
    // them.
    m_MinimumSpeed = BlendByDifficulty(t.AIRacerRubberbandingEasyMinSpeedKPH, t.AIRacerRubberbandingHardMinSpeedKPH, d);
    m_SpeedLimitNoiseStrength = BlendByDifficulty(t.AIRacerRubberbandingEasySpeedLimitNoiseStrengthKPH,
                                      t.AIRacerRubberbandingHardSpeedLimitNoiseStrengthKPH, d);
    m_BehindAcceleration =
        BlendByDifficulty(t.AIRacerRubberbandingEasyBehindAcceleration, t.AIRacerRubberbandingHardBehindAcceleration, d);
    m_PanicAcceleration =
        BlendByDifficulty(t.AIRacerRubberbandingEasyPanicAcceleration, t.AIRacerRubberbandingHardPanicAcceleration, d);
    m_RoadblockEvadeChance = BlendByDifficulty(t.AIRacerRoadblockAvoidChanceEasy, t.AIRacerRoadblockAvoidChanceHard, d);
    SetMaxNitroWaitTime(BlendByDifficulty(t.AIRacerMaxNitroWaitTimeEasy, t.AIRacerMaxNitroWaitTimeHard, d));
}

// Looked up afresh on each call, and null when no race is running or it has no chasing police car,
// so callers must test the result.
std::shared_ptr<RaycastDriver> InterceptorRacerAIController::GetCop() const
{
    const RaceView* race = RaceView::GetRaceInProgress();
    return race ? race->GetChasingCop() : std::shared_ptr<RaycastDriver>();
}

// d is the racer's lead in metres, v the pursuer's speed and top the racer's own top speed. Take
// panic, match and relax distances of 50, 100 and 200, a relax scale of 0.8, v = 40 and top = 60.
// At d = 150 relax is 0.5 and the speed 36; at d = 75 panic is 0.5 and the speed 50; at d = 30 the
// speed is 60 with the panic throttle. Both branches give v at d = 100, so the speed does not jump
// there. While boosting, top speed and throttle 1 stand.
InterceptorRacerAIController::Flight InterceptorRacerAIController::CalculateFlight(float d, float v, float top,
                                                                                   float noise, bool boosting) const
{
    const float relax = std::clamp((d - m_MatchDistance) / (m_RelaxDistance - m_MatchDistance), 0.0f, 1.0f);
    const float panic =
        1.0f - std::clamp((d - m_PanicDistance) / (m_MatchDistance - m_PanicDistance), 0.0f, 1.0f);
    Flight flight{top, 1.0f};
    if (!boosting)
    {
        if (d > m_MatchDistance)
            flight.speed = v + relax * (v * m_RelaxSpeedScale - v);
        else
        {
            flight.speed = v + (top - v) * panic;
            if (d < m_PanicDistance)
                flight.throttle = m_PanicAcceleration;
        }
    }
    flight.speed += noise * m_SpeedLimitNoiseStrength * kKphToMs;
    // Applied after the noise, so that a low noise value cannot push the wanted speed under the
    // minimum.
    flight.speed = std::max(flight.speed, m_MinimumSpeed * kKphToMs);
    return flight;
}

void InterceptorRacerAIController::OnUpdateRubberBanding(const zo::Timestep& step)
{
    m_IgnoreRacers = false;
    const std::shared_ptr<Driver> target = GetRubberBandingTarget();
    if (!target || !target->GetTrackPositionComponent() || !m_TrackPosition->GetPath())
        return;
    // The two sign changes make d the racer's lead in either direction of travel: positive when it
    // is ahead of the pursuer, negative when it has been passed.
    float d = -m_TrackPosition->GetPath()->GetMainPath()->GetSignedDistance(
        m_TrackPosition->GetMainPathDistance(), target->GetTrackPositionComponent()->GetMainPathDistance());
    if (m_SteeringAssist->m_Direction == 1)
        d = -d;
    const float top = m_Car->GetEngine() ? m_Car->GetEngine()->GetScaledMaxSpeed() : 0.0f;
    const bool boosting = m_PowerUpManager && (m_PowerUpManager->IsPowerUpActive(PowerUpID::Nitro) ||
                                               m_PowerUpManager->IsPowerUpActive(PowerUpID::Overdrive));
    // Advancing by seconds rather than by calls makes the noise drift at the same pace whatever
    // the step length.
    m_NoiseTime += StepSeconds(step);
    const Flight flight =
        CalculateFlight(d, target->GetSpeed(), top, general::math::PerlinNoise::Noise1(m_NoiseTime), boosting);
    const float relax = std::clamp((d - m_MatchDistance) / (m_RelaxDistance - m_MatchDistance), 0.0f, 1.0f);
    if (flight.speed > GetForwardSpeed())
    {
        float a = flight.throttle;
        // Once the racer is behind its pursuer, this replaces the panic throttle that
        // CalculateFlight chose.
        if (d < 0.0f)
            a = m_BehindAcceleration;
        // Only the part above full throttle is scaled while the pursuer boosts: a = 1.5 with a
        // scale of 0.5 becomes 1.25. Values up to 1 are left alone.
        if (a > 1.0f && IsTargetCarBoosting())
            a = 1.0f + (a - 1.0f) * debug::Tweaks::GetInstance()->AIRacerBoostingScale;
        SetAccelerationPosition(a);
    }
    else
        SetAccelerationPosition(1.0f - relax);
}

// The first nitro has no waiting time; later ones use the base class's timer.
float InterceptorRacerAIController::GetTimeUntilNitro()
{
    return m_FirstNitroPending ? 0.0f : AICarController::GetTimeUntilNitro();
}

bool InterceptorRacerAIController::ShouldUpdateNitroTimer()
{
    if (m_FirstNitroPending)
        return true;
    const std::shared_ptr<RaycastDriver> cop = GetCop();
    // True when the police car is ahead or less than the set distance behind. With a distance of
    // 30, a police car 20 m behind gives -20 > -30 and passes, and one 50 m behind does not.
    return cop && GetSignedDistanceToDriver(*cop) > -debug::Tweaks::GetInstance()->AIRacerNitroMinDistanceAhead;
}

// Not a pure query: the first call spends m_FirstNitroPending, so calling it just to look would
// use up the free first nitro.
bool InterceptorRacerAIController::ShouldUseNitro()
{
    if (m_FirstNitroPending)
    {
        m_FirstNitroPending = false;
        return true;
    }
    return ShouldUpdateNitroTimer();
}

bool InterceptorRacerAIController::IsRoadblockInOverdriveReach(float ahead, float speed)
{
    // Fired now, the overdrive takes effect after its wind-up and runs for its duration: the
    // roadblock is worth it when the car comes to it within that run, not before the wind-up
    // is over and not after the run has ended. A car at a crawl counts as going at 10 m/s.
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    const float v = std::max(speed, 10.0f);
    // With a wind-up of 1 s and a duration of 3 s, a car at 30 m/s accepts roadblocks between 30 m
    // and 120 m ahead. One at 5 m/s is counted as 10 m/s and accepts 10 m to 40 m.
    return ahead > v * t.OverdriveWindUpTime && ahead < v * (t.OverdriveWindUpTime + t.OverdriveDuration);
}

// Finds the nearest placed roadblock still in front of the racer. ahead is written only when one
// is found, so it means nothing after a false result.
bool InterceptorRacerAIController::FindRoadblockAhead(float& ahead) const
{
    if (!IsTrackPositionValid() || !m_SteeringAssist)
        return false;
    const track::PathComponent* main = m_TrackPosition->GetPath()->GetMainPath();
    if (!main)
        return false;
    const float sign = m_SteeringAssist->m_Direction == 1 ? -1.0f : 1.0f;
    const float own = m_TrackPosition->GetMainPathDistance();
    const track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
    bool found = false;
    for (uint32_t i = 0; i < objects.GetPowerUpCount(PowerUpID::Roadblock); ++i)
    {
        const powerups::RoadblockPowerUp* block = objects.GetRoadBlock(i);
        if (!block || !block->IsPlaced())
            continue;
        // Positive means in front in either direction: running against the path at 500 with a
        // block at 450, the difference of -50 becomes 50. Roadblocks already passed come out
        // negative and drop out.
        const float g = main->GetSignedDistance(own, block->m_TrackDistance) * sign;
        // Testing found first lets the first candidate in whatever value the caller left in ahead.
        if (g > 0.0f && (!found || g < ahead))
            ahead = g, found = true;
    }
    return found;
}

void InterceptorRacerAIController::OnUsePowerup()
{
    const std::shared_ptr<RaycastDriver> cop = GetCop();
    if (!cop || !m_PowerUpManager || !IsGoingSameDirectionAsDriver(*cop))
        return;
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    DriverPowerUps& own = *m_PowerUpManager;
    const float distance = GetSignedDistanceToDriver(*cop);
    const float lateral =
        (cop->GetTrackPositionComponent() ? cop->GetTrackPositionComponent()->GetSplineOffset() : 0.0f) -
        m_TrackPosition->GetSplineOffset();
    const bool inJammerRange = distance * distance < t.JammerRadiusSquared;
    const auto& theirs = cop->GetPowerUpManager();
    // Overdrive answers a roadblock on the racer's own way that it is about to meet, not one
    // raised anywhere on the track.
    float ahead = 0.0f;
    const bool roadblock = FindRoadblockAhead(ahead) && IsRoadblockInOverdriveReach(ahead, GetForwardSpeed());
    // The order is the priority, and one power-up at most is tried per call. A running EMP in
    // range comes first, then a roadblock; the jammer is spent on mere closeness only when neither
    // those nor the oil slick applied.
    if (theirs && theirs->HasPowerUp(PowerUpID::EMP) && theirs->IsPowerUpActive(PowerUpID::EMP) && inJammerRange &&
        own.IsPowerUpReady(PowerUpID::Jammer))
        own.ActivatePowerUp(PowerUpID::Jammer);
    else if (roadblock && own.IsPowerUpReady(PowerUpID::Overdrive))
        own.ActivatePowerUp(PowerUpID::Overdrive);
    else if (GetForwardSpeed() > t.AIRacerOilSlickMinSpeed && -t.AIRacerOilMaxDistanceAhead < distance &&
             distance < -t.AIRacerOilMinDistanceAhead && std::fabs(lateral) < t.AIRacerOilMaxLateralDistance &&
             own.IsPowerUpReady(PowerUpID::OilSlick))
        own.ActivatePowerUp(PowerUpID::OilSlick);
    else if (inJammerRange && own.IsPowerUpReady(PowerUpID::Jammer))
        own.ActivatePowerUp(PowerUpID::Jammer);
    else
        own.ActivatePowerUp(PowerUpID::Overdrive); // refused when not ready
}

void InterceptorRacerAIController::OnUpdateEventLogicPreTraffic(const zo::Timestep&)
{
    const std::shared_ptr<RaycastDriver> cop = GetCop();
    if (!cop)
        return;
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    const float p = -GetSignedDistanceToDriver(*cop);
    const float lo = t.AIRacerDefensiveMinDistanceAhead;
    const float hi = t.AIRacerDefensiveMaxDistanceAhead;
    if (lo < p && p < hi && IsGoingSameDirectionAsDriver(*cop) && cop->GetTrackPositionComponent())
    {
        float& x = m_SteeringAssist->m_TargetLateralOffset;
        const float c = cop->GetTrackPositionComponent()->GetSplineOffset();
        // Moves the goal toward the police car's lateral offset, more strongly the closer it
        // follows. With lo = 10, hi = 50 and p = 20 the factor is 0.75 before the tuning scale.
        // The strict tests above also guarantee that hi - lo is positive.
        x += (c - x) * (1.0f - (p - lo) / (hi - lo)) * t.AIRacerDefensiveAlignScale;
    }
    // A debug option that pins the racer in place: both velocities are cleared and the rotation is
    // set to a quarter turn about the vertical axis on each call.
    if (debug::DebugOptions::GetInstance()->InterceptorGroundRacer && m_Car)
        if (const auto body = zo::componentsold::component_ptr<physics::RigidBodyComponent>(
                m_Car->GetOwner()->GetComponent(physics::RigidBodyComponent::Type())))
        {
            body->SetLinearVelocity(Vector3(0.0f));
            body->SetAngularVelocity(Vector3(0.0f));
            body->SetRotation(Quat(0.0f, 0.70710677f, 0.0f, 0.70710677f));
        }
}

void InterceptorRacerAIController::OnUpdateEventLogicPostTraffic(const zo::Timestep&)
{
    track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
    float block = 0.0f;
    if (!objects.GetFirstRoadBlockDistance(block))
    {
        // Forgetting the decision here is what allows a new draw for the next roadblock. One
        // raised while another still stands shares the earlier decision.
        m_RoadblockDecided = m_IgnoreRoadblock = false;
        return;
    }
    if (!m_RoadblockDecided)
    {
        m_RoadblockDecided = true;
        // Drawn once and kept, because a draw on every step would make the racer waver. With a
        // chance of 0.7, a draw of 0.8 ignores the roadblock and one of 0.5 evades it.
        m_IgnoreRoadblock = m_RoadblockEvadeChance < static_cast<float>(RoadblockRandom().RandomDoubleUniform());
    }
    if (m_IgnoreRoadblock || (m_PowerUpManager && m_PowerUpManager->IsPowerUpActive(PowerUpID::Overdrive)))
        return;
    const float evasion = debug::Tweaks::GetInstance()->AIRacerRoadblockEvasionDistance;
    const float g = std::fabs(m_TrackPosition->GetMainPathDistance() - block);
    if (g >= evasion)
        return;
    const track::TrackSplinePointInfo at = m_TrackPosition->GetPath()->GetSplinePointInfo(
        {m_TrackPosition->GetLocalPathDistance(), m_TrackPosition->GetSplineOffset()});
    float& x = m_SteeringAssist->m_TargetLateralOffset;
    const float own = m_TrackPosition->GetSplineOffset();
    // In the inner half of the road the racer aims for the centre line; further out it aims for
    // the track edge on its own side. On a road from -8 to 8, an offset of 3 gives 0 and one of 5
    // heads for the positive edge.
    if (0.5f * at.minimumRoadWidth < own && own < 0.5f * at.maximumRoadWidth)
        x = 0.0f;
    else
    {
        const float limit = own > 0.0f ? at.maximumTrackWidth : at.minimumTrackWidth;
        // The pull grows as the roadblock nears: with an evasion distance of 100, g = 25, a limit
        // of 8 and x = 2, the goal becomes 2 + 0.75 * 6 = 6.5.
        x += (1.0f - g / evasion) * (limit - x);
    }
}

} // namespace car
} // namespace velmor
