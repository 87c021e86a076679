#pragma once
// Turns the meshes below its actor into a sky: drawn after the opaque track (its roads and
// scenery take the layers below -1) and before the cars and everything blended (layer 0 and
// up), depth-tested without depth writes and without fog, and carried horizontally with the
// camera so that it never comes nearer. Drawn last of the opaque track, only the sky that no
// road, ground or scenery covers is shaded; the dome therefore stands just inside the camera's
// far clip, so that nothing the camera can see lies beyond it.
// The track names its dome ("Skydome"); the race scene moves it every frame after the cameras.
// Its records carry no keys.

#include "zo/componentsold/Component.h"
#include "zo/componentsold/Forward.h"
#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

#include <cstdint>

namespace velmor {
namespace track {

class SkydomeComponent : public zo::componentsold::Component
{
public:
    static constexpr int kLayer = -1;

    SkydomeComponent();
    ~SkydomeComponent() override;

    ZO_COMPONENT(SkydomeComponent);
    // Prepares every submesh appearance of the meshes and records their placement.
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;

    // Each mesh at its recorded placement moved by the camera's X and Z (not its height).
    void SetCameraPosition(const Vectormath::Aos::Vector3& cameraPosition) const;

    // The sky's colour under the horizon (0xAARRGGBB), which a race clears its frame to: the
    // colour of the foot of the first opaque dome's texture, when that whole row is one colour.
    // A dome that stops under the horizon leaves the rest of the view to the clear, and what
    // the land leaves uncovered there looks as a dome reaching down would. False without one
    // (no opaque dome, its pixels gone, a row of several colours).
    bool GetColourUnderHorizon(uint32_t& argb) const
    {
        argb = m_ColourUnderHorizon;
        return m_HasColourUnderHorizon;
    }

    const korvstl::vector<zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent>>& GetDomeMeshes() const
    {
        return m_DomeMeshes;
    }

private:
    korvstl::vector<zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent>> m_DomeMeshes;
    korvstl::vector<Vectormath::Aos::Matrix4> m_InitialTransforms; // world, when the dome entered the scene
    uint32_t m_ColourUnderHorizon = 0;
    bool m_HasColourUnderHorizon = false;
};

} // namespace track
} // namespace velmor
