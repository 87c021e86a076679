#pragma once
// The event-type achievement of a career (three levels): the best win of one kind of event,
// bronze, silver or gold, from that kind's race completion event. Two modes share the id
// 1085 (interceptor and Quorvane), so the event must be exactly the kind's class. Saved as
// "BestRating" at every commit.

#include "velmor/gamedata/RatingLevelAchievement.h"
#include "zo/Event.h"

#include <algorithm>
#include <typeinfo>

namespace velmor {
namespace gamedata {
namespace achievements {

template <class RaceCompletion> // a velmor::event::RaceCompletionEvent
class EventTypeRatingAchievement : public RatingLevelAchievement
{
public:
    EventTypeRatingAchievement(Achievements* owner, CareerType career, AchievementID::AchievementID id,
                               const char16_t* key, const Rewards& rewards)
        : RatingLevelAchievement(owner, career, id, key, rewards, u"BestRating")
    {
    }

    void Commit() override { PayAndStore(); }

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
};

} // namespace achievements
} // namespace gamedata
} // namespace velmor
