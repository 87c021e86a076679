#pragma once
// The event's opponents. So far only what an AI controller copies of each opponent: its
// description (difficulty, cornering and speed skill, nitro and power-up habits); the race
// framework fills the component around it.

namespace velmor {
namespace event {

class OpponentsComponent
{
public:
    struct OpponentDescription
    {
        float Difficulty = 0.5f;          // 0 easy to 1 hard
        float CorneringSpeedScale = 1.0f; // 0 to 1 between the brake assist's scales
        float SpeedScaleOffset = 0.0f;    // the engine's speed multiplier less 1
        bool CannotNitro = false;
        float PowerupTimerMin = 0.0f; // seconds
        float PowerupTimerMax = 0.0f;
    };
};

} // namespace event
} // namespace velmor
