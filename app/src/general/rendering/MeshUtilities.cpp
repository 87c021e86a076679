#include "general/rendering/MeshUtilities.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <limits>
#include <vector>

namespace general {
namespace rendering {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;

namespace {

void Invert(Vector3& min, Vector3& max)
{
    const float largest = std::numeric_limits<float>::max();
    min = Vector3(largest);
    max = Vector3(-largest);
}

// Widens min and max by the mesh's positions after transform.
void Widen(const m3g::Mesh& mesh, const Matrix4& transform, Vector3& min, Vector3& max)
{
    const m3g::VertexBuffer* buffer = mesh.GetVertexBuffer();
    float scaleBias[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    const m3g::VertexArray* positions = buffer ? buffer->GetPositions(scaleBias) : nullptr;
    if (!positions || positions->GetComponentCount() != 3)
        return;
    const int count = positions->GetVertexCount();
    std::vector<float> values(static_cast<size_t>(count) * 3);
    positions->Get(0, count, values.data());
    const Vector3 scale(scaleBias[0]);
    const Vector3 bias(scaleBias[1], scaleBias[2], scaleBias[3]);
    for (int v = 0; v < count; ++v)
    {
        const float* p = &values[static_cast<size_t>(v) * 3];
        const Vector3 q = bias + Vectormath::Aos::mulPerElem(scale, Vector3(p[0], p[1], p[2]));
        const Vector3 w((transform * Point3(q)).getXYZ());
        min = Vectormath::Aos::minPerElem(min, w);
        max = Vectormath::Aos::maxPerElem(max, w);
    }
}

} // namespace

void MeshUtilities::CalculateBounds(const midp::ReferenceCountedPointer<m3g::Mesh>& mesh, const Matrix4& transform,
                                    Vector3& min, Vector3& max)
{
    Invert(min, max);
    if (mesh)
        Widen(*mesh, transform, min, max);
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
        if (component->GetMesh() && transform)
            Widen(*component->GetMesh(), transform->GetWorldTransform(), min, max);
    }
}

} // namespace rendering
} // namespace general
