#pragma once
// A static triangle mesh of the rigid-body library baked from collision-mesh buffers, in world
// space, with a bounding-volume tree (quantised boxes) for ray and contact queries and
// internal-edge information for smooth contacts across triangle seams. Each added index buffer
// is one part; the part index of a triangle is the order its buffer was added in, from 0.
//
// Open until Finalise; immutable after it and shared by the collider that built it. Moving the
// mesh actors afterwards does not move the mesh.

#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

#include <memory>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace m3g {
class IndexBuffer;
class VertexBuffer;
} // namespace m3g

namespace velmor {
namespace physics {

class TriangleMeshShape
{
public:
    // An empty mesh to fill and finalise.
    TriangleMeshShape();
    // The mesh of the components (each under its actor's world transform, its triangles turned
    // round where that transform mirrors), finalised. A component without a vertex buffer is
    // reported and left out.
    explicit TriangleMeshShape(const korvstl::vector<zo::componentsold::component_ptr<MeshShapeComponent>>& components);
    virtual ~TriangleMeshShape();

    TriangleMeshShape(const TriangleMeshShape&) = delete;
    TriangleMeshShape& operator=(const TriangleMeshShape&) = delete;

    // Every position transformed by the matrix, as the vertices the next parts refer to.
    void AddVertexBuffer(const m3g::VertexBuffer* buffer, const Vectormath::Aos::Matrix4& transform);
    // A part over the current vertices; reverse swaps each triangle's first and third corner.
    // Returns the part index. Without vertices, or with an index outside them, the part is
    // reported and left empty (its index still counts).
    int AddIndexBuffer(const m3g::IndexBuffer* buffer, bool reverse);
    void Finalise();

    // Null until finalised.
    btBvhTriangleMeshShape* GetTriangleMeshShape() const { return m_Shape.get(); }
    int GetPartCount() const;

    // The closest triangle along the ray from start, direction (unit) times length; both faces
    // count. Fills the result on a hit (material none: the ground collider knows its parts);
    // false and untouched on a miss.
    bool RayTest(RaycastResult& result, const Vectormath::Aos::Vector3& start, const Vectormath::Aos::Vector3& direction,
                 float length) const;

    // The world transform of a component's actor; identity without one.
    static Vectormath::Aos::Matrix4 GetWorldTransform(const MeshShapeComponent& component);

private:
    std::unique_ptr<btBvhTriangleMeshShape> m_Shape;
    std::unique_ptr<btTriangleInfoMap> m_TriangleInfoMap;
    std::unique_ptr<btTriangleIndexVertexArray> m_Mesh;
    korvstl::vector<std::unique_ptr<float[]>> m_VertexArrays; // x, y, z, 0 per vertex
    korvstl::vector<std::unique_ptr<int32_t[]>> m_IndexArrays;
    int m_CurrentVertexCount = 0;
    const float* m_CurrentVertices = nullptr;
};

} // namespace physics
} // namespace velmor
