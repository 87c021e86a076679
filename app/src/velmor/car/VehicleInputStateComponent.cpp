/*
 * Registers the component type as one that records can load; the inputs themselves are read and
 * written inline in the class.
 */
#include "velmor/car/VehicleInputStateComponent.h"

#include "zo/componentsold/ComponentTypeDefinition.h"

namespace velmor {
namespace car {

using zo::componentsold::Component;

VehicleInputStateComponent::VehicleInputStateComponent() = default;
VehicleInputStateComponent::~VehicleInputStateComponent() = default;

ZO_COMPONENT_TYPE(VehicleInputStateComponent, Component, {.loads = true});

} // namespace car
} // namespace velmor
