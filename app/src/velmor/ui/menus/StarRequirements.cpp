/*
 * Turns an event type and a star rating into a requirement sentence, and works out the bounty a
 * star line displays. The rating doubles as an index, gold 0 to bronze 2, into the target arrays
 * and the ordinal keys, so GetText turns away other ratings and missing targets before its switch.
 * Each branch picks a text key and, where the sentence has a blank, fills in a number, a time or
 * an ordinal word.
 */
#include "velmor/ui/menus/StarRequirements.h"
#include "velmor/ui/menus/MenuText.h"

#include "velmor/event/EventStringDescription.h"
#include "zo/Format.h"
#include "zo/TextManager.h"

namespace velmor {
namespace ui {

namespace {

using Type = event::EventStringDescription;

// A template because the modes fill placeholder 0 with strings, integers or floats.
template <class T>
zo::String Filled(const char16_t* id, const T& value)
{
    zo::String text = Text(id);
    zo::_internal::Replace(zo::FormatOptions::Default, text, 0, value);
    return text;
}

// Whole seconds as minutes and two-digit seconds ("0:40", "1:30").
zo::String Time(float seconds)
{
    // The cast drops the fraction before formatting, so 90.9 s reads "1:30".
    const zo::Timespan span{float(int32_t(seconds))};
    return zo::_internal::FormatValue(zo::FormatOptions::Default, span, zo::String(u"m"));
}

const char16_t* Ordinal(int32_t star)
{
    // Whatever is not 0 or 1 becomes the third, so the range check in GetText has to come first.
    return star == 0 ? u"UI_1ST" : star == 1 ? u"UI_2ND" : u"UI_3RD";
}

} // namespace

zo::String StarRequirements::GetText(int32_t eventType, const StarTargets* targets, event::Rating rating, bool kph)
{
    const int32_t star = int32_t(rating);
    if (star < 0 || star > 2)
        return {};
    const bool needsTargets = eventType == Type::kCrackdown || eventType == Type::kInterceptorCop ||
                              eventType == Type::kInterceptorRacer || eventType == Type::kSpeedTrap ||
                              eventType == Type::kTimeAttack || eventType == Type::kQuorvane;
    // APB, road race and eliminator never read the targets and may come with null.
    if (needsTargets && !targets)
        return {};
    const bool bronze = star == 2;
    switch (eventType)
    {
    // The APB shows the road race's key and the road race the APB's, as the texts were written.
    case Type::kAPB: return Filled(u"UI_RACER_ROAD_RACE_NEXT_STAR", Text(Ordinal(star)));
    case Type::kRoadRace: return Filled(u"UI_COP_APB_NEXT_STAR", Text(Ordinal(star)));
    case Type::kCrackdown:
        // The sentence for a single racer fits only a bronze target of 1; a target of 2 takes the
        // numbered one below.
        if (bronze && targets->OpponentsToBeat[2] == 1)
            return Text(u"UI_COP_CRACKDOWN_NEXT_STAR_SPECIAL_CASE");
        return Filled(u"UI_COP_CRACKDOWN_NEXT_STAR", targets->OpponentsToBeat[star]);
    case Type::kEliminator:
        if (bronze)
            return Text(u"UI_RACER_ELIMINATOR_NEXT_STAR_SPECIAL_CASE");
        return Filled(u"UI_RACER_ELIMINATOR_NEXT_STAR", 3 - star);
    case Type::kInterceptorCop:
        if (bronze)
            return Text(u"UI_COP_INTERCEPTOR_SPECIAL_CASE");
        // The time to spare against the bronze limit: gold is 90 - 40 = 50 s, "0:50". Bronze
        // itself would give zero, hence its own sentence above.
        return Filled(u"UI_COP_INTERCEPTOR_NEXT_STAR",
                      Time(targets->InterceptorTime[2] - targets->InterceptorTime[star]));
    case Type::kInterceptorRacer: return Filled(u"UI_ESCAPE_IN_X", Time(targets->InterceptorTime[star]));
    case Type::kSpeedTrap:
    {
        const float mph = float(targets->SpeedScore[star]);
        // Truncated, not rounded: 200 mph is 321.87 km/h and shows as 321.
        return Filled(u"UI_RACER_SPEED_TRAP_NEXT_STAR", int32_t(kph ? mph * 1.609344f : mph));
    }
    case Type::kTimeAttack:
        // TimeAttackRemaining has two entries, so bronze, index 2, must return before the array is
        // read.
        if (bronze)
            return Text(u"UI_COP_TIME_ATTACK_SPECIAL_CASE");
        return Filled(u"UI_COP_TIME_ATTACK_NEXT_STAR", targets->TimeAttackRemaining[star]);
    case Type::kQuorvane:
        // QuorvaneRemaining also ends at silver; bronze must not reach the index below.
        if (bronze)
            return Text(u"UI_RACER_QUOR_VANE_SPECIAL_CASE");
        return Filled(u"UI_RACER_QUOR_VANE_NEXT_STAR", Time(targets->QuorvaneRemaining[star]));
    default: return {};
    }
}

int64_t StarRequirements::GetRewardShown(int32_t line, int32_t reward, event::Rating current)
{
    const int32_t r = int32_t(current);
    const int64_t amount = reward;
    switch (line)
    {
    // A lower rating is a better one, so above 2 means no star yet. With bronze earned, 20000
    // shows as 10000.
    case kBronzeLine: return r > 2 ? amount : amount / 2;
    case kSilverLine: return r > 1 ? amount : amount / 2;
    case kGoldLine: return r > 0 ? amount : amount * 3 / 4;
    default: return 0;
    }
}

} // namespace ui
} // namespace velmor
