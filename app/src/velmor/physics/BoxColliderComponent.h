#pragma once
// A box collider: the car bodies and the track-side props. Records ("BoxColliderComponent"):
// "HalfExtents" {"X", "Y", "Z"} along the collider actor's axes, each 0 when absent; the
// library keeps its collision margin inside them.

#include "velmor/physics/ColliderComponent.h"

#include <Vectormath/Aos.h>

#include <memory>

class btBoxShape;

namespace velmor {
namespace physics {

class BoxColliderComponent : public ColliderComponent
{
public:
    BoxColliderComponent();
    ~BoxColliderComponent() override;

    ZO_COMPONENT(BoxColliderComponent);

    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    btCollisionShape* GetCollisionShape() override;

    // Replaces the box (what LoadData does with the record's half extents).
    void SetHalfExtents(const Vectormath::Aos::Vector3& halfExtents);
    // The pose applied to the corners (-h) and (+h): the two turned corners, not the bounds
    // of the turned box.
    void CalculateMinAndMaxPoints(const Vectormath::Aos::Matrix4& pose, Vectormath::Aos::Vector3& minimum,
                                  Vectormath::Aos::Vector3& maximum) const;

private:
    std::unique_ptr<btBoxShape> m_Shape; // null until loaded
};

} // namespace physics
} // namespace velmor
