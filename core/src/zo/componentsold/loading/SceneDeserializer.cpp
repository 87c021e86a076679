/*
 * Builds actor trees from database records in two passes. The first creates actors and empty
 * components and queues each component with its record in m_DeferredComponents; the second sorts
 * that queue and loads the records, with m_CurrentActor set to the owner as the base for relative
 * lookups. Deserialize runs this for a whole scene, while the DeserializePrefab overloads lead to
 * the one taking a Database, which uses a temporary deserializer for a single prefab. m_RootActors
 * must be filled before the second pass, because absolute paths are resolved against it.
 */
#include "zo/componentsold/SceneDeserializer.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/Log.h"
#include "zo/componentsold/Scene.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Database.h"

#include <algorithm>
#include <memory>

namespace zo {
namespace componentsold {

using serialization::Array;
using serialization::Database;
using serialization::Object;

bool CompareComponents(const SceneDeserializer::DeferredComponent& a, const SceneDeserializer::DeferredComponent& b)
{
    // Lower numbers load first: -1, then 0, then 5. The comparison must stay strict, since the
    // sort requires that equal entries are not less than each other.
    return a.priority < b.priority;
}

std::unique_ptr<SceneDeserializer> SceneDeserializer::NewInstance(const String& path, zo::m3g::ObjectCache& cache)
{
    auto database = std::make_shared<Database>(path, true);
    if (!database->IsValid())
        return nullptr;
    if (database->GetRoot().Get<Object>(u"asset").GetStruct().GetName() != u"Asset")
        return nullptr;
    return std::make_unique<SceneDeserializer>(database, cache);
}

// Creates a new scene to fill and shares ownership of the database, so the records stay readable
// for the life of the deserializer.
SceneDeserializer::SceneDeserializer(const std::shared_ptr<Database>& database, zo::m3g::ObjectCache& cache)
    : m_Assets(cache), m_Scene(std::make_shared<Scene>()), m_AssetRecord(database->GetRoot().Get<Object>(u"asset")),
      m_Database(database)
{
}

// Used for prefabs: m_Database stays null, so the caller must keep the database alive while this
// object is in use. The scene may be null.
SceneDeserializer::SceneDeserializer(const Object& asset, const std::shared_ptr<Scene>& scene,
                                     zo::m3g::ObjectCache& cache)
    : m_Assets(cache), m_Scene(scene), m_AssetRecord(asset)
{
}

SceneDeserializer::~SceneDeserializer() = default;

AssetCollection* SceneDeserializer::GetAssetCollection()
{
    return &m_Assets;
}

component_ptr<Component> SceneDeserializer::FindComponent(const String& path, const ComponentType& type)
{
    return Resolve(path, type, m_RootActors, m_CurrentActor);
}

std::shared_ptr<Scene> SceneDeserializer::Deserialize()
{
    // The order matters: loading needs the complete tree for its lookups, required components are
    // added once the records are read, and the roots enter the scene last, so its callbacks meet
    // fully built actors.
    DeserializeRootActors();
    LoadDeferredComponents();
    for (const std::shared_ptr<Actor>& root : m_RootActors)
        NotifyActorComponents(root);
    AddRootActorsToScene();
    return m_Scene;
}

void SceneDeserializer::DeserializeRootActors()
{
    const Array actors = m_AssetRecord.Get<Object>(u"data").Get<Array>(u"actors");
    for (int i = 0; i < actors.Size(); ++i)
        if (std::shared_ptr<Actor> actor = DeserializeActor(actors.Get<Object>(i)))
            m_RootActors.push_back(actor);
}

void SceneDeserializer::LoadDeferredComponents()
{
    // Equal priorities keep their file order; the format promises no order among them.
    std::stable_sort(m_DeferredComponents.begin(), m_DeferredComponents.end(), CompareComponents);
    // Loading a component must not queue more entries here, because growth of the vector would
    // invalidate this loop.
    for (const DeferredComponent& entry : m_DeferredComponents)
        DeserializeComponent(entry.component, entry.actor, entry.record);
    // Clearing the queue and the current actor drops the references that would otherwise keep
    // actors and components alive as long as the deserializer.
    m_DeferredComponents.clear();
    m_CurrentActor.reset();
}

bool SceneDeserializer::FirstVisit(const Object& record)
{
    // An invalid record, such as the data of a prefab node that has none, has no position to
    // remember. Counting it would make the second one look like a repeat.
    if (!record.IsValid())
        return true;
    return m_VisitedRecords.insert({record.GetObjectIndex(), record.GetDataOffset()}).second;
}

std::shared_ptr<Actor> SceneDeserializer::DeserializeActor(const Object& record)
{
    return DeserializeActor(record, 0);
}

std::shared_ptr<Actor> SceneDeserializer::DeserializeActor(const Object& record, int depth)
{
    // Depths 0 to 64 are built and 65 is refused. The depth is tested first, so a record refused
    // for depth is not marked as visited and can still be built through a shallower reference. In
    // a loop from A to B and back, the second visit to A stops here.
    if (depth > kMaxActorDepth || !FirstVisit(record))
    {
        if (warn.enabled)
            warn.stream << "scene file: an actor record nests too deep or is used twice; skipped\n";
        return nullptr;
    }
    auto actor = std::make_shared<Actor>(record.Get<String>(u"name"));

    const Array children = record.Get<Array>(u"children");
    // Children are built before this actor's own components are queued, so at equal priority the
    // components of the children load first.
    for (int i = 0; i < children.Size(); ++i)
        if (std::shared_ptr<Actor> child = DeserializeActor(children.Get<Object>(i), depth + 1))
            actor->InternalAddChild(child);

    const Array components = record.Get<Array>(u"components");
    if (components.IsValid())
    {
        m_DeferredComponents.reserve(m_DeferredComponents.size() + components.Size());
        for (int i = 0; i < components.Size(); ++i)
        {
            const Object element = components.Get<Object>(i);
            component_ptr<Component> component = CreateComponent(element);
            // A record whose type is not registered is passed over; the actor and its other
            // components are still built.
            if (!component)
                continue;
            // The component is attached now but loaded later. Another component can thus find it
            // during loading before its record has been read, unless its priority places it
            // earlier.
            actor->InternalAddComponent(component);
            m_DeferredComponents.push_back({actor, component, element, component->GetDeserializePriority()});
        }
    }
    return actor;
}

component_ptr<Component> SceneDeserializer::CreateComponent(const Object& record)
{
    const ComponentType* type = ComponentType::GetComponentType(record.GetStruct().GetName());
    return type ? type->Create() : component_ptr<Component>();
}

bool SceneDeserializer::DeserializeComponent(const component_ptr<Component>& component,
                                             const std::shared_ptr<Actor>& actor, const Object& record)
{
    const ComponentType* type = ComponentType::GetComponentType(record.GetStruct().GetName());
    // Must be set before the call below, which passes this object as the lookup: relative paths in
    // the record start at this actor.
    m_CurrentActor = actor;
    if (type)
        type->Deserialize(component, record, *this);
    return true;
}

// Works from the leaves up, so the components of the children are complete before the parent's are
// handled. Requires that the records have been loaded.
void SceneDeserializer::NotifyActorComponents(const std::shared_ptr<Actor>& actor)
{
    for (size_t i = 0; i < actor->GetChildren().size(); ++i)
        NotifyActorComponents(std::shared_ptr<Actor>(actor->GetChildren()[i]));

    // Components added by AddRequiredComponents join the list and are handled too.
    std::set<Component*> handled;
    // Each pass searches the list from the start for a component not yet handled, because
    // AddRequiredComponents may change the list and invalidate an iterator. If A adds T, the first
    // pass handles A, the second T, and the third finds nothing and ends the loop.
    for (;;)
    {
        Component* next = nullptr;
        for (const owner_component_ptr<Component>& owner : actor->GetComponentList())
        {
            if (!handled.count(owner.get()))
            {
                next = owner.get();
                break;
            }
        }
        if (!next)
            break;
        handled.insert(next);
        next->AddRequiredComponents(*actor);
    }
    // Told only after the loop, so components can count on the required ones being present.
    actor->NotifyComponentsParentChanged();
}

void SceneDeserializer::AddRootActorsToScene()
{
    if (!m_Scene)
        return;
    for (const std::shared_ptr<Actor>& root : m_RootActors)
        m_Scene->AddRootActor(root);
}

// Searches only the top level of the file, not nested nodes. The first node with the name decides,
// even if building it fails.
std::shared_ptr<Actor> SceneDeserializer::DeserializePrefabActor(const String& name)
{
    const Array nodes = m_AssetRecord.Get<Array>(u"children");
    for (int i = 0; i < nodes.Size(); ++i)
    {
        const Object node = nodes.Get<Object>(i);
        if (node.Get<String>(u"name") != name)
            continue;
        std::shared_ptr<Actor> actor = DeserializePrefabActorAsset(node);
        // The prefab becomes the root for absolute paths, so this has to happen before its
        // components load.
        if (actor)
            m_RootActors.push_back(actor);
        return actor;
    }
    return nullptr;
}

std::shared_ptr<Actor> SceneDeserializer::DeserializePrefabActorAsset(const Object& node)
{
    return DeserializePrefabActorAsset(node, 0);
}

std::shared_ptr<Actor> SceneDeserializer::DeserializePrefabActorAsset(const Object& node, int depth)
{
    if (depth > kMaxActorDepth || !FirstVisit(node))
    {
        if (warn.enabled)
            warn.stream << "prefab file: a prefab node nests too deep or is used twice; skipped\n";
        return nullptr;
    }
    // The node and its actor record share one depth, so the limit covers prefab nodes and the
    // actors nested in their records together.
    std::shared_ptr<Actor> actor = DeserializeActor(node.Get<Object>(u"data"), depth);
    if (!actor)
        return nullptr;
    const Array children = node.Get<Array>(u"children");
    // Nested prefab nodes are added after the children that the actor record itself brought. One
    // that is refused is left out and the rest of the tree stays.
    for (int i = 0; i < children.Size(); ++i)
        if (std::shared_ptr<Actor> child = DeserializePrefabActorAsset(children.Get<Object>(i), depth + 1))
            actor->AddChild(child);
    return actor;
}

// The common end of the prefab loads. Attaching comes last, so neither scene nor parent sees a
// prefab that was not found or is half loaded. If both are given, the scene wins; with neither,
// the caller receives the unattached actor.
std::shared_ptr<Actor> SceneDeserializer::DeserializePrefab(Database& database, const String& name,
                                                            const std::shared_ptr<Scene>& scene,
                                                            const std::shared_ptr<Actor>& parent,
                                                            zo::m3g::ObjectCache& cache,
                                                            const AssetCollection::AssetFilter& filter)
{
    if (!database.IsValid())
        return nullptr;
    SceneDeserializer deserializer(database.GetRoot().Get<Object>(u"asset"), scene, cache);
    // Must be installed before LoadDeferredComponents, where the components request their assets.
    if (filter)
        deserializer.m_Assets.SetAssetFilter(filter);
    std::shared_ptr<Actor> actor = deserializer.DeserializePrefabActor(name);
    if (!actor)
        return nullptr;
    deserializer.LoadDeferredComponents();
    deserializer.NotifyActorComponents(actor);
    if (scene)
        scene->AddRootActor(actor);
    else if (parent)
        parent->AddChild(actor);
    return actor;
}

std::shared_ptr<Actor> SceneDeserializer::DeserializePrefab(const String& path, const String& name,
                                                            const std::shared_ptr<Scene>& scene,
                                                            zo::m3g::ObjectCache& cache,
                                                            const AssetCollection::AssetFilter& filter)
{
    // The database lives only for this call, which is long enough because the records are read
    // before it returns. A file that does not load is caught by the validity test in the called
    // overload.
    Database database(path, true);
    return DeserializePrefab(database, name, scene, nullptr, cache, filter);
}

// A bare nullptr as third argument would fit both this overload and the scene one and not compile;
// for an unattached prefab use the overload without that argument.
std::shared_ptr<Actor> SceneDeserializer::DeserializePrefab(const String& path, const String& name,
                                                            const std::shared_ptr<Actor>& parent,
                                                            zo::m3g::ObjectCache& cache,
                                                            const AssetCollection::AssetFilter& filter)
{
    Database database(path, true);
    return DeserializePrefab(database, name, nullptr, parent, cache, filter);
}

std::shared_ptr<Actor> SceneDeserializer::DeserializePrefab(const String& path, const String& name,
                                                            zo::m3g::ObjectCache& cache,
                                                            const AssetCollection::AssetFilter& filter)
{
    Database database(path, true);
    return DeserializePrefab(database, name, nullptr, nullptr, cache, filter);
}

} // namespace componentsold
} // namespace zo
