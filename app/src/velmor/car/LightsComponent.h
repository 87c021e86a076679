#pragma once
// Switches a car's lights as a whole: the light meshes its record lists ("LightMeshArray",
// each {"path"}), which start off, and the tail lights of the car's brake lights (collected
// when the car joins a scene). Unresolvable paths are skipped.

#include "zo/componentsold/Component.h"
#include "zo/componentsold/ComponentPtr.h"

#include <vector>

namespace velmor {
namespace car {

class BrakelightComponent;

class LightsComponent : public zo::componentsold::Component
{
public:
    LightsComponent();
    ~LightsComponent() override;

    ZO_COMPONENT(LightsComponent);
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    void EnableLights(bool on);

    const std::vector<zo::componentsold::Actor*>& GetLightActors() const { return m_Lights; }
    size_t GetBrakeLightCount() const { return m_BrakeLights.size(); }

private:
    std::vector<zo::componentsold::Actor*> m_Lights; // not owned: they belong to the car's tree
    std::vector<zo::componentsold::component_ptr<BrakelightComponent>> m_BrakeLights;
};

} // namespace car
} // namespace velmor
