/*
 * Turns light nodes into pairs of colour and tint factor, blends two nodes, and applies the
 * environment colour to the result.
 */
#include "velmor/lighting/AmbientLightingPointInfo.h"

#include "velmor/lighting/AmbientLightingNodeComponent.h"

namespace velmor {
namespace lighting {

namespace {

float TintOf(const AmbientLightingNodeComponent& node)
{
    return node.HasNoEnvironmentTint() ? 0.0f : 1.0f;
}

} // namespace

// The node is dereferenced at once, so it must not be null.
AmbientLightingPointInfo::AmbientLightingPointInfo(const AmbientLightingNodeComponent* node)
    : colour(node->GetColour()), tint(TintOf(*node))
{
}

AmbientLightingPointInfo AmbientLightingPointInfo::Lerp(const AmbientLightingNodeComponent& a,
                                                        const AmbientLightingNodeComponent& b, float t)
{
    // From a node without tint to one with it, t = 0.25 gives 0 + (1 - 0) * 0.25 = 0.25.
    const float from = TintOf(a);
    return AmbientLightingPointInfo(zo::Color::Interpolate(a.GetColour(), b.GetColour(), t),
                                    from + (TintOf(b) - from) * t);
}

zo::Color AmbientLightingPointInfo::ApplyEnvironmentTint(zo::Color environmentTint) const
{
    // Tint 0.5 lands halfway between the plain colour and its product with the environment.
    return zo::Color::Interpolate(colour, zo::Color::Modulate(colour, environmentTint), tint);
}

} // namespace lighting
} // namespace velmor
