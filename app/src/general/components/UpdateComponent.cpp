#include "general/components/UpdateComponent.h"

#include "zo/serialization/Handles.h"

namespace general {
namespace components {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

UpdateComponent::UpdateComponent() : m_LayerName(kDefaultLayerName) {}

UpdateComponent::UpdateComponent(const zo::String& layerName) : m_LayerName(layerName) {}

UpdateComponent::~UpdateComponent() = default;

const ComponentType& UpdateComponent::Type()
{
    // Lives to the process's end, like every type the registry may hold.
    static const ComponentType type(u"UpdateComponent", &Component::Type(), &UpdateComponent::Create,
                                    &UpdateComponent::Deserialize, false);
    return type;
}

component_ptr<Component> UpdateComponent::Create()
{
    return component_ptr<Component>(new UpdateComponent());
}

void UpdateComponent::Deserialize(const component_ptr<Component>& component, const zo::serialization::Object& record,
                                  zo::componentsold::SceneDeserializer&)
{
    component_ptr<UpdateComponent> update(component);
    if (update)
        update->m_LayerName = record.Get<zo::String>(u"LayerName");
}

const ComponentType& UpdateComponent::GetType() const
{
    return Type();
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

void UpdateComponent::Update(const zo::Timestep&) {}

void UpdateComponent::OnActivated() {}

void UpdateComponent::OnDeactivated() {}

} // namespace components
} // namespace general
