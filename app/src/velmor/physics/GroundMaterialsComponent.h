#pragma once
// The ground's material table: entry i belongs to part i of the ground mesh. The ground
// collider owns one directly (it is attached to no actor) and fills it in part order as it
// builds the mesh.

#include "velmor/physics/GroundMaterial.h"
#include "zo/KorvSTL.h"
#include "zo/componentsold/Component.h"

namespace velmor {
namespace physics {

class GroundMaterialsComponent : public zo::componentsold::Component
{
public:
    struct Entry
    {
        GroundMaterialType type = GroundMaterialTypeOnRoad;
        GroundMaterial material = GroundMaterialNone;
    };

    GroundMaterialsComponent();
    ~GroundMaterialsComponent() override;

    // "GroundMaterialsComponent"; its records carry nothing.
    ZO_COMPONENT(GroundMaterialsComponent);

    // Appends: the part index is not used for placement, parts come in order from 0.
    void AddMaterial(int part, GroundMaterialType type, GroundMaterial material);
    // The part's entry; (on-road, none) for a part outside the table.
    Entry GetMaterialForPart(int part) const;
    int GetCount() const { return static_cast<int>(m_Materials.size()); }

private:
    korvstl::vector<Entry> m_Materials;
};

} // namespace physics
} // namespace velmor
