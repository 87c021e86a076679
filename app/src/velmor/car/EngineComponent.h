#pragma once
// A car's engine and automatic gearbox. Not a torque model: it gives the car model an
// acceleration for the current gear, cut off at the gear's and the car's top speed, changes
// gear with a timed clutch cycle, and keeps an RPM and a load for the engine sound. Top speed
// and acceleration are scaled by two tuning values, by per-car multipliers (the AI, event
// modes, nitro and overdrive set them) and by the EMP power-up. For the local player's car
// every gear change is announced to the race cameras with a clutch push and a clutch release.
//
// Records ("EngineComponent"): "MinRPM", "MaxRPM", "ClutchTimeIn", "ClutchTimeOut" (f32),
// "Gears" (objects with "MaximumSpeed" m/s and "Acceleration" m/s^2, reverse first), "MaxSpeed"
// (f32; 0 or less takes the last gear's top speed). Missing floats read 0.
//
// Main thread, inside the car model's step or the remote car simulation.

#include "velmor/car/CarClutch.h"
#include "zo/componentsold/Component.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <cstdint>

namespace velmor {
namespace multiplayer {
struct EngineState;
}
namespace car {

class EngineComponent : public zo::componentsold::Component
{
public:
    struct Gear
    {
        float maximumSpeed = 0.0f; // m/s
        float acceleration = 0.0f; // m/s^2
    };
    using GearList = korvstl::vector<Gear>;

    static constexpr float kDownshiftRatio = 0.8f;
    static constexpr float kLoadRate = 3.5f; // per second

    EngineComponent();
    ~EngineComponent() override;

    ZO_COMPONENT(EngineComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // One step: RPM and load, the clutch, then the gearbox's decision.
    void Update(const zo::Timestep& step);

    // Written by the car model before each Update.
    void SetSpeed(float speed) { m_Speed = speed; }
    float GetSpeed() const { return m_Speed; }
    void SetThrottlePosition(float throttle) { m_ThrottlePosition = throttle; }
    float GetThrottlePosition() const { return m_ThrottlePosition; }
    void SetLaunchValue(float launch) { m_LaunchValue = launch; }

    float GetScaledMaxSpeed() const;
    // The current gear's acceleration while below its and the car's scaled top speed, else 0.
    float GetScaledAcceleration() const;
    // 0 or negative.
    float GetReverseGearAcceleration() const;
    // Up one gear at the current gear's scaled top speed; down as far as the speed allows,
    // never below gear 1.
    int GetDesiredGear(float speed) const;

    int GetRpm() const { return static_cast<int>(m_Rpm); }
    float GetLoad() const { return m_Load; }
    int GetGearCount() const { return static_cast<int>(m_Gears.size()); }
    const GearList& GetGears() const { return m_Gears; }
    // The developer menu edits the gears and the RPM range in place.
    GearList& GetGears() { return m_Gears; }
    float* GetMinRpmField() { return &m_MinRpm; }
    float* GetMaxRpmField() { return &m_MaxRpm; }
    void SetGears(const GearList& gears, float maximumSpeed);
    float GetMaxSpeed() const { return m_MaxSpeed; }
    int GetCurrentGear() const { return m_CurrentGear; }
    int GetTargetGear() const { return m_TargetGear; }
    void SetCurrentGear(int gear);
    bool IsChangingGear() const { return !m_Clutch.IsReleased(); }
    bool HasShiftedUp() const { return m_ShiftedUp; }
    void ChangeGear(int gear);
    void UpGear();
    void DownGear();
    const CarClutch& GetClutch() const { return m_Clutch; }
    CarClutch& GetClutch() { return m_Clutch; }
    void SetRpmRange(float minimum, float maximum);
    void SetClutchTimes(float in, float out);

    // Per-car multipliers of top speed and acceleration.
    float m_SpeedMultiplier = 1.0f;
    float m_AccelerationMultiplier = 1.0f;
    // A lower gear is chosen once the speed falls under this share of its top speed.
    float m_DownshiftRatio = kDownshiftRatio;

    // Nitro switches the car's nitro visual too; DisableNitro leaves the visual alone.
    void SetNitroActive(bool active);
    void DisableNitro() { m_NitroActive = false; }
    bool IsNitroActive() const { return m_NitroActive; }
    void EnableNitroEffect(bool show);
    void SetOverdriveActive(bool active) { m_OverdriveActive = active; }
    bool IsOverdriveActive() const { return m_OverdriveActive; }
    void SetEMPActive(bool active) { m_EMPActive = active; }
    bool IsEMPActive() const { return m_EMPActive; }

    // The clutch and both gears for the car state record. A record's gears must lie in the
    // gear list (0 up to the gear count); IsValidUpdate says whether they do.
    void PrepareUpdate(multiplayer::EngineState& state) const;
    bool IsValidUpdate(const multiplayer::EngineState& state) const;
    void ApplyUpdate(const multiplayer::EngineState& state);

private:
    float SpeedScale() const;
    float AccelerationScale() const;
    float GearRpm(int gear) const;
    void UpdateRpm(const zo::Timestep& step);
    // To the race cameras, for the local player's car only.
    void PostToCameras(const zo::Event& event) const;

    GearList m_Gears;
    float m_MaxSpeed = 0.0f;
    float m_Speed = 0.0f;
    int32_t m_CurrentGear = 1;
    int32_t m_TargetGear = 1;
    bool m_ShiftedUp = false;
    bool m_NitroActive = false;
    bool m_OverdriveActive = false;
    bool m_EMPActive = false;
    float m_ThrottlePosition = 0.0f;
    float m_LaunchValue = 0.0f;
    float m_MinRpm = 0.0f;
    float m_MaxRpm = 0.0f;
    float m_Rpm = 0.0f;
    float m_TargetRpm = 0.0f;
    float m_RpmRate = 0.0f; // RPM per second
    float m_Load = 0.0f;
    float m_TargetLoad = 0.0f;
    float m_ClutchTimeIn = 0.0f;
    float m_ClutchTimeOut = 0.0f;
    CarClutch m_Clutch;
    bool m_NitroEffectEnabled = true;
};

} // namespace car
} // namespace velmor
