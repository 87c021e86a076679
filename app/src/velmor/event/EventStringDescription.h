#pragma once
// How the screens name and summarise an event: its type (from the running race's mode or from
// an event file name), the text id of the type's name, and for the results screens the title
// ids and the two result lines (label ids and formatted values). No state.
//
// Main thread (the loading screen also asks for a file's type on the main thread).

#include "velmor/event/EventForward.h"
#include "velmor/gamedata/CareerType.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/String.h"

namespace velmor {
namespace event {

class EventStringDescription
{
public:
    // 0 none, 1 APB, 2 crackdown, 3 eliminator, 4 interceptor as cop, 5 interceptor as racer,
    // 6 road race, 7 speed trap, 8 time attack, 9 racers versus cops.
    using EventType = int32_t;
    static constexpr EventType kNone = 0;
    static constexpr EventType kAPB = 1;
    static constexpr EventType kCrackdown = 2;
    static constexpr EventType kEliminator = 3;
    static constexpr EventType kInterceptorCop = 4;
    static constexpr EventType kInterceptorRacer = 5;
    static constexpr EventType kRoadRace = 6;
    static constexpr EventType kSpeedTrap = 7;
    static constexpr EventType kTimeAttack = 8;
    static constexpr EventType kQuorvane = 9;

    struct EventStrings
    {
        EventType eventType = 0;
        zo::String nameId;
        zo::String successTitleId;
        zo::String failureTitleId;
        zo::String firstLabelId;
        zo::String secondLabelId;
        zo::String firstValue;
        zo::String secondValue;
    };

    using RaceHandle = zo::componentsold::component_ptr<RaceComponent>;

    static EventType GetEventType(const RaceHandle& race);
    // First match of "crackdown", "eliminator", "roadrace", "apb", "speedtrap", "timeattack",
    // "interceptor" (by career), "quorvane" in the name.
    static EventType GetEventType(const zo::String& eventFileName, gamedata::CareerType career);
    static const zo::String& GetEventTypeName(const zo::String& eventFileName, gamedata::CareerType career);
    // The same with the career as its number (the screens keep it as one).
    static EventType GetEventType(const zo::String& eventFileName, int32_t career)
    {
        return GetEventType(eventFileName, static_cast<gamedata::CareerType>(career));
    }
    static const zo::String& GetEventTypeName(const zo::String& eventFileName, int32_t career)
    {
        return GetEventTypeName(eventFileName, static_cast<gamedata::CareerType>(career));
    }
    static EventStrings GetEventDescription(const RaceHandle& race);
    // Without a race only the ids (and "UI_TIME") are filled in.
    static EventStrings GetEventDescription(EventType type, const RaceHandle& race);
    // "UI_1ST" to "UI_4TH", localised; empty for any other place.
    static zo::String GetResultString(int position);
};

} // namespace event
} // namespace velmor
