#pragma once
// The HUD's timed texts: what a poster says about a message (HUDMessageOptions, which the race
// declares), a message with its fade state (HUDMessage), and a queue of them whose first
// element is the one on screen (HUDMessageQueue). A message fades in, holds for its display
// time, fades out and leaves; a message of lower priority than the one on screen is refused.
// Main thread.

#include "velmor/event/HUDMessageOptions.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

namespace velmor {
namespace layers {

// The race posts them; the queue keeps them with their fade.
using HUDMessageOptions = event::HUDMessageOptions;

struct HUDMessage : HUDMessageOptions
{
    enum State
    {
        FadingIn = 0,
        Holding = 1,
        FadingOut = 2
    };

    HUDMessage() = default;
    explicit HUDMessage(const HUDMessageOptions& options) : HUDMessageOptions(options) {}

    // 0..1: rises over the transition time, holds at 1, falls over the transition time.
    float GetAlphaFactor() const;

    int m_state = FadingIn;
    float m_stateTime = 0.0f; // seconds in the current state
    bool m_finished = false;
};

class HUDMessageQueue
{
public:
    // Ages the message on screen by one state step at most; a finished one leaves and the next
    // starts its fade-in on the following update (waiting messages do not age).
    void Update(const zo::Timestep& step);
    // A copy; a default message when the queue is empty.
    HUDMessage GetActiveMessage() const;
    // Dropped when the message on screen (not yet finished) has a higher priority. With append
    // it waits at the back; without, it replaces everything, the message on screen included.
    void AddMessage(const HUDMessage& message, bool append);
    void Clear() { m_messages.clear(); }
    bool IsEmpty() const { return m_messages.empty(); }
    size_t GetCount() const { return m_messages.size(); }

private:
    korvstl::vector<HUDMessage> m_messages; // the first is on screen
};

} // namespace layers
} // namespace velmor
