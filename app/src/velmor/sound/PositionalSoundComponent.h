#pragma once
// A sound placed in the world from scene data: the event plays at its actor's position from
// the moment the actor becomes active, once, or again whenever it has ended when "Looping" is
// set. Each activation makes a new sound and starts it.
//
// Scene and prefab records: "EventID" (text, the event path) and "Looping" (bool, false when
// missing).

#include "velmor/sound/AmbientSoundComponent.h"

namespace velmor {
namespace sound {

class PositionalSoundComponent : public AmbientSoundComponent
{
public:
    PositionalSoundComponent();
    ~PositionalSoundComponent() override;

    // "PositionalSoundComponent", parent "UpdateComponent"; Create() makes one with an empty
    // path, not looping.
    ZO_COMPONENT(PositionalSoundComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    void Update(const zo::Timestep& step) override;
    void OnActivated() override;

    bool IsLooping() const { return m_Looping; }
    void SetLooping(bool looping) { m_Looping = looping; }

private:
    bool m_Looping = false;
};

} // namespace sound
} // namespace velmor
