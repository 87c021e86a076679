#pragma once
// How the descriptions load one another: every description names its children by file name
// (an array of records with one string "Filename"), and a child is the component of its type
// on the actor "root" of the prefab "<folder><file name>.prefabs.sb". A child that does not
// load is left out of its parent's lists with an error naming its file; the lookups then
// answer as if the data had never listed it.
//
// Loads run on the start-up thread, each child through the object cache its parent loads
// with.

#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/String.h"

#include <memory>

#include <functional>
#include <vector>

namespace zo {
namespace m3g {
class ObjectCache;
}
namespace serialization {
class Array;
}
} // namespace zo

namespace velmor {
namespace gamedata {

// The folders of the description prefabs and their common ending.
inline constexpr const char16_t* kGamePrefabPath = u"/published/game/game.prefabs.sb";
inline constexpr const char16_t* kMultiplayerPrefabPath = u"/published/multiplayer/multiplayer.prefabs.sb";
inline constexpr const char16_t* kQuickRacePrefabPath = u"/published/quickrace/quickrace.prefabs.sb";
inline constexpr const char16_t* kCareerFolder = u"/published/careers/";
inline constexpr const char16_t* kRankFolder = u"/published/ranks/";
inline constexpr const char16_t* kTierFolder = u"/published/tiers/";
inline constexpr const char16_t* kCarFolder = u"/published/cars/";
inline constexpr const char16_t* kEventFolder = u"/published/event/";
inline constexpr const char16_t* kPrefabEnding = u".prefabs.sb";
// The prefab actor that carries a description.
inline constexpr const char16_t* kDescriptionPrefabName = u"root";

// "<folder><file name>.prefabs.sb".
zo::String GetDescriptionPath(const char16_t* folder, const zo::String& filename);

// Loads the prefab at path and takes the component of type on its actor "root"; an empty
// actor (and component), with an error naming the file, when either is missing.
std::shared_ptr<zo::componentsold::Actor>
LoadDescriptionPrefab(const zo::String& path, const zo::componentsold::ComponentType& type, zo::m3g::ObjectCache& cache,
                      zo::componentsold::component_ptr<zo::componentsold::Component>& component);

// The object cache of the load that is running; null, with an error, when the lookup offers
// none.
zo::m3g::ObjectCache* GetLoadingCache(zo::componentsold::ISceneLookup& lookup);

// The handle of a description on its own actor, for its children to point back at it; empty
// while it has no actor.
zo::componentsold::component_ptr<zo::componentsold::Component> GetOwnHandle(const zo::componentsold::Component& description);

template <class T>
zo::componentsold::component_ptr<T> GetOwnHandle(const T& description)
{
    return zo::componentsold::component_ptr<T>(GetOwnHandle(static_cast<const zo::componentsold::Component&>(description)));
}

using LoadedDescription =
    std::function<void(const std::shared_ptr<zo::componentsold::Actor>& actor,
                       const zo::componentsold::component_ptr<zo::componentsold::Component>& component,
                       const zo::String& filename, const zo::String& path)>;

// Loads "<folder><Filename>.prefabs.sb" for every entry, in order, and calls loaded with each
// child that loaded; one that does not is also remembered (DescriptionNotLoaded).
void LoadDescriptionEntries(const zo::serialization::Array& entries, const char16_t* folder,
                            zo::m3g::ObjectCache& cache, const zo::componentsold::ComponentType& type,
                            const LoadedDescription& loaded);

// The path of the description listed under the file name that did not load (so that asking
// for it by that name can be told why it is not there), or empty. The loads of the process
// fill the record, which lasts for the process; any thread.
zo::String DescriptionNotLoaded(const zo::String& filename);

// A parent's children of one kind, three parallel lists in file order.
template <class T>
struct DescriptionList
{
    std::vector<std::shared_ptr<zo::componentsold::Actor>> actors; // held to keep the prefabs alive
    std::vector<zo::componentsold::component_ptr<T>> descriptions;
    std::vector<zo::String> filenames;

    // Loads every entry of entries from folder; adopt is called with each child that loaded,
    // its file name and its path, before the child is appended.
    void Load(const zo::serialization::Array& entries, const char16_t* folder, zo::m3g::ObjectCache& cache,
              const std::function<void(T& child, const zo::String& filename, const zo::String& path)>& adopt)
    {
        LoadDescriptionEntries(entries, folder, cache, T::Type(),
                               [&](const std::shared_ptr<zo::componentsold::Actor>& actor,
                                   const zo::componentsold::component_ptr<zo::componentsold::Component>& component,
                                   const zo::String& filename, const zo::String& path) {
                                   zo::componentsold::component_ptr<T> child(component);
                                   if (adopt)
                                       adopt(*child, filename, path);
                                   actors.push_back(actor);
                                   descriptions.push_back(child);
                                   filenames.push_back(filename);
                               });
    }

    // The first child listed under id; an empty handle when none is.
    const zo::componentsold::component_ptr<T>& Find(const zo::String& id) const
    {
        static const zo::componentsold::component_ptr<T> none;
        const int index = IndexOf(id);
        return index < 0 ? none : descriptions[size_t(index)];
    }

    // The position of the first child listed under id; -1 when none is.
    int IndexOf(const zo::String& id) const
    {
        for (size_t i = 0; i < filenames.size(); ++i)
        {
            if (filenames[i] == id)
                return int(i);
        }
        return -1;
    }

    bool empty() const { return descriptions.empty(); }
    size_t size() const { return descriptions.size(); }
};

} // namespace gamedata
} // namespace velmor
