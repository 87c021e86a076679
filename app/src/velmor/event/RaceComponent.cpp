#include "velmor/event/RaceComponent.h"

#include "zo/componentsold/ComponentType.h"

namespace velmor {
namespace event {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;

RaceComponent::RaceComponent() = default;
RaceComponent::~RaceComponent() = default;

const ComponentType& RaceComponent::Type()
{
    static const ComponentType type(u"RaceComponent", &Component::Type(), nullptr, nullptr, false);
    return type;
}

const ComponentType& RaceComponent::GetType() const
{
    return Type();
}

bool RaceComponent::IsInRaceState() const
{
    return m_CurrentState && m_CurrentState == m_InRaceState;
}

} // namespace event
} // namespace velmor
