#pragma once
// The running event: the base of every event mode and the owner of the event's state machine
// (intro, in race, outro, results). One sits on the event's rules actor; the race layer drives
// it. So far it has what the rest of the game asks of it while a race runs: its current state,
// its in-race state and whether it runs the tutorial; the state machine and the modes fill
// them.

#include "velmor/event/RaceStateComponent.h"
#include "zo/componentsold/Component.h"

namespace velmor {
namespace event {

class RaceComponent : public zo::componentsold::Component
{
public:
    RaceComponent();
    ~RaceComponent() override;

    // "RaceComponent"; the modes register their own types below it.
    static const zo::componentsold::ComponentType& Type();
    const zo::componentsold::ComponentType& GetType() const override;

    // Empty before the first state and after the last.
    const zo::componentsold::component_ptr<RaceStateComponent>& GetCurrentState() const { return m_CurrentState; }
    // Set by the mode's data loading.
    const zo::componentsold::component_ptr<RaceStateComponent>& GetInRaceState() const { return m_InRaceState; }
    // The current state is the in-race state: the race is running.
    bool IsInRaceState() const;
    // The event runs its tutorial.
    virtual bool IsInTutorial() const { return false; }

protected:
    zo::componentsold::component_ptr<RaceStateComponent> m_CurrentState;
    zo::componentsold::component_ptr<RaceStateComponent> m_InRaceState;
};

} // namespace event
} // namespace velmor
