/*
 * Gathers a car's lights in two stages so that EnableLights can switch them together. LoadData
 * resolves the listed meshes and turns their actors off; joining the scene then adds the brake
 * lights found anywhere in the car's actor tree. Until that second stage has run, EnableLights
 * reaches the meshes alone.
 */
#include "velmor/car/LightsComponent.h"

#include "velmor/car/BrakelightComponent.h"
#include "zo/componentsold/ComponentTypeDefinition.h"

#include <functional>
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ISceneLookup.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace car {

using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

LightsComponent::LightsComponent() = default;
LightsComponent::~LightsComponent() = default;

ZO_COMPONENT_TYPE(LightsComponent, Component, {.loads = true});

void LightsComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    const zo::serialization::Array lights = record.Get<zo::serialization::Array>(u"LightMeshArray");
    for (int i = 0; i < lights.Size(); ++i) {
        component_ptr<Component> mesh =
            lookup.FindComponent(lights.Get<zo::serialization::Object>(i).Get<zo::String>(u"path"),
                                 zo::componentsold::m3g::MeshComponent::Type());
        if (!mesh || !mesh->GetOwner())
            continue;
        // The owning actor is stored and switched, not just the mesh, so whatever else sits on
        // that actor goes on and off with it.
        m_Lights.push_back(mesh->GetOwner());
        mesh->GetOwner()->SetEnabled(false);
    }
}

void LightsComponent::OnActorAddedToScene(zo::componentsold::Scene&)
{
    // Brake lights may hang on another branch than this component, so the search climbs to the
    // root and walks down from there.
    Actor* top = GetOwner();
    while (top && top->GetParent())
        top = top->GetParent();
    if (!top)
        return;
    korvstl::vector<component_ptr<BrakelightComponent>> found;
    std::function<void(Actor*)> collect = [&](Actor* actor) {
        // The walk relies on GetComponents adding to the list, since one list gathers the finds of
        // every actor visited.
        actor->GetComponents<BrakelightComponent>(found);
        for (const auto& child : actor->GetChildren())
            collect(child.get());
    };
    collect(top);
    m_BrakeLights.insert(m_BrakeLights.end(), found.begin(), found.end());
}

void LightsComponent::EnableLights(bool on)
{
    for (Actor* light : m_Lights)
        light->SetEnabled(on);
    for (const auto& brakeLight : m_BrakeLights)
        brakeLight->SetTailLightsEnabled(on);
}

} // namespace car
} // namespace velmor
