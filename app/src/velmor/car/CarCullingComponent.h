#pragma once
// A car's box for the view: the race scene leaves every mesh of a car that lies wholly outside
// the view out of the frame (body, wheels, lamps and their glows, flames, shadow), by the rule
// the track culler applies to the track's pieces (track::TrackCuller::ShouldCull). The box is
// taken in the car's own frame from its meshes as they stand when the component is made, grown
// by kMargin for what moves on the car (wheels on their springs and steering, the flames as
// they flicker), and follows the car; the shadow, laid on the ground below the car, adds its
// own patch every frame.
//
// The particle effects below the car (the tyres' smoke) are not culled with it: their puffs
// drift away from the car, and an effect runs its simulation as it is drawn.
//
// Culling only marks the meshes (MeshComponent::SetCulled); their visibility stays the game's.
// Added by the race scene to every race and traffic car the first frame it sees the car.
// Main thread.

#include "general/math/BoundingBox.h"
#include "zo/componentsold/Component.h"
#include "zo/componentsold/ComponentPtr.h"

#include <Vectormath/Aos.h>
#include <boost/shared_ptr.hpp>
#include <vector>

namespace general {
namespace math {
class CullingFrustum;
}
} // namespace general

namespace zo {
namespace componentsold {
class Actor;
namespace m3g {
class MeshComponent;
}
} // namespace componentsold
} // namespace zo

namespace velmor {
namespace car {

class ShadowComponent;

class CarCullingComponent : public zo::componentsold::Component
{
public:
    // Metres the box is grown by on every side.
    static constexpr float kMargin = 0.5f;

    CarCullingComponent(const general::math::BoundingBox& localBox,
                        std::vector<zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent>> meshes,
                        zo::componentsold::component_ptr<ShadowComponent> shadow);
    ~CarCullingComponent() override;

    static const zo::componentsold::ComponentType& Type();
    const zo::componentsold::ComponentType& GetType() const override;

    // The car's component, made (and added to the car) the first time: its box from the meshes
    // below the car as they stand now. Null for a car without a transform.
    static CarCullingComponent* For(const boost::shared_ptr<zo::componentsold::Actor>& car);

    // The box in world space: the grown local box at the car's world transform, and the
    // shadow's patch.
    general::math::BoundingBox GetWorldBox() const;
    // Culls or shows the car's meshes for the camera at cameraPosition looking through frustum.
    void Update(const Vectormath::Aos::Vector3& cameraPosition, const general::math::CullingFrustum& frustum);
    void SetCulled(bool culled);
    bool IsCulled() const { return m_Culled; }

    const general::math::BoundingBox& GetLocalBox() const { return m_LocalBox; }

private:
    general::math::BoundingBox m_LocalBox; // in the car's frame, grown by kMargin
    std::vector<zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent>> m_Meshes;
    zo::componentsold::component_ptr<ShadowComponent> m_Shadow;
    bool m_Culled = false;
};

} // namespace car
} // namespace velmor
