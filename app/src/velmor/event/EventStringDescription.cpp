#include "velmor/event/EventStringDescription.h"

namespace velmor {
namespace event {

namespace {

struct TypeWord
{
    const char16_t* word;
    int32_t type;
};

// In test order: "roadrace" before "apb" and so on, as the file names were written.
constexpr TypeWord kTypeWords[] = {
    {u"crackdown", EventStringDescription::kCrackdown},   {u"eliminator", EventStringDescription::kEliminator},
    {u"roadrace", EventStringDescription::kRoadRace},     {u"apb", EventStringDescription::kAPB},
    {u"speedtrap", EventStringDescription::kSpeedTrap},   {u"timeattack", EventStringDescription::kTimeAttack},
    {u"interceptor", EventStringDescription::kInterceptorCop}, {u"quorvane", EventStringDescription::kQuorvane},
};

} // namespace

int32_t EventStringDescription::GetEventType(const zo::String& raceTypeFilename, int32_t career)
{
    for (const TypeWord& entry : kTypeWords)
    {
        if (raceTypeFilename.find(entry.word) == zo::String::npos)
            continue;
        if (entry.type == kInterceptorCop && career == 2)
            return kInterceptorRacer;
        return entry.type;
    }
    return kNone;
}

zo::String EventStringDescription::GetEventTypeName(const zo::String& raceTypeFilename, int32_t career)
{
    switch (GetEventType(raceTypeFilename, career))
    {
    case kAPB: return u"UI_APB";
    case kCrackdown: return u"UI_CRACKDOWN";
    case kEliminator: return u"UI_ELIMINATOR";
    case kInterceptorCop:
    case kInterceptorRacer: return u"UI_INTERCEPTOR";
    case kRoadRace: return u"UI_ROADRACE";
    case kSpeedTrap: return u"UI_SPEEDTRAP";
    case kTimeAttack: return u"UI_TIMEATTACK";
    case kQuorvane: return u"UI_QUORVANE";
    default: return {};
    }
}

} // namespace event
} // namespace velmor
