#pragma once
// The counting achievements: how often something happened to the local player, in N levels
// with a count required for each. ActionAchievement counts one event id; the power-up kind
// counts the local player's successes with one power-up. Saved as "Count".

#include "velmor/gamedata/AchievementLogic.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "zo/Event.h"

#include <array>
#include <limits>

namespace velmor {
namespace gamedata {
namespace achievements {

template <int N>
class CountingAchievement : public AchievementLogic
{
public:
    using Table = std::array<int32_t, N>;

    // rewards: career points per level; requirements: the count each level needs, ascending.
    CountingAchievement(Achievements* owner, CareerType career, AchievementID::AchievementID id, const char16_t* key,
                        const Table& rewards, const Table& requirements)
        : AchievementLogic(owner, career, id, key), m_Rewards(rewards), m_Requirements(requirements)
    {
    }

    void Initialize(zo::serialization::Object achievementsRecord) override
    {
        AchievementLogic::Initialize(achievementsRecord);
        Reset();
    }

    void Commit() override
    {
        PayLevels(m_Rewards.data(), LevelReached(m_Requirements, m_CommittedCount), GetLevel());
        m_CommittedCount = m_Count;
        WriteSaved<int32_t>(kCountField, m_Count);
    }

    void Reset() override { m_Count = m_CommittedCount = LoadCount(kCountField); }

    int32_t GetLevel() const override { return LevelReached(m_Requirements, m_Count); }
    int32_t GetMaxLevel() const override { return N; }
    int32_t GetRequirements(int32_t level) const override
    {
        return level >= 1 && level <= N ? m_Requirements[size_t(level - 1)] : 0;
    }
    void SetSuccessCount(float count) override { m_Count = TruncateCount(count); }

    int32_t GetCount() const { return m_Count; }

protected:
    void CountOne()
    {
        if (m_Count < std::numeric_limits<int32_t>::max())
            ++m_Count;
    }

private:
    static constexpr const char16_t* kCountField = u"Count";

    int32_t m_Count = 0;
    int32_t m_CommittedCount = 0;
    Table m_Rewards;
    Table m_Requirements;
};

template <int EventId, int N>
class ActionAchievement : public CountingAchievement<N>
{
public:
    using CountingAchievement<N>::CountingAchievement;

    bool OnEvent(const zo::Event& event) override
    {
        if (event.GetId() == EventId)
            this->CountOne();
        return false;
    }
};

template <powerups::PowerUpID PowerUp, int N>
class PowerupSuccessAchievement : public CountingAchievement<N>
{
public:
    using CountingAchievement<N>::CountingAchievement;

    bool OnEvent(const zo::Event& event) override
    {
        if (event.GetId() != powerups::PowerupSuccessEvent::kId)
            return false;
        if (const auto* success = dynamic_cast<const powerups::PowerupSuccessEvent*>(&event))
            OnPowerupSuccess(*success);
        return false;
    }

    // Only the local player's own successes with this power-up count.
    virtual void OnPowerupSuccess(const powerups::PowerupSuccessEvent& event)
    {
        if (event.powerUpId == PowerUp && event.playerFlag)
            this->CountOne();
    }
};

} // namespace achievements
} // namespace gamedata
} // namespace velmor
