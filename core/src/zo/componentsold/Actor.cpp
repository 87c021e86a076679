/*
 * Keeps a tree of actors and tells their components about changes of scene, parent and enabled
 * state. Links and flags are changed in a fixed order around the notifications, so that a
 * component asking its actor during a callback gets a consistent answer. Adding a child that
 * already has a parent goes through the old parent's RemoveChild, and the destructor detaches its
 * children the same way. Enabled changes travel down through m_ParentEnabled, stopping at an actor
 * whose own switch is off.
 */
#include "zo/componentsold/Actor.h"

#include "zo/componentsold/Scene.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/m3g/NodeComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <algorithm>

namespace zo {
namespace componentsold {

// Notifications walk the lists by index and re-read the size each step, so a component that
// breaks the no-change rule during a walk makes the walk miss or repeat an entry but never
// touches freed storage.

String Actor::ToLower(const String& text)
{
    String lower(text);
    for (char16_t& unit : lower)
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
    return lower;
}

Actor::Actor() = default;

Actor::Actor(const String& name) : m_Name(ToLower(name)) {}

Actor::~Actor()
{
    // RemoveChild erases the entry, which is what ends the loop. It gets a copy of the pointer,
    // not a reference into the list it is about to change.
    while (!m_Children.empty())
        RemoveChild(std::shared_ptr<Actor>(m_Children.front()));
    // Cleared before the components go, so a component's destructor cannot reach a deleted sibling
    // through them.
    m_MeshComponent = nullptr;
    m_GroupComponent = nullptr;
    m_NodeComponent = nullptr;
    m_TransformComponent = nullptr;
    // Releasing the handles one by one fixes the deletion order to list order, which clear() alone
    // does not specify.
    for (size_t i = 0; i < m_Components.size(); ++i)
        m_Components[i] = owner_component_ptr<Component>();
    m_Components.clear();
}

component_ptr<Component> Actor::GetComponent(const ComponentType& type) const
{
    for (const owner_component_ptr<Component>& owner : m_Components)
        if (owner->GetType().IsOfType(&type))
            return component_ptr<Component>(owner);
    return {};
}

void Actor::UpdateQuickReferences(Component* component)
{
    // Mesh matches derived types as well, while transform and group need exactly that type,
    // compared by address. The node test stands outside the chain, so a component that matched
    // above can also become the node reference.
    const ComponentType& type = component->GetType();
    if (type.IsOfType(&m3g::MeshComponent::Type()))
        m_MeshComponent = static_cast<m3g::MeshComponent*>(component);
    else if (&type == &transforms::TransformComponent::Type())
        m_TransformComponent = static_cast<transforms::TransformComponent*>(component);
    else if (&type == &m3g::GroupComponent::Type())
        m_GroupComponent = static_cast<m3g::GroupComponent*>(component);
    if (auto* node = dynamic_cast<m3g::NodeComponent*>(component))
        m_NodeComponent = node;
}

void Actor::InternalAddComponent(const component_ptr<Component>& component)
{
    // Taken first: an actor without a shared owner throws here, before anything changes.
    std::weak_ptr<Actor> self(shared_from_this());
    Component* raw = component.get();
    // A second owning handle on one component would delete it twice: a component that
    // already sits on an actor, or that this actor already holds, is not added again.
    if (!raw || raw->GetOwner())
        return;
    for (const owner_component_ptr<Component>& owner : m_Components)
        if (owner.get() == raw)
            return;
    // Set before OnAddedToActor, so the component can already find itself through its actor during
    // that call.
    UpdateQuickReferences(raw);
    // The new shared pointer takes ownership of the component; the way back to the actor is weak,
    // so a component does not keep its actor alive.
    m_Components.emplace_back(std::shared_ptr<Component>(raw), self);
    raw->OnAddedToActor(*this);
}

void Actor::AddComponent(const component_ptr<Component>& component)
{
    // InternalAddComponent reports no result, so growth of the list shows that the component was
    // accepted. A refused one must not add its required components here.
    const size_t before = m_Components.size();
    InternalAddComponent(component);
    if (m_Components.size() != before)
        component->AddRequiredComponents(*this);
}

bool Actor::RemoveComponent(Component* component)
{
    auto it = std::find_if(m_Components.begin(), m_Components.end(),
                           [component](const owner_component_ptr<Component>& owner) { return owner.get() == component; });
    if (!component || it == m_Components.end())
        return false;
    // The scene is left first, then the actor, mirroring the way in. Both calls run while the
    // component is still listed and its quick references still work.
    if (m_Scene)
        component->OnRemovedFromScene(*m_Scene);
    component->OnRemovedFromActor();
    // A reference to the removed component becomes null and does not fall back: with meshes A and
    // then B added, removing B leaves no quick mesh, though GetComponent still finds A.
    if (m_MeshComponent == component)
        m_MeshComponent = nullptr;
    if (m_GroupComponent == component)
        m_GroupComponent = nullptr;
    if (m_NodeComponent == component)
        m_NodeComponent = nullptr;
    if (m_TransformComponent == component)
        m_TransformComponent = nullptr;
    // The notifications may have changed the list; find the entry again.
    it = std::find_if(m_Components.begin(), m_Components.end(),
                      [component](const owner_component_ptr<Component>& owner) { return owner.get() == component; });
    if (it != m_Components.end())
        m_Components.erase(it);
    return true;
}

bool Actor::IsSelfOrAncestorOf(const Actor* actor) const
{
    // The walk starts at the actor itself, which also covers adding an actor to itself. For
    // car/body/wheel, adding car under wheel climbs wheel, body, car and is refused.
    for (const Actor* a = actor; a; a = a->m_Parent)
        if (a == this)
            return true;
    return false;
}

bool Actor::InternalAddChild(const std::shared_ptr<Actor>& child)
{
    if (!child || child->IsSelfOrAncestorOf(this))
        return false;
    std::shared_ptr<Actor> keep(child); // the old parent's removal may drop the last other owner
    // Moving a child runs the full removal, so its components hear OnActorDestroyed and then live
    // on under the new parent. Re-adding a child of this same actor moves it to the end of the
    // list.
    if (keep->m_Parent)
        keep->m_Parent->RemoveChild(keep);
    // Both links are in place before the scene notification, so components can already walk up to
    // their new parent.
    m_Children.push_back(keep);
    keep->m_Parent = this;
    if (m_Scene)
        keep->OnAddedToScene(*m_Scene);
    return true;
}

bool Actor::AddChild(const std::shared_ptr<Actor>& child)
{
    if (!InternalAddChild(child))
        return false;
    // InternalAddChild leaves the parent flag alone; it is brought in line here. A fresh enabled
    // child added under a disabled parent goes from true to false, and its components hear
    // OnActorDisabled before the parent change.
    child->SetParentEnabled(IsEffectivelyEnabled());
    child->NotifyComponentsParentChanged();
    return true;
}

void Actor::RemoveChild(const std::shared_ptr<Actor>& child)
{
    if (!child || child->m_Parent != this)
        return;
    // Keeps the child alive to the end of the sequence, even if the list held its last owner or
    // the argument refers to the list entry erased below.
    std::shared_ptr<Actor> keep(child);
    if (keep->m_Scene)
        keep->OnRemovingFromScene(*keep->m_Scene);
    // A detached actor counts as a root, whose parent flag is true. The flag is set directly, so a
    // child that its parent had disabled becomes effectively enabled without hearing
    // OnActorEnabled.
    keep->m_ParentEnabled = true;
    keep->m_Parent = nullptr;
    keep->NotifyComponentsParentChanged();
    keep->OnDestroying();
    auto it = std::find(m_Children.begin(), m_Children.end(), keep);
    if (it != m_Children.end())
        m_Children.erase(it);
}

std::shared_ptr<Actor> Actor::FindChild(const String& name) const
{
    // Stored names are lower-cased already, so only the query is converted: "Body" finds "body".
    const String lower = ToLower(name);
    for (const std::shared_ptr<Actor>& child : m_Children)
        if (child->m_Name == lower)
            return child;
    return {};
}

std::shared_ptr<Actor> Actor::FindRelativeActor(const String& path) const
{
    const size_t slash = path.find(u'/');
    const String head = slash == String::npos ? path : path.substr(0, slash);
    if (head == u".")
        return std::const_pointer_cast<Actor>(shared_from_this());
    if (head == u"..")
        return m_Parent ? m_Parent->shared_from_this() : std::shared_ptr<Actor>();
    std::shared_ptr<Actor> child = FindChild(head);
    if (!child || slash == String::npos)
        return child;
    // Each step takes one name off the front: "car/body/wheel" finds car here and looks for
    // "body/wheel" from there. A trailing slash, as in "car/", searches car for an unnamed child.
    return child->FindRelativeActor(path.substr(slash + 1));
}

void Actor::ForEachActor(const std::function<void(const std::shared_ptr<Actor>&)>& function)
{
    function(shared_from_this());
    // The copied pointer keeps the child alive through its subtree's walk, even if the function
    // detaches it.
    for (size_t i = 0; i < m_Children.size(); ++i)
        std::shared_ptr<Actor>(m_Children[i])->ForEachActor(function);
}

String Actor::GetPath() const
{
    String path = m_Parent ? m_Parent->GetPath() : String();
    path += u"/";
    path += m_Name.empty() ? String(u"(unnamed)") : m_Name;
    return path;
}

void Actor::NotifyDisabled()
{
    for (size_t i = 0; i < m_Components.size(); ++i)
        m_Components[i]->OnActorDisabled();
    for (size_t i = 0; i < m_Children.size(); ++i)
        std::shared_ptr<Actor>(m_Children[i])->SetParentEnabled(false);
}

void Actor::SetEnabled(bool enabled)
{
    const bool was = IsEffectivelyEnabled();
    m_Enabled = enabled;
    if (enabled)
    {
        // With the parent on, the test is true just when the actor was off. With the parent off,
        // both sides are false and only the flag is stored. Enabling twice is therefore silent.
        if (m_ParentEnabled != was)
            OnEnabled();
    }
    else if (was)
    {
        NotifyDisabled();
    }
}

void Actor::SetParentEnabled(bool parentEnabled)
{
    // With its own switch off the actor stays effectively disabled either way, so the flag is only
    // remembered for a later SetEnabled(true).
    if (!m_Enabled)
    {
        m_ParentEnabled = parentEnabled;
        return;
    }
    const bool changed = m_ParentEnabled != parentEnabled;
    m_ParentEnabled = parentEnabled;
    if (!changed)
        return;
    if (parentEnabled)
        OnEnabled();
    else
        NotifyDisabled();
}

void Actor::OnEnabled()
{
    for (size_t i = 0; i < m_Components.size(); ++i)
        m_Components[i]->OnActorEnabled();
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        std::shared_ptr<Actor> child(m_Children[i]);
        const bool was = child->m_ParentEnabled;
        // The flag is stored even for a child that is switched off itself, but its subtree stays
        // silent until that child is enabled.
        child->m_ParentEnabled = true;
        if (child->m_Enabled && !was)
            child->OnEnabled();
    }
}

void Actor::NotifyComponentsParentChanged()
{
    for (size_t i = 0; i < m_Components.size(); ++i)
        m_Components[i]->OnActorParentChanged();
}

void Actor::OnAddedToScene(Scene& scene)
{
    // Set before the components are told, so GetScene already answers during their callbacks.
    m_Scene = &scene;
    for (size_t i = 0; i < m_Components.size(); ++i)
        m_Components[i]->OnActorAddedToScene(scene);
    for (size_t i = 0; i < m_Children.size(); ++i)
        std::shared_ptr<Actor>(m_Children[i])->OnAddedToScene(scene);
}

void Actor::OnRemovingFromScene(Scene& scene)
{
    for (size_t i = 0; i < m_Components.size(); ++i)
        m_Components[i]->OnRemovedFromScene(scene);
    for (size_t i = 0; i < m_Children.size(); ++i)
        std::shared_ptr<Actor>(m_Children[i])->OnRemovingFromScene(scene);
    // Cleared last: components here and in the subtree can still reach the scene through this
    // actor while they leave it.
    m_Scene = nullptr;
}

void Actor::OnReset()
{
    for (size_t i = 0; i < m_Components.size(); ++i)
        m_Components[i]->OnActorReset();
    for (size_t i = 0; i < m_Children.size(); ++i)
        std::shared_ptr<Actor>(m_Children[i])->OnReset();
}

// Only notifies and frees nothing; an actor that someone else still holds survives this and can be
// attached again.
void Actor::OnDestroying()
{
    for (size_t i = 0; i < m_Components.size(); ++i)
        m_Components[i]->OnActorDestroyed();
    for (size_t i = 0; i < m_Children.size(); ++i)
        std::shared_ptr<Actor>(m_Children[i])->OnDestroying();
}

} // namespace componentsold
} // namespace zo
