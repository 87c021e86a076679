#pragma once
// What the two ambient sound components placed in a track share: the event path a scene's
// designer names ("EventID"), the actor's transform the sound follows, and an owned sound that
// exists only while the component is active. Activation makes the sound at the origin (the
// first update places it); deactivation stops it and lets it go, which silences it at once.
//
// Not a component type of its own: files name PositionalSoundComponent or
// RepeatingSoundComponent, both children of "UpdateComponent", so they run in the scene's
// update layers.
//
// Threads: made and filled by a scene loader thread, then used on the main thread only.

#include "general/components/UpdateComponent.h"
#include "zo/componentsold/Forward.h"
#include "zo/String.h"

#include <memory>

namespace velmor {
namespace sound {

class Sound;

class AmbientSoundComponent : public general::components::UpdateComponent
{
public:
    ~AmbientSoundComponent() override;

    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    void OnActivated() override;
    void OnDeactivated() override;

    const zo::String& GetEventID() const { return m_EventID; }
    void SetEventID(const zo::String& eventID) { m_EventID = eventID; }
    // Empty while inactive.
    const std::shared_ptr<Sound>& GetSound() const { return m_Sound; }

protected:
    AmbientSoundComponent();

    // "EventID" of the record, as the database's string read gives it (empty when missing).
    void ReadEventID(const zo::serialization::Object& record);
    // Puts the sound at the actor's world position, at rest; nothing without a sound or before
    // the actor has entered a scene.
    void FollowActor();

private:
    zo::String m_EventID;
    // The actor's own transform, cached when the actor enters a scene; the actor owns it.
    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> m_Transform;
    std::shared_ptr<Sound> m_Sound;
};

} // namespace sound
} // namespace velmor
