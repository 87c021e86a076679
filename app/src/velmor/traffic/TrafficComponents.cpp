/*
 * Reads a traffic car's sizes from its prefab record and turns its wheels. Loading fills the
 * public fields, joining the scene finds the wheel's transform, and after that each UpdateRotation
 * call adds to a running rotation and writes the whole of it to the transform.
 */
#include "velmor/traffic/TrafficComponents.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/serialization/Handles.h"

#include <Vectormath/Aos.h>

#include <cmath>

namespace velmor {
namespace traffic {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

ZO_COMPONENT_TYPE(TrafficDescriptionComponent, Component, {.loads = true});

void TrafficDescriptionComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    Radius = record.Get<float>(u"Radius");
    ChassisRestHeight = record.Get<float>(u"ChassisRestHeight");
}

ZO_COMPONENT_TYPE(TrafficDriverWheelComponent, Component, {.loads = true});

void TrafficDriverWheelComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    Radius = record.Get<float>(u"Radius");
}

void TrafficDriverWheelComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    // The transform is looked up once here and kept. Until then UpdateRotation still adds to
    // m_Rotation but turns nothing visible.
    Component::OnActorAddedToScene(scene);
    m_Transform = component_ptr<zo::componentsold::transforms::TransformComponent>(
        GetOwner()->GetComponent(zo::componentsold::transforms::TransformComponent::Type()));
}

void TrafficDriverWheelComponent::UpdateRotation(float distance)
{
    constexpr double kHalfPi = 1.5707963267948966;
    // The accumulated value counts quarter turns; a wheel of no radius does not turn.
    if (Radius <= 0.0f)
        return;
    m_Rotation = static_cast<float>(m_Rotation + distance / (Radius * (1.0 / kHalfPi)));
    if (!m_Transform)
        return;
    // A quaternion takes half the angle. The minus sign makes a positive distance roll the top of
    // the wheel towards -Z, the car's forward. The rotation is set from the running total, so it
    // replaces whatever local rotation the wheel had.
    const float half = static_cast<float>((m_Rotation / (-1.0 / kHalfPi)) * 0.5);
    m_Transform->SetLocalRotation(Vectormath::Aos::Quat(std::sin(half), 0.0f, 0.0f, std::cos(half)));
}

void RegisterTrafficComponentTypes()
{
    ComponentType::RegisterComponentType(TrafficDescriptionComponent::Type());
    ComponentType::RegisterComponentType(TrafficDriverWheelComponent::Type());
}

} // namespace traffic
} // namespace velmor
