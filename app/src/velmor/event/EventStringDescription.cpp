/*
 * Turns a race into the text ids and formatted values that sum up an event. GetEventType maps the
 * race component's type, with the selected career and the local driver's car, to a number; its
 * other overload gets the number from words in a name. GetEventDescription sets defaults for that
 * number first, then the mode's case overwrites what differs. Labels and titles stay text ids,
 * while a road race's place goes through GetResultString, which asks the text manager.
 */
#include "velmor/event/EventStringDescription.h"

#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/CrackdownComponent.h"
#include "velmor/event/EliminatorComponent.h"
#include "velmor/event/InterceptorComponent.h"
#include "velmor/event/QuorvaneComponent.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/SpeedTrapComponent.h"
#include "velmor/event/TimeAttackComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/Format.h"
#include "zo/TextManager.h"

#include <iterator>

namespace velmor {
namespace event {

using zo::componentsold::ComponentType;

namespace {

// These numbers index kNameIds and, through it, kNames, so a new type needs its entry at the
// matching position in both. kQuorvane, the highest, also bounds the range check in
// GetEventDescription.
constexpr EventStringDescription::EventType kNone = 0, kAPB = 1, kCrackdown = 2, kEliminator = 3,
                                            kInterceptorCop = 4, kInterceptorRacer = 5, kRoadRace = 6,
                                            kSpeedTrap = 7, kTimeAttack = 8, kQuorvane = 9;

const char16_t* const kNameIds[] = {u"",
                                    u"UI_APB",
                                    u"UI_CRACKDOWN",
                                    u"UI_ELIMINATOR",
                                    u"UI_INTERCEPTOR",
                                    u"UI_INTERCEPTOR",
                                    u"UI_ROADRACE",
                                    u"UI_SPEEDTRAP",
                                    u"UI_TIMEATTACK",
                                    u"UI_QUORVANE"};

// The modes register their types by these names; a mode not built yet matches nothing.
bool IsA(const RaceComponent& race, const char16_t* typeName)
{
    const ComponentType* type = ComponentType::GetComponentType(typeName);
    return type && race.GetType().IsOfType(type);
}

gamedata::CareerType SelectedCareer()
{
    // Without a progression manager the cop career stands in, so GetEventType then reports a road
    // race as kAPB.
    const auto& progression = RaceServices::Get().progression;
    return progression ? progression->GetSelectedCareer() : gamedata::kCareerCop;
}

} // namespace

EventStringDescription::EventType EventStringDescription::GetEventType(const RaceHandle& race)
{
    if (!race)
        return kNone;
    const gamedata::CareerType career = SelectedCareer();
    if (IsA(*race, u"CrackdownComponent"))
        return kCrackdown;
    if (IsA(*race, u"EliminatorComponent"))
        return kEliminator;
    if (IsA(*race, u"RoadRaceComponent"))
        return career == gamedata::kCareerRacer ? kRoadRace : kAPB;
    if (IsA(*race, u"SpeedTrapComponent"))
        return kSpeedTrap;
    if (IsA(*race, u"TimeAttackComponent"))
        return kTimeAttack;
    if (IsA(*race, u"InterceptorComponent"))
    {
        // The career alone settles a race on one device. In a two-device race under the cop career
        // the local car decides: a police car gives kInterceptorCop, another car
        // kInterceptorRacer. A missing local driver leaves local null and counts as not police.
        const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(race->GetLocalDriver());
        if (career == gamedata::kCareerRacer || (race->IsMultiplayer() && !(local && local->IsPoliceCar())))
            return kInterceptorRacer;
        return kInterceptorCop;
    }
    if (IsA(*race, u"QuorvaneComponent"))
        return kQuorvane;
    return kNone;
}

EventStringDescription::EventType EventStringDescription::GetEventType(const zo::String& name,
                                                                       gamedata::CareerType career)
{
    struct Word
    {
        const char16_t* text;
        EventType type;
    };
    // The first word found anywhere in the name wins, in table order, so a name holding both
    // crackdown and interceptor gives kCrackdown. The interceptor row stands for both sides; the
    // loop swaps in kInterceptorRacer for the racer career. Road race and APB have their own
    // words, so the career plays no part there.
    static const Word kWords[] = {{u"crackdown", kCrackdown}, {u"eliminator", kEliminator}, {u"roadrace", kRoadRace},
                                  {u"apb", kAPB},             {u"speedtrap", kSpeedTrap},   {u"timeattack", kTimeAttack},
                                  {u"interceptor", kInterceptorCop}, {u"quorvane", kQuorvane}};
    for (const Word& word : kWords)
    {
        if (name.find(word.text) == zo::String::npos)
            continue;
        if (word.type == kInterceptorCop && career == gamedata::kCareerRacer)
            return kInterceptorRacer;
        return word.type;
    }
    return kNone;
}

const zo::String& EventStringDescription::GetEventTypeName(const zo::String& name, gamedata::CareerType career)
{
    // Built once, on the first call, and kept from then on, so the returned reference stays valid.
    // GetEventType yields only 0 to 9, which keeps the index within the ten entries.
    static const zo::String kNames[] = {kNameIds[0], kNameIds[1], kNameIds[2], kNameIds[3], kNameIds[4],
                                        kNameIds[5], kNameIds[6], kNameIds[7], kNameIds[8], kNameIds[9]};
    return kNames[GetEventType(name, career)];
}

EventStringDescription::EventStrings EventStringDescription::GetEventDescription(const RaceHandle& race)
{
    return GetEventDescription(GetEventType(race), race);
}

// The type is taken as given and not checked against the race. Where a case's component cast
// fails, as with an empty handle, the values read from that component are left out.
EventStringDescription::EventStrings EventStringDescription::GetEventDescription(EventType type, const RaceHandle& race)
{
    const zo::FormatOptions& options = zo::FormatOptions::Default;
    EventStrings strings;
    strings.eventType = type;
    strings.secondLabelId = u"UI_TIME";
    // Set before the range check, so an unknown type with a race still carries its playing time.
    // The cases below keep, move or replace it.
    if (race)
        strings.secondValue = zo::Format(options, u"{0:m2}", zo::Timespan(race->GetRacePlayingTime()));
    if (type <= kNone || type > kQuorvane)
        return strings;
    strings.nameId = kNameIds[type];
    strings.successTitleId = u"UI_RESULTS";
    strings.failureTitleId = u"UI_FAILED";
    const auto result = race ? race->GetEventResult(race->GetLocalDriver()) : nullptr;
    // A race with no result for the local driver counts as not failed.
    const bool failed = result && result->m_ResultType == EventResult::kLoss;
    switch (type)
    {
    case kAPB:
    case kRoadRace:
        strings.firstLabelId = u"UI_POSITION";
        // The ranking counts from zero and GetResultString from one: ranking 0 becomes 1 and gives
        // UI_1ST.
        if (race)
            strings.firstValue = GetResultString(race->GetRanking(race->GetLocalDriver()) + 1);
        break;
    case kCrackdown:
        strings.firstLabelId = u"UI_TAKEDOWNS";
        if (const auto* crackdown = dynamic_cast<const CrackdownComponent*>(race.get()))
            strings.firstValue = zo::Format(options, u"{0}", crackdown->GetNumTakedowns());
        break;
    case kEliminator:
        strings.failureTitleId = u"UI_POSTRACE_ELIMINATOR_FAIL";
        strings.firstLabelId = failed ? u"UI_LAPELIMINATED" : u"UI_TIME";
        // The playing time moves to the first value, which has to happen before secondValue is
        // cleared for the laps led.
        if (race && !failed)
            strings.firstValue = strings.secondValue;
        strings.secondLabelId = u"UI_LAPSLEADING";
        strings.secondValue.clear();
        // For a knocked-out driver with two laps completed and one led, the values read 3 and 1.
        // Without a record for the driver the second value stays empty.
        if (auto* eliminator = dynamic_cast<EliminatorComponent*>(race.get()))
            if (const auto* info = eliminator->GetInfoForDriver(race->GetLocalDriver()))
            {
                // Knocked out, the player reads the lap he went out in.
                if (failed)
                    strings.firstValue = zo::Format(options, u"{0}", info->lapsCompleted + 1);
                strings.secondValue = zo::Format(options, u"{0}", info->lapsLed);
            }
        break;
    case kInterceptorCop:
        strings.successTitleId = u"UI_BUSTED";
        strings.secondLabelId = u"UI_TIMEREMAINING";
        // Casting a null pointer gives null, so a successful cast also proves that race is set for
        // the timer read below.
        if (const auto* interceptor = dynamic_cast<const InterceptorComponent*>(race.get()))
        {
            // A racer wrecked rather than stopped was taken down.
            if (interceptor->GetOpponentHealthPercent() <= 0.0f)
                strings.successTitleId = u"UI_TAKEDOWN";
            if (race->GetRaceTimer())
                strings.secondValue = zo::Format(options, u"{0:m2}", zo::Timespan(race->GetRaceTimer()->GetSeconds()));
        }
        break;
    case kInterceptorRacer: strings.successTitleId = u"UI_ESCAPED"; break;
    case kQuorvane:
        strings.successTitleId = u"UI_ESCAPED";
        // The cop career's: the player's police car stopped the racer, as in an interceptor.
        if (const auto* quorvane = dynamic_cast<const QuorvaneComponent*>(race.get());
            quorvane && quorvane->LocalIsCop())
        {
            const auto health = quorvane->GetOpponentHealthComponent();
            // Health at zero or below reads as a takedown; health left over, or no health
            // component, reads as busted.
            strings.successTitleId = health && health->GetHealth() <= 0.0f ? u"UI_TAKEDOWN" : u"UI_BUSTED";
            strings.secondLabelId = u"UI_TIMEREMAINING";
            if (race->GetRaceTimer())
                strings.secondValue = zo::Format(options, u"{0:m2}", zo::Timespan(race->GetRaceTimer()->GetSeconds()));
        }
        break;
    case kSpeedTrap:
        strings.firstLabelId = u"UI_SPEEDSCORE";
        // The score counts whole miles per hour; the player reads it in his own unit, as the
        // HUD showed it during the race.
        if (const auto* speedTrap = dynamic_cast<const SpeedTrapComponent*>(race.get()))
        {
            const auto& playerOptions = RaceServices::Get().options;
            const float mph = speedTrap->GetSpeedTrapValue(race->GetLocalDriver());
            strings.firstValue = zo::Format(options, u"{0:n}", playerOptions ? playerOptions->MphInShownUnit(mph)
                                                                             : gamedata::Options::MphInUnit(mph, false));
        }
        strings.secondLabelId.clear();
        strings.secondValue.clear();
        break;
    case kTimeAttack:
        strings.failureTitleId = u"UI_POSTRACE_TIMEATTACK_FAIL";
        strings.firstLabelId = failed ? u"UI_CHECKPOINTS_HIT" : u"UI_TIMEREMAINING";
        // A loss shows progress, such as 3/5 for three of five checkpoints; otherwise the time
        // left is shown. The second value keeps the playing time either way.
        if (const auto* timeAttack = dynamic_cast<const TimeAttackComponent*>(race.get()))
            strings.firstValue = failed ? zo::Format(options, u"{0}/{1}", timeAttack->GetNumCheckLinesCrossed(),
                                                     timeAttack->GetNumCheckpoints())
                                        : zo::Format(options, u"{0:0m}", zo::Timespan(timeAttack->GetTimeRemaining()));
        break;
    default:
        break;
    }
    return strings;
}

// A road race has four opponents, so five places have their text.
zo::String EventStringDescription::GetResultString(int position)
{
    static const char16_t* const kPlaces[] = {u"UI_1ST", u"UI_2ND", u"UI_3RD", u"UI_4TH", u"UI_5TH"};
    // Positions count from one, so 5 reads kPlaces[4], while 0 and 6 give an empty string instead
    // of an index outside the table.
    if (position < 1 || position > int(std::size(kPlaces)))
        return {};
    zo::TextManager* text = zo::TextManager::GetInstance();
    // With no text manager the id itself is returned, so the place is still told apart.
    return text ? text->GetString(zo::String(kPlaces[position - 1])) : zo::String(kPlaces[position - 1]);
}

} // namespace event
} // namespace velmor
