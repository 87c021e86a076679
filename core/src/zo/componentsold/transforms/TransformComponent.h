#pragma once
// An actor's place: local translation, rotation and scale relative to the nearest ancestor
// actor with a transform component, and the world matrix chained up the actor tree.
// Setters mark matrices stale and getters rebuild them, so repeated moves cost one walk.
//
// Invalidation runs down the children lists, which OnActorParentChanged keeps; it stops at a
// component that is already stale, as everything below a stale component is stale too.
// Main thread, or the loader thread that builds a scene before handing it over.

#include "zo/componentsold/Component.h"
#include "zo/componentsold/TransformComponentDataStore.h"

#include "microedition/midp/ReferenceCounted.h"

#include <Vectormath/Aos.h>

#include <vector>

namespace m3g {
class Node;
}

namespace zo {
namespace componentsold {
namespace transforms {

class TransformComponent : public Component
{
public:
    TransformComponent();
    ~TransformComponent() override;

    ZO_COMPONENT(TransformComponent);

    void OnActorAddedToScene(Scene& scene) override;
    void OnActorParentChanged() override;
    int32_t GetDeserializePriority() const override; // -5: after meshes, before the rest
    // "LocalTranslation" {x, y, z}, "LocalRotation" {yaw, pitch, roll} in degrees and
    // "LocalScale" {x, y, z}; anything missing reads as 0 (a missing scale too).
    void LoadData(ISceneLookup& lookup, const serialization::Object& record) override;

    // With a manual transform in force only the translation can be set (into the manual
    // matrix); rotation and scale are ignored.
    void SetLocalPosition(const Vectormath::Aos::Vector3& position);
    void SetLocalRotation(const Vectormath::Aos::Quat& rotation);
    void SetLocalScale(const Vectormath::Aos::Vector3& scale);
    // Sets the local matrix directly; translation, rotation and scale are bypassed until
    // ResetManualTransform.
    void SetLocalTransform(const Vectormath::Aos::Matrix4& matrix);
    void ResetManualTransform();
    bool HasManualTransform() const { return m_ManualTransform; }

    Vectormath::Aos::Vector3 GetLocalPosition() const;
    const Vectormath::Aos::Quat& GetLocalRotation() const { return m_LocalRotation; }
    // (0, 0, 0) while a manual transform is in force.
    Vectormath::Aos::Vector3 GetLocalScale() const;
    const Vectormath::Aos::Matrix4& GetLocalTransform();
    const Vectormath::Aos::Matrix4& GetWorldTransform();
    Vectormath::Aos::Vector3 GetWorldPosition();

    Vectormath::Aos::Point3 TransformPoint(const Vectormath::Aos::Vector3& point);
    Vectormath::Aos::Vector3 TransformDirection(const Vectormath::Aos::Vector3& direction);
    // Rotated back by the world rotation (scale is not removed first).
    Vectormath::Aos::Vector3 InverseTransformDirection(const Vectormath::Aos::Vector3& direction);
    // inverse(world) * matrix.
    Vectormath::Aos::Matrix4 CalculateRelativeTransformTo(const Vectormath::Aos::Matrix4& matrix);

    // In world space the local matrix is the world matrix. keepWorldPosition moves the local
    // values so that the component stays where it is.
    void SetWorldSpace(bool worldSpace, bool keepWorldPosition);
    bool IsWorldSpace() const { return m_WorldSpace; }

    void OverrideNode(const midp::ReferenceCountedPointer<::m3g::Node>& node);
    ::m3g::Node* GetOverrideNode() const { return m_OverrideNode.get(); }

    void ResetFromResettableComponent(const TransformComponentDataStore& data);
    // What a load applies: the values (rotation already a quaternion), world space off.
    void ApplyLoadedValues(const Vectormath::Aos::Vector3& translation, const Vectormath::Aos::Quat& rotation,
                           const Vectormath::Aos::Vector3& scale);
    // Euler angles in degrees as scene files store them.
    static Vectormath::Aos::Quat RotationFromEulerDegrees(float yaw, float pitch, float roll);

    void InvalidateWorldTransform();
    void UpdateWorldTransform();
    void UpdateLocalTransform();
    void UpdateCachedParentTransform();

    TransformComponent* GetParentTransform() const { return m_ParentTransform; }
    const std::vector<TransformComponent*>& GetChildTransforms() const { return m_Children; }

private:
    void Unlist();

    TransformComponent* m_ParentTransform = nullptr;
    // The transform whose children list holds this one. It differs from the parent transform
    // only in world space, and lets a dying component leave that list so that no list keeps a
    // freed component.
    TransformComponent* m_ListedIn = nullptr;
    std::vector<TransformComponent*> m_Children;
    bool m_WorldSpace = false;
    midp::ReferenceCountedPointer<::m3g::Node> m_OverrideNode;
    bool m_WorldStale = true;
    bool m_LocalStale = false;
    bool m_ManualTransform = false;
    Vectormath::Aos::Vector3 m_LocalTranslation{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 m_LocalScale{1.0f, 1.0f, 1.0f};
    Vectormath::Aos::Quat m_LocalRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vectormath::Aos::Matrix4 m_LocalMatrix = Vectormath::Aos::Matrix4::identity();
    Vectormath::Aos::Matrix4 m_WorldMatrix = Vectormath::Aos::Matrix4::identity();
};

} // namespace transforms
} // namespace componentsold
} // namespace zo
