#pragma once
// The base of all behaviour and data that hangs on an actor. The actor owns its
// components and tells them about its life through the notifications below (the order is
// the actor's business; see Actor.h). A scene or prefab load fills a component from its
// record with LoadData, components of one file in ascending GetDeserializePriority.
//
// Every class below the root declares itself with ZO_COMPONENT(Class) and defines its type,
// creation and loading with one ZO_COMPONENT_TYPE line in its source file: Type() builds its
// ComponentType on first use (named after the class, parent the base class's Type()),
// Create() makes one, GetType() answers Type(); a class loaded from files overrides LoadData.

#include "zo/String.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/ComponentType.h"

#include <cstdint>

namespace zo {
namespace componentsold {

class Actor;
class ISceneLookup;
class Scene;

class Component
{
public:
    virtual ~Component();

    virtual const ComponentType& GetType() const = 0;
    // Lets the component add what it needs to its actor (Actor::AddRequiredComponent).
    virtual void AddRequiredComponents(Actor& actor);
    // The actor has just taken the component; the base stores it as the owner, and a class
    // that does not call the base keeps no owner.
    virtual void OnAddedToActor(Actor& actor);
    virtual void OnActorAddedToScene(Scene& scene);
    virtual void OnActorParentChanged();
    virtual void OnActorReset();
    virtual void OnActorEnabled();
    virtual void OnActorDisabled();
    // The actor (or an ancestor) is leaving the live tree: detached from its parent or taken
    // out of its scene. Not deletion: the actor may be attached again.
    virtual void OnActorDestroyed();
    virtual void OnRemovedFromScene(Scene& scene);
    // The owner pointer is kept; the component is deleted right after.
    virtual void OnRemovedFromActor();
    // Load order within one file; lower loads first.
    virtual int32_t GetDeserializePriority() const;
    virtual void LoadData(ISceneLookup& lookup, const serialization::Object& record);

    // The root type "Component": no parent, no create or deserialize function, never
    // registered.
    static const ComponentType& Type();

    // Empty without an owner; throws std::bad_weak_ptr when the owner is not held by a
    // shared pointer (a programming error).
    std::shared_ptr<Actor> GetActor() const;
    // "</car/body:MeshComponent>", or "<(no actor):MeshComponent>" without an owner.
    String GetDebugID() const;

    // The owner as a plain pointer, for the actor's own bookkeeping and tests.
    Actor* GetOwner() const { return m_Actor; }

protected:
    Component() = default;

private:
    Actor* m_Actor = nullptr; // back reference only; the actor owns the component
};

} // namespace componentsold
} // namespace zo
