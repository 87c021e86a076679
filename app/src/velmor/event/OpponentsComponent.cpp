#include "velmor/event/OpponentsComponent.h"

#include "zo/componentsold/ComponentType.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace event {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;
using zo::serialization::Object;

OpponentsComponent::OpponentsComponent() = default;
OpponentsComponent::~OpponentsComponent() = default;

const ComponentType& OpponentsComponent::Type()
{
    static const ComponentType type(u"OpponentsComponent", &Component::Type(), &OpponentsComponent::Create,
                                    &OpponentsComponent::Deserialize, false);
    return type;
}

component_ptr<Component> OpponentsComponent::Create()
{
    return component_ptr<Component>(new OpponentsComponent());
}

const ComponentType& OpponentsComponent::GetType() const
{
    return Type();
}

void OpponentsComponent::Deserialize(const component_ptr<Component>& component, const Object& record,
                                     zo::componentsold::SceneDeserializer&)
{
    auto* opponents = dynamic_cast<OpponentsComponent*>(component.get());
    if (!opponents)
        return;
    const zo::serialization::Array list = record.Get<zo::serialization::Array>(u"OpponentArray");
    if (!list.IsValid())
        return;
    for (int i = 0; i < list.Size(); ++i)
    {
        OpponentDescription opponent;
        opponent.Deserialize(list.Get<Object>(i));
        opponents->Opponents.push_back(opponent);
    }
}

} // namespace event
} // namespace velmor
