/*
 * Keeps the surfaces of the ground mesh's parts in a plain list whose position is the part index.
 * Entries are only appended, so the order of the AddMaterial calls decides which part each one
 * describes.
 */
#include "velmor/physics/GroundMaterialsComponent.h"

#include "zo/componentsold/ComponentTypeDefinition.h"

namespace velmor {
namespace physics {

using zo::componentsold::Component;

GroundMaterialsComponent::GroundMaterialsComponent() = default;

GroundMaterialsComponent::~GroundMaterialsComponent() = default;

ZO_COMPONENT_TYPE(GroundMaterialsComponent, Component, {});

void GroundMaterialsComponent::AddMaterial(int, GroundMaterialType type, GroundMaterial material)
{
    m_Materials.push_back(Entry{type, material});
}

GroundMaterialsComponent::Entry GroundMaterialsComponent::GetMaterialForPart(int part) const
{
    // Covers negative indices as well as those past the end; a default Entry is what the caller
    // gets while the table is still empty.
    if (part < 0 || part >= GetCount())
        return Entry();
    return m_Materials[static_cast<size_t>(part)];
}

} // namespace physics
} // namespace velmor
