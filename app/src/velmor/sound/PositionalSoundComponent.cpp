#include "velmor/sound/PositionalSoundComponent.h"

#include "velmor/sound/Sound.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace sound {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

PositionalSoundComponent::PositionalSoundComponent() = default;

PositionalSoundComponent::~PositionalSoundComponent() = default;

const ComponentType& PositionalSoundComponent::Type()
{
    // Lives to the process's end, like every type the registry may hold.
    static const ComponentType type(u"PositionalSoundComponent", &general::components::UpdateComponent::Type(),
                                    &PositionalSoundComponent::Create, &PositionalSoundComponent::Deserialize, false);
    return type;
}

component_ptr<Component> PositionalSoundComponent::Create()
{
    return component_ptr<Component>(new PositionalSoundComponent());
}

void PositionalSoundComponent::Deserialize(const component_ptr<Component>& component,
                                           const zo::serialization::Object& record,
                                           zo::componentsold::SceneDeserializer&)
{
    component_ptr<PositionalSoundComponent> positional(component);
    if (!positional)
        return;
    positional->ReadEventID(record);
    positional->m_Looping = record.Get<bool>(u"Looping", false);
}

const ComponentType& PositionalSoundComponent::GetType() const
{
    return Type();
}

void PositionalSoundComponent::OnActivated()
{
    AmbientSoundComponent::OnActivated();
    GetSound()->Start();
}

void PositionalSoundComponent::Update(const zo::Timestep&)
{
    FollowActor();
    const std::shared_ptr<Sound>& sound = GetSound();
    if (m_Looping && sound && !sound->IsPlaying())
        sound->Start();
}

} // namespace sound
} // namespace velmor
