#pragma once
// The race's watch over its local driver's car for StuckPlayerRecovery: once a physics step it
// asks whether the player's car pushes and stands, shows and hides the prompt on the HUD's
// warning line and has the race put the car back on the road.
//
// Main thread.

#include "velmor/event/EventForward.h"
#include "velmor/event/StuckPlayerRecovery.h"
#include "zo/Forward.h"
#include "zo/String.h"

namespace velmor {
namespace event {

class LocalStuckWatch
{
public:
    void Update(RaceComponent& race, const zo::Timestep& step);
    // Whether the HUD's warning line asks the stuck player to back out.
    bool IsPromptShown() const { return m_Recovery.IsPromptShown(); }

private:
    // Whether the local car pushes (its accelerator on, no pedal back) while its player drives
    // it in the in-race or tutorial state; boxed says whether another car is near.
    static bool IsLocalCarPushing(const RaceComponent& race, bool& boxed);

    StuckPlayerRecovery m_Recovery;
    zo::String m_PromptText; // the prompt as the HUD shows it
};

} // namespace event
} // namespace velmor
