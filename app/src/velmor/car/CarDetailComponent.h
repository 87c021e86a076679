#pragma once
// A race car's meshes that are drawn only between two distances from the camera: those whose
// actor carries a track::SceneryDetailComponent (the full wheels near, their plain six-sided
// copies beyond). Added in code by CarLoader to a race car that has any such mesh, never from
// a record; the race scene calls Choose every frame with the car's distance from the camera.
// Until then the car shows as from nearby.

#include "zo/componentsold/Component.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"

#include <memory>
#include <vector>
#include <Vectormath/Aos.h>

namespace velmor {
namespace track {
class SceneryDetailComponent;
}
namespace car {

class CarDetailComponent : public zo::componentsold::Component
{
public:
    struct Part
    {
        zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent> mesh;
        zo::componentsold::component_ptr<track::SceneryDetailComponent> band;
    };

    explicit CarDetailComponent(std::vector<Part> parts);
    ~CarDetailComponent() override;

    ZO_COMPONENT(CarDetailComponent);

    // The meshes below root with a band of distances; an empty list when there are none.
    static std::vector<Part> Gather(const std::shared_ptr<zo::componentsold::Actor>& root);

    // Shows each mesh whose band holds the distance and hides the others.
    void Choose(float distance);
    // Euclidean distance from the camera to the actor this component is on (its world position).
    void ChooseFor(const Vectormath::Aos::Vector3& camera);

    const std::vector<Part>& GetParts() const { return m_Parts; }

private:
    std::vector<Part> m_Parts;
};

} // namespace car
} // namespace velmor
