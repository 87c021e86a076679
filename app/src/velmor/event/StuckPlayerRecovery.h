#pragma once
// The player's way out when the car is stuck: a car that stands with its accelerator on against
// something (a roadside post, a wall, the edge of the track), or only creeps along it, is first
// asked to back out, on the
// HUD's warning line ("PLAYER_NOTIFY_STUCK"), and if it still stands it is put back on the road
// at its place, facing the race, as the race puts back a stuck AI racer. A car with another car
// close by is given longer: it rams or is rammed, which the chase modes play out (a cop pushing a
// stopped racer, a racer boxed in and busted), but a car wedged against a rival for longer than
// that is as stuck as one against a post.
//
// The race component runs it for its local driver every physics step of the in-race and
// tutorial states while the player's own controller drives; Advance is the rule alone.
//
// Main thread.

namespace velmor {
namespace event {

class StuckPlayerRecovery
{
public:
    // Standing: within this many metres of where it began to stand, however its wheels spin or
    // it rocks against what holds it; or slower than this with the accelerator on, however far
    // it creeps (scraping along a block at 1 or 2 mph it gets nowhere all the same).
    static constexpr float kStandingRadius = 2.0f;
    static constexpr float kCreepSpeed = 1.5f;       // m/s, about 3 mph
    static constexpr float kPromptSeconds = 2.5f;    // standing this long, the prompt shows
    static constexpr float kPutBackSeconds = 6.0f;   // and this long, the car is put back
    static constexpr float kOtherCarDistance = 8.0f; // metres between car centres: ramming
    // Standing this long with another car near, the prompt shows (a bust counts down from 10 s),
    // and the put-back follows as long after it as it does alone.
    static constexpr float kBoxedPromptSeconds = 12.0f;
    static constexpr const char16_t* kPromptTextId = u"PLAYER_NOTIFY_STUCK";

    enum class Action
    {
        None,
        ShowPrompt,
        HidePrompt,
        PutBack, // the prompt goes with it
    };

    // One step of the seconds: whether the car pushes (the accelerator on, no pedal back),
    // where it is on the ground (x, z metres), how fast it moves (m/s) and whether another car
    // is near (boxed). The count starts again whenever it does not push or moves off faster than
    // a creep, and after it is put back.
    Action Advance(float seconds, bool pushing, float x, float z, float speed, bool boxed = false);
    // What is owed to a race that stops asking (the car left the player's control): the
    // prompt's hiding, if it shows. The count starts again.
    Action Stop();

    float GetStuckSeconds() const { return m_StuckSeconds; }
    bool IsPromptShown() const { return m_PromptShown; }

private:
    float m_StuckSeconds = 0.0f;
    bool m_PromptShown = false;
    // Where the car began to stand.
    float m_StandX = 0.0f;
    float m_StandZ = 0.0f;
};

} // namespace event
} // namespace velmor
