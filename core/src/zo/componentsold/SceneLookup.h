#pragma once
// Resolves component references over a live scene, outside loading (the resettable
// component builds one for the length of a reset). Short-lived; one thread.

#include "zo/componentsold/ISceneLookup.h"

#include <memory>

namespace zo {
namespace componentsold {

class Scene;

class SceneLookup : public ISceneLookup
{
public:
    // scene may be null: absolute paths then find nothing. The lookup's asset collection has
    // an object cache of its own.
    explicit SceneLookup(Scene* scene);
    ~SceneLookup();

    AssetCollection* GetAssetCollection() override;
    component_ptr<Component> FindComponent(const String& path, const ComponentType& type) override;
    using ISceneLookup::FindComponent;

    // The base of relative paths; set by the user before each use.
    void SetCurrentActor(const std::shared_ptr<Actor>& actor) { m_CurrentActor = actor; }
    const std::shared_ptr<Actor>& GetCurrentActor() const { return m_CurrentActor; }

private:
    std::unique_ptr<AssetCollection> m_Assets; // over an object cache of its own
    Scene* m_Scene;
    std::shared_ptr<Actor> m_CurrentActor;
};

} // namespace componentsold
} // namespace zo
