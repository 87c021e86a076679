#pragma once
// Puts an actor tree loaded from a scene or prefab back to its loaded pose without loading it
// again: at load time it records the local pose of every transform component in its actor's
// subtree; Reset writes those poses back and tells every component of the subtree.
//
// Entries are keyed by component address; each also keeps a weak reference to the component,
// so an entry whose component has been deleted is dropped instead of being applied to a new
// component that happens to reuse the address.

#include "zo/componentsold/Component.h"
#include "zo/componentsold/TransformComponentDataStore.h"

#include <memory>

#include <map>

namespace zo {
namespace componentsold {

class Actor;
class SceneLookup;
namespace transforms {
class TransformComponent;
}

class ResettableComponent : public Component
{
public:
    using TransformComponentDataStore = componentsold::TransformComponentDataStore;

    ResettableComponent();
    ~ResettableComponent() override;

    ZO_COMPONENT(ResettableComponent);
    // Records the actor's subtree (its record is empty): every transform of the file has
    // loaded by then (they load at -5).
    void LoadData(ISceneLookup& lookup, const serialization::Object& record) override;

    int32_t GetDeserializePriority() const override; // -2: after every transform of the file

    // Records the poses of the subtree's transform components (exactly TransformComponent,
    // not derived types), depth first; a later record of the same component overwrites.
    void SaveComponentData(ISceneLookup& lookup, const std::shared_ptr<Actor>& actor);
    void RecordTransforms(const std::shared_ptr<Actor>& actor);
    // Writes the recorded poses back into the subtree's recorded components.
    void RestoreComponentData(SceneLookup& lookup, const std::shared_ptr<Actor>& actor);
    // Restores the owning actor's subtree and sends it OnReset; nothing without an owner.
    void Reset();

    size_t GetRecordCount() const { return m_SavedTransforms.size(); }

private:
    struct Entry
    {
        std::weak_ptr<Component> component;
        TransformComponentDataStore data;
    };

    void DropDeadEntries();

    std::map<transforms::TransformComponent*, Entry> m_SavedTransforms;
};

} // namespace componentsold
} // namespace zo
