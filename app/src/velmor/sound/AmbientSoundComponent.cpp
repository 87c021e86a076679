/*
 * Carries one sound through its actor's life: the transform is looked up when the actor enters a
 * scene, activation builds the sound from the event path, and derived classes start it and call
 * FollowActor from their updates.
 */
#include "velmor/sound/AmbientSoundComponent.h"

#include "velmor/sound/Sound.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace sound {

using zo::componentsold::component_ptr;
using zo::componentsold::transforms::TransformComponent;

AmbientSoundComponent::AmbientSoundComponent() = default;

AmbientSoundComponent::~AmbientSoundComponent() = default;

void AmbientSoundComponent::ReadEventID(const zo::serialization::Object& record)
{
    m_EventID = record.Get<zo::String>(u"EventID");
}

void AmbientSoundComponent::OnActorAddedToScene(zo::componentsold::Scene&)
{
    const zo::componentsold::Actor* actor = GetOwner();
    // Without an owner the handle ends up empty, which FollowActor checks before it reads a
    // position.
    m_Transform = component_ptr<TransformComponent>(actor ? actor->GetComponent(TransformComponent::Type())
                                                          : component_ptr<zo::componentsold::Component>());
}

void AmbientSoundComponent::OnActivated()
{
    m_Sound = std::make_shared<Sound>(m_EventID);
}

void AmbientSoundComponent::OnDeactivated()
{
    if (!m_Sound)
        return;
    // Stop comes before the reset because GetSound hands out the shared pointer: a copy held
    // elsewhere would keep the sound alive past the reset.
    m_Sound->Stop();
    m_Sound.reset();
}

void AmbientSoundComponent::FollowActor()
{
    if (!m_Sound || !m_Transform)
        return;
    const Vectormath::Aos::Vector3 position = m_Transform->GetWorldPosition();
    const btVector3 rest(0, 0, 0);
    m_Sound->Set3DAttributes(btVector3(position.getX(), position.getY(), position.getZ()), rest, rest);
}

} // namespace sound
} // namespace velmor
