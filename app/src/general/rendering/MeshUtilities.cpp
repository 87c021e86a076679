/*
 * Measures meshes from their vertex positions: axis-aligned boxes for a mesh, a submesh or an
 * actor's tree, a test for flatness, and a plain list of triangle corners. ReadPositions first
 * turns the stored vertices into floats, so all later arithmetic is in the mesh's own units. The
 * box functions start from an inverted box and let Widen grow it, so a mesh that adds nothing
 * needs no special case. FindPlane and ReadTriangles apply no transform and answer in mesh space.
 */
#include "general/rendering/MeshUtilities.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <cmath>
#include <limits>
#include <vector>

namespace general {
namespace rendering {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;

namespace {

// The start value for growing a box. The first point replaces both ends: for x = 3, min drops from
// the largest float to 3 and max rises from its negative to 3. A box that met no point keeps min
// above max.
void Invert(Vector3& min, Vector3& max)
{
    const float largest = std::numeric_limits<float>::max();
    min = Vector3(largest);
    max = Vector3(-largest);
}

// The mesh's vertex positions with their scale and bias applied; false for a mesh without
// three-component positions.
bool ReadPositions(const m3g::Mesh& mesh, std::vector<Vector3>& out)
{
    const m3g::VertexBuffer* buffer = mesh.GetVertexBuffer();
    float scaleBias[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    const m3g::VertexArray* positions = buffer ? buffer->GetPositions(scaleBias) : nullptr;
    if (!positions || positions->GetComponentCount() != 3)
        return false;
    const int count = positions->GetVertexCount();
    std::vector<float> values(static_cast<size_t>(count) * 3);
    positions->Get(0, count, values.data());
    // One scale serves all three axes, while each axis has its own bias. A raw x of 100 with scale
    // 0.01 and x bias 2 comes out as 3.
    const Vector3 scale(scaleBias[0]);
    const Vector3 bias(scaleBias[1], scaleBias[2], scaleBias[3]);
    out.resize(static_cast<size_t>(count));
    for (size_t v = 0; v < out.size(); ++v)
        out[v] = bias + Vectormath::Aos::mulPerElem(scale, Vector3(values[3 * v], values[3 * v + 1], values[3 * v + 2]));
    return true;
}

// Widens min and max by the mesh's positions after transform: all of them, or those of the
// listed vertices.
void Widen(const m3g::Mesh& mesh, const Matrix4& transform, Vector3& min, Vector3& max,
           const std::vector<int>* only = nullptr)
{
    std::vector<Vector3> positions;
    if (!ReadPositions(mesh, positions))
        return;
    // Transforms every vertex, not the corners of an untransformed box, so the box stays tight
    // under rotation. Point3 makes the matrix's translation count.
    const auto widen = [&](const Vector3& q) {
        const Vector3 w((transform * Point3(q)).getXYZ());
        min = Vectormath::Aos::minPerElem(min, w);
        max = Vectormath::Aos::maxPerElem(max, w);
    };
    // An index may be listed many times, since widening twice by one point changes nothing.
    // Indices outside the positions are passed over.
    if (!only)
        for (const Vector3& q : positions)
            widen(q);
    else
        for (int v : *only)
            if (v >= 0 && size_t(v) < positions.size())
                widen(positions[size_t(v)]);
}

} // namespace

void MeshUtilities::CalculateBounds(const midp::ReferenceCountedPointer<m3g::Mesh>& mesh, const Matrix4& transform,
                                    Vector3& min, Vector3& max)
{
    // Comes before the null test, so the caller's old values never pass for a result.
    Invert(min, max);
    if (mesh)
        Widen(*mesh, transform, min, max);
}

void MeshUtilities::CalculateSubmeshBounds(const m3g::Mesh& mesh, int i, const Matrix4& transform, Vector3& min,
                                           Vector3& max)
{
    Invert(min, max);
    const m3g::IndexBuffer* indices = i >= 0 && i < mesh.GetSubmeshCount() ? mesh.GetIndexBuffer(i) : nullptr;
    if (!indices)
        return;
    // The indices serve only as a set of vertices here, so the primitive type is not asked for.
    std::vector<int> reached(static_cast<size_t>(indices->GetIndexCount()));
    indices->GetIndices(reached.data(), indices->GetIndexCount());
    Widen(mesh, transform, min, max, &reached);
}

// The first triangle with an area fixes the plane, and the later ones of all submeshes are held
// against it. point and normal are written at that moment, so they mean something only when the
// result is true.
bool MeshUtilities::FindPlane(const m3g::Mesh& mesh, float tolerance, Vector3& point, Vector3& normal)
{
    std::vector<Vector3> positions;
    if (!ReadPositions(mesh, positions))
        return false;
    const int count = int(positions.size());
    const auto at = [&](int v) { return positions[size_t(v)]; };
    bool found = false;
    for (int i = 0; i < mesh.GetSubmeshCount(); ++i)
    {
        const m3g::IndexBuffer* indices = mesh.GetIndexBuffer(i);
        // One submesh of another kind, or an empty one, fails the whole mesh. ReadTriangles passes
        // over such submeshes instead.
        if (!indices || indices->GetPrimitiveType() != m3g::IndexBuffer::TRIANGLES || indices->GetIndexCount() == 0 ||
            indices->GetStripLengths().Length() != 0)
            return false;
        std::vector<int> corners(static_cast<size_t>(indices->GetIndexCount()));
        indices->GetIndices(corners.data(), indices->GetIndexCount());
        for (size_t t = 0; t + 2 < corners.size(); t += 3)
        {
            if (corners[t] >= count || corners[t + 1] >= count || corners[t + 2] >= count)
                return false;
            const Vector3 a = at(corners[t]), b = at(corners[t + 1]), c = at(corners[t + 2]);
            // The corner order gives the front: a = (0,0,0), b = (1,0,0), c = (0,1,0) yields
            // (0,0,1), facing +z. A triangle without area has no direction to normalize, so it is
            // left out of the test.
            const Vector3 n = Vectormath::Aos::cross(b - a, c - a);
            if (Vectormath::Aos::lengthSqr(n) <= 0.0f)
                continue;
            if (!found)
            {
                point = a;
                normal = Vectormath::Aos::normalize(n);
                found = true;
            }
            // A cosine of 0.999 allows about 2.6 degrees between the normals. A triangle facing
            // the other way gives about -1 and fails even when it lies in the plane.
            if (Vectormath::Aos::dot(Vectormath::Aos::normalize(n), normal) < 0.999f)
                return false;
            // With a unit normal the dot product is the distance from the plane. The angle test
            // alone would let parallel triangles at another height through.
            for (const Vector3& corner : {a, b, c})
                if (std::fabs(Vectormath::Aos::dot(corner - point, normal)) > tolerance)
                    return false;
        }
    }
    return found;
}

bool MeshUtilities::ReadTriangles(const m3g::Mesh& mesh, std::vector<Vector3>& corners)
{
    std::vector<Vector3> positions;
    if (!ReadPositions(mesh, positions))
        return false;
    // Gathered apart and appended at the end, so a bad index in a late submesh leaves the caller's
    // list as it was.
    std::vector<Vector3> found;
    for (int i = 0; i < mesh.GetSubmeshCount(); ++i)
    {
        const m3g::IndexBuffer* indices = mesh.GetIndexBuffer(i);
        if (!indices || indices->GetPrimitiveType() != m3g::IndexBuffer::TRIANGLES ||
            indices->GetStripLengths().Length() != 0)
            continue;
        std::vector<int> list(static_cast<size_t>(indices->GetIndexCount()));
        indices->GetIndices(list.data(), indices->GetIndexCount());
        // Indices that do not fill a triangle are dropped: 7 indices give two triangles.
        for (size_t t = 0; t + 2 < list.size(); t += 3)
            for (size_t k = 0; k < 3; ++k)
            {
                if (list[t + k] < 0 || size_t(list[t + k]) >= positions.size())
                    return false;
                found.push_back(positions[size_t(list[t + k])]);
            }
    }
    corners.insert(corners.end(), found.begin(), found.end());
    return true;
}

void MeshUtilities::CalculateBounds(const std::shared_ptr<zo::componentsold::Actor>& actor, Vector3& min, Vector3& max)
{
    using zo::componentsold::m3g::MeshComponent;
    Invert(min, max);
    if (!actor)
        return;
    // Per call: track pieces are measured on loader threads as well.
    std::vector<zo::componentsold::component_ptr<MeshComponent>> components;
    zo::componentsold::Actor::GetComponentsInChildren<MeshComponent>(actor, components);
    for (const zo::componentsold::component_ptr<MeshComponent>& component : components)
    {
        const zo::componentsold::Actor* owner = component->GetOwner();
        zo::componentsold::transforms::TransformComponent* transform = owner ? owner->GetTransformComponent() : nullptr;
        // Calls Widen directly, because the mesh overload of CalculateBounds would reset the box
        // each time and keep only the last mesh.
        if (component->GetMesh() && transform)
            Widen(*component->GetMesh(), transform->GetWorldTransform(), min, max);
    }
}

} // namespace rendering
} // namespace general
