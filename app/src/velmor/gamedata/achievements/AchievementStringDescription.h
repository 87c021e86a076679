#pragma once
// What the player reads of an achievement: the text id of its title, its description for a
// level (localised, with the level's requirement filled in, in the player's units) and the
// badge colour of the level. The statistics screen shows them; the achievements put the
// title id and the description into the usage-tracking record of a raised achievement. Free
// of state: they read the achievements, the player options ("UseKPH") and the string tables.
//
// Main thread (the string tables are read there).

#include "velmor/gamedata/AchievementID.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/GamedataForward.h"
#include "zo/Color.h"
#include "zo/String.h"

#include <cstdint>

namespace velmor {
namespace gamedata {

namespace achievements {

struct AchievementInfo
{
    zo::String title;       // a text id ("ACHIEVEMENT_NITROUSFIEND"), looked up by the caller
    zo::String description; // localised, placeholders filled
    zo::Color colour = zo::Color::WHITE;
};

class AchievementStringDescription
{
public:
    // Empty title and description for an id that names no achievement.
    static AchievementInfo GetAchievementInfo(const Achievements& achievements, AchievementID::AchievementID id,
                                              CareerType career, int32_t level);
    // The badge colour of a level (the id plays no part): grey for none, then white, light
    // blue, blue, deep blue and, for the fifth level of a career, full blue.
    static zo::Color GetAchievementColor(AchievementID::AchievementID id, CareerType career, int32_t level);
};

// The localised text of the id with its placeholder {0} filled with n.
zo::String Format(const zo::String& textID, int32_t n);

} // namespace achievements
} // namespace gamedata
} // namespace velmor
