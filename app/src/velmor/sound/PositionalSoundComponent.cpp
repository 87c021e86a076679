/*
 * Starts its sound on activation, then on each update moves it to the actor and, if looping,
 * starts it again once it has ended.
 */
#include "velmor/sound/PositionalSoundComponent.h"

#include "velmor/sound/Sound.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace sound {


PositionalSoundComponent::PositionalSoundComponent() = default;

PositionalSoundComponent::~PositionalSoundComponent() = default;

ZO_COMPONENT_TYPE(PositionalSoundComponent, general::components::UpdateComponent, {.loads = true});

void PositionalSoundComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    ReadEventID(record);
    m_Looping = record.Get<bool>(u"Looping", false);
}

void PositionalSoundComponent::OnActivated()
{
    // The base call must come first: it makes the sound that GetSound returns on the next line.
    AmbientSoundComponent::OnActivated();
    GetSound()->Start();
}

void PositionalSoundComponent::Update(const zo::Timestep&)
{
    FollowActor();
    const std::shared_ptr<Sound>& sound = GetSound();
    // The end is noticed by polling, so a looping sound restarts at the first update after it
    // stops, not at the exact moment.
    if (m_Looping && sound && !sound->IsPlaying())
        sound->Start();
}

} // namespace sound
} // namespace velmor
