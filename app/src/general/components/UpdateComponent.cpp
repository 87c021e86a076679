/*
 * Keeps the active flag and layer name that the update manager reads. The actor's enable and
 * disable hooks act only when the flag really changes, while Activate sets it and calls
 * OnActivated unconditionally. The flag changes before the hook runs, so IsActive already gives
 * the new state inside it.
 */
#include "general/components/UpdateComponent.h"

#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace general {
namespace components {

using zo::componentsold::Component;

UpdateComponent::UpdateComponent() : m_LayerName(kDefaultLayerName) {}

UpdateComponent::UpdateComponent(const zo::String& layerName) : m_LayerName(layerName) {}

UpdateComponent::~UpdateComponent() = default;

ZO_COMPONENT_TYPE(UpdateComponent, Component, {.loads = true});

void UpdateComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    m_LayerName = record.Get<zo::String>(u"LayerName");
}

void UpdateComponent::Activate()
{
    m_Active = true;
    OnActivated();
}

void UpdateComponent::OnActorEnabled()
{
    if (m_Active)
        return;
    m_Active = true;
    OnActivated();
}

void UpdateComponent::OnActorDisabled()
{
    if (!m_Active)
        return;
    m_Active = false;
    OnDeactivated();
}

// The empty bodies let a subclass override only the hooks it needs.
void UpdateComponent::Update(const zo::Timestep&) {}

void UpdateComponent::OnActivated() {}

void UpdateComponent::OnDeactivated() {}

} // namespace components
} // namespace general
