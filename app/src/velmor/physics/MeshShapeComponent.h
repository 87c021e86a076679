#pragma once
// One collision mesh on an actor, as scene-graph buffers: a vertex buffer, one index buffer per
// mesh part and a material name per part. Mesh colliders, the ground collider and the track's
// wall shape bake these into one static triangle mesh (TriangleMeshShape).
//
// Records ("MeshShapeComponent"): "VertexBuffer" (a model-object reference), "IndexBuffers"
// (an array of them; elements that are no index buffer are skipped), "MaterialNames" (records
// with "Name"). A part's material name is the one at the same position.

#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/componentsold/Component.h"

#include "microedition/midp/ReferenceCounted.h"

namespace m3g {
class IndexBuffer;
class VertexBuffer;
} // namespace m3g

namespace velmor {
namespace physics {

class MeshShapeComponent : public zo::componentsold::Component
{
public:
    MeshShapeComponent();
    ~MeshShapeComponent() override;

    ZO_COMPONENT(MeshShapeComponent);

    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // Null when the record named none, or something else.
    m3g::VertexBuffer* GetVertexBuffer() const { return m_VertexBuffer.get(); }
    const korvstl::vector<midp::ReferenceCountedPointer<m3g::IndexBuffer>>& GetIndexBuffers() const { return m_IndexBuffers; }
    const korvstl::vector<zo::String>& GetMaterialNames() const { return m_MaterialNames; }

    // What LoadData fills, for meshes made in code.
    void SetVertexBuffer(m3g::VertexBuffer* buffer);
    void AddIndexBuffer(m3g::IndexBuffer* buffer, const zo::String& materialName);

private:
    midp::ReferenceCountedPointer<m3g::VertexBuffer> m_VertexBuffer;
    korvstl::vector<midp::ReferenceCountedPointer<m3g::IndexBuffer>> m_IndexBuffers;
    korvstl::vector<zo::String> m_MaterialNames;
};

} // namespace physics
} // namespace velmor
