#pragma once
// The measuring achievements: an amount of type T (float, double or int32_t) measured on the
// local player's car over races, in N levels with the amount each needs. Saved as "Value" in
// T's type. The base takes, when a race is loaded, the local driver (held weakly: measuring
// stops once it is gone), its power-up manager and the race; the kinds below measure:
//   NitrousAchievement   seconds with the nitro active
//   DriftAchievement     seconds drifting (between the drift actions' begin and end events)
//   TopSpeedAchievement  the best speed in km/h with a wheel on the ground, outside the tutorial
//   DistanceAchievement  metres driven, measured on the ground plane
//   BountyAchievement    the career's points, taken in the race end's commit cycle

#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverActionEvents.h"
#include "velmor/gamedata/AchievementLogic.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "zo/Event.h"
#include "zo/Timer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>

namespace velmor {
namespace gamedata {
namespace achievements {

template <class T, int N>
class FloatingPointAchievement : public AchievementLogic
{
public:
    using Rewards = std::array<int32_t, N>;
    using Requirements = std::array<T, N>;

    // requirements: the amount each level needs, ascending.
    FloatingPointAchievement(Achievements* owner, CareerType career, AchievementID::AchievementID id,
                             const char16_t* key, const Rewards& rewards, const Requirements& requirements)
        : AchievementLogic(owner, career, id, key), m_Rewards(rewards), m_Requirements(requirements)
    {
    }

    void StartEvent(const zo::componentsold::component_ptr<car::RaceView>& race,
                    const std::shared_ptr<car::RaycastDriver>& driver) override
    {
        m_Driver = driver;
        m_PowerUps = driver ? driver->GetPowerUpManager() : nullptr;
        m_Race = race;
    }

    void Initialize(zo::serialization::Object achievementsRecord) override
    {
        AchievementLogic::Initialize(achievementsRecord);
        Reset();
    }

    void Commit() override
    {
        PayLevels(m_Rewards.data(), LevelReached(m_Requirements, m_CommittedValue), GetLevel());
        m_CommittedValue = m_Value;
        WriteSaved<T>(kValueField, m_Value);
    }

    void Reset() override { m_Value = m_CommittedValue = LoadValue<T>(kValueField); }

    int32_t GetLevel() const override { return LevelReached(m_Requirements, m_Value); }
    int32_t GetMaxLevel() const override { return N; }
    int32_t GetRequirements(int32_t level) const override
    {
        return level >= 1 && level <= N ? int32_t(m_Requirements[size_t(level - 1)]) : 0;
    }
    void SetSuccessCount(float count) override
    {
        if constexpr (std::is_integral_v<T>)
            m_Value = TruncateCount(count);
        else
            m_Value = T(count);
    }

    T GetValue() const { return m_Value; }

protected:
    const Requirements& GetRequirementTable() const { return m_Requirements; }
    // The local driver while it exists.
    std::shared_ptr<car::RaycastDriver> LockDriver() const { return m_Driver.lock(); }
    // The race still exists (its actor lives) and is in its in-race state.
    bool IsRaceRunning() const
    {
        return m_Race && !m_Race.GetActorReference().expired() && m_Race->IsInRaceState();
    }
    bool IsRaceInTutorial() const { return m_Race && !m_Race.GetActorReference().expired() && m_Race->IsInTutorial(); }

    T m_CommittedValue = T(0);
    T m_Value = T(0);
    std::weak_ptr<car::DriverPowerUps> m_PowerUps;

private:
    static constexpr const char16_t* kValueField = u"Value";

    Rewards m_Rewards;
    Requirements m_Requirements;
    std::weak_ptr<car::RaycastDriver> m_Driver;
    zo::componentsold::component_ptr<car::RaceView> m_Race;
};

// Seconds, from the step's whole milliseconds.
inline float StepSeconds(const zo::Timestep& step)
{
    return float(step.m_Milliseconds) * 0.001f;
}

template <int N>
class NitrousAchievement : public FloatingPointAchievement<float, N>
{
public:
    using FloatingPointAchievement<float, N>::FloatingPointAchievement;

    void UpdateEvent(const zo::Timestep& step) override
    {
        const std::shared_ptr<car::DriverPowerUps> powerUps = this->m_PowerUps.lock();
        if (powerUps && powerUps->IsPowerUpActive(powerups::PowerUpID::Nitro))
            this->m_Value += StepSeconds(step);
    }
};

template <int N>
class DriftAchievement : public FloatingPointAchievement<float, N>
{
public:
    using FloatingPointAchievement<float, N>::FloatingPointAchievement;

    void StartEvent(const zo::componentsold::component_ptr<car::RaceView>& race,
                    const std::shared_ptr<car::RaycastDriver>& driver) override
    {
        FloatingPointAchievement<float, N>::StartEvent(race, driver);
        m_Drifting = false;
    }

    void Reset() override
    {
        FloatingPointAchievement<float, N>::Reset();
        m_Drifting = false;
    }

    bool OnEvent(const zo::Event& event) override
    {
        if (event.GetId() == driveractions::DriftBeganEvent::kId)
            m_Drifting = true;
        else if (event.GetId() == driveractions::DriftEndedEvent::kId)
            m_Drifting = false;
        return false;
    }

    void UpdateEvent(const zo::Timestep& step) override
    {
        if (m_Drifting && this->LockDriver())
            this->m_Value += StepSeconds(step);
    }

private:
    bool m_Drifting = false;
};

template <int N>
class TopSpeedAchievement : public FloatingPointAchievement<float, N>
{
public:
    using FloatingPointAchievement<float, N>::FloatingPointAchievement;

    void UpdateEvent(const zo::Timestep&) override
    {
        const std::shared_ptr<car::RaycastDriver> driver = this->LockDriver();
        if (!driver || this->IsRaceInTutorial() || !this->IsRaceRunning())
            return;
        // A car in the air keeps the speed of its take-off ramp; only road speed counts.
        if (!driver->IsCarOnGround())
            return;
        const float speed = driver->GetSpeed() / debug::Tweaks::GetInstance()->CarsSpeedScale * 3.6f;
        if (speed > this->m_Value)
            this->m_Value = speed;
    }
};

template <int N>
class DistanceAchievement : public FloatingPointAchievement<double, N>
{
public:
    using FloatingPointAchievement<double, N>::FloatingPointAchievement;

    void StartEvent(const zo::componentsold::component_ptr<car::RaceView>& race,
                    const std::shared_ptr<car::RaycastDriver>& driver) override
    {
        FloatingPointAchievement<double, N>::StartEvent(race, driver);
        m_FirstPositionPending = true;
    }

    // A jump of the car (a respawn) counts as driven: the distance is what the car moved.
    void UpdateEvent(const zo::Timestep&) override
    {
        const std::shared_ptr<car::RaycastDriver> driver = this->LockDriver();
        if (!driver || !this->IsRaceRunning())
            return;
        const Vectormath::Aos::Vector3 position = driver->GetCarPosition();
        const float x = position.getX();
        const float z = position.getZ();
        if (m_FirstPositionPending)
            m_FirstPositionPending = false;
        else
            this->m_Value += std::sqrt((x - m_LastX) * (x - m_LastX) + (z - m_LastZ) * (z - m_LastZ));
        m_LastX = x;
        m_LastZ = z;
    }

private:
    bool m_FirstPositionPending = true;
    float m_LastX = 0.0f; // the car's last position on the ground plane
    float m_LastZ = 0.0f;
};

template <int N>
class BountyAchievement : public FloatingPointAchievement<int32_t, N>
{
public:
    using FloatingPointAchievement<int32_t, N>::FloatingPointAchievement;

    void UpdateProgression() override
    {
        const uint32_t points = this->GetOwner().GetProgression().GetCareerPoints(this->GetCareer());
        this->m_Value = int32_t(std::min<uint32_t>(points, uint32_t(std::numeric_limits<int32_t>::max())));
    }

    // Raises the career's points, not the achievement: the next commit cycle takes them up.
    void GrantLevel() override
    {
        const auto& requirements = this->GetRequirementTable();
        if (this->m_Value >= requirements[size_t(N - 1)])
            return;
        const int32_t next = this->GetLevel() + 1;
        ProgressionManager& progression = this->GetOwner().GetProgression();
        const uint32_t needed = uint32_t(requirements[size_t(next - 1)]);
        if (progression.GetCareerPoints(this->GetCareer()) < needed)
            progression.SetCareerPoints(needed, this->GetCareer());
    }
};

} // namespace achievements
} // namespace gamedata
} // namespace velmor
