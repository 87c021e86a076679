#pragma once
// The track's ground: a mesh collider that knows the surface of every part of its mesh (from
// the parts' material names) and answers the wheels' ray tests against the ground mesh alone,
// not through the physics world. Its parts keep the winding of the model even under a
// mirroring transform. Records as the mesh collider's ("GroundColliderComponent").

#include "velmor/physics/MeshColliderComponent.h"
#include "velmor/physics/PhysicsForward.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace velmor {
namespace physics {

class GroundMaterialsComponent;

class GroundColliderComponent : public MeshColliderComponent
{
public:
    GroundColliderComponent();
    ~GroundColliderComponent() override;

    ZO_COMPONENT(GroundColliderComponent);

    // Builds the ground mesh and its material table.
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;

    // A ray from start along direction (unit) for length: true on a hit, with the result
    // filled including the part's surface; false, the result untouched, on a miss.
    bool RayTest(const Vectormath::Aos::Vector3& start, const Vectormath::Aos::Vector3& direction, float length,
                 RaycastResult& result) const;

    const GroundMaterialsComponent& GetGroundMaterials() const { return *m_GroundMaterials; }

private:
    std::unique_ptr<GroundMaterialsComponent> m_GroundMaterials; // on no actor
};

} // namespace physics
} // namespace velmor
