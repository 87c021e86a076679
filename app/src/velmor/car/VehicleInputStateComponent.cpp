#include "velmor/car/VehicleInputStateComponent.h"

#include "zo/componentsold/DeserializeWithLoadData.h"

namespace velmor {
namespace car {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

VehicleInputStateComponent::VehicleInputStateComponent() = default;
VehicleInputStateComponent::~VehicleInputStateComponent() = default;

const ComponentType& VehicleInputStateComponent::Type()
{
    static const ComponentType type(u"VehicleInputStateComponent", &Component::Type(), &Create,
                                    &zo::componentsold::DeserializeWithLoadData<VehicleInputStateComponent>, false);
    return type;
}

component_ptr<Component> VehicleInputStateComponent::Create()
{
    return component_ptr<Component>(new VehicleInputStateComponent());
}

const ComponentType& VehicleInputStateComponent::GetType() const
{
    return Type();
}

} // namespace car
} // namespace velmor
