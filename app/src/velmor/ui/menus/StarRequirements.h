#pragma once
// The texts of an event's stars on the details page: what the player must achieve for each
// star, and the bounty each star line shows. The targets of the timed and counted modes come
// from the event's mode description; an event without one gets no requirement text.
//
// Pure functions; main thread (the text manager).

#include "velmor/event/Rating.h"
#include "zo/String.h"

#include <cstdint>

namespace velmor {
namespace ui {

// A mode description's star targets, gold first; the defaults are the modes' own.
struct StarTargets
{
    int32_t OpponentsToBeat[3] = {3, 2, 1};        // crackdown
    float InterceptorTime[3] = {40.0f, 60.0f, 90.0f}; // seconds
    int32_t SpeedScore[3] = {200, 150, 100};       // miles per hour
    float TimeAttackRemaining[2] = {20.0f, 10.0f}; // seconds
    float QuorvaneRemaining[2] = {120.0f, 60.0f};  // seconds
};

class StarRequirements
{
public:
    // Lines of the details page, bronze first.
    static constexpr int32_t kBronzeLine = 0;
    static constexpr int32_t kSilverLine = 1;
    static constexpr int32_t kGoldLine = 2;

    // The requirement of star `rating` in an event of `eventType` (EventStringDescription).
    // Types that need targets get none without them; a rating outside gold to bronze or a type
    // outside 1 to 9 gives an empty text. Speeds are shown in km/h when `kph`.
    static zo::String GetText(int32_t eventType, const StarTargets* targets, event::Rating rating, bool kph);

    // The bounty a star line shows for an event at `current` rating: the whole reward until
    // the star is earned, then half (gold: three quarters). Computed in 64 bits, so a large
    // gold reward does not overflow on the way.
    static int64_t GetRewardShown(int32_t line, int32_t reward, event::Rating current);
};

} // namespace ui
} // namespace velmor
