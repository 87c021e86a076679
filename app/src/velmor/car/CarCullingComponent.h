#pragma once
// What of a car the view can see: the race scene leaves every mesh of a car that lies wholly
// outside the view out of the frame (body, wheels, lamps and their glows, flames, shadow), by the
// rule the track culler applies to the track's pieces (track::TrackCuller::ShouldCull). The car's
// box is taken in its own frame from its meshes as they stand when the component is made, grown
// by kMargin for what moves on the car (wheels on their springs and steering, the flames as they
// flicker), and follows the car; the shadow, laid on the ground below the car, adds its own patch
// every frame.
//
// Of a car in view, each part is culled by the same rule on its own box (a wheel out at the
// view's edge), a flat part drawn from one side only (a lamp's glow) while the camera is
// behind it, where it has no front to draw, and a blended part (a headlight's glow and beam,
// which write no depth and draw after the car) while the car's own opaque parts stand between
// it and the camera: every line of sight to its box's corners and middle passes through one of
// their triangles (the police car's headlight beams from the chase camera behind it).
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
#include "zo/componentsold/Forward.h"

#include <Vectormath/Aos.h>
#include <memory>
#include <vector>

namespace general {
namespace math {
class CullingFrustum;
}
} // namespace general

namespace velmor {
namespace car {

class ShadowComponent;

class CarCullingComponent : public zo::componentsold::Component
{
public:
    // Metres the car's box is grown by on every side.
    static constexpr float kMargin = 0.5f;

    // One mesh of the car with what the culler knows of it in its own frame (its actor's).
    struct Part
    {
        zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent> mesh;
        general::math::BoundingBox box; // of its vertices; the shadow's is measured frame by frame
        bool laidInWorld = false;       // the shadow: vertices in world space, rewritten every frame
        bool flat = false;              // every triangle in one plane and only its front drawn
        Vectormath::Aos::Vector3 point{0.0f}, normal{0.0f}; // that plane, its front along the normal
        bool blended = false;                               // drawn over what is behind it, writing no depth
        // An opaque part's triangles (three corners each, in its own frame), which hide the
        // blended parts behind them; empty for the others.
        std::vector<Vectormath::Aos::Vector3> triangles;
    };

    CarCullingComponent(const general::math::BoundingBox& localBox, std::vector<Part> parts);
    ~CarCullingComponent() override;

    static const zo::componentsold::ComponentType& Type();
    const zo::componentsold::ComponentType& GetType() const override;

    // The car's component, made (and added to the car) the first time: its box from the meshes
    // below the car as they stand now. Null for a car without a transform.
    static CarCullingComponent* For(const std::shared_ptr<zo::componentsold::Actor>& car);

    // The car's box in world space: the grown local box at the car's world transform, and the
    // shadow's patch.
    general::math::BoundingBox GetWorldBox() const;
    // Culls or shows the car and its parts for the camera at cameraPosition looking through
    // frustum.
    void Update(const Vectormath::Aos::Vector3& cameraPosition, const general::math::CullingFrustum& frustum);
    // Whether the whole car was left out by the last update.
    bool IsCulled() const { return m_Culled; }

    const general::math::BoundingBox& GetLocalBox() const { return m_LocalBox; }
    const std::vector<Part>& GetParts() const { return m_Parts; }

private:
    bool IsPartCulled(const Part& part, const Vectormath::Aos::Vector3& cameraPosition,
                      const general::math::CullingFrustum& frustum) const;
    // Whether the car's opaque parts hide the whole of the part's box from the camera.
    bool IsBehindOpaqueParts(const Part& part, const Vectormath::Aos::Matrix4& world,
                             const Vectormath::Aos::Vector3& cameraPosition) const;

    general::math::BoundingBox m_LocalBox; // in the car's frame, grown by kMargin
    std::vector<Part> m_Parts;
    bool m_Culled = false;
};

} // namespace car
} // namespace velmor
