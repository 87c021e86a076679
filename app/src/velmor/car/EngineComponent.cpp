/*
 * Turns the speed, throttle and launch value set by the caller into an acceleration limit, a gear
 * choice, an RPM and a load. Update advances these in a fixed order, and a gear change spans
 * several steps: the target gear is set first, the clutch goes in and out, and only then does the
 * current gear follow. While the two gears differ, RPM and load are blended by the clutch
 * position. The gear limits and the car's top speed share one speed scale, so shift points move
 * with the top speed.
 */
#include "velmor/car/EngineComponent.h"

#include "velmor/car/DrivingInputEvents.h"
#include "velmor/car/NitroComponent.h"
#include "velmor/car/RaceCamera.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace car {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;

namespace {

// Never overshoots for a step of 0 or more: from 1000 towards 1200 with a step of 500 gives 1200.
float MoveTowards(float value, float target, float step)
{
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

} // namespace

EngineComponent::EngineComponent()
{
    // A new engine starts with the clutch pushed in: its first step releases it.
    m_Clutch.SetValue(1.0f);
}

EngineComponent::~EngineComponent() = default;

ZO_COMPONENT_TYPE(EngineComponent, Component, {.loads = true});

void EngineComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    SetRpmRange(record.Get<float>(u"MinRPM", 0.0f), record.Get<float>(u"MaxRPM", 0.0f));
    SetClutchTimes(record.Get<float>(u"ClutchTimeIn", 0.0f), record.Get<float>(u"ClutchTimeOut", 0.0f));
    GearList gears = m_Gears;
    const auto list = record.Get<zo::serialization::Array>(u"Gears");
    for (int i = 0; i < list.Size(); ++i)
    {
        const auto gear = list.Get<zo::serialization::Object>(i);
        gears.push_back(Gear{gear.Get<float>(u"MaximumSpeed", 0.0f), gear.Get<float>(u"Acceleration", 0.0f)});
    }
    SetGears(gears, record.Get<float>(u"MaxSpeed", 0.0f));
}

void EngineComponent::SetGears(const GearList& gears, float maximumSpeed)
{
    m_Gears = gears;
    // The fallback needs two gears because the first is reverse; a list with reverse alone gives a
    // top speed of 0.
    if (maximumSpeed <= 0.0f)
        maximumSpeed = m_Gears.size() >= 2 ? m_Gears.back().maximumSpeed : 0.0f;
    m_MaxSpeed = maximumSpeed;
}

void EngineComponent::SetRpmRange(float minimum, float maximum)
{
    m_MinRpm = minimum;
    m_MaxRpm = maximum;
}

void EngineComponent::SetClutchTimes(float in, float out)
{
    m_ClutchTimeIn = in;
    m_ClutchTimeOut = out;
}

float EngineComponent::SpeedScale() const
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    float scale = tweaks->CarsSpeedScale * m_SpeedMultiplier;
    if (m_EMPActive)
        scale *= tweaks->EMPTopSpeedFactor;
    return scale;
}

float EngineComponent::AccelerationScale() const
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    float scale = tweaks->CarsAccelerationScale * m_AccelerationMultiplier;
    if (m_EMPActive)
        scale *= tweaks->EMPAccelerationFactor;
    return scale;
}

float EngineComponent::GetScaledMaxSpeed() const
{
    return m_MaxSpeed * SpeedScale();
}

float EngineComponent::GetScaledAcceleration() const
{
    // Also covers an empty gear list, since the current gear starts at 1.
    if (m_CurrentGear < 0 || m_CurrentGear >= GetGearCount())
        return 0.0f;
    const Gear& gear = m_Gears[static_cast<size_t>(m_CurrentGear)];
    const float scale = SpeedScale();
    // Both limits are scaled and the lower one cuts off: with a gear limit of 20, a car limit of
    // 50 and a scale of 0.5, acceleration ends at 10.
    if (m_Speed < gear.maximumSpeed * scale && m_Speed < m_MaxSpeed * scale)
        return gear.acceleration * AccelerationScale();
    return 0.0f;
}

float EngineComponent::GetReverseGearAcceleration() const
{
    if (m_Gears.empty())
        return 0.0f;
    // Reverse takes neither the acceleration scale nor the EMP's acceleration factor.
    const Gear& reverse = m_Gears.front();
    if (m_Speed < reverse.maximumSpeed * SpeedScale())
        return -(debug::Tweaks::GetInstance()->CarsReverseAccelerationScale * reverse.acceleration *
                 m_Clutch.GetValueOut() * m_AccelerationMultiplier);
    return 0.0f;
}

int EngineComponent::GetDesiredGear(float speed) const
{
    const int g = m_CurrentGear;
    const int count = GetGearCount();
    if (g < 0 || g >= count)
        return g;
    const float scale = SpeedScale();
    if (speed >= m_Gears[static_cast<size_t>(g)].maximumSpeed * scale && g < count - 1)
        return g + 1;
    if (g < 2)
        return g;
    // Finds the highest gear whose next lower gear would be too slow for this speed, so one call
    // can drop several gears. With limits 10, 20 and 30 for gears 1 to 3, scale 1 and ratio 0.8, a
    // speed of 15 in gear 3 fails against 16, then passes against 8, and gives gear 2. The ratio
    // keeps a gap below the upshift speed, so the gearbox does not hunt between two gears.
    for (int k = g; k >= 2; --k)
        if (m_Gears[static_cast<size_t>(k - 1)].maximumSpeed * scale * m_DownshiftRatio < speed)
            return k;
    return 1;
}

// Sets both gears at once, so no change is pending. Reverse and indexes outside the list are
// ignored.
void EngineComponent::SetCurrentGear(int gear)
{
    if (gear > 0 && gear < GetGearCount())
        m_CurrentGear = m_TargetGear = gear;
}

void EngineComponent::ChangeGear(int gear)
{
    m_TargetGear = gear;
    m_Clutch.PushIn(m_ClutchTimeIn);
    PostToCameras(ClutchPushEvent());
}

// Moves only the target, so repeated calls add up before the clutch cycle ends; the current gear
// follows in Update.
void EngineComponent::UpGear()
{
    if (m_TargetGear + 1 < GetGearCount())
    {
        ++m_TargetGear;
        m_Clutch.PushIn(m_ClutchTimeIn);
    }
}

void EngineComponent::DownGear()
{
    if (m_TargetGear >= 1)
    {
        --m_TargetGear;
        m_Clutch.PushIn(m_ClutchTimeIn);
    }
}

// RPM and load are computed before the clutch moves, so they use the clutch position left by the
// previous step.
void EngineComponent::Update(const zo::Timestep& step)
{
    UpdateRpm(step);
    m_Clutch.Update(step);
    // Cleared here, so HasShiftedUp is true for just the one step in which a higher gear is taken.
    m_ShiftedUp = false;
    if (m_Clutch.IsPushedIn())
    {
        m_Clutch.Release(0.0f, m_ClutchTimeOut);
        PostToCameras(ClutchReleaseEvent());
    }
    if (m_Clutch.IsReleased())
    {
        if (m_CurrentGear != m_TargetGear)
        {
            m_ShiftedUp = m_CurrentGear < m_TargetGear;
            m_CurrentGear = m_TargetGear;
        }
        // Runs after the pending gear is taken, so the choice starts from the new gear and a
        // further change can begin in the same step.
        const int desired = GetDesiredGear(m_Speed);
        if (desired != m_CurrentGear)
            ChangeGear(desired);
    }
}

float EngineComponent::GearRpm(int gear) const
{
    if (gear < 0 || gear >= GetGearCount())
        return m_MinRpm;
    const float top = m_Gears[static_cast<size_t>(gear)].maximumSpeed * SpeedScale();
    const float ratio = top > 0.0f ? m_Speed / top : 0.0f;
    float rpm = ratio * m_MaxRpm;
    if (rpm > m_MaxRpm)
        rpm = m_MaxRpm;
    // An empty slot, a zero limit or a standstill all end at the minimum RPM. At 15 of a limit of
    // 20 with a maximum of 8000, the result is 6000.
    if (rpm < m_MinRpm)
        rpm = m_MinRpm;
    return std::trunc(rpm);
}

void EngineComponent::UpdateRpm(const zo::Timestep& step)
{
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    const float before = m_Rpm;
    const float out = m_Clutch.GetValueOut();
    float target = 0.0f;
    float rate = 0.0f;
    if (m_CurrentGear == m_TargetGear)
    {
        target = GearRpm(m_CurrentGear);
        rate = m_MaxRpm * 0.5f;
        if (m_LaunchValue > 0.0f)
        {
            // With a minimum RPM of 0 or more, this sum reaches at least the maximum, and the
            // clamp below then holds the target there.
            target += m_MaxRpm;
            rate = m_MaxRpm;
        }
    }
    else
    {
        // The blend runs from the old gear's RPM to the new one's over the whole cycle.
        const float b = m_Clutch.GetState() == CarClutch::PushingIn ? (1.0f - out) * 0.5f : out * 0.5f + 0.5f;
        target = b * GearRpm(m_TargetGear) + (1.0f - b) * GearRpm(m_CurrentGear);
        // The RPM stands still while the clutch is fully in and follows faster as it comes out.
        rate = out * 6000.0f;
    }
    m_RpmRate = rate;
    // std::clamp needs its lower bound not above its upper one; the inner max keeps that true for
    // a reversed range.
    m_TargetRpm = std::clamp(target, m_MinRpm, std::max(m_MinRpm, m_MaxRpm));
    m_Rpm = MoveTowards(m_Rpm, m_TargetRpm, rate * dt);

    // An engine whose RPM cannot move (equal minimum and maximum, or a zero step) has no load
    // swing to measure: the raw load stays 0 instead of dividing by zero.
    const float span = (m_MaxRpm - m_MinRpm) * 0.2f * dt;
    float load = span > 0.0f ? std::clamp((m_Rpm - before) / span, -1.0f, 1.0f) : 0.0f;
    const bool driving = m_CurrentGear <= m_TargetGear ? m_ThrottlePosition * out > 0.0f : m_Clutch.GetValueIn() > 0.0f;
    // A falling load is replaced while the engine is driven, so steady RPM under throttle does not
    // sound idle. Throttle 0.6 with the clutch out gives 0.8. A downshift uses the clutch position
    // in place of the throttle.
    if (load < m_Load && driving)
        load = 0.5f + 0.5f * (m_CurrentGear > m_TargetGear ? m_Clutch.GetValueIn() : m_ThrottlePosition * out);
    // Pushing the clutch in pulls the load towards -1: a load of 0.8 at half clutch becomes -0.1.
    m_TargetLoad = load + (-1.0f - load) * m_Clutch.GetValueIn();
    m_Load = MoveTowards(m_Load, m_TargetLoad, kLoadRate * dt);
}

void EngineComponent::SetNitroActive(bool active)
{
    // Set before the owner check, so the flag holds even for an engine without an actor or a nitro
    // component.
    m_NitroActive = active;
    if (!GetOwner())
        return;
    component_ptr<NitroComponent> nitro(GetOwner()->GetComponent(NitroComponent::Type()));
    if (!nitro)
        return;
    nitro->EnableEffect(active && m_NitroEffectEnabled);
    if (active)
        nitro->EnableNitro();
    else
        nitro->DisableNitro();
}

void EngineComponent::EnableNitroEffect(bool show)
{
    if (GetOwner())
    {
        component_ptr<NitroComponent> nitro(GetOwner()->GetComponent(NitroComponent::Type()));
        if (nitro)
            nitro->EnableEffect(show);
    }
    // Kept even when there is no component to switch; SetNitroActive combines it with later
    // activations.
    m_NitroEffectEnabled = show;
}

void EngineComponent::PrepareUpdate(multiplayer::EngineState& state) const
{
    m_Clutch.PrepareUpdate(state.clutch);
    state.currentGear = m_CurrentGear;
    state.targetGear = m_TargetGear;
}

// Reverse, index 0, is accepted here, unlike in SetCurrentGear; an empty gear list accepts
// nothing.
bool EngineComponent::IsValidUpdate(const multiplayer::EngineState& state) const
{
    const auto inList = [this](int32_t gear) { return gear >= 0 && gear < GetGearCount(); };
    return inList(state.currentGear) && inList(state.targetGear);
}

// Stores the gears unchecked, so IsValidUpdate has to pass first. Two different gears leave a
// change pending, which Update completes once the clutch is released.
void EngineComponent::ApplyUpdate(const multiplayer::EngineState& state)
{
    m_Clutch.ApplyUpdate(state.clutch);
    m_CurrentGear = state.currentGear;
    m_TargetGear = state.targetGear;
}

void EngineComponent::PostToCameras(const zo::Event& event) const
{
    RaceCamera* cameras = RaceCamera::GetRaceCamera();
    const RaceView* race = RaceView::GetRaceInProgress();
    if (!cameras || !race || !GetOwner())
        return;
    const std::shared_ptr<Driver>& local = race->GetLocalDriver();
    // Compares actor identity, so other cars' gear changes do not reach the cameras.
    if (local && local->GetVehicleActor().get() == GetOwner())
        cameras->OnEvent(event);
}

} // namespace car
} // namespace velmor
