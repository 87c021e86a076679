/*
 * Loads description prefabs by file name, hands each loaded child to its parent through a
 * callback, and remembers the ones that failed. LoadDescriptionEntries drives this: it builds the
 * path, calls LoadDescriptionPrefab, and then either calls back or records the failure. A failed
 * child never stops the ones after it. The failure record is shared by the whole process and
 * guarded by its own mutex.
 */
#include "velmor/gamedata/DescriptionLoading.h"

#include "velmor/gamedata/Log.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/AssetCollection.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ISceneLookup.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"

#include <map>
#include <mutex>

namespace velmor {
namespace gamedata {

using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

// The file name comes without folder or ending: "a" in kTierFolder gives
// "/published/tiers/a.prefabs.sb".
zo::String GetDescriptionPath(const char16_t* folder, const zo::String& filename)
{
    return folder + filename + kPrefabEnding;
}

std::shared_ptr<Actor> LoadDescriptionPrefab(const zo::String& path, const ComponentType& type,
                                             zo::m3g::ObjectCache& cache, component_ptr<Component>& component)
{
    // Cleared first, so the caller does not keep an old handle when the load fails.
    component.reset();
    std::shared_ptr<Actor> actor =
        zo::componentsold::SceneDeserializer::DeserializePrefab(path, kDescriptionPrefabName, cache, {});
    if (!actor)
    {
        if (logError.enabled)
            logError.stream << "gamedata: " << zo::StringToStdString(path) << " does not load or has no prefab \""
                            << zo::StringToStdString(kDescriptionPrefabName) << "\"; left out\n";
        return nullptr;
    }
    component = actor->GetComponent(type);
    if (!component)
    {
        if (logError.enabled)
            logError.stream << "gamedata: " << zo::StringToStdString(path) << " has no "
                            << zo::StringToStdString(type.GetName()) << " on its actor \""
                            << zo::StringToStdString(kDescriptionPrefabName) << "\"; left out\n";
        // Returning no actor here as well means that a returned actor always comes with a
        // component; LoadDescriptionEntries relies on this and tests only the actor.
        return nullptr;
    }
    return actor;
}

zo::m3g::ObjectCache* GetLoadingCache(zo::componentsold::ISceneLookup& lookup)
{
    zo::componentsold::AssetCollection* assets = lookup.GetAssetCollection();
    if (assets == nullptr)
    {
        if (logError.enabled)
            logError.stream << "gamedata: a description loads outside a prefab load; its children are left out\n";
        return nullptr;
    }
    return &assets->GetObjectCache();
}

component_ptr<Component> GetOwnHandle(const Component& description)
{
    // Finds the description again through its actor by type, because a plain reference is not a
    // handle that children can keep.
    zo::componentsold::Actor* actor = description.GetOwner();
    return actor ? actor->GetComponent(description.GetType()) : component_ptr<Component>();
}

namespace {

// File name -> path of every listed description that did not load.
struct NotLoadedRecord
{
    std::mutex lock; // guards paths
    std::map<zo::String, zo::String> paths;
};

NotLoadedRecord& NotLoaded()
{
    // Created on first use, which C++ makes thread-safe for a local static, and never deleted, so
    // that a lookup during shutdown still finds it.
    static NotLoadedRecord* record = new NotLoadedRecord(); // read until the process ends
    return *record;
}

} // namespace

void LoadDescriptionEntries(const zo::serialization::Array& entries, const char16_t* folder,
                            zo::m3g::ObjectCache& cache, const ComponentType& type, const LoadedDescription& loaded)
{
    for (int i = 0; i < entries.Size(); ++i)
    {
        const zo::String filename = entries.Get<zo::serialization::Object>(i).Get<zo::String>(u"Filename");
        const zo::String path = GetDescriptionPath(folder, filename);
        component_ptr<Component> component;
        std::shared_ptr<Actor> actor = LoadDescriptionPrefab(path, type, cache, component);
        if (actor)
        {
            // Called without the lock held, so the callback may itself load descriptions or ask
            // DescriptionNotLoaded.
            loaded(actor, component, filename, path);
            continue;
        }
        NotLoadedRecord& record = NotLoaded();
        // Taken only after the load attempt has ended. A child that loads its own children comes
        // back into this function, and holding this non-recursive mutex across the load would
        // deadlock.
        std::lock_guard<std::mutex> hold(record.lock);
        // The key is the file name without its folder, so a later failure under the same name
        // replaces the path.
        record.paths[filename] = path;
    }
}

zo::String DescriptionNotLoaded(const zo::String& filename)
{
    NotLoadedRecord& record = NotLoaded();
    std::lock_guard<std::mutex> hold(record.lock);
    // Uses find because operator[] would add an empty entry for each unknown name. The path is
    // returned as a copy, since the map may change once the lock is released.
    const auto found = record.paths.find(filename);
    return found != record.paths.end() ? found->second : zo::String();
}

} // namespace gamedata
} // namespace velmor
