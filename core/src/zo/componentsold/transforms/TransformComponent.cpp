/*
 * Keeps an actor's local and world matrices and rebuilds them lazily. Setters write the local
 * fields, or the matrix itself in manual mode, and mark this component and its listed descendants
 * stale; GetWorldTransform then pulls fresh matrices down from the nearest ancestor transform. The
 * cached parent pointer drives that upward pull, while the children list drives the downward
 * marking. Point, direction and relative-matrix helpers all go through GetWorldTransform, so they
 * see pending changes.
 */
#include "zo/componentsold/transforms/TransformComponent.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/math/MathFunctions.h"

#include "microedition/m3g/Node.h"

#include <algorithm>

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

namespace zo {
namespace componentsold {
namespace transforms {

TransformComponent::TransformComponent() = default;

TransformComponent::~TransformComponent()
{
    Unlist();
    // Children keep no pointer to a freed parent: they become roots until their actor's
    // parent changes again.
    for (TransformComponent* child : m_Children)
    {
        // A listed child may have no cached parent, as in world space, so the pointer is compared
        // before it is cleared.
        if (child->m_ParentTransform == this)
            child->m_ParentTransform = nullptr;
        // Without this the child's own destructor would search the list of a freed component.
        child->m_ListedIn = nullptr;
        child->InvalidateWorldTransform();
    }
}

ZO_COMPONENT_TYPE(TransformComponent, Component, {.loads = true});

int32_t TransformComponent::GetDeserializePriority() const
{
    return -5;
}

// Safe to repeat: once m_ListedIn is null it does nothing. Erasing keeps the order of the
// remaining siblings.
void TransformComponent::Unlist()
{
    if (!m_ListedIn)
        return;
    std::vector<TransformComponent*>& list = m_ListedIn->m_Children;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end())
        list.erase(it);
    m_ListedIn = nullptr;
}

void TransformComponent::OnActorAddedToScene(Scene& scene)
{
    Component::OnActorAddedToScene(scene);
    TransformComponent* before = m_ParentTransform;
    UpdateCachedParentTransform();
    // A different parent means a different world matrix.
    if (m_ParentTransform != before)
        InvalidateWorldTransform();
}

void TransformComponent::OnActorParentChanged()
{
    TransformComponent* before = m_ParentTransform;
    // Leaving the old list comes first, so the component is never in two lists. If the parent
    // turns out the same, it just moves to the end of that list.
    Unlist();
    UpdateCachedParentTransform();
    if (m_ParentTransform)
    {
        m_ParentTransform->m_Children.push_back(this);
        m_ListedIn = m_ParentTransform;
    }
    if (m_ParentTransform != before)
        InvalidateWorldTransform();
}

// Skips ancestors without a transform: if A has one, its child B has none and C sits under B, then
// C's parent transform is A's. The result is null in world space, without an owner or when no
// ancestor has one. Nothing is marked stale here; that is left to the callers.
void TransformComponent::UpdateCachedParentTransform()
{
    m_ParentTransform = nullptr;
    if (m_WorldSpace || !GetOwner())
        return;
    for (Actor* actor = GetOwner()->GetParent(); actor; actor = actor->GetParent())
    {
        if (TransformComponent* transform = actor->GetTransformComponent())
        {
            m_ParentTransform = transform;
            return;
        }
    }
}

void TransformComponent::InvalidateWorldTransform()
{
    if (m_WorldStale)
        return;
    m_WorldStale = true;
    for (TransformComponent* child : m_Children)
        child->InvalidateWorldTransform();
}

void TransformComponent::UpdateLocalTransform()
{
    if (!m_LocalStale)
        return;
    const Matrix3 rotation(m_LocalRotation);
    // Scaling the columns of the rotation applies scale first, then rotation, then translation.
    // With no rotation and a scale of (2, 1, 1), the first column becomes (2, 0, 0).
    const Matrix3 upper(rotation.getCol0() * m_LocalScale.getX(), rotation.getCol1() * m_LocalScale.getY(),
                        rotation.getCol2() * m_LocalScale.getZ());
    m_LocalMatrix = Matrix4(upper, m_LocalTranslation);
    m_LocalStale = false;
}

void TransformComponent::UpdateWorldTransform()
{
    UpdateLocalTransform();
    // Asking the parent through its getter refreshes stale ancestors first, recursing up the
    // chain. The parent goes on the left: a parent at (10, 0, 0) and a local position of (1, 2,
    // 3), both unrotated and unscaled, give (11, 2, 3).
    if (!m_WorldSpace && m_ParentTransform)
        m_WorldMatrix = m_ParentTransform->GetWorldTransform() * m_LocalMatrix;
    else
        m_WorldMatrix = m_LocalMatrix;
    m_WorldStale = false;
}

void TransformComponent::SetLocalPosition(const Vector3& position)
{
    if (m_ManualTransform)
    {
        // Only the translation column changes, with w kept at 1; the rotation and scale columns of
        // the manual matrix stay, and so does m_LocalTranslation.
        m_LocalMatrix.setCol3(Vector4(position, 1.0f));
    }
    else
    {
        m_LocalTranslation = position;
        m_LocalStale = true;
    }
    InvalidateWorldTransform();
}

void TransformComponent::SetLocalRotation(const Quat& rotation)
{
    if (m_ManualTransform)
        return;
    m_LocalRotation = rotation;
    m_LocalStale = true;
    InvalidateWorldTransform();
}

void TransformComponent::SetLocalScale(const Vector3& scale)
{
    if (m_ManualTransform)
        return;
    m_LocalScale = scale;
    m_LocalStale = true;
    InvalidateWorldTransform();
}

void TransformComponent::SetLocalTransform(const Matrix4& matrix)
{
    m_LocalMatrix = matrix;
    m_LocalStale = false; // a pending rebuild from the fields would overwrite the manual matrix
    m_ManualTransform = true;
    InvalidateWorldTransform();
}

void TransformComponent::ResetManualTransform()
{
    m_ManualTransform = false;
    m_WorldStale = true;
}

Vector3 TransformComponent::GetLocalPosition() const
{
    return m_ManualTransform ? m_LocalMatrix.getTranslation() : m_LocalTranslation;
}

Vector3 TransformComponent::GetLocalScale() const
{
    return m_ManualTransform ? Vector3(0.0f) : m_LocalScale;
}

const Matrix4& TransformComponent::GetLocalTransform()
{
    UpdateLocalTransform();
    return m_LocalMatrix;
}

// The reference is to the member, so its contents change at the next rebuild; copy the matrix to
// keep a snapshot.
const Matrix4& TransformComponent::GetWorldTransform()
{
    if (m_WorldStale)
        UpdateWorldTransform();
    return m_WorldMatrix;
}

Vector3 TransformComponent::GetWorldPosition()
{
    return GetWorldTransform().getTranslation();
}

Point3 TransformComponent::TransformPoint(const Vector3& point)
{
    // With w = 1 the translation counts. The resulting w is dropped without a divide, which suits
    // an affine matrix.
    const Vector4 p = GetWorldTransform() * Vector4(point, 1.0f);
    return Point3(p.getX(), p.getY(), p.getZ());
}

Vector3 TransformComponent::TransformDirection(const Vector3& direction)
{
    // The upper 3x3 leaves translation out but keeps scale, so the result is not normalised: under
    // a uniform scale of 2 a unit direction comes back with length 2.
    return GetWorldTransform().getUpper3x3() * direction;
}

Vector3 TransformComponent::InverseTransformDirection(const Vector3& direction)
{
    const Quat rotation(GetWorldTransform().getUpper3x3());
    // For a unit quaternion the conjugate is the inverse.
    return Vectormath::Aos::rotate(Vectormath::Aos::conj(rotation), direction);
}

// Gives the matrix that, multiplied on the left by this world matrix, yields the argument. From a
// world at (10, 0, 0), a target at (12, 0, 0) gives (2, 0, 0). The world matrix must be
// invertible, so no axis may have zero scale.
Matrix4 TransformComponent::CalculateRelativeTransformTo(const Matrix4& matrix)
{
    return Vectormath::Aos::inverse(GetWorldTransform()) * matrix;
}

void TransformComponent::SetWorldSpace(bool worldSpace, bool keepWorldPosition)
{
    if (keepWorldPosition)
    {
        // Read before the flag and parent change, as both decide how the world matrix is built.
        // Entering world space under a parent at (10, 0, 0) with local (1, 0, 0), unrotated and
        // unscaled, stores (11, 0, 0) as the local translation.
        const Matrix4& world = GetWorldTransform();
        m_LocalTranslation = world.getTranslation();
        m_LocalRotation = Quat(world.getUpper3x3());
        m_LocalStale = true;
        InvalidateWorldTransform();
    }
    // The flag must be set before the parent lookup, which reads it.
    m_WorldSpace = worldSpace;
    UpdateCachedParentTransform();
    // The world matrix now chains differently (or not at all).
    InvalidateWorldTransform();
}

void TransformComponent::OverrideNode(const midp::ReferenceCountedPointer<::m3g::Node>& node)
{
    m_OverrideNode = node;
}

void TransformComponent::ApplyLoadedValues(const Vector3& translation, const Quat& rotation, const Vector3& scale)
{
    if (m_ManualTransform)
    {
        // In manual mode the loaded rotation and scale are dropped and just the translation goes
        // into the matrix.
        SetLocalPosition(translation);
    }
    else
    {
        m_LocalTranslation = translation;
        m_LocalRotation = rotation;
        m_LocalScale = scale;
        m_LocalStale = true;
        InvalidateWorldTransform();
    }
    if (m_WorldSpace)
    {
        // Cleared first, because the parent lookup returns null while the flag is set.
        m_WorldSpace = false;
        UpdateCachedParentTransform();
    }
    m_WorldStale = true;
}

void TransformComponent::ResetFromResettableComponent(const TransformComponentDataStore& data)
{
    ApplyLoadedValues(data.localPosition, data.localRotation, data.localScale);
}

// Converts degrees to radians, so 90 becomes about 1.5708, and passes the angles on in the order
// yaw, pitch, roll.
Quat TransformComponent::RotationFromEulerDegrees(float yaw, float pitch, float roll)
{
    return zo::math::eulerRotation(yaw * 3.1415927f / 180.0f, pitch * 3.1415927f / 180.0f,
                                   roll * 3.1415927f / 180.0f);
}

} // namespace transforms
} // namespace componentsold
} // namespace zo
