#include "velmor/physics/GroundMaterialsComponent.h"

namespace velmor {
namespace physics {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

namespace {

void DeserializeNothing(const component_ptr<Component>&, const zo::serialization::Object&,
                        zo::componentsold::SceneDeserializer&)
{
}

} // namespace

GroundMaterialsComponent::GroundMaterialsComponent() = default;

GroundMaterialsComponent::~GroundMaterialsComponent() = default;

const ComponentType& GroundMaterialsComponent::Type()
{
    static const ComponentType type(u"GroundMaterialsComponent", &Component::Type(), &Create, &DeserializeNothing, false);
    return type;
}

component_ptr<Component> GroundMaterialsComponent::Create()
{
    return component_ptr<Component>(new GroundMaterialsComponent());
}

const ComponentType& GroundMaterialsComponent::GetType() const
{
    return Type();
}

void GroundMaterialsComponent::AddMaterial(int, GroundMaterialType type, GroundMaterial material)
{
    m_Materials.push_back(Entry{type, material});
}

GroundMaterialsComponent::Entry GroundMaterialsComponent::GetMaterialForPart(int part) const
{
    if (part < 0 || part >= GetCount())
        return Entry();
    return m_Materials[static_cast<size_t>(part)];
}

} // namespace physics
} // namespace velmor
