#pragma once
// The game's tuning of a two-device race: how the peer's car takes the records it receives
// and how the two race clocks are kept together. Values without a menu; one set for the whole
// game, a part of the process context (kSettingsSlot): the program makes it with its other
// parts and sets the test AI for a headless two-player run before the session starts.
// Main thread.

#include "zo/ProcessContext.h"

#include <cstdint>

namespace velmor {
namespace multiplayer {

class Settings
{
public:
    // The current process context's set (made before any session and kept to the engine's end).
    static Settings& GetInstance();

    // What a record from the peer's future does: 1 applies it at once, 2 holds it until the
    // local clock reaches it, 3 applies it at once and simulates, 4 does both 3 and 2; any
    // other value drops it.
    int32_t updateMode = 2;
    int32_t desyncThreshold = 300; // ms of lag that count as out of step
    int32_t desyncLimit = 20;      // out-of-step records in a row before synchronisation fails
    // ... and the least time (ms of the machine's clock) they must span: the backlog read at
    // once after a stall is many records but one moment.
    int32_t desyncSpanMs = 1000;
    float lagSmoothing = 0.75f;    // weight of the old average lag
    float clockStepFactor = 0.95f; // share of the lag threshold by which the clock is advanced
    int32_t lagThreshold = 150;    // ms the peer may run ahead before the clock is nudged
    float aheadTimeLimit = 1.0f;   // s the peer must stay ahead before the nudge
    bool clockAdjustment = true;
    bool testAIForLocalPlayer = false; // the race makes the test AI instead of the player's controller
    // The in-race sender: milliseconds between two car records (both devices) and between two
    // race records (the host). Truncated to whole milliseconds when a countdown reloads.
    float carUpdateIntervalMs = 50.0f;
    float hostUpdateIntervalMs = 100.0f;
    // Delay passed with each clock synchronisation request, ms.
    float syncDelayMs = 3000.0f;
    // Blend of the remote car towards its simulated pose, used when below 1.
    float interpolationFactor = 0.5f;
    // How long a join request may wait for the host's answer before it counts as timed out, ms.
    // A host that vanished without a word would otherwise leave the joiner waiting for ever.
    int32_t joinTimeoutMs = 10000;
    // Records held for the future at most; beyond it the oldest is dropped. A peer's clock far
    // ahead would otherwise grow the buffer without end.
    int32_t maximumBufferedRecords = 64;
};

inline constinit const zo::ProcessSlot<Settings> kSettingsSlot{"two-device race's tuning", "main thread"};

inline Settings& Settings::GetInstance()
{
    return *zo::ProcessContext::GetCurrent().Get(kSettingsSlot);
}

} // namespace multiplayer
} // namespace velmor
