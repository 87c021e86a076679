#include "velmor/car/CarCullingComponent.h"

#include "general/math/CullingFrustum.h"
#include "general/rendering/MeshUtilities.h"
#include "velmor/car/ShadowComponent.h"
#include "velmor/rendering/ParticleSystemLoader.h"
#include "velmor/track/TrackCuller.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/AppearanceBase.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"

namespace velmor {
namespace car {

using general::math::BoundingBox;
using general::rendering::MeshUtilities;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;
using MeshComponent = zo::componentsold::m3g::MeshComponent;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;

namespace {

// Within this of one plane a mesh counts as flat (metres).
constexpr float kFlatness = 0.005f;

Matrix4 WorldOf(const Actor& actor)
{
    auto* transform = actor.GetTransformComponent();
    return transform ? transform->GetWorldTransform() : Matrix4::identity();
}

// The box of the mesh's vertices at transform; false for a mesh without positions.
bool MeshBox(const ::m3g::Mesh& mesh, const Matrix4& transform, BoundingBox& box)
{
    Vector3 min, max;
    MeshUtilities::CalculateBounds(midp::ReferenceCountedPointer<::m3g::Mesh>(const_cast<::m3g::Mesh*>(&mesh)), transform,
                                   min, max);
    if (min.getX() > max.getX())
        return false;
    box = BoundingBox(min, max);
    return true;
}

// The world box around a box at transform: the half extents through the absolute rotation.
BoundingBox Transformed(const BoundingBox& box, const Matrix4& transform)
{
    const Vectormath::Aos::Matrix3 r = transform.getUpper3x3();
    const Vector3 centre = (transform * Point3(box.centre)).getXYZ();
    const Vector3 half = absPerElem(r.getCol0()) * box.halfExtents.getX() + absPerElem(r.getCol1()) * box.halfExtents.getY() +
                         absPerElem(r.getCol2()) * box.halfExtents.getZ();
    return BoundingBox(centre - half, centre + half);
}

BoundingBox Union(const BoundingBox& a, const BoundingBox& b)
{
    return BoundingBox(minPerElem(a.minimum, b.minimum), maxPerElem(a.maximum, b.maximum));
}

// Whether every submesh of the mesh draws only the front of its triangles (corners going round
// anticlockwise), so that a flat mesh seen from behind draws nothing; an appearance without a
// polygon mode draws that way.
bool FrontOnly(const ::m3g::Mesh& mesh)
{
    for (int i = 0; i < mesh.GetSubmeshCount(); ++i)
    {
        const ::m3g::AppearanceBase* appearance = mesh.GetAppearance(i);
        if (!appearance)
            return false;
        const ::m3g::PolygonMode* mode = appearance->GetPolygonMode();
        if (mode && (mode->GetCulling() != ::m3g::PolygonMode::CULL_BACK || mode->GetWinding() != ::m3g::PolygonMode::WINDING_CCW))
            return false;
    }
    return mesh.GetSubmeshCount() > 0;
}

// Whether any submesh blends over what is behind it without writing depth, so that what the
// car drew before it hides it where nearer.
bool BlendsOver(const ::m3g::Mesh& mesh)
{
    for (int i = 0; i < mesh.GetSubmeshCount(); ++i)
        if (const ::m3g::AppearanceBase* appearance = mesh.GetAppearance(i))
            if (const ::m3g::CompositingMode* mode = appearance->GetCompositingMode())
                if (mode->GetBlending() != ::m3g::CompositingMode::REPLACE && !mode->IsDepthWriteEnabled())
                    return true;
    return false;
}

// Whether every submesh draws opaque and writes depth: it hides what lies behind it.
bool Hides(const ::m3g::Mesh& mesh)
{
    for (int i = 0; i < mesh.GetSubmeshCount(); ++i)
    {
        const ::m3g::AppearanceBase* appearance = mesh.GetAppearance(i);
        if (!appearance)
            return false;
        const ::m3g::CompositingMode* mode = appearance->GetCompositingMode();
        if (mode && (mode->GetBlending() != ::m3g::CompositingMode::REPLACE || !mode->IsDepthWriteEnabled() ||
                     !mode->IsDepthTestEnabled() || mode->GetAlphaThreshold() > 0.0f))
            return false;
    }
    return mesh.GetSubmeshCount() > 0;
}

// A crossing nearer the camera than this may lie before the near clipping plane, where the
// triangle is not drawn (metres).
constexpr float kNearestCrossing = 1.0f;

// Whether the segment from a to b passes through the triangle (p, q, r) between its ends, no
// nearer a than kNearestCrossing (Moller and Trumbore's test).
bool Crosses(const Vector3& a, const Vector3& b, const Vector3& p, const Vector3& q, const Vector3& r)
{
    const Vector3 d = b - a, e1 = q - p, e2 = r - p;
    const Vector3 h = cross(d, e2);
    const float det = dot(e1, h);
    if (std::fabs(det) < 1e-12f)
        return false;
    const float inv = 1.0f / det;
    const Vector3 s = a - p;
    const float u = dot(s, h) * inv;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3 k = cross(s, e1);
    const float v = dot(d, k) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = dot(e2, k) * inv;
    return t * length(d) > kNearestCrossing && t < 1.0f - 1e-3f;
}

// Whether the segment from a to b meets the box.
bool MeetsBox(const Vector3& a, const Vector3& b, const BoundingBox& box)
{
    float t0 = 0.0f, t1 = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float from = a[axis], along = b[axis] - a[axis];
        const float low = box.minimum[axis], high = box.maximum[axis];
        if (std::fabs(along) < 1e-12f)
        {
            if (from < low || from > high)
                return false;
            continue;
        }
        float n = (low - from) / along, f = (high - from) / along;
        if (n > f)
            std::swap(n, f);
        t0 = std::max(t0, n), t1 = std::min(t1, f);
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

CarCullingComponent::CarCullingComponent(const BoundingBox& localBox, std::vector<Part> parts)
    : m_LocalBox(localBox), m_Parts(std::move(parts))
{
}

CarCullingComponent::~CarCullingComponent() = default;

const zo::componentsold::ComponentType& CarCullingComponent::Type()
{
    static const zo::componentsold::ComponentType type(u"CarCullingComponent", &Component::Type(), nullptr, nullptr, false);
    return type;
}

const zo::componentsold::ComponentType& CarCullingComponent::GetType() const
{
    return Type();
}

CarCullingComponent* CarCullingComponent::For(const std::shared_ptr<Actor>& car)
{
    if (!car || !car->GetTransformComponent())
        return nullptr;
    if (auto* existing = static_cast<CarCullingComponent*>(car->GetComponent(Type()).get()))
        return existing;
    const Matrix4 toCar = inverse(WorldOf(*car));
    korvstl::vector<component_ptr<MeshComponent>> meshes;
    Actor::GetComponentsInChildren<MeshComponent>(car, meshes);
    korvstl::vector<component_ptr<ShadowComponent>> shadows;
    Actor::GetComponentsInChildren<ShadowComponent>(car, shadows);
    const ::m3g::Mesh* shadowMesh = shadows.empty() ? nullptr : shadows.front()->GetShadowMesh();
    std::vector<Part> parts;
    BoundingBox local(Vector3(1e30f), Vector3(-1e30f));
    bool measured = false;
    for (const component_ptr<MeshComponent>& mesh : meshes)
    {
        const Actor* owner = mesh ? mesh->GetOwner() : nullptr;
        if (!owner || !mesh->GetMesh() || mesh->GetType().IsOfType(&rendering::ParticleSystemComponent::Type()))
            continue;
        Part part;
        part.mesh = mesh;
        // The shadow's vertices are laid in world space frame by frame; its patch is measured then.
        part.laidInWorld = mesh->GetMesh() == shadowMesh;
        if (!part.laidInWorld && MeshBox(*mesh->GetMesh(), Matrix4::identity(), part.box))
        {
            const BoundingBox inCar = Transformed(part.box, toCar * WorldOf(*owner));
            local = measured ? Union(local, inCar) : inCar;
            measured = true;
        }
        part.flat = !part.laidInWorld && FrontOnly(*mesh->GetMesh()) &&
                    MeshUtilities::FindPlane(*mesh->GetMesh(), kFlatness, part.point, part.normal);
        part.blended = !part.laidInWorld && BlendsOver(*mesh->GetMesh());
        if (!part.laidInWorld && Hides(*mesh->GetMesh()) &&
            !MeshUtilities::ReadTriangles(*mesh->GetMesh(), part.triangles))
            part.triangles.clear();
        parts.push_back(part);
    }
    if (!measured)
        local = BoundingBox(Vector3(0.0f), Vector3(0.0f));
    const Vector3 margin(kMargin);
    component_ptr<CarCullingComponent> culling(
        new CarCullingComponent(BoundingBox(local.minimum - margin, local.maximum + margin), std::move(parts)));
    car->AddComponent(culling);
    return culling.get();
}

BoundingBox CarCullingComponent::GetWorldBox() const
{
    Actor* car = GetOwner();
    BoundingBox box = Transformed(m_LocalBox, car ? WorldOf(*car) : Matrix4::identity());
    for (const Part& part : m_Parts)
    {
        BoundingBox patch;
        if (part.laidInWorld && part.mesh->GetOwner() && MeshBox(*part.mesh->GetMesh(), WorldOf(*part.mesh->GetOwner()), patch))
            box = Union(box, patch);
    }
    return box;
}

bool CarCullingComponent::IsPartCulled(const Part& part, const Vector3& camera, const general::math::CullingFrustum& frustum) const
{
    const Actor* owner = part.mesh->GetOwner();
    if (!owner)
        return false;
    const Matrix4 world = WorldOf(*owner);
    BoundingBox box;
    if (part.laidInWorld)
    {
        if (!MeshBox(*part.mesh->GetMesh(), world, box))
            return false;
    }
    else
    {
        box = Transformed(part.box, world);
    }
    bool tooFar = false;
    if (track::TrackCuller::ShouldCull(box, camera, frustum, tooFar))
        return true;
    // Seen from behind its plane (or edge on), a flat part has no front to draw.
    if (part.flat)
    {
        const Vector3 eye = (inverse(world) * Point3(camera)).getXYZ();
        if (dot(part.normal, eye - part.point) <= 0.0f)
            return true;
    }
    return part.blended && IsBehindOpaqueParts(part, world, camera);
}

bool CarCullingComponent::IsBehindOpaqueParts(const Part& part, const Matrix4& world, const Vector3& camera) const
{
    // The box's corners and middle: the lines of sight to all of them passing through the
    // car's opaque parts, those to the rest of the box do as well (the parts are solid shapes).
    Vector3 points[9];
    const Vector3 low = part.box.minimum, high = part.box.maximum;
    for (int k = 0; k < 8; ++k)
        points[k] = (world * Point3(k & 1 ? high.getX() : low.getX(), k & 2 ? high.getY() : low.getY(),
                                    k & 4 ? high.getZ() : low.getZ()))
                        .getXYZ();
    points[8] = (world * Point3(part.box.centre)).getXYZ();
    for (const Vector3& point : points)
    {
        bool hidden = false;
        for (const Part& other : m_Parts)
        {
            // Only a part drawn this frame hides anything.
            const Actor* owner = other.triangles.empty() ? nullptr : other.mesh->GetOwner();
            if (!owner || &other == &part || !other.mesh->IsVisible() || !other.mesh->IsParentVisible() ||
                other.mesh->IsCulled())
                continue;
            const Matrix4 toOther = inverse(WorldOf(*owner));
            const Vector3 a = (toOther * Point3(camera)).getXYZ(), b = (toOther * Point3(point)).getXYZ();
            if (!MeetsBox(a, b, other.box))
                continue;
            for (size_t t = 0; t + 2 < other.triangles.size() && !hidden; t += 3)
                hidden = Crosses(a, b, other.triangles[t], other.triangles[t + 1], other.triangles[t + 2]);
            if (hidden)
                break;
        }
        if (!hidden)
            return false;
    }
    return true;
}

void CarCullingComponent::Update(const Vector3& camera, const general::math::CullingFrustum& frustum)
{
    bool tooFar = false;
    m_Culled = track::TrackCuller::ShouldCull(GetWorldBox(), camera, frustum, tooFar);
    // The blended parts last: whether the opaque ones hide them depends on which of those are
    // drawn this frame.
    for (const bool blended : {false, true})
        for (const Part& part : m_Parts)
        {
            if (part.blended != blended)
                continue;
            const bool culled = m_Culled || IsPartCulled(part, camera, frustum);
            if (part.mesh->IsCulled() != culled)
                part.mesh->SetCulled(culled);
        }
}

} // namespace car
} // namespace velmor
