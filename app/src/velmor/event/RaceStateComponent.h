#pragma once
// One state of a running event (intro, in race, outro, results, tutorial): a component on the
// event's actors that the race component makes current one after another. The states'
// behaviour comes with the event state machine; so far they only have their identity.

#include "zo/componentsold/Component.h"

namespace velmor {
namespace event {

class RaceStateComponent : public zo::componentsold::Component
{
public:
    RaceStateComponent();
    ~RaceStateComponent() override;

    // "RaceStateComponent".
    static const zo::componentsold::ComponentType& Type();
    static zo::componentsold::component_ptr<zo::componentsold::Component> Create();
    const zo::componentsold::ComponentType& GetType() const override;
};

namespace state {

// The running race, between the intro and the outro.
class InRaceStateComponent : public RaceStateComponent
{
public:
    // "InRaceStateComponent".
    static const zo::componentsold::ComponentType& Type();
    static zo::componentsold::component_ptr<zo::componentsold::Component> Create();
    const zo::componentsold::ComponentType& GetType() const override;
};

} // namespace state
} // namespace event
} // namespace velmor
