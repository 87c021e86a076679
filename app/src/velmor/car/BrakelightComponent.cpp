/*
 * Finds its lamp mesh and the car's input values when its actor joins a scene, then derives the
 * lamp's look from the current brake value and the tail light flag. Each frame, activation and the
 * tail light switch go through the same ApplyLampRule, so they cannot disagree. Until both
 * pointers are found the rule does nothing.
 */
#include "velmor/car/BrakelightComponent.h"

#include "velmor/car/VehicleInputStateComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/m3g/MeshComponent.h"

#include "microedition/m3g/Mesh.h"

namespace velmor {
namespace car {

using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

BrakelightComponent::BrakelightComponent() : UpdateComponent(zo::String()) {}
BrakelightComponent::~BrakelightComponent() = default;

ZO_COMPONENT_TYPE(BrakelightComponent, UpdateComponent, {.loads = true});

void BrakelightComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    UpdateComponent::OnActorAddedToScene(scene);
    Actor* actor = GetOwner();
    std::shared_ptr<Actor> lamp = actor ? actor->FindChild(u"mesh") : nullptr;
    m_Mesh = {};
    if (lamp)
        m_Mesh = component_ptr<zo::componentsold::m3g::MeshComponent>(
            lamp->GetComponent(zo::componentsold::m3g::MeshComponent::Type()));
    if (!m_Mesh)
        return;
    // Climbs from the lamp's own actor through its parents and stops at the nearest input
    // component, so the lamp may sit at any depth below it.
    for (Actor* at = actor; at && !m_Inputs; at = at->GetParent())
        m_Inputs = component_ptr<VehicleInputStateComponent>(at->GetComponent(VehicleInputStateComponent::Type()));
}

void BrakelightComponent::ApplyLampRule()
{
    if (!m_Inputs || !m_Mesh)
        return;
    const bool braking = m_Inputs->GetInput(VehicleInputStateComponent::Brake) > 0.0f;
    if (m_TailLightsEnabled) {
        m_Mesh->SetVisible(true);
        const float c = braking ? 1.0f : 0.25f;
        if (m3g::Mesh* mesh = m_Mesh->GetMesh())
            mesh->SetColor(c, c, c, 1.0f);
    } else {
        m_Mesh->SetVisible(braking);
    }
}

void BrakelightComponent::Update(const zo::Timestep&)
{
    ApplyLampRule();
}

void BrakelightComponent::OnActivated()
{
    ApplyLampRule();
}

void BrakelightComponent::OnDeactivated()
{
    // Hides the lamp even with the tail lights on. The flag is kept, so OnActivated can bring the
    // lamp back by the rule.
    if (m_Mesh)
        m_Mesh->SetVisible(false);
}

void BrakelightComponent::SetTailLightsEnabled(bool on)
{
    // Stored before the rule runs, so the change shows at once instead of at the next Update.
    m_TailLightsEnabled = on;
    ApplyLampRule();
}

} // namespace car
} // namespace velmor
