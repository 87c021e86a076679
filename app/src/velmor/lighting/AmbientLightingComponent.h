#pragma once
// Tints an object's meshes with the ambient light of its place on the track: the light between
// the two light nodes around its main-path distance, times the environment variant's ambient
// colour by the nodes' tint factor. Each mesh keeps its authored colour (captured on the first
// update) and shows it multiplied by the current light, so the light never accumulates.
//
// An actor without a track position is lit by the environment tint alone. The car loader turns
// it off for the cars shown in the front end. Updated once a frame in the "Default" layer, after
// the physics step; main thread.

#include "general/components/UpdateComponent.h"
#include "velmor/lighting/AmbientLightingPointInfo.h"
#include "velmor/track/TrackForward.h"
#include "zo/Color.h"
#include "zo/KorvSTL.h"

#include "microedition/midp/ReferenceCounted.h"

namespace m3g {
class Mesh;
}

namespace velmor {
namespace lighting {

class AmbientLightingComponent : public general::components::UpdateComponent
{
public:
    AmbientLightingComponent();
    ~AmbientLightingComponent() override;

    ZO_COMPONENT(AmbientLightingComponent);
    // "Meshes" (references to mesh components; unresolved ones are skipped), "UseTrackPosition"
    // (default true). The meshes' colours are captured again on the next update.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    void Update(const zo::Timestep& step) override;

    // The colour multiplied into the meshes.
    zo::Color CalculateColour() const;
    // The light at the actor's place; white with full tint off the track.
    AmbientLightingPointInfo CalculateLightingPointInfo() const;
    // The developer override, else the race scene's variant's ambient colour, else white.
    static zo::Color CalculateEnvironmentTint();

    const korvstl::vector<midp::ReferenceCountedPointer<::m3g::Mesh>>& GetMeshes() const { return m_Meshes; }
    bool UsesTrackPosition() const { return m_UseTrackPosition; }

    // False for the cars shown in the front end: updates change nothing.
    bool enabled = true;

private:
    mutable bool m_UseTrackPosition = true;
    korvstl::vector<midp::ReferenceCountedPointer<::m3g::Mesh>> m_Meshes;
    korvstl::vector<zo::Color> m_AuthoredColours;
    bool m_CaptureAuthoredColours = true;
    // Bound on first use.
    mutable zo::componentsold::component_ptr<track::TrackPositionComponent> m_TrackPosition;
    mutable bool m_TrackPositionBound = false;
};

} // namespace lighting
} // namespace velmor
