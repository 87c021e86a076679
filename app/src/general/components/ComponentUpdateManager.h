#pragma once
// Sorts a scene's updatable components into named update layers and runs them. Every layer
// sits in one of two lists: the fixed-step list, run by FixedUpdate from inside the physics
// step, and the per-frame list, run by FrameUpdate once per rendered frame. Within a list
// layers run in descending priority (equal priorities in the order they were added), so the
// scene owner decides through its layers which kinds of component update first.
//
// Owned by one scene; a loader thread may build and fill it before the scene is handed to the
// main thread, which alone uses it from then on. No locks.

#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/StringTable.h"

#include <cstdint>
#include <memory>

namespace general {
namespace components {

class UpdateComponent;

class ComponentUpdateManager
{
public:
    enum UpdateType
    {
        FixedStep = 0,
        PerFrame = 1, // and any value other than FixedStep
    };

    using ComponentHandle = zo::componentsold::component_ptr<UpdateComponent>;

    struct ComponentLayer
    {
        // In the order added; a component added twice stands here twice.
        korvstl::vector<ComponentHandle> components;
        int32_t priority = 0;

        // Erases every entry of the component; the rest keep their order.
        void RemoveComponent(const ComponentHandle& component);
    };
    using LayerList = korvstl::vector<std::unique_ptr<ComponentLayer>>;

    // With the per-frame layer "Default" of priority 0.
    ComponentUpdateManager();
    virtual ~ComponentUpdateManager();

    ComponentUpdateManager(const ComponentUpdateManager&) = delete;
    ComponentUpdateManager& operator=(const ComponentUpdateManager&) = delete;

    // A new empty layer under the name (case-sensitive). A name already in use is bound to
    // the new layer; the old one stays in its list with its components and keeps running.
    void AddLayer(const zo::String& name, int priority, UpdateType type);
    // Appends every UpdateComponent of the actor's tree (depth first, the actor's own
    // components first) to the layer its layer name names. A component whose name names no
    // layer goes to "Default" with a warning. Nothing is activated.
    void AddActor(const std::shared_ptr<zo::componentsold::Actor>& actor);
    // Removes every entry of every UpdateComponent of the actor's tree from its layer.
    // Nothing is deactivated.
    void RemoveActor(const std::shared_ptr<zo::componentsold::Actor>& actor);
    // Activates every listed component whose actor is enabled with all its ancestors,
    // fixed-step layers first; the others are left as they are.
    void Activate();
    // Update(step) on every active component of the fixed-step (per-frame) layers, in order.
    void FixedUpdate(const zo::Timestep& step);
    void FrameUpdate(const zo::Timestep& step);

    // The layer bound to the name, or null.
    ComponentLayer* GetLayer(const zo::String& name) const;
    const LayerList& GetFixedStepLayers() const { return m_FixedStepLayers; }
    const LayerList& GetPerFrameLayers() const { return m_PerFrameLayers; }

private:
    // The layer of the component's layer name; "Default" when the name names none.
    ComponentLayer& LayerOf(const UpdateComponent& component, bool warn) const;
    static void CollectComponents(const std::shared_ptr<zo::componentsold::Actor>& actor,
                                  korvstl::vector<ComponentHandle>& out);
    static void Run(const LayerList& layers, const zo::Timestep& step);

    // The layers a name is bound to; the lists own every layer, rebound ones included.
    korvstl::hash_map<zo::String, ComponentLayer*, zo::StringHashFnv1> m_LayersByName;
    LayerList m_FixedStepLayers;
    LayerList m_PerFrameLayers;
};

} // namespace components
} // namespace general
