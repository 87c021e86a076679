/*
 * Files components under named layers and ticks them layer by layer. AddLayer puts a layer into
 * one of two lists sorted by priority, and AddActor spreads an actor's tree over the layers by
 * name. FixedUpdate and FrameUpdate share Run, which passes over inactive components, so a
 * component that is listed but not yet activated does not tick. RemoveActor looks the layer up
 * again by name, so the component's layer name and that name's binding must be the same as when it
 * was added.
 */
#include "general/components/ComponentUpdateManager.h"

#include "general/Log.h"
#include "general/components/UpdateComponent.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/log/LogBuffer.h"

#include <algorithm>

namespace general {
namespace components {

using zo::componentsold::Actor;

// std::remove moves the kept handles forward and erase cuts off the tail: [a, b, a] without a
// becomes [b].
void ComponentUpdateManager::ComponentLayer::RemoveComponent(const ComponentHandle& component)
{
    components.erase(std::remove(components.begin(), components.end(), component), components.end());
}

ComponentUpdateManager::ComponentUpdateManager()
{
    // LayerOf dereferences this layer without a null check, so it has to exist before any actor is
    // added.
    AddLayer(UpdateComponent::kDefaultLayerName, 0, PerFrame);
}

ComponentUpdateManager::~ComponentUpdateManager() = default;

void ComponentUpdateManager::AddLayer(const zo::String& name, int priority, UpdateType type)
{
    auto layer = std::make_unique<ComponentLayer>();
    layer->priority = priority;
    // The raw pointer is taken before the move below. It stays valid when the list grows, because
    // only the unique_ptr moves, not the layer.
    m_LayersByName[name] = layer.get();
    LayerList& list = type == FixedStep ? m_FixedStepLayers : m_PerFrameLayers;
    // Finds the first layer of strictly lower priority. Adding a second 4 to 5, 4, 3 inserts it
    // before the 3 and so after the first 4; when none is lower, the layer goes last.
    auto lower = std::find_if(list.begin(), list.end(),
                              [priority](const std::unique_ptr<ComponentLayer>& l) { return l->priority < priority; });
    list.insert(lower, std::move(layer));
}

ComponentUpdateManager::ComponentLayer* ComponentUpdateManager::GetLayer(const zo::String& name) const
{
    auto found = m_LayersByName.find(name);
    return found != m_LayersByName.end() ? found->second : nullptr;
}

// RemoveActor passes false for warnMissing, since AddActor has already reported the missing layer.
ComponentUpdateManager::ComponentLayer& ComponentUpdateManager::LayerOf(const UpdateComponent& component,
                                                                        bool warnMissing) const
{
    if (ComponentLayer* layer = GetLayer(component.GetLayerName()))
        return *layer;
    // Data without "LayerName", or a name the scene owner never added: the component still
    // runs, in the layer every manager has.
    if (warnMissing && warn.enabled)
        warn.stream << zo::StringToStdString(component.GetDebugID()) << ": no update layer \""
                    << zo::StringToStdString(component.GetLayerName()) << "\"; placed in \"Default\"\n";
    return *GetLayer(UpdateComponent::kDefaultLayerName);
}

// A null actor leaves out empty, which makes adding or removing one do nothing.
void ComponentUpdateManager::CollectComponents(const std::shared_ptr<Actor>& actor,
                                               korvstl::vector<ComponentHandle>& out)
{
    if (actor)
        Actor::GetComponentsInChildren<UpdateComponent>(actor, out);
}

void ComponentUpdateManager::AddActor(const std::shared_ptr<Actor>& actor)
{
    korvstl::vector<ComponentHandle> components;
    CollectComponents(actor, components);
    for (const ComponentHandle& component : components)
        LayerOf(*component, true).components.push_back(component);
}

void ComponentUpdateManager::RemoveActor(const std::shared_ptr<Actor>& actor)
{
    korvstl::vector<ComponentHandle> components;
    CollectComponents(actor, components);
    for (const ComponentHandle& component : components)
        LayerOf(*component, false).RemoveComponent(component);
}

void ComponentUpdateManager::Activate()
{
    for (const LayerList* list : {&m_FixedStepLayers, &m_PerFrameLayers})
    {
        for (const std::unique_ptr<ComponentLayer>& layer : *list)
        {
            // By position, re-reading the length: OnActivated may add to the layer.
            for (size_t i = 0; i < layer->components.size(); ++i)
            {
                // OnActivated may grow the vector and move its handles, so the component is held
                // by plain pointer. One without an owner is skipped.
                UpdateComponent* component = layer->components[i].get();
                const Actor* actor = component->GetOwner();
                if (actor && actor->IsEnabled() && actor->IsParentEnabled())
                    component->Activate();
            }
        }
    }
}

// The outer loop holds iterators into the list, so an Update must not add a layer to the list
// being run.
void ComponentUpdateManager::Run(const LayerList& layers, const zo::Timestep& step)
{
    for (const std::unique_ptr<ComponentLayer>& layer : layers)
    {
        // By position, re-reading the length: an Update that adds an actor is reached in this
        // pass, and one that removes an actor shifts the rest of the layer down by one.
        for (size_t i = 0; i < layer->components.size(); ++i)
        {
            UpdateComponent* component = layer->components[i].get();
            // Read at the moment of the visit: a component deactivated earlier in the same pass is
            // not ticked.
            if (component->IsActive())
                component->Update(step);
        }
    }
}

void ComponentUpdateManager::FixedUpdate(const zo::Timestep& step)
{
    Run(m_FixedStepLayers, step);
}

void ComponentUpdateManager::FrameUpdate(const zo::Timestep& step)
{
    Run(m_PerFrameLayers, step);
}

} // namespace components
} // namespace general
