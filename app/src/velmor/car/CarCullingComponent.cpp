#include "velmor/car/CarCullingComponent.h"

#include "general/math/CullingFrustum.h"
#include "general/rendering/MeshUtilities.h"
#include "velmor/car/ShadowComponent.h"
#include "velmor/rendering/ParticleSystemLoader.h"
#include "velmor/track/TrackCuller.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <algorithm>

namespace velmor {
namespace car {

using general::math::BoundingBox;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;
using MeshComponent = zo::componentsold::m3g::MeshComponent;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;

namespace {

// Widens [low, high] by the box of the mesh's vertices at transform.
void Widen(const MeshComponent& component, const Matrix4& transform, Vector3& low, Vector3& high)
{
    Vector3 min, max;
    general::rendering::MeshUtilities::CalculateBounds(midp::ReferenceCountedPointer<m3g::Mesh>(component.GetMesh()),
                                                       transform, min, max);
    if (min.getX() > max.getX())
        return;
    low = minPerElem(low, min);
    high = maxPerElem(high, max);
}

Matrix4 WorldOf(const Actor& actor)
{
    auto* transform = actor.GetTransformComponent();
    return transform ? transform->GetWorldTransform() : Matrix4::identity();
}

} // namespace

CarCullingComponent::CarCullingComponent(const BoundingBox& localBox, std::vector<component_ptr<MeshComponent>> meshes,
                                         component_ptr<ShadowComponent> shadow)
    : m_LocalBox(localBox), m_Meshes(std::move(meshes)), m_Shadow(std::move(shadow))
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

CarCullingComponent* CarCullingComponent::For(const boost::shared_ptr<Actor>& car)
{
    if (!car || !car->GetTransformComponent())
        return nullptr;
    if (auto* existing = static_cast<CarCullingComponent*>(car->GetComponent(Type()).get()))
        return existing;
    const Matrix4 toCar = inverse(WorldOf(*car));
    korvstl::vector<component_ptr<MeshComponent>> all;
    Actor::GetComponentsInChildren<MeshComponent>(car, all);
    korvstl::vector<component_ptr<ShadowComponent>> shadows;
    Actor::GetComponentsInChildren<ShadowComponent>(car, shadows);
    const ::m3g::Mesh* shadowMesh = shadows.empty() ? nullptr : shadows.front()->GetShadowMesh();
    std::vector<component_ptr<MeshComponent>> meshes;
    Vector3 low(1e30f), high(-1e30f);
    for (const component_ptr<MeshComponent>& mesh : all)
    {
        const Actor* owner = mesh ? mesh->GetOwner() : nullptr;
        if (!owner || !mesh->GetMesh() || mesh->GetType().IsOfType(&rendering::ParticleSystemComponent::Type()))
            continue;
        meshes.push_back(mesh);
        // The shadow's vertices are laid in world space frame by frame; its patch is added then.
        if (mesh->GetMesh() != shadowMesh)
            Widen(*mesh, toCar * WorldOf(*owner), low, high);
    }
    if (low.getX() > high.getX())
        low = high = Vector3(0.0f);
    const Vector3 margin(kMargin);
    component_ptr<CarCullingComponent> culling(new CarCullingComponent(
        BoundingBox(low - margin, high + margin), std::move(meshes),
        shadows.empty() ? component_ptr<ShadowComponent>() : shadows.front()));
    car->AddComponent(culling);
    return culling.get();
}

BoundingBox CarCullingComponent::GetWorldBox() const
{
    Actor* car = GetOwner();
    const Matrix4 world = car ? WorldOf(*car) : Matrix4::identity();
    // The box about its centre: the world box's half extents are the local ones through the
    // absolute rotation.
    const Vectormath::Aos::Matrix3 rotation = world.getUpper3x3();
    const Vector3 centre = (world * Vectormath::Aos::Point3(m_LocalBox.centre)).getXYZ();
    const Vector3 half = absPerElem(rotation.getCol0()) * m_LocalBox.halfExtents.getX() +
                         absPerElem(rotation.getCol1()) * m_LocalBox.halfExtents.getY() +
                         absPerElem(rotation.getCol2()) * m_LocalBox.halfExtents.getZ();
    Vector3 low = centre - half, high = centre + half;
    if (m_Shadow && m_Shadow->GetShadowMesh() && m_Shadow->GetOwner())
    {
        Vector3 min, max;
        general::rendering::MeshUtilities::CalculateBounds(
            midp::ReferenceCountedPointer<m3g::Mesh>(m_Shadow->GetShadowMesh()), WorldOf(*m_Shadow->GetOwner()), min, max);
        if (min.getX() <= max.getX())
        {
            low = minPerElem(low, min);
            high = maxPerElem(high, max);
        }
    }
    return BoundingBox(low, high);
}

void CarCullingComponent::Update(const Vector3& cameraPosition, const general::math::CullingFrustum& frustum)
{
    bool tooFar = false;
    SetCulled(track::TrackCuller::ShouldCull(GetWorldBox(), cameraPosition, frustum, tooFar));
}

void CarCullingComponent::SetCulled(bool culled)
{
    if (culled == m_Culled)
        return;
    m_Culled = culled;
    for (const component_ptr<MeshComponent>& mesh : m_Meshes)
        if (mesh)
            mesh->SetCulled(culled);
}

} // namespace car
} // namespace velmor
