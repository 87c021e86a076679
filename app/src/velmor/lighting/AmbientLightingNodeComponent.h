#pragma once
// One ambient light node on the track, pinned to a path by the fixed position on its own actor.
// The paths list their nodes ("LightNodes", "StartParentLightNode", "EndParentLightNode") and
// interpolate the light between them. Further node components on the node's actor or below it
// are its alternatives for the environment variants: when an event loads, the one whose
// "EnvironmentVariantFilename" is the event's variant file gives the node its light.
//
// Registered as "AmbientLightNodeComponent". Loaded and given its variant on the event loader's
// thread; read on the main thread afterwards.

#include "velmor/track/TrackForward.h"
#include "zo/Color.h"
#include "zo/componentsold/Component.h"
#include "zo/String.h"

namespace velmor {
namespace lighting {

class AmbientLightingNodeComponent : public zo::componentsold::Component
{
public:
    AmbientLightingNodeComponent();
    ~AmbientLightingNodeComponent() override;

    ZO_COMPONENT(AmbientLightingNodeComponent);
    // "Colour" {"Red", "Green", "Blue"} (a missing channel reads 0: a node without it is
    // black), "NoEnvironmentTint", "EnvironmentVariantFilename"; the fixed position of the own
    // actor.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // The last node of this actor's tree (itself first, then depth first) whose variant file is
    // exactly the given one gives this node its colour and tint switch.
    void ApplyEnvironmentVariant(const zo::String& environmentVariantFilename);
    // The node's distance on the main path, computed on first use; 0 while the node has no
    // place on a path.
    float GetMainPathDistance() const;

    const zo::Color& GetColour() const { return m_Colour; }
    bool HasNoEnvironmentTint() const { return m_NoEnvironmentTint; }
    const zo::String& GetEnvironmentVariantFilename() const { return m_EnvironmentVariantFilename; }

private:
    zo::componentsold::component_ptr<track::TrackFixedPositionComponent> m_FixedPosition;
    zo::String m_EnvironmentVariantFilename;
    zo::Color m_Colour = zo::Color::WHITE;
    bool m_NoEnvironmentTint = false;
    mutable bool m_MainPathDistanceValid = false;
    mutable float m_MainPathDistance = 0.0f;
};

} // namespace lighting
} // namespace velmor
