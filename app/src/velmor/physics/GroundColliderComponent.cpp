/*
 * Merges the collider's meshes into one triangle shape when its actor enters the scene, and notes
 * a ground material for each part. A ray test asks that shape for the hit, then looks up the
 * material by the part index of the hit. That index is the only link between shape and materials,
 * so the two have to be rebuilt together.
 */
#include "velmor/physics/GroundColliderComponent.h"

#include "velmor/physics/GroundMaterialsComponent.h"
#include "velmor/physics/Log.h"
#include "velmor/physics/MeshShapeComponent.h"
#include "velmor/physics/RaycastResult.h"
#include "velmor/physics/TriangleMeshShape.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/log/LogBuffer.h"

#include <memory>

namespace velmor {
namespace physics {


GroundColliderComponent::GroundColliderComponent() : m_GroundMaterials(std::make_unique<GroundMaterialsComponent>()) {}

GroundColliderComponent::~GroundColliderComponent() = default;

ZO_COMPONENT_TYPE(GroundColliderComponent, MeshColliderComponent, {.loads = true});

void GroundColliderComponent::OnActorAddedToScene(zo::componentsold::Scene&)
{
    if (m_MeshShapes.empty())
    {
        if (error.enabled)
            error.stream << zo::StringToStdString(GetDebugID()) << ": ground collider without mesh shapes has no shape\n";
        return;
    }
    // Both objects are replaced, so parts from an earlier build cannot mix with the new ones.
    m_TriangleMeshShape = std::make_shared<TriangleMeshShape>();
    m_GroundMaterials = std::make_unique<GroundMaterialsComponent>();
    for (const auto& shape : m_MeshShapes)
    {
        if (!shape->GetVertexBuffer())
        {
            if (error.enabled)
                error.stream << zo::StringToStdString(shape->GetDebugID())
                             << ": ground mesh without a vertex buffer left out\n";
            // A mesh left out adds neither triangles nor materials, so the other parts keep their
            // pairing.
            continue;
        }
        m_TriangleMeshShape->AddVertexBuffer(shape->GetVertexBuffer(), TriangleMeshShape::GetWorldTransform(*shape));
        const auto& names = shape->GetMaterialNames();
        for (size_t i = 0; i < shape->GetIndexBuffers().size(); ++i)
        {
            // Materials are filed under the index the shape returns, not under i, which starts
            // again at 0 for each mesh.
            const int part = m_TriangleMeshShape->AddIndexBuffer(shape->GetIndexBuffers()[i].get(), false);
            GroundMaterialType type = GroundMaterialTypeOnRoad;
            GroundMaterial material = GroundMaterialNone;
            if (i < names.size())
                ParseGroundMaterialName(names[i], type, material);
            else if (error.enabled)
                error.stream << zo::StringToStdString(shape->GetDebugID()) << ": ground part " << part
                             << " has no material name; it is on-road without a material\n";
            m_GroundMaterials->AddMaterial(part, type, material);
        }
    }
    m_TriangleMeshShape->Finalise();
}

bool GroundColliderComponent::RayTest(const Vectormath::Aos::Vector3& start, const Vectormath::Aos::Vector3& direction,
                                      float length, RaycastResult& result) const
{
    // Before the shape is built a ray simply misses. The material fields are written only on a
    // hit, so read them only after true.
    if (!m_TriangleMeshShape || !m_TriangleMeshShape->RayTest(result, start, direction, length))
        return false;
    const GroundMaterialsComponent::Entry entry = m_GroundMaterials->GetMaterialForPart(result.partIndex);
    result.groundMaterial = entry.material;
    result.groundMaterialType = entry.type;
    return true;
}

} // namespace physics
} // namespace velmor
