#pragma once
// A car's shadow: a soft patch of five vertices (a fan around the centre) laid on the road
// under the car. On the ground the patch is the car's box along its own x and z axes; in the
// air it is a level rectangle around the box seen from above, turned to the heading (found by
// a search) at which its narrower side is smallest, so that a car spinning in the air keeps a
// believable shadow; heading changes strictly between pi/12 and 5 pi/12 are refused. Each
// vertex sits 0.03 above the track's surface, or at 0.01 outside a race; a vertex over no
// track piece takes the car's own height.
//
// Record ("ShadowComponent"): "Min" and "Max" ({"X", "Y", "Z"}, the car's box in its own
// frame) and "LayerName". The mesh is "/published/models/cars/car_shadow.m3g"; without it the
// component logs an error and draws nothing.

#include "general/components/UpdateComponent.h"
#include "velmor/car/CarForward.h"
#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"

#include "microedition/midp/ReferenceCounted.h"

#include <Vectormath/Aos.h>
#include <array>

namespace m3g {
class Mesh;
}
namespace zo::componentsold::m3g {
class MeshComponent;
}

namespace velmor {
namespace car {

class ShadowComponent : public general::components::UpdateComponent
{
public:
    static constexpr const char16_t* kShadowModel = u"/published/models/cars/car_shadow.m3g";
    static constexpr float kNoAngle = 3.4028235e38f;

    ShadowComponent();
    ~ShadowComponent() override;

    ZO_COMPONENT(ShadowComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    void AddRequiredComponents(zo::componentsold::Actor& actor) override;
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    void Update(const zo::Timestep& step) override;
    void OnActivated() override;

    void SetBox(const Vectormath::Aos::Vector3& min, const Vectormath::Aos::Vector3& max);
    // The patch's corners, relative to the car's position, for a car turned by rotation.
    void CalculatePositionsOnGround(const Vectormath::Aos::Matrix3& rotation);
    void CalculatePositionsInAir(const Vectormath::Aos::Matrix3& rotation);
    // The tuning view ("Shadow/Show Lines"): arrows along the patch's edges at the car's
    // position, into the race's debug line batch.
    void DrawCornerArrows(const Vectormath::Aos::Vector3& position) const;
    // The five vertex positions (centre first) for a car at position; heights from the track
    // when given.
    void WritePositions(const Vectormath::Aos::Vector3& position, const track::TrackComponent* track,
                        float out[15]) const;

    float GetLastAngle() const { return m_LastAngle; }
    // The car starts afresh (a traffic car spawned): no in-air heading remembered.
    void ForgetLastAngle() { m_LastAngle = kNoAngle; }
    const std::array<Vectormath::Aos::Vector3, 4>& GetGroundCorners() const { return m_GroundCorners; }
    ::m3g::Mesh* GetShadowMesh() const { return m_ShadowMesh.get(); }

private:
    void LoadShadow(zo::componentsold::Actor& actor);
    void ScaledPoints(const Vectormath::Aos::Matrix3& rotation, Vectormath::Aos::Vector3 (&points)[8]) const;
    float CalculateOBB(float angle, const Vectormath::Aos::Vector3 (&points)[8], bool write);

    zo::componentsold::component_ptr<track::TrackComponent> m_Track;
    midp::ReferenceCountedPointer<::m3g::Mesh> m_ShadowMesh;
    zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent> m_ShadowMeshComponent;
    zo::componentsold::component_ptr<RaycastCarComponent> m_Car;
    float m_LastAngle = kNoAngle;
    std::array<Vectormath::Aos::Vector3, 8> m_Corners{};
    zo::componentsold::Actor* m_CarActor = nullptr;
    std::array<Vectormath::Aos::Vector3, 4> m_GroundCorners{};
};

} // namespace car
} // namespace velmor
