#pragma once
// The distance fog of a track: one scene-graph fog, linear from "Near" to "Far", in the colour
// of its own "Red", "Green", "Blue" fields when it has a "Red" field, else of its "Colour"
// record. The race layer makes it the renderer's fog for every frame it draws; an environment
// variant may replace its colour and distances once per event load.

#include "zo/componentsold/Component.h"

#include "microedition/midp/ReferenceCounted.h"

namespace m3g {
class Fog;
}

namespace velmor {
namespace track {

class FogComponent : public zo::componentsold::Component
{
public:
    FogComponent();
    ~FogComponent() override;

    ZO_COMPONENT(FogComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // The other fog's colour and near and far distances; mode and density stay.
    void CopyFrom(const zo::componentsold::component_ptr<FogComponent>& other);

    ::m3g::Fog* GetFog() const { return m_Fog.get(); }

private:
    midp::ReferenceCountedPointer<::m3g::Fog> m_Fog;
};

} // namespace track
} // namespace velmor
