/*
 * Turns an achievement id, a career and a level into a title id, a finished description and a
 * colour. The id picks a table row, and the career picks the title and the description recipe
 * within it. The recipe's kind decides how the requirement, fetched from the achievements, becomes
 * text: as a count, a bounty string, or a speed or distance in the player's units; star texts go
 * by tier and level instead. Conversion and rounding come just before the number is put into the
 * localised pattern. No state is kept between calls.
 */
#include "velmor/gamedata/achievements/AchievementStringDescription.h"

#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/Options.h"
#include "general/ui/LocaleUtilities.h"
#include "zo/Format.h"
#include "zo/TextManager.h"

#include <cmath>
#include <cstdio>

namespace velmor {
namespace gamedata {
namespace achievements {

namespace {

// How a description is made from its text ids and the level's requirement r.
enum class Text
{
    Plain,      // the text of key
    Counted,    // Format(key, r); the single key instead when r is 1 and there is one
    Bounty,     // key with {0} the bounty text of r
    Stars,      // the star key of the tier (1 to 4) and the level
    Speed,      // r km/h, or mph rounded to 5
    CleanRuns,  // 83 m a clean run, as km or miles rounded to 5
    Distance,   // r metres, as km or miles rounded to 5
};

// Members that a kind does not use keep their defaults: key stays null for Stars, whose key is
// built in Describe, and single stays null for everything but Counted.
struct Description
{
    Text text;
    const char* key = nullptr;
    const char* single = nullptr; // Counted: the key for exactly one
    int32_t tier = 0;             // Stars
};

// Titles and recipes are held per career because one id can stand for different feats: the first
// row is a plain tutorial text for the cop and a takedown count for the racer.
struct Row
{
    const char* copTitle;
    const char* racerTitle;
    Description cop;
    Description racer;
};

// When single is left out, the plural text serves a requirement of 1 as well, as in the nitrous
// and drift rows.
constexpr Description Counted(const char* plural, const char* single = nullptr)
{
    return {Text::Counted, plural, single};
}

constexpr Description Stars(int32_t tier)
{
    return {Text::Stars, nullptr, nullptr, tier};
}

// By id.
const Row kRows[AchievementID::kCount] = {
    {"ACHIEVEMENT_COPTUTORIAL", "RACER_ACHIEVEMENT_TAKEDOWN", {Text::Plain, "ACHIEVEMENT_DESCRIPTION_TUTORIAL"},
     Counted("RACER_ACHIEVEMENT_TAKEDOWN_DESC_PLURAL", "RACER_ACHIEVEMENT_TAKEDOWN_DESC_SINGLE")},
    {"ACHIEVEMENT_HIGHROLLER", "ACHIEVEMENT_HIGHROLLER", {Text::Bounty, "ACHIEVEMENT_DESCRIPTION_BOUNTY_PLURAL"},
     {Text::Bounty, "ACHIEVEMENT_DESCRIPTION_BOUNTY_PLURAL"}},
    {"ACHIEVEMENT_COP_1STAR", "ACHIEVEMENT_RACER_1STAR", Stars(1), Stars(1)},
    {"ACHIEVEMENT_COP_2STAR", "ACHIEVEMENT_RACER_2STAR", Stars(2), Stars(2)},
    {"ACHIEVEMENT_COP_3STAR", "ACHIEVEMENT_RACER_3STAR", Stars(3), Stars(3)},
    {"ACHIEVEMENT_COP_TIER4", "ACHIEVEMENT_RACER_TIER4", Stars(4), Stars(4)},
    {"ACHIEVEMENT_COP_INTERCEPTOR", "ACHIEVEMENT_RACER_QUORVANE",
     Counted("ACHIEVEMENT_DESCRIPTION_INTERCEPTOR_PLURAL", "ACHIEVEMENT_DESCRIPTION_INTERCEPTOR_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_QUORVANE_PLURAL", "ACHIEVEMENT_DESCRIPTION_QUORVANE_1STAR")},
    {"ACHIEVEMENT_COP_CRACKDOWN", "ACHIEVEMENT_RACER_ELIMINATOR",
     Counted("ACHIEVEMENT_DESCRIPTION_CRACKDOWN_PLURAL", "ACHIEVEMENT_DESCRIPTION_CRACKDOWN_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_ELIMINATOR_PLURAL", "ACHIEVEMENT_DESCRIPTION_ELIMINATOR_1")},
    {"ACHIEVEMENT_COP_APB", "ACHIEVEMENT_RACER_ROADRACE",
     Counted("ACHIEVEMENT_DESCRIPTION_APB_PLURAL", "ACHIEVEMENT_DESCRIPTION_APB_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_ROAD_RACE_PLURAL", "ACHIEVEMENT_DESCRIPTION_ROAD_RACE_1")},
    {"ACHIEVEMENT_COP_TIMEATTACK", "ACHIEVEMENT_RACER_SPEEDTRAP",
     Counted("ACHIEVEMENT_DESCRIPTION_TIME_ATTACK_PLURAL", "ACHIEVEMENT_DESCRIPTION_TIME_ATTACK_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_SPEED_TRAP_PLURAL", "ACHIEVEMENT_DESCRIPTION_SPEED_TRAP_1")},
    {"ACHIEVEMENT_INITTOWINIT", "ACHIEVEMENT_INITTOWINIT",
     Counted("ACHIEVEMENT_DESCRIPTION_MP_PARTICIPATE_COP_PLURAL", "ACHIEVEMENT_DESCRIPTION_MP_PARTICIPATE_COP_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_MP_PARTICIPATE_RACER_PLURAL", "ACHIEVEMENT_DESCRIPTION_MP_PARTICIPATE_RACER_1")},
    {"ACHIEVEMENT_VICTORYLAPS", "ACHIEVEMENT_VICTORYLAPS",
     Counted("ACHIEVEMENT_DESCRIPTION_MP_WIN_COP_PLURAL", "ACHIEVEMENT_DESCRIPTION_MP_WIN_COP_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_MP_WIN_RACER_PLURAL", "ACHIEVEMENT_DESCRIPTION_MP_WIN_RACER_1")},
    {"ACHIEVEMENT_COP_PORCUPINE", "ACHIEVEMENT_RACER_OILTYCOON",
     Counted("ACHIEVEMENT_DESCRIPTION_SPIKE_STRIP_PLURAL", "ACHIEVEMENT_DESCRIPTION_SPIKE_STRIP_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_OIL_SLICK_PLURAL", "ACHIEVEMENT_DESCRIPTION_OIL_SLICK_1")},
    {"ACHIEVEMENT_COP_BLOCKADE", "ACHIEVEMENT_RACER_OVERDRIVEOVERKILL",
     Counted("ACHIEVEMENT_DESCRIPTION_ROADBLOCK_PLURAL", "ACHIEVEMENT_DESCRIPTION_ROADBLOCK_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_OVERDRIVE_PLURAL", "ACHIEVEMENT_DESCRIPTION_OVERDRIVE_1")},
    {"ACHIEVEMENT_COP_EMPWNAGE", "ACHIEVEMENT_RACER_JAMJAR",
     Counted("ACHIEVEMENT_DESCRIPTION_EMP_PLURAL", "ACHIEVEMENT_DESCRIPTION_EMP_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_JAMMER_PLURAL", "ACHIEVEMENT_DESCRIPTION_JAMMER_1")},
    {"ACHIEVEMENT_GFORCE", "ACHIEVEMENT_GFORCE", {Text::Speed, "ACHIEVEMENT_DESCRIPTION_SPEED_PLURAL"},
     {Text::Speed, "ACHIEVEMENT_DESCRIPTION_SPEED_PLURAL"}},
    {"ACHIEVEMENT_NITROUSFIEND", "ACHIEVEMENT_NITROUSFIEND", Counted("ACHIEVEMENT_DESCRIPTION_NITRO_PLURAL"),
     Counted("ACHIEVEMENT_DESCRIPTION_NITRO_PLURAL")},
    {"ACHIEVEMENT_SIDEWINDER", "ACHIEVEMENT_SIDEWINDER", Counted("ACHIEVEMENT_DESCRIPTION_DRIFT_PLURAL"),
     Counted("ACHIEVEMENT_DESCRIPTION_DRIFT_PLURAL")},
    {"ACHIEVEMENT_COMINGTHROUGH", "ACHIEVEMENT_COMINGTHROUGH",
     Counted("ACHIEVEMENT_DESCRIPTION_NUDGE_PLURAL", "ACHIEVEMENT_DESCRIPTION_NUDGE_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_NUDGE_PLURAL", "ACHIEVEMENT_DESCRIPTION_NUDGE_1")},
    {"ACHIEVEMENT_CLOSECALL", "ACHIEVEMENT_CLOSECALL",
     Counted("ACHIEVEMENT_DESCRIPTION_NEAR_MISS_PLURAL", "ACHIEVEMENT_DESCRIPTION_NEAR_MISS_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_NEAR_MISS_PLURAL", "ACHIEVEMENT_DESCRIPTION_NEAR_MISS_1")},
    {"ACHIEVEMENT_TROUBLINGSIGNS", "ACHIEVEMENT_TROUBLINGSIGNS",
     Counted("ACHIEVEMENT_DESCRIPTION_COLLIDEABLE_PLURAL", "ACHIEVEMENT_DESCRIPTION_COLLIDEABLE_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_COLLIDEABLE_PLURAL", "ACHIEVEMENT_DESCRIPTION_COLLIDEABLE_1")},
    {"ACHIEVEMENT_STUNTDRIVER", "ACHIEVEMENT_STUNTDRIVER",
     Counted("ACHIEVEMENT_DESCRIPTION_180_PLURAL", "ACHIEVEMENT_DESCRIPTION_180_1"),
     Counted("ACHIEVEMENT_DESCRIPTION_180_PLURAL", "ACHIEVEMENT_DESCRIPTION_180_1")},
    {"ACHIEVEMENT_NICEANDTIDY", "ACHIEVEMENT_NICEANDTIDY",
     {Text::CleanRuns, "ACHIEVEMENT_DESCRIPTION_CLEAN_DRIVING_PLURAL"},
     {Text::CleanRuns, "ACHIEVEMENT_DESCRIPTION_CLEAN_DRIVING_PLURAL"}},
    {"ACHIEVEMENT_GLOBETROTTER", "ACHIEVEMENT_GLOBETROTTER", {Text::Distance, "ACHIEVEMENT_DESCRIPTION_DISTANCE_PLURAL"},
     {Text::Distance, "ACHIEVEMENT_DESCRIPTION_DISTANCE_PLURAL"}},
};

// Metres a clean run counts for in its text.
constexpr float kMetresPerCleanRun = 83.0f;
constexpr float kMilesPerKilometre = 0.6213712f;
// Kilometres per hour to metres per second, and metres per second to miles per hour.
constexpr float kKphToMetresPerSecond = 0.27778f;
// Multiplied together, the two speed factors give about 0.62137 mph for each km/h.
constexpr float kMetresPerSecondToMph = 2.23693f;

// With no text manager the result is an empty string, which the callers then use as their text or
// pattern.
zo::String GetText(const zo::String& textID)
{
    const zo::TextManager* text = zo::TextManager::GetInstance();
    return text ? text->GetString(textID) : zo::String();
}

zo::String GetText(const char* textID)
{
    return GetText(zo::StringFromCString(textID));
}

// Halves away from zero, in single precision.
int32_t NearestMultipleOfFive(float x)
{
    // 7.4 / 5 is 1.48, which rounds to 1 and gives 5; 7.5 / 5 is 1.5, which rounds to 2 and gives
    // 10. A positive value below 2.5 becomes 0.
    return int32_t(std::round(x / 5.0f) * 5.0f);
}

// The key's text with {0} the number and {1} the unit's text.
zo::String WithUnit(const char* key, int32_t number, const char* unit)
{
    // The unit is a text id too and is looked up apart from the pattern. The number must already
    // be in that unit, as nothing is converted here.
    return zo::Format(zo::FormatOptions::Default, GetText(key), number, GetText(unit));
}

// The kind decides which arguments matter: level is read for Stars alone, and metric for Speed,
// CleanRuns and Distance alone.
zo::String Describe(const Description& description, int32_t r, int32_t level, bool metric)
{
    switch (description.text)
    {
    case Text::Plain:
        return GetText(description.key);
    case Text::Counted:
        // This is the Format declared in the header, which looks the id up itself, so it takes an
        // id and not a text.
        return Format(zo::StringFromCString(r == 1 && description.single ? description.single : description.key), r);
    case Text::Bounty:
        // Here {0} receives finished text and not a number, so the bounty's look is settled by
        // GetBountyString.
        return zo::Format(zo::FormatOptions::Default, GetText(description.key), general::ui::LocaleUtilities::GetBountyString(r));
    case Text::Stars:
    {
        // The longer pattern has 35 fixed characters. Two ints of at most 11 characters each and
        // the terminator bring it to 58, so 64 is enough; a longer pattern would be cut by
        // snprintf and name the wrong text.
        char key[64];
        // Level 1 has a key of its own form: tier 2 gives ..._1_STAR_TIER2 at level 1 and
        // ..._3_STARS_TIER2 at level 3. Other levels, 0 included, take the plural form.
        if (level == 1)
            std::snprintf(key, sizeof key, "ACHIEVEMENT_DESCRIPTION_1_STAR_TIER%d", int(description.tier));
        else
            std::snprintf(key, sizeof key, "ACHIEVEMENT_DESCRIPTION_%d_STARS_TIER%d", int(level), int(description.tier));
        return GetText(key);
    }
    case Text::Speed:
        // The requirement is already in km/h, so it is shown exactly, without the rounding that
        // the mph figure gets.
        if (metric)
            return WithUnit(description.key, r, "UI_KPH");
        // A requirement of 200 km/h comes to about 124.3 mph and is shown as 125.
        return WithUnit(description.key, NearestMultipleOfFive(float(r) * kKphToMetresPerSecond * kMetresPerSecondToMph),
                        "UI_MPH");
    case Text::CleanRuns:
    case Text::Distance:
    {
        // The two kinds differ in this factor alone. 600 clean runs make 49,800 m, or 49.8 km,
        // shown as 50; a Distance requirement is in metres already.
        const float metres = description.text == Text::CleanRuns ? float(r) * kMetresPerCleanRun : float(r);
        const float kilometres = metres / 1000.0f;
        if (metric)
            return WithUnit(description.key, NearestMultipleOfFive(kilometres), "UI_KILOMETRE");
        // Converts the unrounded kilometres, so rounding happens once: 50,000 m is 50 km, about
        // 31.07 miles, shown as 30.
        return WithUnit(description.key, NearestMultipleOfFive(kilometres * kMilesPerKilometre), "UI_MILES");
    }
    }
    // Each case above returns, so this is reached just for a value outside the enumerators, and
    // keeps the function from ending without a result.
    return zo::String();
}

} // namespace

// Describe calls this above its definition, which works through the declaration in the header.
zo::String Format(const zo::String& textID, int32_t n)
{
    return zo::Format(zo::FormatOptions::Default, GetText(textID), n);
}

AchievementInfo AchievementStringDescription::GetAchievementInfo(const Achievements& achievements,
                                                                 AchievementID::AchievementID id, CareerType career,
                                                                 int32_t level)
{
    AchievementInfo info;
    // Set before the id is checked, so an id out of range still comes back with the level's colour
    // beside its empty texts.
    info.colour = GetAchievementColor(id, career, level);
    // Guards the index into kRows, which has exactly kCount entries.
    if (id < 0 || id >= AchievementID::kCount)
        return info;
    // The level's requirement: for the star and event-type achievements the level itself.
    const int32_t r = int32_t(achievements.GetAchievementRequirement(id, level, career));
    // The id is the index, so the rows must stay in the order of the ids. Two swapped rows would
    // still compile and show each achievement with the other's texts.
    const Row& row = kRows[id];
    // A career other than the racer's takes the cop title and recipe.
    const bool racer = career == kCareerRacer;
    info.title = zo::StringFromCString(racer ? row.racerTitle : row.copTitle);
    // The option is read on each call, so a change shows in the next description. Despite its name
    // it also chooses between kilometres and miles.
    info.description = Describe(racer ? row.racer : row.cop, r, level, achievements.GetOptions().UseKPH.GetValue());
    return info;
}

zo::Color AchievementStringDescription::GetAchievementColor(AchievementID::AchievementID, CareerType career,
                                                            int32_t level)
{
    switch (level)
    {
    case 0:
        return zo::Color(0xFF4D4D4D);
    case 1:
        return zo::Color(0xFFFFFFFF);
    case 2:
        return zo::Color(0xFF72FAFF);
    case 3:
        return zo::Color(0xFF00B4FF);
    case 4:
        return zo::Color(0xFF006CFF);
    case 5:
        // The one level where the career counts: a value that is neither cop nor racer gets the
        // default white.
        return career == kCareerCop || career == kCareerRacer ? zo::Color(0xFF0000FF) : zo::Color(0xFFFFFFFF);
    // Levels below 0 or above 5 look the same as level 1.
    default:
        return zo::Color(0xFFFFFFFF);
    }
}

} // namespace achievements
} // namespace gamedata
} // namespace velmor
