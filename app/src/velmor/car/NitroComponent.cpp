#include "velmor/car/NitroComponent.h"

namespace velmor {
namespace car {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

NitroComponent::NitroComponent() = default;
NitroComponent::~NitroComponent() = default;

const ComponentType& NitroComponent::Type()
{
    static const ComponentType type(u"NitroComponent", &Component::Type(), &Create, nullptr, false);
    return type;
}

component_ptr<Component> NitroComponent::Create()
{
    return component_ptr<Component>(new NitroComponent());
}

const ComponentType& NitroComponent::GetType() const
{
    return Type();
}

} // namespace car
} // namespace velmor
