#pragma once
// The base of every component that needs a regular tick. A component names the update layer
// it runs in (ComponentUpdateManager); the manager calls Update while the component is
// active. A component becomes active when the manager activates it or when its actor becomes
// enabled, and inactive when its actor becomes disabled; OnActivated and OnDeactivated tell
// subclasses.
//
// Scene and prefab records of this type carry "LayerName" (wide text).

#include "zo/componentsold/Component.h"
#include "zo/Forward.h"
#include "zo/String.h"

namespace general {
namespace components {

class UpdateComponent : public zo::componentsold::Component
{
public:
    // The layer that always exists in a manager.
    static constexpr const char16_t* kDefaultLayerName = u"Default";

    UpdateComponent();
    explicit UpdateComponent(const zo::String& layerName);
    ~UpdateComponent() override;

    // "UpdateComponent", parent "Component"; the parent type of the game's updatable types.
    // Create() makes a component in "Default".
    ZO_COMPONENT(UpdateComponent);
    // The layer name from "LayerName"; a record without it gives the empty name, which the
    // manager answers by placing the component in "Default".
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    void OnActorEnabled() override;
    void OnActorDisabled() override;

    // One tick of the component's layer; the step is handed on unchanged from the scene.
    virtual void Update(const zo::Timestep& step);
    virtual void OnActivated();
    virtual void OnDeactivated();

    // Active, and OnActivated, even when the component already was active.
    void Activate();
    bool IsActive() const { return m_Active; }

    const zo::String& GetLayerName() const { return m_LayerName; }
    void SetLayerName(const zo::String& layerName) { m_LayerName = layerName; }

private:
    bool m_Active = false;
    zo::String m_LayerName;
};

} // namespace components
} // namespace general
