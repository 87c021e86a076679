#pragma once
// A point pinned to a path at a distance and lateral offset: check lines, start and finish
// lines, start positions, light nodes and cinematic locators stand on one. Loaded with the
// scene ("PathComponent", "Distance", "Offset") or built by the event framework; it does not
// change afterwards.

#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackSplinePointInfo.h"
#include "zo/componentsold/Component.h"

namespace velmor {
namespace track {

class TrackFixedPositionComponent : public zo::componentsold::Component
{
public:
    TrackFixedPositionComponent();
    TrackFixedPositionComponent(const zo::componentsold::component_ptr<PathComponent>& path, float distance, float offset);
    ~TrackFixedPositionComponent() override;

    ZO_COMPONENT(TrackFixedPositionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    float GetDistance() const { return m_Distance; }
    float GetOffset() const { return m_Offset; }
    const zo::componentsold::component_ptr<PathComponent>& GetPath() const { return m_Path; }
    // The path's point at (Distance, Offset); the all-zero point without a path.
    TrackSplinePointInfo GetSplinePointInfo() const;
    // The path's main-path distance of Distance; Distance itself without a path.
    float GetMainPathDistance() const;

private:
    zo::componentsold::component_ptr<PathComponent> m_Path;
    float m_Distance = 0.0f;
    float m_Offset = 0.0f;
};

} // namespace track
} // namespace velmor
