#pragma once
// The event type of a race and the text id of its name, both read from the race type file name
// that the race description names ("RaceTypeFilename"). The type words are tested in a fixed
// order and the first one the name holds decides; the interceptor is one type to the cop who
// chases and another to the racer who escapes.
//
// Pure functions; any thread.

#include "zo/String.h"

#include <cstdint>

namespace velmor {
namespace event {

class EventStringDescription
{
public:
    // Event types.
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kAPB = 1;
    static constexpr int32_t kCrackdown = 2;
    static constexpr int32_t kEliminator = 3;
    static constexpr int32_t kInterceptorCop = 4;
    static constexpr int32_t kInterceptorRacer = 5;
    static constexpr int32_t kRoadRace = 6;
    static constexpr int32_t kSpeedTrap = 7;
    static constexpr int32_t kTimeAttack = 8;
    static constexpr int32_t kQuorvane = 9;

    // By the first of "crackdown", "eliminator", "roadrace", "apb", "speedtrap", "timeattack",
    // "interceptor", "quorvane" that the name holds (case-sensitive); career 2 is the racer.
    static int32_t GetEventType(const zo::String& raceTypeFilename, int32_t career);
    // "UI_APB" ... "UI_QUORVANE"; empty for no type.
    static zo::String GetEventTypeName(const zo::String& raceTypeFilename, int32_t career);
};

} // namespace event
} // namespace velmor
