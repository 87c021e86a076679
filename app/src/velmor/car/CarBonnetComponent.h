#pragma once
// The bonnet seen from the bonnet camera: drawn over the world (its own render layer, no depth
// test), hidden when the car enters a scene (the driver shows it for the bonnet camera), and
// shaken slightly while shown, with noise that runs faster the faster the car goes.

#include "general/components/UpdateComponent.h"
#include "velmor/car/CarForward.h"
#include "zo/componentsold/ComponentPtr.h"

namespace zo::componentsold::m3g {
class MeshComponent;
}

namespace velmor {
namespace car {

class CarBonnetComponent : public general::components::UpdateComponent
{
public:
    CarBonnetComponent();
    ~CarBonnetComponent() override;

    ZO_COMPONENT(CarBonnetComponent);
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    void Update(const zo::Timestep& step) override;

    float GetPhase() const { return m_Phase; }

private:
    bool IsShown() const;

    zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent> m_Mesh;
    zo::componentsold::component_ptr<RaycastCarComponent> m_Car;
    float m_Phase = 0.0f;
};

} // namespace car
} // namespace velmor
