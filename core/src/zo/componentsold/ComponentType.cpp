#include "zo/componentsold/ComponentType.h"

#include "zo/Fnv1.h"
#include "zo/SystemShutdownItem.h"
#include "zo/componentsold/Component.h"

#include <unordered_map>

namespace zo {
namespace componentsold {

namespace {

struct NameHash
{
    size_t operator()(const String& name) const { return Fnv1Hash32(name.data(), name.size()); }
};

using Registry = std::unordered_map<String, const ComponentType*, NameHash>;

// The table of the program's component types: each entry names a type description that lives
// for the whole process, registered once and the same whatever context is current, so it is not
// a part of a process context. Its holder is an item of the shutdown registry of the context
// current at the first registration (the program's): null after that registry's pass, when
// registrations are dropped and lookups find nothing.
Registry* GetRegistry()
{
    static SystemShutdownPointer<Registry> holder(new Registry(), "ComponentTypeRegistry");
    return holder.Get();
}

} // namespace

ComponentType::ComponentType(const String& name, const ComponentType* parent, CreateFunction create,
                             DeserializeFunction deserialize, bool root)
    : m_Name(name), m_Parent(parent), m_Create(create), m_Deserialize(deserialize), m_Root(root)
{
}

component_ptr<Component> ComponentType::Create() const
{
    return m_Create ? m_Create() : component_ptr<Component>();
}

void ComponentType::Deserialize(const component_ptr<Component>& component, const serialization::Object& record,
                                SceneDeserializer& deserializer) const
{
    if (m_Deserialize)
        m_Deserialize(component, record, deserializer);
}

bool ComponentType::IsOfType(const ComponentType* type) const
{
    for (const ComponentType* t = this; t; t = t->m_Parent)
        if (t == type)
            return true;
    return false;
}

void ComponentType::RegisterComponentType(const ComponentType& type)
{
    if (Registry* registry = GetRegistry())
        registry->emplace(type.m_Name, &type); // keeps the first entry of a name
}

const ComponentType* ComponentType::GetComponentType(const String& name)
{
    Registry* registry = GetRegistry();
    if (!registry)
        return nullptr;
    auto it = registry->find(name);
    return it == registry->end() ? nullptr : it->second;
}

} // namespace componentsold
} // namespace zo
