#pragma once
// The run-time type of a component class: its name (also the struct name of its records in
// scene and prefab files), its base class's type, and how to create and load one. Types are
// compared by address. The registry maps names to types for the scene loader; every type
// whose records may appear in a file is registered on the start-up thread before any scene
// loads, and afterwards the registry is only read (from any thread, without a lock).

#include "zo/String.h"
#include "zo/componentsold/ComponentPtr.h"

namespace zo {
namespace serialization {
class Object;
}
namespace componentsold {

class Component;
class SceneDeserializer;

class ComponentType
{
public:
    using CreateFunction = component_ptr<Component> (*)();
    using DeserializeFunction = void (*)(const component_ptr<Component>& component,
                                         const serialization::Object& record, SceneDeserializer& deserializer);

    ComponentType(const String& name, const ComponentType* parent, CreateFunction create,
                  DeserializeFunction deserialize, bool root);

    ComponentType(const ComponentType&) = delete;
    ComponentType& operator=(const ComponentType&) = delete;

    const String& GetName() const { return m_Name; }
    const ComponentType* GetParent() const { return m_Parent; }
    bool IsRoot() const { return m_Root; }

    // A new default-constructed component without actor reference; empty without a create
    // function.
    component_ptr<Component> Create() const;
    // Loads a component from its record; nothing without a deserialize function.
    void Deserialize(const component_ptr<Component>& component, const serialization::Object& record,
                     SceneDeserializer& deserializer) const;
    // This type or one of its ancestors is type (by address); false for null.
    bool IsOfType(const ComponentType* type) const;

    // The first registration of a name wins; later ones are ignored. The registry keeps the
    // address, so the type must outlive it (every Type() object lives to the process's end).
    static void RegisterComponentType(const ComponentType& type);
    // Exactly that name (case-sensitive), or null.
    static const ComponentType* GetComponentType(const String& name);

private:
    String m_Name;
    const ComponentType* m_Parent;
    CreateFunction m_Create;
    DeserializeFunction m_Deserialize;
    bool m_Root;
};

} // namespace componentsold
} // namespace zo

// Declares, in the public part of a component class, what every component class answers: its
// type (Type()), a new component of the class (Create()) and the type of a component
// (GetType()). The class's source file defines all three, and how a record loads, with one
// ZO_COMPONENT_TYPE line (ComponentTypeDefinition.h).
#define ZO_COMPONENT(Class)                                                                                            \
    static const ::zo::componentsold::ComponentType& Type();                                                           \
    static ::zo::componentsold::component_ptr<::zo::componentsold::Component> Create();                                \
    const ::zo::componentsold::ComponentType& GetType() const override
