#pragma once
// The game object: a named node in a tree of actors, owning an ordered list of components
// and passing every change of its state to them. Actors are held by shared pointers (adding
// components and anything that hands out a pointer to the actor needs one); a parent owns its
// children, a scene its roots.
//
// Notification order, for every operation: an actor's components in list order, then its
// children's subtrees in child order. An actor tree belongs to one thread at a time (built on
// a loader thread, then used on the main thread); notifications must not change the child or
// component lists being walked.

#include "zo/String.h"
#include "zo/componentsold/Component.h"
#include "zo/componentsold/ComponentPtr.h"

#include <functional>
#include <memory>

#include <vector>

namespace zo {
namespace componentsold {

class Scene;
namespace m3g {
class GroupComponent;
class MeshComponent;
class NodeComponent;
} // namespace m3g
namespace transforms {
class TransformComponent;
}

class Actor : public std::enable_shared_from_this<Actor>
{
public:
    using ComponentList = std::vector<owner_component_ptr<Component>>;
    using ChildList = std::vector<std::shared_ptr<Actor>>;

    Actor();
    // The name is stored lower-cased (A to Z only).
    explicit Actor(const String& name);
    // Detaches the children one by one with the full removal sequence, then deletes the
    // components without further notification.
    ~Actor();

    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    // Components.
    // The first component whose type is type or derives from it; empty when none.
    component_ptr<Component> GetComponent(const ComponentType& type) const;
    // Appends and tells the component (OnAddedToActor), without AddRequiredComponents. Throws
    // std::bad_weak_ptr, adding nothing, when the actor is not held by a shared pointer.
    void InternalAddComponent(const component_ptr<Component>& component);
    void AddComponent(const component_ptr<Component>& component);
    // False when the actor does not hold the component; otherwise it is told, removed and
    // deleted.
    bool RemoveComponent(Component* component);

    // The component of class T, added (default state) when the actor has none.
    template <class T>
    component_ptr<T> AddRequiredComponent();
    // Appends every component that is a T (by class), in list order.
    template <class T, class Vector>
    void GetComponents(Vector& out) const;
    // The same over the subtree, depth first.
    template <class T, class Vector>
    static void GetComponentsInChildren(const std::shared_ptr<Actor>& actor, Vector& out);

    // Tree. Attaching an actor under itself or under one of its own descendants would make a
    // cycle that owns itself; it is refused (false, nothing changes), as is a null child.
    bool InternalAddChild(const std::shared_ptr<Actor>& child);
    bool AddChild(const std::shared_ptr<Actor>& child);
    // Only for one of this actor's children; anything else is left alone, unnotified.
    void RemoveChild(const std::shared_ptr<Actor>& child);
    // First direct child with that name (compared lower-cased).
    std::shared_ptr<Actor> FindChild(const String& name) const;
    // "." this actor, ".." the parent, "a/b" the grandchild b under child a.
    std::shared_ptr<Actor> FindRelativeActor(const String& path) const;
    // Pre-order over the subtree; throws std::bad_function_call for an empty function.
    void ForEachActor(const std::function<void(const std::shared_ptr<Actor>&)>& function);
    // "/car/body"; an unnamed actor shows as "(unnamed)".
    String GetPath() const;

    // Enabled state: components hear OnActorEnabled / OnActorDisabled only when the actor's
    // effective state (own and parent flags both true) really changes.
    void SetEnabled(bool enabled);
    void SetParentEnabled(bool parentEnabled);
    void NotifyComponentsParentChanged();

    // Notifications from the tree, the scene and the resettable component.
    void OnAddedToScene(Scene& scene);
    void OnRemovingFromScene(Scene& scene);
    void OnEnabled();
    void OnReset();
    void OnDestroying();

    const String& GetName() const { return m_Name; }
    // Empties the name and releases its storage, and trims the child list to its size: a
    // loaded track's pieces keep nothing that only the loading needed.
    void StripName()
    {
        String().swap(m_Name);
        m_Children.shrink_to_fit();
    }
    Scene* GetScene() const { return m_Scene; }
    Actor* GetParent() const { return m_Parent; }
    const ChildList& GetChildren() const { return m_Children; }
    const ComponentList& GetComponentList() const { return m_Components; }
    bool IsEnabled() const { return m_Enabled; }
    bool IsParentEnabled() const { return m_ParentEnabled; }
    bool IsEffectivelyEnabled() const { return m_Enabled && m_ParentEnabled; }

    // Quick references: the last added component of each kind, never owning.
    m3g::MeshComponent* GetMeshComponent() const { return m_MeshComponent; }
    m3g::GroupComponent* GetGroupComponent() const { return m_GroupComponent; }
    m3g::NodeComponent* GetNodeComponent() const { return m_NodeComponent; }
    transforms::TransformComponent* GetTransformComponent() const { return m_TransformComponent; }

    // Lower-cases A to Z, unit by unit, as names and paths are compared.
    static String ToLower(const String& text);

private:
    bool IsSelfOrAncestorOf(const Actor* actor) const;
    void UpdateQuickReferences(Component* component);
    void NotifyDisabled();

    String m_Name;
    Scene* m_Scene = nullptr;
    Actor* m_Parent = nullptr;
    ComponentList m_Components;
    ChildList m_Children;

    m3g::MeshComponent* m_MeshComponent = nullptr;
    m3g::GroupComponent* m_GroupComponent = nullptr;
    m3g::NodeComponent* m_NodeComponent = nullptr;
    transforms::TransformComponent* m_TransformComponent = nullptr;

    bool m_Enabled = true;       // the actor's own switch
    bool m_ParentEnabled = true; // all ancestors enabled; true at a root
};

template <class T>
component_ptr<T> Actor::AddRequiredComponent()
{
    component_ptr<T> existing(GetComponent(T::Type()));
    if (existing)
        return existing;
    component_ptr<T> created(T::Create());
    AddComponent(component_ptr<Component>(created));
    return created;
}

template <class T, class Vector>
void Actor::GetComponents(Vector& out) const
{
    for (const owner_component_ptr<Component>& owner : m_Components)
        if (dynamic_cast<T*>(owner.get()))
            out.push_back(component_ptr<T>(component_ptr<Component>(owner)));
}

template <class T, class Vector>
void Actor::GetComponentsInChildren(const std::shared_ptr<Actor>& actor, Vector& out)
{
    actor->GetComponents<T>(out);
    for (const std::shared_ptr<Actor>& child : actor->m_Children)
        GetComponentsInChildren<T>(child, out);
}

} // namespace componentsold
} // namespace zo
