#pragma once
// The event-type achievement of a career (three levels): the best win of one kind of event,
// bronze, silver or gold, from that kind's race completion event. Two modes share the id
// 1085 (interceptor and Quorvane), so the event must be exactly the kind's class. Saved as
// "BestRating".

#include "velmor/gamedata/AchievementLogic.h"
#include "zo/Event.h"

#include <algorithm>
#include <array>
#include <typeinfo>

namespace velmor {
namespace gamedata {
namespace achievements {

template <class RaceCompletion> // a velmor::event::RaceCompletionEvent
class EventTypeRatingAchievement : public AchievementLogic
{
public:
    static constexpr int32_t kLevels = 3;
    using Rewards = std::array<int32_t, kLevels>;

    EventTypeRatingAchievement(Achievements* owner, CareerType career, AchievementID::AchievementID id,
                               const char16_t* key, const Rewards& rewards)
        : AchievementLogic(owner, career, id, key), m_Rewards(rewards)
    {
    }

    void Initialize(zo::serialization::Object achievementsRecord) override
    {
        AchievementLogic::Initialize(achievementsRecord);
        Reset();
    }

    void Commit() override
    {
        PayLevels(m_Rewards.data(), m_CommittedLevel, m_Level);
        m_CommittedLevel = m_Level;
        WriteSaved<int32_t>(kLevelField, m_Level);
    }

    void Reset() override { m_Level = m_CommittedLevel = LoadLevel(kLevelField, kLevels); }

    bool OnEvent(const zo::Event& event) override
    {
        if (event.GetId() == RaceCompletion::kId && typeid(event) == typeid(RaceCompletion))
            OnEventWon(static_cast<const RaceCompletion&>(event));
        return false;
    }

    // Gold 3, silver 2, bronze 1, no rating 0; the best win counts.
    virtual void OnEventWon(const RaceCompletion& event)
    {
        const int32_t rating = int32_t(event.GetRating());
        const int32_t won = rating >= 0 && rating < kLevels ? kLevels - rating : 0;
        m_Level = std::max(m_Level, won);
    }

    int32_t GetLevel() const override { return m_Level; }
    int32_t GetMaxLevel() const override { return kLevels; }
    int32_t GetRequirements(int32_t level) const override { return level >= 1 && level <= kLevels ? level : 0; }
    void SetSuccessCount(float count) override { m_Level = TruncateCount(count); }

private:
    static constexpr const char16_t* kLevelField = u"BestRating";

    int32_t m_Level = 0;
    int32_t m_CommittedLevel = 0;
    Rewards m_Rewards;
};

} // namespace achievements
} // namespace gamedata
} // namespace velmor
