#pragma once
// The player's way out when the car is stuck: a car that stands with its accelerator on against
// something (a roadside post, a wall, the edge of the track) is first asked to back out, on the
// HUD's warning line ("PLAYER_NOTIFY_STUCK"), and if it still stands it is put back on the road
// at its place, facing the race, as the race puts back a stuck AI racer. A car with another car
// close by is not stuck: it rams or is rammed, which the chase modes play out (a cop pushing a
// stopped racer, a racer boxed in and busted).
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
    static constexpr float kStoppedSpeed = 1.0f;      // m/s either way: standing
    static constexpr float kPromptSeconds = 2.5f;     // standing this long, the prompt shows
    static constexpr float kPutBackSeconds = 6.0f;    // and this long, the car is put back
    static constexpr float kOtherCarDistance = 8.0f;  // metres between car centres: ramming
    static constexpr const char16_t* kPromptTextId = u"PLAYER_NOTIFY_STUCK";

    enum class Action
    {
        None,
        ShowPrompt,
        HidePrompt,
        PutBack, // the prompt goes with it
    };

    // One step of the seconds; stuck: the car stands, pushing, with no other car near. The
    // count starts again whenever the car is not stuck, and after it is put back.
    Action Advance(float seconds, bool stuck);
    // What is owed to a race that stops asking (the car left the player's control): the
    // prompt's hiding, if it shows. The count starts again.
    Action Stop();

    float GetStuckSeconds() const { return m_StuckSeconds; }
    bool IsPromptShown() const { return m_PromptShown; }

private:
    float m_StuckSeconds = 0.0f;
    bool m_PromptShown = false;
};

} // namespace event
} // namespace velmor
