#pragma once
// The game's tuning of a two-device race: how the peer's car takes the records it receives
// and how the two race clocks are kept together. Fixed values without a menu; one set for the
// whole game. Main thread.

#include <cstdint>

namespace velmor {
namespace multiplayer {

class Settings
{
public:
    static Settings& GetInstance()
    {
        static Settings settings;
        return settings;
    }

    // What a record from the peer's future does: 1 applies it at once, 2 holds it until the
    // local clock reaches it, 3 applies it at once and simulates, 4 does both 3 and 2; any
    // other value drops it.
    int32_t updateMode = 2;
    int32_t desyncThreshold = 300; // ms of lag that count as out of step
    int32_t desyncLimit = 20;      // out-of-step records in a row before synchronisation fails
    float lagSmoothing = 0.75f;    // weight of the old average lag
    float clockStepFactor = 0.95f; // share of the lag threshold by which the clock is advanced
    int32_t lagThreshold = 150;    // ms the peer may run ahead before the clock is nudged
    float aheadTimeLimit = 1.0f;   // s the peer must stay ahead before the nudge
    bool clockAdjustment = true;
    bool testAIForLocalPlayer = false; // the race makes the test AI instead of the player's controller
    // Records held for the future at most; beyond it the oldest is dropped. A peer's clock far
    // ahead would otherwise grow the buffer without end.
    int32_t maximumBufferedRecords = 64;
};

} // namespace multiplayer
} // namespace velmor
