#pragma once
// Turns a scene or prefab file (an object database) into live actors with their components.
// It builds every actor and component of the file first, then loads the components' records
// in ascending deserialize priority, so that a component can find the others by path while
// it loads; then every component adds what it requires and hears of its actor's parent, and
// finally the roots enter the scene.
//
// Scene file: root "asset" (struct "Asset") -> "data" -> "actors", an array of actor records.
// Prefab file: root "asset" -> "children", an array of prefab nodes { "name", "data" (an actor
// record), "children" (nested prefab nodes) }.
// Actor record: "name", "children" (actor records), "components" (records whose struct name
// is a registered component type).
//
// A deserializer and the tree it builds belong to one thread, normally a loader thread.

#include "zo/String.h"
#include "zo/componentsold/AssetCollection.h"
#include "zo/componentsold/ISceneLookup.h"
#include "zo/serialization/Handles.h"


#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace zo {
namespace m3g {
class ObjectCache;
}
namespace serialization {
class Database;
}
namespace componentsold {

class Actor;
class Scene;

class SceneDeserializer : public ISceneLookup
{
public:
    struct DeferredComponent
    {
        std::shared_ptr<Actor> actor;
        component_ptr<Component> component;
        serialization::Object record;
        int32_t priority;
    };

    // Records nested deeper than this are not built: a file is data, and a file whose
    // references loop must not exhaust the stack.
    static constexpr int kMaxActorDepth = 64;

    // Null when the file does not load or its root "asset" is not of struct "Asset".
    static std::unique_ptr<SceneDeserializer> NewInstance(const String& path, zo::m3g::ObjectCache& cache);
    SceneDeserializer(const std::shared_ptr<serialization::Database>& database, zo::m3g::ObjectCache& cache);
    ~SceneDeserializer();

    SceneDeserializer(const SceneDeserializer&) = delete;
    SceneDeserializer& operator=(const SceneDeserializer&) = delete;

    // Builds the scene; once per deserializer.
    std::shared_ptr<Scene> Deserialize();

    // The prefab named name (exact, case-sensitive) from the file at path: made a root of
    // scene, a child of parent, or left unattached. Empty when the file does not load or has
    // no such prefab; nothing is attached then. A non-empty filter redirects the prefab's
    // asset requests.
    static std::shared_ptr<Actor> DeserializePrefab(const String& path, const String& name,
                                                    const std::shared_ptr<Scene>& scene, zo::m3g::ObjectCache& cache,
                                                    const AssetCollection::AssetFilter& filter);
    static std::shared_ptr<Actor> DeserializePrefab(const String& path, const String& name,
                                                    const std::shared_ptr<Actor>& parent, zo::m3g::ObjectCache& cache,
                                                    const AssetCollection::AssetFilter& filter);
    static std::shared_ptr<Actor> DeserializePrefab(const String& path, const String& name, zo::m3g::ObjectCache& cache,
                                                    const AssetCollection::AssetFilter& filter);
    // The same over a database already in memory.
    static std::shared_ptr<Actor> DeserializePrefab(serialization::Database& database, const String& name,
                                                    const std::shared_ptr<Scene>& scene,
                                                    const std::shared_ptr<Actor>& parent, zo::m3g::ObjectCache& cache,
                                                    const AssetCollection::AssetFilter& filter);

    AssetCollection* GetAssetCollection() override;
    // Absolute paths start at the roots built from this file (not the scene's other roots);
    // relative ones at the actor whose component is loading.
    component_ptr<Component> FindComponent(const String& path, const ComponentType& type) override;
    using ISceneLookup::FindComponent;

    // The steps, in the order Deserialize and the prefab loads run them.
    void DeserializeRootActors();
    std::shared_ptr<Actor> DeserializeActor(const serialization::Object& record);
    std::shared_ptr<Actor> DeserializePrefabActor(const String& name);
    std::shared_ptr<Actor> DeserializePrefabActorAsset(const serialization::Object& node);
    component_ptr<Component> CreateComponent(const serialization::Object& record);
    bool DeserializeComponent(const component_ptr<Component>& component, const std::shared_ptr<Actor>& actor,
                              const serialization::Object& record);
    void NotifyActorComponents(const std::shared_ptr<Actor>& actor);
    void AddRootActorsToScene();
    void LoadDeferredComponents();

    const std::shared_ptr<Scene>& GetScene() const { return m_Scene; }
    const std::vector<std::shared_ptr<Actor>>& GetRootActors() const { return m_RootActors; }
    const std::shared_ptr<Actor>& GetCurrentActor() const { return m_CurrentActor; }

private:
    SceneDeserializer(const serialization::Object& asset, const std::shared_ptr<Scene>& scene,
                      zo::m3g::ObjectCache& cache);

    std::shared_ptr<Actor> DeserializeActor(const serialization::Object& record, int depth);
    std::shared_ptr<Actor> DeserializePrefabActorAsset(const serialization::Object& node, int depth);
    // False for a record already built in this load (a file whose references share or loop).
    bool FirstVisit(const serialization::Object& record);

    std::vector<DeferredComponent> m_DeferredComponents;
    AssetCollection m_Assets;
    std::shared_ptr<Scene> m_Scene;
    serialization::Object m_AssetRecord;
    std::vector<std::shared_ptr<Actor>> m_RootActors;
    std::shared_ptr<Actor> m_CurrentActor;
    std::shared_ptr<serialization::Database> m_Database;
    std::set<std::pair<int, int>> m_VisitedRecords; // (object index, data offset) of records built
};

bool CompareComponents(const SceneDeserializer::DeferredComponent& a, const SceneDeserializer::DeferredComponent& b);

} // namespace componentsold
} // namespace zo
