#pragma once
// The two handles through which components are held. An actor keeps the only owning handle
// (owner_component_ptr) of each of its components; everything else passes component_ptr, which
// does not keep the component alive. Its weak actor reference is how a holder that outlives
// an actor finds out that the component is gone with it; a component removed from a live
// actor cannot be detected that way, so holders drop their handles on OnActorDestroyed or
// OnRemovedFromActor.

#include <memory>

#include <type_traits>

namespace zo {
namespace componentsold {

class Actor;

template <class T>
class owner_component_ptr
{
public:
    owner_component_ptr() = default;
    owner_component_ptr(std::shared_ptr<T> component, std::weak_ptr<Actor> actor)
        : m_Component(std::move(component)), m_Actor(std::move(actor))
    {
    }

    T* get() const { return m_Component.get(); }
    T* operator->() const { return m_Component.get(); }
    T& operator*() const { return *m_Component; }
    explicit operator bool() const { return m_Component != nullptr; }

    const std::shared_ptr<T>& GetShared() const { return m_Component; }
    const std::weak_ptr<Actor>& GetActorReference() const { return m_Actor; }

private:
    std::shared_ptr<T> m_Component;
    std::weak_ptr<Actor> m_Actor;
};

template <class T>
class component_ptr
{
public:
    component_ptr() = default;
    // A freshly created component: no actor reference.
    explicit component_ptr(T* component) : m_Component(component) {}
    component_ptr(T* component, std::weak_ptr<Actor> actor) : m_Component(component), m_Actor(std::move(actor)) {}

    // From the owning handle: the actor reference is copied only while that actor lives.
    template <class U>
    component_ptr(const owner_component_ptr<U>& owner) : m_Component(Cast(owner.get()))
    {
        if (!owner.GetActorReference().expired())
            m_Actor = owner.GetActorReference();
    }

    // Up-casts are implicit; a down-cast is explicit and dynamic (a failed one gives null),
    // the actor reference is copied either way.
    template <class U>
    explicit(!std::is_convertible_v<U*, T*>) component_ptr(const component_ptr<U>& other)
        : m_Component(Cast(other.get())), m_Actor(other.GetActorReference())
    {
    }

    T* get() const { return m_Component; }
    T* operator->() const { return m_Component; }
    T& operator*() const { return *m_Component; }
    explicit operator bool() const { return m_Component != nullptr; }

    const std::weak_ptr<Actor>& GetActorReference() const { return m_Actor; }
    // The owning actor while it lives; empty once it is gone (or when there never was one).
    std::shared_ptr<Actor> LockActor() const { return m_Actor.lock(); }

    void reset()
    {
        m_Component = nullptr;
        m_Actor.reset();
    }

    template <class U>
    bool operator==(const component_ptr<U>& other) const
    {
        return m_Component == other.get();
    }

private:
    template <class U>
    static T* Cast(U* component)
    {
        if constexpr (std::is_convertible_v<U*, T*>)
            return component;
        else
            return dynamic_cast<T*>(component);
    }

    T* m_Component = nullptr;
    std::weak_ptr<Actor> m_Actor;
};

} // namespace componentsold
} // namespace zo
