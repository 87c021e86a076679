#pragma once
// Resolves the model-file objects that scene and prefab records name. Each collection reads a
// model file once, with a reader of its own (only external images go through the object
// cache), and finds objects in it by a slash-separated path of names. An asset filter may
// redirect every request (to swap a car's body variant, for example).
//
// An asset reference record has "asset" (the file's virtual path, with or without a leading
// "/") and "path" (the object inside; empty for the file's first root). A path walks group
// children by name ("mesh" also finds a group's first plain mesh); on a mesh, "vertices",
// "indices", "indices_N" (submesh N, from 1) and appearance names end the walk.
//
// A collection belongs to the thread that runs its deserializer or lookup; no lock.

#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <memory>

namespace m3g {
class Object3D;
}

namespace zo {
namespace m3g {
class ObjectCache;
} // namespace m3g
namespace serialization {
class Array;
class Object;
} // namespace serialization
namespace componentsold {

class AssetCollection
{
public:
    using ObjectPtr = boost::intrusive_ptr<::m3g::Object3D>;
    using ObjectList = korvstl::vector<ObjectPtr>;
    // (collection, file, path, outFile, outPath): must set both outputs. It may call
    // GetM3GFile and FindM3GObject; a GetM3GObject from inside it is not filtered again.
    using AssetFilter =
        std::function<void(AssetCollection*, const String& file, const String& path, String& outFile, String& outPath)>;

    explicit AssetCollection(zo::m3g::ObjectCache& cache);
    ~AssetCollection();

    AssetCollection(const AssetCollection&) = delete;
    AssetCollection& operator=(const AssetCollection&) = delete;

    // A collection over an object cache of its own (a scene lookup's).
    static std::unique_ptr<AssetCollection> CreateWithOwnCache();

    void SetAssetFilter(const AssetFilter& filter);
    // The object cache the collection reads through; a loader that deserializes further
    // prefabs while it loads passes it on, so that the whole tree shares one cache.
    zo::m3g::ObjectCache& GetObjectCache() const;

    ObjectPtr GetM3GObject(const serialization::Object& reference);
    ObjectPtr GetM3GObject(const String& file, const String& path);
    // One element per reference, null where one does not resolve.
    ObjectList GetM3GObjectArray(const serialization::Array& references);
    // The file's roots, read on the first request; empty (and remembered so) when it does
    // not load. Paths are compared exactly, without normalising.
    ObjectList GetM3GFile(const String& file);
    // The files asked for that did not load (missing, damaged, not model files), in the order
    // they were first asked for: a loader whose scene cannot do without its models fails.
    const korvstl::vector<String>& GetFilesNotLoaded() const;

    static ObjectPtr FindM3GObject(const ObjectPtr& root, const String& path);
    static ObjectPtr FindM3GObjectChild(const ObjectPtr& parent, const String& name, bool& isNode);

private:
    struct State; // the files read and the reader, kept out of this header

    std::unique_ptr<State> m_State;
    AssetFilter m_Filter;
    bool m_Filtering = false; // inside the filter: requests go straight through
};

} // namespace componentsold
} // namespace zo
