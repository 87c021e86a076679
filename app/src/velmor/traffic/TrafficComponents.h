#pragma once
// The two components of a traffic car prefab: the car's size on the road and the height of its
// body over the road point (on the root actor), and one per visible wheel, which spins the
// wheel by the distance the car drove. Keys are read when the prefab loads; main thread after.

#include "zo/componentsold/Component.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"

namespace velmor {
namespace traffic {

class TrafficDescriptionComponent : public zo::componentsold::Component
{
public:
    ZO_COMPONENT(TrafficDescriptionComponent);
    // "Radius", "ChassisRestHeight" (metres; 0 when absent).
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    float Radius = 0.0f;            // spacing tests on the road
    float ChassisRestHeight = 0.0f; // body over the road point
};

class TrafficDriverWheelComponent : public zo::componentsold::Component
{
public:
    ZO_COMPONENT(TrafficDriverWheelComponent);
    // "Radius" (metres; 0 when absent).
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;

    // Turns the wheel about its x axis by the distance driven (metres, signed).
    void UpdateRotation(float distance);

    float Radius = 0.0f;
    float m_Rotation = 0.0f;

private:
    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> m_Transform;
};

void RegisterTrafficComponentTypes();

} // namespace traffic
} // namespace velmor
