#include "velmor/event/RaceStateComponent.h"

#include "zo/componentsold/ComponentType.h"

namespace velmor {
namespace event {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

RaceStateComponent::RaceStateComponent() = default;
RaceStateComponent::~RaceStateComponent() = default;

const ComponentType& RaceStateComponent::Type()
{
    static const ComponentType type(u"RaceStateComponent", &Component::Type(), &RaceStateComponent::Create, nullptr,
                                    false);
    return type;
}

component_ptr<Component> RaceStateComponent::Create()
{
    return component_ptr<Component>(new RaceStateComponent());
}

const ComponentType& RaceStateComponent::GetType() const
{
    return Type();
}

namespace state {

const ComponentType& InRaceStateComponent::Type()
{
    static const ComponentType type(u"InRaceStateComponent", &RaceStateComponent::Type(), &InRaceStateComponent::Create,
                                    nullptr, false);
    return type;
}

component_ptr<Component> InRaceStateComponent::Create()
{
    return component_ptr<Component>(new InRaceStateComponent());
}

const ComponentType& InRaceStateComponent::GetType() const
{
    return Type();
}

} // namespace state
} // namespace event
} // namespace velmor
