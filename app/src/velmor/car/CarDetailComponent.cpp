/*
 * Switches a car's meshes on and off by their distance from the camera. Gather pairs each mesh
 * with the distance band on the same actor, the constructor takes that list, and ChooseFor
 * measures the distance that Choose then tests against each band. The list is fixed once the
 * component is made, so meshes added to the car later are not switched.
 */
#include "velmor/car/CarDetailComponent.h"

#include "velmor/track/SceneryDetailComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <cmath>

namespace velmor {
namespace car {

using zo::componentsold::Actor;
using zo::componentsold::component_ptr;
using MeshComponent = zo::componentsold::m3g::MeshComponent;

CarDetailComponent::CarDetailComponent(std::vector<Part> parts) : m_Parts(std::move(parts))
{
    Choose(0.0f);
}

CarDetailComponent::~CarDetailComponent() = default;

ZO_COMPONENT_TYPE(CarDetailComponent, Component, {.creatable = false});

std::vector<CarDetailComponent::Part> CarDetailComponent::Gather(const std::shared_ptr<Actor>& root)
{
    std::vector<Part> parts;
    if (!root)
        return parts;
    korvstl::vector<component_ptr<MeshComponent>> meshes;
    Actor::GetComponentsInChildren<MeshComponent>(root, meshes);
    for (const auto& mesh : meshes)
    {
        Actor* owner = mesh ? mesh->GetOwner() : nullptr;
        // A mesh without an owner or a band stays off the list and so keeps its own visibility.
        component_ptr<track::SceneryDetailComponent> band(
            owner ? owner->GetComponent(track::SceneryDetailComponent::Type()) : component_ptr<zo::componentsold::Component>());
        if (band)
            parts.push_back({mesh, band});
    }
    return parts;
}

void CarDetailComponent::Choose(float distance)
{
    for (const Part& part : m_Parts)
    {
        // A part without a band counts as not shown; SetVisible is called only when the state
        // changes.
        const bool shown = part.band && part.band->Shows(distance);
        if (part.mesh && part.mesh->IsVisible() != shown)
            part.mesh->SetVisible(shown);
    }
}

void CarDetailComponent::ChooseFor(const Vectormath::Aos::Vector3& camera)
{
    Actor* owner = GetOwner();
    auto* transform = owner ? owner->GetTransformComponent() : nullptr;
    if (transform)
        Choose(Vectormath::Aos::length(transform->GetWorldPosition() - camera));
}

} // namespace car
} // namespace velmor
