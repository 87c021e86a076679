#include "velmor/traffic/TrafficComponents.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/serialization/Handles.h"

#include <Vectormath/Aos.h>

#include <cmath>

namespace velmor {
namespace traffic {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

const ComponentType& TrafficDescriptionComponent::Type()
{
    static const ComponentType type(u"TrafficDescriptionComponent", &Component::Type(), &Create, &Deserialize, false);
    return type;
}

component_ptr<Component> TrafficDescriptionComponent::Create()
{
    return component_ptr<Component>(new TrafficDescriptionComponent());
}

void TrafficDescriptionComponent::Deserialize(const component_ptr<Component>& component,
                                              const zo::serialization::Object& record,
                                              zo::componentsold::SceneDeserializer&)
{
    if (auto* description = dynamic_cast<TrafficDescriptionComponent*>(component.get()))
    {
        description->Radius = record.Get<float>(u"Radius");
        description->ChassisRestHeight = record.Get<float>(u"ChassisRestHeight");
    }
}

const ComponentType& TrafficDescriptionComponent::GetType() const
{
    return Type();
}

const ComponentType& TrafficDriverWheelComponent::Type()
{
    static const ComponentType type(u"TrafficDriverWheelComponent", &Component::Type(), &Create, &Deserialize, false);
    return type;
}

component_ptr<Component> TrafficDriverWheelComponent::Create()
{
    return component_ptr<Component>(new TrafficDriverWheelComponent());
}

void TrafficDriverWheelComponent::Deserialize(const component_ptr<Component>& component,
                                              const zo::serialization::Object& record,
                                              zo::componentsold::SceneDeserializer&)
{
    if (auto* wheel = dynamic_cast<TrafficDriverWheelComponent*>(component.get()))
        wheel->Radius = record.Get<float>(u"Radius");
}

const ComponentType& TrafficDriverWheelComponent::GetType() const
{
    return Type();
}

void TrafficDriverWheelComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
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
