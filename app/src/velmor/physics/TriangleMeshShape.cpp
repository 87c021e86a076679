/*
 * Bakes vertex and index buffers into one static Bullet triangle mesh in world space and casts
 * rays against it. AddVertexBuffer sets the current vertices, the AddIndexBuffer calls after it
 * append parts that refer to them, and Finalise builds the tree and edge information over all
 * parts. Bullet works on the arrays in place, so this class owns them for as long as the mesh
 * lives. A ray goes through two callbacks: one walks the tree, the other keeps the nearest hit
 * with its part and triangle.
 */
#include "velmor/physics/TriangleMeshShape.h"

#include "velmor/physics/BulletMath.h"
#include "velmor/physics/Log.h"
#include "velmor/physics/MeshShapeComponent.h"
#include "velmor/physics/RaycastResult.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/log/LogBuffer.h"

#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <vector>

namespace velmor {
namespace physics {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;

// Keeps the closest hit of a ray through the ground mesh with the part and triangle it hit.
class ClosestGroundRayResultCallback : public btCollisionWorld::ClosestRayResultCallback
{
public:
    ClosestGroundRayResultCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // The base class stores the fraction, normal and hit point but not the part or triangle,
        // so those are copied below. Overwriting them is right because the walker reports a hit
        // only when it is nearer than the last.
        const btScalar fraction = ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        if (result.m_localShapeInfo)
        {
            m_PartIndex = result.m_localShapeInfo->m_shapePart;
            m_TriangleIndex = result.m_localShapeInfo->m_triangleIndex;
        }
        return fraction;
    }

    int m_PartIndex = 0;
    int m_TriangleIndex = 0;
};

// Walks the mesh's tree along the ray and hands every triangle hit to the result callback,
// which keeps the closest.
class TriangleMeshRaycastCallback : public btTriangleRaycastCallback
{
public:
    // With kF_None there is no back-face culling, so a ray hits a triangle from either side, and
    // Bullet turns the reported normal towards the ray's start.
    TriangleMeshRaycastCallback(const btVector3& from, const btVector3& to, ClosestGroundRayResultCallback* result)
        : btTriangleRaycastCallback(from, to, kF_None), m_Result(result)
    {
    }

    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override
    {
        // Lives on the stack and is passed by pointer; that is enough because addSingleResult
        // reads it before returning.
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = partId;
        shapeInfo.m_triangleIndex = triangleIndex;
        // The mesh is baked in world space: its transform is the identity.
        const btVector3 normal = m_Transform.getBasis() * hitNormalLocal;
        // There is no collision object to name. The normal must therefore be passed as world-space
        // (true below), since otherwise the base class would read the object's transform through
        // this null pointer.
        btCollisionWorld::LocalRayResult rayResult(nullptr, &shapeInfo, normal, hitFraction);
        // The returned fraction becomes the walker's new limit, which prunes triangles farther
        // along the ray.
        return m_Result->addSingleResult(rayResult, true);
    }

private:
    ClosestGroundRayResultCallback* m_Result;
    btTransform m_Transform = btTransform::getIdentity();
};

TriangleMeshShape::TriangleMeshShape() : m_Mesh(std::make_unique<btTriangleIndexVertexArray>()) {}

TriangleMeshShape::TriangleMeshShape(const korvstl::vector<zo::componentsold::component_ptr<MeshShapeComponent>>& components)
    : TriangleMeshShape()
{
    for (const auto& component : components)
    {
        // A skipped component adds no parts, so later parts move down: components with two, no and
        // one index buffers, the middle one skipped, give parts 0, 1 and 2.
        if (!component)
            continue;
        if (!component->GetVertexBuffer())
        {
            if (error.enabled)
                error.stream << zo::StringToStdString(component->GetDebugID())
                             << ": collision mesh without a vertex buffer left out\n";
            continue;
        }
        const Matrix4 transform = GetWorldTransform(*component);
        // A mirroring transform turns the triangles over; swapping two corners keeps them facing
        // the way they face in the model.
        const bool mirrored = determinant(transform.getUpper3x3()) < 0.0f;
        // Must come before this component's index buffers, whose indices count from the start of
        // its own vertices.
        AddVertexBuffer(component->GetVertexBuffer(), transform);
        for (const auto& indices : component->GetIndexBuffers())
            AddIndexBuffer(indices.get(), mirrored);
    }
    Finalise();
}

// Defaulted here because the header only forward-declares the Bullet types, and unique_ptr needs
// them complete to delete them.
TriangleMeshShape::~TriangleMeshShape() = default;

Matrix4 TriangleMeshShape::GetWorldTransform(const MeshShapeComponent& component)
{
    zo::componentsold::Actor* actor = component.GetOwner();
    if (!actor || !actor->GetTransformComponent())
        return Matrix4::identity();
    return actor->GetTransformComponent()->GetWorldTransform();
}

int TriangleMeshShape::GetPartCount() const
{
    return m_Mesh->getNumSubParts();
}

void TriangleMeshShape::AddVertexBuffer(const m3g::VertexBuffer* buffer, const Matrix4& transform)
{
    // Scale first, then the bias for x, y and z. These defaults leave the stored positions
    // unchanged.
    float scaleBias[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    const m3g::VertexArray* positions = buffer ? buffer->GetPositions(scaleBias) : nullptr;
    const int count = positions ? positions->GetVertexCount() : 0;
    const int components = positions ? positions->GetComponentCount() : 0;
    // A null or empty buffer still yields a non-null block of length zero. The vertex count of 0
    // is then what makes AddIndexBuffer refuse any index into it.
    auto vertices = std::make_unique<float[]>(static_cast<size_t>(count) * 4);
    if (count > 0)
    {
        std::vector<float> read(static_cast<size_t>(count) * static_cast<size_t>(components));
        positions->Get(0, count, read.data());
        const Vector3 bias(scaleBias[1], scaleBias[2], scaleBias[3]);
        for (int i = 0; i < count; ++i)
        {
            const float* p = &read[static_cast<size_t>(i * components)];
            // Arrays with fewer than three components get 0 for the missing coordinates.
            const Vector3 local(p[0], components > 1 ? p[1] : 0.0f, components > 2 ? p[2] : 0.0f);
            // Scale and bias are applied before the world transform: a stored 10 with scale 0.5
            // and bias 2 is 7 in model space.
            const Vector3 world = (transform * Point3(bias + local * scaleBias[0])).getXYZ();
            float* out = &vertices[static_cast<size_t>(i) * 4];
            out[0] = world.getX();
            out[1] = world.getY();
            out[2] = world.getZ();
            out[3] = 0.0f;
        }
    }
    m_CurrentVertexCount = count;
    // Taken before the move below. Moving the unique_ptr, or growing the vector later, leaves the
    // heap block where it is, so this pointer and those in the parts stay valid.
    m_CurrentVertices = vertices.get();
    m_VertexArrays.push_back(std::move(vertices));
}

int TriangleMeshShape::AddIndexBuffer(const m3g::IndexBuffer* buffer, bool reverse)
{
    std::vector<int> indices;
    // A first index of 0 or more stands for a consecutive run: first index 12 with two primitives
    // gives 12 to 17. Otherwise the explicit indices are read.
    if (buffer && buffer->GetFirstIndex() >= 0)
    {
        for (int i = 0; i < buffer->GetPrimitiveCount() * 3; ++i)
            indices.push_back(buffer->GetFirstIndex() + i);
    }
    else if (buffer)
    {
        indices.resize(static_cast<size_t>(buffer->GetIndexCount()));
        buffer->GetIndices(indices.data(), buffer->GetIndexCount());
    }
    // Integer division drops an incomplete last triangle: 8 indices make 2 triangles.
    const int triangles = static_cast<int>(indices.size() / 3);
    // The three extra ints keep the block from being empty when the part has no triangles.
    auto stored = std::make_unique<int32_t[]>(static_cast<size_t>(triangles) * 3 + 3);
    // One bad index empties the whole part, as the loop stops at the first it finds. The current
    // vertices are null before the first AddVertexBuffer and again after Finalise.
    bool valid = m_CurrentVertices != nullptr;
    for (int i = 0; i < triangles * 3 && valid; ++i)
        valid = indices[static_cast<size_t>(i)] >= 0 && indices[static_cast<size_t>(i)] < m_CurrentVertexCount;
    // A null or empty index buffer has no triangles, so it becomes an empty part without a
    // message.
    if (!valid && triangles > 0)
    {
        if (error.enabled)
            error.stream << "collision mesh part " << GetPartCount()
                         << " refers to vertices it does not have; the part is left empty\n";
    }
    const int kept = valid ? triangles : 0;
    for (int t = 0; t < kept; ++t)
    {
        int32_t* out = &stored[static_cast<size_t>(t) * 3];
        out[0] = indices[static_cast<size_t>(t) * 3];
        out[1] = indices[static_cast<size_t>(t) * 3 + 1];
        out[2] = indices[static_cast<size_t>(t) * 3 + 2];
        if (reverse)
            std::swap(out[0], out[2]);
    }

    // Holds bare pointers into the stored arrays, not copies; parts added over the same vertex
    // buffer share one vertex block. Empty parts are added too, so that part indices keep matching
    // the order of the calls.
    btIndexedMesh part;
    part.m_numTriangles = kept;
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(stored.get());
    part.m_triangleIndexStride = 3 * sizeof(int32_t);
    part.m_numVertices = m_CurrentVertexCount;
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_CurrentVertices);
    // Must match the four floats per vertex that AddVertexBuffer writes.
    part.m_vertexStride = 4 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    m_Mesh->addIndexedMesh(part, PHY_INTEGER);
    m_IndexArrays.push_back(std::move(stored));
    return GetPartCount() - 1;
}

void TriangleMeshShape::Finalise()
{
    int triangles = 0;
    for (int i = 0; i < m_Mesh->getNumSubParts(); ++i)
        triangles += m_Mesh->getIndexedMeshArray()[i].m_numTriangles;
    // Cleared even when no shape is made, so a part added afterwards without new vertices is
    // refused.
    m_CurrentVertexCount = 0;
    m_CurrentVertices = nullptr;
    // The library cannot build a tree over nothing.
    if (triangles == 0)
    {
        if (error.enabled)
            error.stream << "collision mesh without triangles: no shape is made\n";
        return;
    }
    // Both flags are on: quantised boxes, and the tree built at once. The tree covers just the
    // parts present now, and the shape keeps a pointer to m_Mesh.
    m_Shape = std::make_unique<btBvhTriangleMeshShape>(m_Mesh.get(), true, true);
    m_TriangleInfoMap = std::make_unique<btTriangleInfoMap>();
    // Also attaches the map to the shape by raw pointer, so the map has to be kept as a member.
    btGenerateInternalEdgeInfo(m_Shape.get(), m_TriangleInfoMap.get());
}

bool TriangleMeshShape::RayTest(RaycastResult& result, const Vector3& start, const Vector3& direction, float length) const
{
    if (!m_Shape)
        return false;
    const Vector3 end = start + direction * length;
    const btVector3 from = ToBullet(start);
    const btVector3 to = ToBullet(end);
    ClosestGroundRayResultCallback closest(from, to);
    TriangleMeshRaycastCallback walker(from, to, &closest);
    m_Shape->performRaycast(&walker, from, to);
    // The fraction starts at 1 and stays there on a miss. A ray from height 10 straight down for
    // 20 that meets ground at height 4 ends with 0.3.
    if (closest.m_closestHitFraction >= 1.0f)
        return false;
    result = RaycastResult(start, end, closest.m_closestHitFraction, FromBullet(closest.m_hitPointWorld),
                           FromBullet(closest.m_hitNormalWorld), closest.m_PartIndex, closest.m_TriangleIndex);
    return true;
}

} // namespace physics
} // namespace velmor
