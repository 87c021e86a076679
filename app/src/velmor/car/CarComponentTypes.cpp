#include "velmor/car/CarComponentTypes.h"

#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/BrakelightComponent.h"
#include "velmor/car/CarBonnetComponent.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/LightsComponent.h"
#include "velmor/car/NitroComponent.h"
#include "velmor/car/RaycastAxleComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastWheelComponent.h"
#include "velmor/car/ShadowComponent.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/rendering/RenderingComponentTypes.h"
#include "velmor/track/SceneryDetailComponent.h"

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
    ComponentType::RegisterComponentType(BrakelightComponent::Type());
    ComponentType::RegisterComponentType(LightsComponent::Type());
    ComponentType::RegisterComponentType(CarBonnetComponent::Type());
    ComponentType::RegisterComponentType(ShadowComponent::Type());
    // The car prefabs carry particle instances (tyre smoke) and animated meshes (flames), and
    // the distances between which a wheel's full or plain mesh is drawn.
    rendering::RegisterRenderingComponentTypes();
    ComponentType::RegisterComponentType(track::SceneryDetailComponent::Type());
}

} // namespace car
} // namespace velmor
