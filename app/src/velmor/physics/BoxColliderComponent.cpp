/*
 * Builds a box shape from a record's half extents and hands it to the body through the base
 * class's virtual accessor. Until SetHalfExtents has run there is no shape, and the accessor
 * returns null.
 */
#include "velmor/physics/BoxColliderComponent.h"

#include "general/math/MathUtilities.h"
#include "velmor/physics/BulletMath.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

namespace velmor {
namespace physics {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;

BoxColliderComponent::BoxColliderComponent() = default;

BoxColliderComponent::~BoxColliderComponent() = default;

ZO_COMPONENT_TYPE(BoxColliderComponent, ColliderComponent, {.loads = true});

void BoxColliderComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    SetHalfExtents(general::math::MathUtilities::DeserializeVector(record.Get<zo::serialization::Object>(u"HalfExtents")));
}

void BoxColliderComponent::SetHalfExtents(const Vector3& halfExtents)
{
    // The previous shape is destroyed here, so a pointer taken earlier from GetCollisionShape is
    // no longer valid.
    m_Shape = std::make_unique<btBoxShape>(ToBullet(halfExtents));
}

btCollisionShape* BoxColliderComponent::GetCollisionShape()
{
    return m_Shape.get();
}

void BoxColliderComponent::CalculateMinAndMaxPoints(const Matrix4& pose, Vector3& minimum, Vector3& maximum) const
{
    // Without a shape both corners fall on the pose's translation; with one, the margin is counted
    // back in, giving the full box.
    const Vector3 h = m_Shape ? FromBullet(m_Shape->getHalfExtentsWithMargin()) : Vector3(0.0f);
    minimum = (pose * Point3(-h)).getXYZ();
    maximum = (pose * Point3(h)).getXYZ();
}

} // namespace physics
} // namespace velmor
