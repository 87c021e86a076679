#pragma once
// The distances between which one scenery mesh of a track piece is drawn: "NearDistance" and
// "FarDistance" in metres from the camera to the nearest point of the mesh's box, measured
// across the ground as the track culler measures. A stretch of roadside scenery comes twice,
// the full shapes near the road's camera and a plainer copy (fewer sides, none of the parts
// too thin to cover a pixel) beyond, so that far away the scenery costs few triangles. A far
// distance of 0 sets no limit; a mesh without this component is drawn at any distance.
// A race car's wheels carry the same band, measured from the camera to the car
// (car::CarDetailComponent): the full wheel near, a plain six-sided one beyond.

#include "zo/componentsold/Component.h"

namespace velmor {
namespace track {

class SceneryDetailComponent : public zo::componentsold::Component
{
public:
    SceneryDetailComponent();
    ~SceneryDetailComponent() override;

    ZO_COMPONENT(SceneryDetailComponent);
    // "NearDistance", "FarDistance"; a negative or unreadable distance counts as 0.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    float GetNearDistance() const { return m_Near; }
    // Infinity when the record sets no limit.
    float GetFarDistance() const { return m_Far; }
    // Whether a mesh this far away is drawn: from the near distance on, up to (not at) the far one.
    bool Shows(float distance) const { return distance >= m_Near && distance < m_Far; }

private:
    float m_Near = 0.0f;
    float m_Far;
};

} // namespace track
} // namespace velmor
