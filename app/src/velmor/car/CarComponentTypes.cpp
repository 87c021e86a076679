#include "velmor/car/CarComponentTypes.h"

#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/NitroComponent.h"
#include "velmor/car/RaycastAxleComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastWheelComponent.h"
#include "velmor/car/VehicleInputStateComponent.h"

namespace velmor {
namespace car {

void RegisterCarComponentTypes()
{
    using zo::componentsold::ComponentType;
    ComponentType::RegisterComponentType(VehicleInputStateComponent::Type());
    ComponentType::RegisterComponentType(RaycastCarComponent::Type());
    ComponentType::RegisterComponentType(RaycastAxleComponent::Type());
    ComponentType::RegisterComponentType(RaycastWheelComponent::Type());
    ComponentType::RegisterComponentType(EngineComponent::Type());
    ComponentType::RegisterComponentType(HealthComponent::Type());
    ComponentType::RegisterComponentType(NitroComponent::Type());
    // Made in code by the event loader; registered so its name is known.
    ComponentType::RegisterComponentType(CarSoundComponent::Type());
}

} // namespace car
} // namespace velmor
