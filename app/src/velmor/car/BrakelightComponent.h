#pragma once
// One brake lamp: an actor with this component and a child mesh actor "mesh". With the car's
// lights off the lamp shows only while braking; with them on (tail lights, switched by the
// lights component) it always shows, dim (0.25) while not braking and bright (1.0) while
// braking, at any brake value above 0. Record: "LayerName".

#include "general/components/UpdateComponent.h"
#include "velmor/car/CarForward.h"
#include "zo/componentsold/ComponentPtr.h"

namespace zo::componentsold::m3g {
class MeshComponent;
}

namespace velmor {
namespace car {

class BrakelightComponent : public general::components::UpdateComponent
{
public:
    BrakelightComponent();
    ~BrakelightComponent() override;

    ZO_COMPONENT(BrakelightComponent);

    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    void Update(const zo::Timestep& step) override;
    void OnActivated() override;
    void OnDeactivated() override;
    virtual void SetTailLightsEnabled(bool on);

    bool AreTailLightsEnabled() const { return m_TailLightsEnabled; }
    zo::componentsold::m3g::MeshComponent* GetLamp() const { return m_Mesh.get(); }

private:
    void ApplyLampRule();

    zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent> m_Mesh;
    bool m_TailLightsEnabled = false;
    zo::componentsold::component_ptr<VehicleInputStateComponent> m_Inputs;
};

} // namespace car
} // namespace velmor
