// The race car's contacts, power-up hits and effects: what a collision does to the car and
// the player's camera, how each power-up hit turns into timed handling trouble, and the sparks
// and smoke of contacts and wrecks.

#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastDriver.h"

#include "velmor/car/CarFeedback.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaceCamera.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/physics/CollisionInfo.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "velmor/track/RaceStage.h"
#include "velmor/track/TrackCollidableComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/Event.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace car {

using powerups::PowerUpID;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

namespace {

using KnockedPropEvent = zo::BaseEvent<RaycastDriver::kKnockedPropEventId, zo::_BaseEventName>;

constexpr float kContactPi = 3.1415927f;

// The result indexes the seven hit states without a bounds check, so each id passed in must be
// below 7.
size_t Index(PowerUpID id)
{
    return static_cast<size_t>(id);
}

// A body without an owning actor counts as enabled.
bool IsActorEnabled(const physics::RigidBodyComponent& body)
{
    const Actor* actor = body.GetOwner();
    return !actor || actor->IsEffectivelyEnabled();
}

// The rotation that takes from onto to (both of unit length); half of it when half is set.
Quat RotationBetween(const Vector3& from, const Vector3& to, bool half = false)
{
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return not-a-number.
    const float c = std::clamp(static_cast<float>(dot(from, to)), -1.0f, 1.0f);
    Vector3 axis = cross(from, to);
    // For unit vectors the cross product's length is the sine of the angle, so this catches
    // vectors that are almost parallel, whose axis could not be normalised.
    if (lengthSqr(axis) < 1e-12f)
    {
        // The same direction needs no turn. For opposite vectors the 0.9 test below picks a world
        // axis that is not nearly parallel to from, so the new cross product has a usable length.
        if (c > 0.0f)
            return Quat::identity();
        // Opposite: any axis across from.
        axis = std::fabs(from.getX()) < 0.9f ? cross(from, Vector3::xAxis()) : cross(from, Vector3::yAxis());
    }
    // Turning the y axis onto the x axis gives 90 degrees, or 45 with half set, which points
    // midway between the two.
    float angle = std::acos(c);
    if (half)
        angle *= 0.5f;
    return Quat::rotation(angle, normalize(axis));
}

} // namespace

// ---- collisions ------------------------------------------------------------------------------

bool RaycastDriver::OnEvent(const zo::Event& event)
{
    // Both the id and the type must match; an event with the right id but another type falls
    // through and is not consumed.
    if (event.GetId() == 1075)
        if (const auto* enter = dynamic_cast<const CollisionEnterEvent*>(&event))
            return OnCollisionEnter(*enter);
    // A lasting contact only feeds the effects. Sound, speed loss, ram detection and camera shake
    // belong to the first touch.
    if (event.GetId() == 1076)
        if (const auto* stay = dynamic_cast<const physics::OnCollisionStayEvent*>(&event))
        {
            CreateCollisionEffect(stay->info, false);
            return true;
        }
    return false;
}

bool RaycastDriver::OnCollisionEnter(const CollisionEnterEvent& event)
{
    const physics::CollisionInfo& info = event.info;
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const physics::RigidBodyComponent* other = info.other.get();
    // A contact without another body gets group 0 and still passes through the sound and effect
    // steps.
    const int group = other ? other->GetEffectiveCollisionGroup() : 0;
    const RigidBodyHandle& body = GetRigidBodyComponent();
    const bool player = IsPlayer();

    // 1. Sound: a prop only clunks for the player; everything else is the car's collision sound.
    if (group & physics::TrackCollidableComponent::kGroup)
    {
        if (player && m_Feedback)
            m_Feedback->PlayOneShot(u"effects/collisions/cone", GetCarPosition());
    }
    else if (m_CarSound)
    {
        const auto& manager = GetPowerUpManager();
        m_CarSound->PlayCollisionSound(info.relativeNormalVelocity,
                                       manager && manager->IsPowerUpActive(PowerUpID::Overdrive));
    }

    // 2. A race car in overdrive ramming this one head on.
    if (group == HealthComponent::kCarGroup)
    {
        // Any touch with a race car restarts this time, whether or not a ram follows.
        m_TimeSincePowerUpEffect = 0.0f;
        PowerUpHitState& overdrive = m_HitStates[Index(PowerUpID::Overdrive)];
        const RaceView* race = RaceView::GetRaceInProgress();
        // A ram hold that is still running is not restarted by further contacts. The race is
        // needed because the rammer is found by comparing each driver's body with the one touched.
        if (!overdrive.active && race && body)
            for (const auto& driver : race->GetDrivers())
            {
                if (!driver || driver.get() == this || driver->GetRigidBodyComponent().get() != other)
                    continue;
                const auto& manager = driver->GetPowerUpManager();
                // The driver that owns the body has been found, so the search ends here whether or
                // not it is in overdrive.
                if (!manager || !manager->IsPowerUpActive(PowerUpID::Overdrive))
                    break;
                const Matrix4 rammer = other->GetTransform();
                // Cars face along their local -z, so the negated third column is the rammer's
                // heading.
                const Vector3 forward = -rammer.getCol2().getXYZ();
                const Vector3 towards = body->GetPosition() - rammer.getTranslation();
                // The dot product is the cosine of the angle between the rammer's heading and the
                // line to this car. A minimum of 0.7 would accept about 45 degrees to either side.
                // Two bodies at the same point have no such line and are left out before
                // normalising.
                if (lengthSqr(towards) > 0.0f && dot(forward, normalize(towards)) >= tweaks->OverdriveRamMinAlignment)
                {
                    // Qualified, so only the base class's part runs and this class's override is
                    // not entered. The hold is therefore filled in by hand below.
                    Driver::OnHitByPowerUp(PowerUpID::Overdrive);
                    overdrive.active = true;
                    overdrive.elapsed = 0.0f;
                    overdrive.direction = Uniform() < 0.5f;
                    overdrive.duration = tweaks->OverdriveHitDuration;
                }
                break;
            }
    }

    // 3. Contact effects; entering when the other body is a car.
    CreateCollisionEffect(info, (group & 6) != 0);

    // 4. Speed response, only against enabled bodies.
    if (other && body && IsActorEnabled(*other))
    {
        if (group == HealthComponent::kTrafficGroup)
        {
            const Vector3 velocity = body->GetLinearVelocity();
            const float v = length(velocity);
            const float minimumSpeed = tweaks->CollisionsTrafficMinEnergyLossSpeed;
            // As long as the minimum is not negative, this test also keeps zero out of the
            // division by v below.
            if (v > minimumSpeed)
            {
                const float range = tweaks->CollisionsTrafficMaxEnergyLossSpeed - minimumSpeed;
                // Equal minimum and maximum speeds: any speed above them takes the full loss.
                const float t = range > 0.0f ? std::clamp((v - minimumSpeed) / range, 0.0f, 1.0f) : 1.0f;
                // The loss is taken from the speed, whatever the setting's name suggests. With
                // speeds 10 to 30 and losses 2 to 8, a car at 20 has t = 0.5 and loses 5, leaving
                // 15.
                const float loss = tweaks->CollisionsTrafficMinEnergyLoss +
                                   t * (tweaks->CollisionsTrafficMaxEnergyLoss - tweaks->CollisionsTrafficMinEnergyLoss);
                // Scaling the vector keeps its direction, and the floor at 0 stops a large loss
                // from throwing the car backwards.
                body->SetLinearVelocity(velocity * (std::max(v - loss, 0.0f) / v));
            }
        }
        else if (group == HealthComponent::kWallGroup)
        {
            const Vector3 velocity = body->GetLinearVelocity();
            // Removes the part of the velocity along the wall's normal, so the car slides on
            // instead of bouncing. A velocity of (3, 0, -20) against the normal (1, 0, 0) becomes
            // (0, 0, -20). The normal must have unit length for this to hold.
            body->SetLinearVelocity(velocity - info.normal * dot(info.normal, velocity));
        }
        else if (group == physics::TrackCollidableComponent::kGroup && player)
        {
            const Actor* actor = other->GetOwner();
            const auto* prop = actor ? dynamic_cast<const physics::TrackCollidableComponent*>(
                                           actor->GetComponent(physics::TrackCollidableComponent::Type()).get())
                                     : nullptr;
            // Counts a prop once. One already marked as hit still counts while its time since the
            // hit is exactly 0, so it does not matter which side of the contact marks it first.
            if (prop && (!prop->IsHit() || prop->GetTimeSinceHit() == 0.0f))
                PostEvent(KnockedPropEvent());
        }
    }

    // 5. The player's camera; an AI racer rammed by the player loses its grip for a while.
    if (track::RaceStage::GetCurrent())
    {
        // The player gets the shake and the other racers the grip loss. Cars under oil or a ram
        // are left out, because those holds run grip ramps of their own that RestartGrip would
        // overwrite. Police cars are exempt.
        if (player)
            StartCameraShakeEffect(info);
        else if (group == HealthComponent::kCarGroup && !m_HitStates[Index(PowerUpID::OilSlick)].active &&
                 !m_HitStates[Index(PowerUpID::Overdrive)].active && !m_PoliceCar && other && other->GetOwner() &&
                 other->GetOwner()->GetComponent(RaycastCarComponent::Type()))
        {
            const RaceView* race = RaceView::GetRaceInProgress();
            const auto& local = race ? race->GetLocalDriver() : std::shared_ptr<Driver>();
            // Only contact with the local driver's body costs grip; racers bumping each other keep
            // theirs.
            if (local && local->GetRigidBodyComponent().get() == other)
                RestartGrip(tweaks->CollisionsAICollisionGripLossScale, tweaks->CollisionsAICollisionGripLossTime);
        }
    }
    // Every contact of this kind is consumed, even when none of the steps applied.
    return true;
}

// Turns the closing speed along the contact normal into a shake strength between 0 and the
// maximum. The effect needs a stage, a race in its race or tutorial state, and a race camera.
void RaycastDriver::StartCameraShakeEffect(const physics::CollisionInfo& info)
{
    const RaceView* race = RaceView::GetRaceInProgress();
    RaceCamera* cameras = RaceCamera::GetRaceCamera();
    if (!track::RaceStage::GetCurrent() || !race || !cameras)
        return;
    if (!race->IsInRaceState() && !race->IsInTutorial())
        return;
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const int group = info.other ? info.other->GetEffectiveCollisionGroup() : 0;
    // Signed: a reversing car never shakes.
    if (group == physics::TrackCollidableComponent::kGroup || GetSpeed() * 3.6f < tweaks->CameraShakeMinSpeedKPH)
        return;
    // Anything that is not a wall uses the car thresholds, including a contact with no other body.
    const bool wall = group == HealthComponent::kWallGroup;
    const float minimum = wall ? tweaks->CameraShakeMinWallCollisionSpeedKPH : tweaks->CameraShakeMinCarCollisionSpeedKPH;
    const float maximum = wall ? tweaks->CameraShakeMaxWallCollisionSpeedKPH : tweaks->CameraShakeMaxCarCollisionSpeedKPH;
    // Equal or swapped limits turn the shake off, and the division below never sees zero.
    if (maximum <= minimum)
        return;
    // The factor 3.6 turns metres per second into km/h. With limits of 20 and 60 km/h, a closing
    // speed of 10 m/s is 36 km/h and gives 0.4, so 40 percent of the maximum strength. Results
    // above 1 are capped below.
    const float s = (std::fabs(info.relativeNormalVelocity * 3.6f) - minimum) / (maximum - minimum);
    if (s <= 0.0f)
        return;
    cameras->ApplyScreenShake(std::min(s, 1.0f) * tweaks->CameraShakeMaxCollisionStrength, tweaks->CameraShakeLength);
}

// Starts a straight ramp from the given grip back to 1. There is one ramp for the whole car, so a
// new call replaces whatever was running and the last cause wins.
void RaycastDriver::RestartGrip(float from, float seconds)
{
    m_GripInterpolator.mStart = from;
    m_GripInterpolator.mTarget = 1.0f;
    m_GripInterpolator.mType = InterpolationType::Linear;
    m_GripInterpolator.mElapsed = 0;
    // Cut to whole milliseconds: 1.5 s becomes 1500, and anything under 1 ms becomes 0.
    m_GripInterpolator.mDuration = static_cast<int32_t>(seconds * 1000.0f);
}

// ---- power-up hits ---------------------------------------------------------------------------

bool RaycastDriver::IsAffectedByPowerUp(PowerUpID id)
{
    return m_HitStates[Index(id)].active;
}

void RaycastDriver::OnBecameTargetForPowerUp(PowerUpID id)
{
    Driver::OnBecameTargetForPowerUp(id);
    // Being targeted gives only a warning; the hold on the car begins in OnHitByPowerUp.
    if (id == PowerUpID::EMP && m_CarSound)
    {
        m_CarSound->StartEMPLockOnSound();
        m_CarSound->PlayVOCareer(u"emp/lockon", sound::VoiceOverQueue::kVOPriorityUrgent);
    }
}

// Starts or restarts the hold for this power-up; UpdateRuinedHandling then applies it each substep
// and ends it. A second hit during a hold begins again from 0 and draws a new side.
void RaycastDriver::OnHitByPowerUp(PowerUpID id)
{
    Driver::OnHitByPowerUp(id);
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    PowerUpHitState& state = m_HitStates[Index(id)];
    state.active = true;
    state.elapsed = 0.0f;
    state.direction = Uniform() < 0.5f;
    const bool player = IsPlayer();
    switch (id)
    {
    case PowerUpID::Overdrive:
        state.duration = tweaks->OverdriveHitDuration;
        break;
    case PowerUpID::OilSlick:
        state.duration = tweaks->OilSlickHitDuration;
        // The ramp lasts as long as the hold, so the grip is back at 1 when the oil wears off.
        RestartGrip(tweaks->OilSlickHitGrip, tweaks->OilSlickHitDuration);
        break;
    case PowerUpID::Jammer:
        // The disabling begins only after the delay, so both times are added. A delay of 1 s and 5
        // s of disabling give a hold of 6 s, and both end together.
        state.duration = tweaks->PowerUpsJammerDisableTime + tweaks->JammerEffectDelay;
        if (m_CarSound)
        {
            m_CarSound->StartJammerSound();
            m_CarSound->PlayVOCareer(u"jammer/lockon", sound::VoiceOverQueue::kVOPriorityUrgent);
        }
        if (GetPowerUpManager() && GetPowerUpManager()->IsPowerUpActive(PowerUpID::EMP))
        {
            // The jam stops the EMP whatever the usage rules say about stopping it by hand.
            GetPowerUpManager()->StopPowerUp(PowerUpID::EMP);
            OnPowerUpFailure(PowerUpID::EMP);
        }
        break;
    case PowerUpID::SpikeStrip:
    {
        if (m_CarSound)
            m_CarSound->StartSpikeStripHitSound();
        state.duration = player ? tweaks->SpikeStripPlayerHitDuration : tweaks->SpikeStripOtherCarHitDuration;
        state.strength = player ? tweaks->PowerUpsSpikeStripPlayerSeverity : tweaks->PowerUpsSpikeStripSeverity;
        // The setting is compared with the time since the last damage, so it acts as a minimum gap
        // in time: a car damaged more recently takes none from the strip.
        if (m_Health && m_Health->GetTimeSinceDamage() > tweaks->SpikeStripDamageMinHealth)
            m_Health->ApplyDamage(player ? tweaks->PowerUpsSpikeStripAIDamage : tweaks->SpikeStripOtherCarDamage, true);
        const float grip = tweaks->HUDSpikeStripGripLossScale;
        // Equal ends and no duration hold the grip at the low value. The climb back begins at half
        // the hold, in UpdateRuinedHandling.
        m_GripInterpolator.mStart = m_GripInterpolator.mTarget = grip;
        m_GripInterpolator.mElapsed = m_GripInterpolator.mDuration = 0;
        if (const RigidBodyHandle& body = GetRigidBodyComponent())
        {
            const float speed = m_Car ? m_Car->m_ForwardSpeed : 0.0f;
            const float scale = tweaks->PowerUpsSpikeStripSpeedScaleMps;
            // The kick grows with forward speed up to the scale. At 15 m/s with a scale of 30 and
            // a strength of 2 it is 1, signed by the drawn side. A standing or reversing car gets
            // none, and neither does a scale of 0.
            const float spin = (state.direction ? -1.0f : 1.0f) * state.strength *
                               (scale > 0.0f ? std::clamp(speed / scale, 0.0f, 1.0f) : 0.0f);
            // Added to the present rotation, so a car that is already turning keeps that motion.
            body->SetAngularVelocity(body->GetAngularVelocity() + Vector3(0.0f, spin, 0.0f));
        }
        break;
    }
    case PowerUpID::EMP:
        if (m_CarSound)
        {
            m_CarSound->StartEMPHitSound();
            m_CarSound->PlayVOCareer(u"emp/started", sound::VoiceOverQueue::kVOPriorityUrgent);
        }
        if (GetPowerUpManager())
            GetPowerUpManager()->DisablePowerUps(tweaks->PowerUpsEMPDisableTime);
        state.duration = tweaks->EMPHitDuration;
        state.strength = tweaks->EMPHitSeverity;
        // The wobble divides by this period for cars the player does not drive, so it must not be
        // 0.
        state.period = tweaks->EMPHitFactor;
        // Expiry, cancelling and Reset each switch this off again; a new way to end the hold has
        // to do so too.
        if (m_Car && m_Car->GetEngine())
            m_Car->GetEngine()->SetEMPActive(true);
        break;
    default: // nitro and roadblock: no duration, over at the next substep
        // The next UpdateRuinedHandling finds the elapsed time not below 0 and ends the hold
        // without applying anything.
        state.duration = 0.0f;
        break;
    }
}

void RaycastDriver::OnCancelPowerUp(PowerUpID id)
{
    PowerUpHitState& state = m_HitStates[Index(id)];
    // The clean-up runs only for a hold in progress, so cancelling twice does not stop the sound
    // or post the jammer's end event again.
    if (state.active)
    {
        state.active = false;
        if (id == PowerUpID::EMP)
        {
            if (m_CarSound)
                m_CarSound->StopEMPHitSound();
            if (m_Car && m_Car->GetEngine())
                m_Car->GetEngine()->SetEMPActive(false);
        }
        else if (id == PowerUpID::Jammer)
        {
            if (m_CarSound)
                m_CarSound->StopJammerSound();
            PostEvent(powerups::StoppedBeingPowerUpTargetEvent(PowerUpID::Jammer, IsPlayer()));
        }
    }
    // Outside the test above, because this concerns the nitro the car itself is using and not a
    // hold placed on it.
    if (id == PowerUpID::Nitro && GetPowerUpManager())
        GetPowerUpManager()->DeactivatePowerUp(PowerUpID::Nitro);
}

// Works on top of the steering the controller has written for this substep. Each active hold moves
// on by the step, then either bends the steering or, once its duration is reached, ends with its
// sounds and events.
void RaycastDriver::UpdateRuinedHandling(const zo::Timestep& step)
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const float seconds = static_cast<float>(step.m_Milliseconds) * 0.001f;
    // Without a car model or an input component the steering helpers read 0 and write nothing, but
    // the holds still run and expire.
    VehicleInputStateComponent* inputs =
        m_Car ? dynamic_cast<VehicleInputStateComponent*>(
                    GetVehicleActor()->GetComponent(VehicleInputStateComponent::Type()).get())
              : nullptr;
    const auto steer = [inputs](float value) {
        if (inputs)
            inputs->SetInput(VehicleInputStateComponent::SteeringAngle, value);
    };
    const auto steering = [inputs] {
        return inputs ? inputs->GetInput(VehicleInputStateComponent::SteeringAngle) : 0.0f;
    };
    const bool player = IsPlayer();
    // Holds are applied in index order, each to the steering left by the one before, so several
    // can add up. The spike strip's 0 throws away what earlier entries contributed.
    for (size_t i = 0; i < m_HitStates.size(); ++i)
    {
        PowerUpHitState& state = m_HitStates[i];
        if (!state.active)
            continue;
        const PowerUpID id = static_cast<PowerUpID>(i);
        const float before = state.elapsed;
        state.elapsed += seconds;
        // True in the one substep that passes t. Going from 0.98 to 1.0 crosses 1.0, and the next
        // step, starting at 1.0, does not. A mark at 0 is never crossed, because before starts at
        // 0, so marks need to be above 0.
        const auto crossed = [&](float t) { return before < t && t <= state.elapsed; };
        const float side = state.direction ? -1.0f : 1.0f;
        // Strictly below, so the substep that reaches the duration already ends the hold and no
        // mark is tested in it.
        if (state.elapsed < state.duration)
        {
            switch (id)
            {
            case PowerUpID::Overdrive:
                // A steady pull to the drawn side for the whole hold, which the driver can steer
                // against.
                steer(steering() + side * tweaks->OverdriveHitSteerAngle);
                if (crossed(tweaks->OverdriveHitRecoveryStart))
                {
                    RestartGrip(tweaks->OverdriveHitRecoveryValue, tweaks->OverdriveHitRecoveryTime);
                    // A rammed car loses the spike strip it carries onto the road.
                    if (const auto& manager = GetPowerUpManager())
                        manager->DropSpikeStrip();
                }
                break;
            case PowerUpID::Jammer:
                // The start of the disabling applies to police cars only; other cars still carry
                // the hold and get its end sound and event.
                if (crossed(tweaks->JammerEffectDelay) && m_PoliceCar)
                {
                    if (player)
                        PostEvent(powerups::PowerUpDisablePowerUpsEvent(PowerUpID::Jammer, false));
                    if (m_CarSound)
                        m_CarSound->PlayVOCareer(u"jammer/started", sound::VoiceOverQueue::kVOPriorityUrgent);
                    if (GetPowerUpManager())
                        GetPowerUpManager()->DisablePowerUps(tweaks->PowerUpsJammerDisableTime);
                }
                break;
            case PowerUpID::SpikeStrip:
                // Discards the driver's steering, so the car runs on with its wheels straight
                // until the hold ends.
                steer(0.0f);
                // The first half keeps the fixed low grip set at the hit, and the second half
                // climbs back. For a 2 s hold the ramp starts at 1 s and lasts 1 s.
                if (crossed(state.duration * 0.5f))
                    RestartGrip(tweaks->HUDSpikeStripGripLossScale, state.duration * 0.5f);
                break;
            case PowerUpID::EMP:
                // A remotely controlled car's steering is left as it came in, though the hold's
                // time still runs.
                if (m_RemoteControlled)
                    break;
                // The player's steering is mirrored. Other cars get a fading swing that changes
                // side once per period, so a full cycle takes two. With strength 10, period 0.5
                // and duration 4, at 0.5 s the cosine is -1 and the fade 0.875, which adds 8.75
                // degrees against the drawn side.
                if (player)
                    steer(-steering());
                else
                    steer(steering() + side * std::cos(kContactPi * state.elapsed / state.period) * state.strength *
                                           (1.0f - state.elapsed / state.duration));
                break;
            default:
                break;
            }
            continue;
        }
        // Cleared here so that later substeps skip this entry and its end sounds and events go out
        // once.
        state.active = false;
        if (id == PowerUpID::Jammer)
        {
            if (m_CarSound)
            {
                m_CarSound->StopJammerSound();
                m_CarSound->PlayVOCareer(u"jammer/ended", sound::VoiceOverQueue::kVOPriorityNormal);
            }
            PostEvent(powerups::StoppedBeingPowerUpTargetEvent(PowerUpID::Jammer, player));
        }
        else if (id == PowerUpID::EMP)
        {
            if (m_CarSound)
            {
                m_CarSound->StopEMPHitSound();
                m_CarSound->PlayVOCareer(u"emp/ended", sound::VoiceOverQueue::kVOPriorityNormal);
            }
            PostEvent(powerups::StoppedBeingPowerUpTargetEvent(PowerUpID::EMP, player));
            if (m_Car && m_Car->GetEngine())
                m_Car->GetEngine()->SetEMPActive(false);
        }
    }
}

// ---- effects ---------------------------------------------------------------------------------

void RaycastDriver::AllocateCollisionEffects()
{
    if (!m_Feedback)
        return;
    m_Feedback->AllocateEffect(kWallSparks, 2);
    // The scrape file chosen by tier must stay the same as the one CreateCollisionEffect picks.
    if (debug::Tweaks::GetDeviceTier() != 0)
    {
        m_Feedback->AllocateEffect(kBurstSparks, 2);
        m_Feedback->AllocateEffect(kScrapeSparks, 2);
    }
    else
        m_Feedback->AllocateEffect(kScrapeSparksTier0, 2);
    m_Feedback->AllocateEffect(kHighSparks, 2);
    m_Feedback->AllocateEffect(kSmoke, 2);
    m_Feedback->AllocateEffect(kHeavySparks, 2);
}

void RaycastDriver::UpdateEffectTimers(float seconds)
{
    // Both timers may run far below zero; their users only compare them with 0.
    m_EffectCooldown -= seconds;
    m_ScrapeSoundCooldown -= seconds;
}

Quat RaycastDriver::QuarterTurn() const
{
    // The quaternion holds the sine and cosine of 45 degrees, half of the quarter turn.
    // Multiplying on the right applies it about the car's own axis instead of the world's.
    return GetCarRotation() * Quat(0.70710677f, 0.0f, 0.0f, 0.70710677f);
}

void RaycastDriver::PlaceEffect(const char16_t* file, bool worldSpace, const Vector3& position, const Quat& rotation,
                                const Quat& emitterRotation)
{
    // Without a feedback object no effect is made, and callers need not check for one.
    if (m_Feedback)
        m_Feedback->InstanceEffect(file, worldSpace, Matrix4(rotation, position), emitterRotation);
}

// Picks effects by what was touched and how hard, within a budget of contact points per call.
// First touches and lasting contacts share one cooldown, so a new touch soon after another effect
// may show nothing.
void RaycastDriver::CreateCollisionEffect(const physics::CollisionInfo& info, bool entering)
{
    const int tier = debug::Tweaks::GetDeviceTier();
    if (debug::Tweaks::UseReducedPhysics() || !m_CollisionEffectsOn || !(m_Visibility & kVisible) || m_EffectCooldown > 0.0f)
        return;
    // The weakest tier waits 0.5 to 0.65 s, the others 0.1 to 0.25 s. The random part keeps a long
    // scrape from pulsing evenly.
    m_EffectCooldown = (tier == 0 ? 0.5f : 0.1f) + Uniform() * 0.15f;
    // The index carries over between calls so that successive effects start at different points.
    // This contact may have fewer points than the last, so it wraps before use; with no points the
    // loops below do nothing.
    if (m_ContactIndex >= info.pointCount)
        m_ContactIndex = 0;
    // Contact points handled per call: one on tier 0, three on tier 3, two otherwise.
    int budget = tier == 0 ? 1 : (tier == 3 ? 3 : 2);
    const Vector3 centre = GetCarPosition();
    const Quat identity = Quat::identity();
    const Quat rotation = GetCarRotation();
    const Vector3 z = rotate(rotation, Vector3::zAxis());
    const RigidBodyHandle& body = GetRigidBodyComponent();
    const Vector3 velocity = body ? body->GetLinearVelocity() : Vector3(0.0f);
    const int group = info.other ? info.other->GetEffectiveCollisionGroup() : 0;
    const char16_t* scrapeFile = tier == 0 ? kScrapeSparksTier0 : kScrapeSparks;
    const auto jitter = [this](float size) {
        return Vector3((Uniform() - 0.5f) * size, (Uniform() - 0.5f) * size, (Uniform() - 0.5f) * size);
    };
    const auto near = [&](int k) {
        // Puts the effect 0.85 from the car's centre towards the contact, not at the contact
        // itself: a touch 2 m to the right gives a spot 0.85 to the right. A contact exactly at
        // the centre has no direction and uses the centre.
        const Vector3 towards = info.contactPoints[k] - centre;
        return centre + 0.85f * (lengthSqr(towards) > 0.0f ? normalize(towards) : Vector3(0.0f));
    };
    const auto sideScrape = [&](int k) {
        // A scrape needs a contact at most 0.2 above the centre, forward speed above 1, and a
        // normal nearly square to the car's length. The limit of 0.3 allows about 17 degrees of
        // deviation, so head-on hits do not qualify.
        return info.contactPoints[k].getY() - centre.getY() <= 0.2f && GetSpeed() > 1.0f &&
               std::fabs(dot(z, info.contactNormals[k])) < 0.3f;
    };
    const auto scrapeSparks = [&](int k) {
        // The height is only ever shifted upwards, by up to 0.2, while the sideways shifts go both
        // ways.
        const Vector3 at = near(k) + Vector3((Uniform() - 0.5f) * 0.1f, Uniform() * 0.2f, (Uniform() - 0.5f) * 0.1f);
        // Turns the emitter so that its downward axis follows the car's motion. A car at rest
        // gives no direction, so it stays unturned.
        const Quat turn = lengthSqr(velocity) > 0.0f ? RotationBetween(Vector3(0.0f, -1.0f, 0.0f), normalize(velocity))
                                                     : identity;
        PlaceEffect(scrapeFile, true, at, identity, turn);
    };

    if (group == HealthComponent::kCarGroup || group == HealthComponent::kTrafficGroup)
    {
        bool burst = false;
        // Lasting contact between cars gives smoke; a first touch instead gives one burst of
        // sparks, except on tier 0.
        if (!entering)
            PlaceEffect(kSmoke, false, info.position, identity, identity);
        else
            burst = tier != 0;
        // The loop stops at the last point without wrapping, even with budget left: starting at
        // index 3 of 4 handles just that point.
        for (int k = m_ContactIndex; k < info.pointCount && budget > 0; ++k, --budget)
        {
            if (sideScrape(k) && group != physics::TrackCollidableComponent::kGroup)
            {
                scrapeSparks(k);
                // The scraping sound is for the player, and only when the velocity along the
                // normal is below 0.1, so the car slides along the other instead of pressing in. A
                // first touch ignores the sound's cooldown.
                if ((entering || m_ScrapeSoundCooldown < 0.0f) && IsPlayer() &&
                    std::fabs(dot(info.contactNormals[k], velocity)) < 0.1f)
                {
                    if (m_Feedback)
                        m_Feedback->PlayOneShot(u"effects/collisions/scrape", info.contactPoints[k]);
                    m_ScrapeSoundCooldown = 0.8f + Uniform() * 0.5f;
                }
            }
            if (burst)
            {
                PlaceEffect(kBurstSparks, false, near(k), QuarterTurn(), identity);
                // One burst per call, placed at the first point handled.
                burst = false;
            }
            // A closing speed above 5 picks the heavy sparks, and the emitter's y axis is turned
            // to the contact normal.
            if (entering)
                PlaceEffect(info.relativeNormalVelocity > 5.0f ? kHeavySparks : kHighSparks, false, near(k) + jitter(0.2f),
                            identity, RotationBetween(Vector3::yAxis(), info.contactNormals[k]));
        }
    }
    else
    {
        // Reached for walls, ground, props and contacts without another body. Slow touches of 0.4
        // or less make no smoke, which keeps ordinary rolling contact quiet.
        if (info.relativeNormalVelocity > 0.4f)
            PlaceEffect(kSmoke, false, info.position, identity, identity);
        // A wrecked car gets no burst, wall or scrape sparks in this branch; smoke and the heavy
        // sparks of hard hits remain.
        if (!m_Wrecked && GetSpeed() > 1.5f && group != physics::TrackCollidableComponent::kGroundGroup &&
            group != physics::TrackCollidableComponent::kGroup)
            PlaceEffect(kBurstSparks, false, info.position, QuarterTurn(), identity);
        for (int k = m_ContactIndex; k < info.pointCount && budget > 0; ++k, --budget)
        {
            const Vector3 at = near(k) + jitter(0.2f);
            // The heavy sparks point straight along the normal, while the lighter wall sparks turn
            // only halfway to it and so rise off the wall at an angle.
            if (info.relativeNormalVelocity > 5.0f)
                PlaceEffect(kHeavySparks, false, at, identity, RotationBetween(Vector3::yAxis(), info.contactNormals[k]));
            else if (!m_Wrecked && group != physics::TrackCollidableComponent::kGroundGroup)
                PlaceEffect(kWallSparks, false, at, identity,
                            RotationBetween(Vector3::yAxis(), info.contactNormals[k], true));
            if (!m_Wrecked && sideScrape(k))
                scrapeSparks(k);
        }
    }
    // Moves the start for the next effect on by one point, whatever number was handled here; the
    // check near the top wraps it.
    ++m_ContactIndex;
}

void RaycastDriver::SpawnDeathSparks()
{
    const Vector3 centre = GetCarPosition();
    const Quat identity = Quat::identity();
    PlaceEffect(kWreckSparks1, true, centre, QuarterTurn(), identity);
    PlaceEffect(kWreckSmoke, true, centre, QuarterTurn(), identity);
    m_Wrecked = true;
    // Four more sparks follow from OnFrameUpdate, the first after 0.3 s.
    m_WreckSparksLeft = 4;
    m_WreckSparkDelay = 0.3f;
    for (int i = 0; i < 5; ++i)
    {
        // Scatters five effects up to 1.5, 0.6 and 1.9 from the centre. The offsets lie along the
        // world's axes and are not turned with the car.
        const Vector3 offset((Uniform() - 0.5f) * 3.0f, (Uniform() - 0.5f) * 1.2f, (Uniform() - 0.5f) * 3.8f);
        PlaceEffect(kWreckSparks2, true, centre + offset, identity, QuarterTurn());
    }
    PlaceEffect(kWreckSparks3, true, centre, identity, identity);
    PlaceEffect(kWreckSparks4, true, centre, identity, identity);
}

void RaycastDriver::OnFrameUpdate(const zo::Timestep& step)
{
    if (m_CarSound)
        m_CarSound->FrameUpdate(step);
    // The count is above zero only after SpawnDeathSparks, so the rest is skipped for a car that
    // is not wrecked.
    if (m_WreckSparksLeft < 1)
        return;
    m_WreckSparkDelay -= static_cast<float>(step.m_Milliseconds) * 0.001f;
    // At most one spark is made per frame, however long the frame was.
    if (m_WreckSparkDelay >= 0.0f)
        return;
    const Vector3 offset((Uniform() - 0.5f) * 0.8f, (Uniform() - 0.5f) * 0.2f, (Uniform() - 0.5f) * 1.3f);
    PlaceEffect(kWreckSparks3, true, GetCarPosition() + offset, QuarterTurn(), Quat::identity());
    // The next spark waits up to 0.1 s. The delay is set afresh, so time overshot in this frame is
    // not carried over.
    m_WreckSparkDelay = Uniform() * 0.1f;
    --m_WreckSparksLeft;
}

} // namespace car
} // namespace velmor
