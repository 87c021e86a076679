#pragma once
// How a component's LoadData resolves references to other components and reaches its
// model-file assets. While a file loads the deserializer answers; over a live scene a
// SceneLookup does.
//
// A component reference is a path: "/car/body" from a root actor, anything else relative to
// the current actor ("." itself, ".." its parent, "wheel" a child). Paths are compared
// lower-cased. The answer is the first component of the requested type (or derived from it)
// on the actor found.

#include "zo/String.h"
#include "zo/componentsold/ComponentPtr.h"

#include <memory>

#include <vector>

namespace zo {
namespace componentsold {

class Actor;
class AssetCollection;
class Component;
class ComponentType;

class ISceneLookup
{
public:
    // Null when the lookup has no asset collection to offer.
    virtual AssetCollection* GetAssetCollection() = 0;
    virtual component_ptr<Component> FindComponent(const String& path, const ComponentType& type) = 0;

    // A reference record holds the path in its "path" field; an absent record finds nothing.
    template <class T, class Record>
    component_ptr<T> FindComponent(const Record& reference)
    {
        if (!reference.IsValid())
            return {};
        return component_ptr<T>(FindComponent(reference.template Get<String>(u"path"), T::Type()));
    }

    // The resolution rule shared by every lookup: roots for absolute paths, current for
    // relative ones.
    static component_ptr<Component> Resolve(const String& path, const ComponentType& type,
                                            const std::vector<std::shared_ptr<Actor>>& roots,
                                            const std::shared_ptr<Actor>& current);

protected:
    ~ISceneLookup() = default;
};

} // namespace componentsold
} // namespace zo
