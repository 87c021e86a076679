#include "velmor/lighting/AmbientLightingPointInfo.h"

#include "velmor/lighting/AmbientLightingNodeComponent.h"

#include <cstdio>

namespace velmor {
namespace lighting {

namespace {

float TintOf(const AmbientLightingNodeComponent& node)
{
    return node.HasNoEnvironmentTint() ? 0.0f : 1.0f;
}

} // namespace

AmbientLightingPointInfo::AmbientLightingPointInfo(const AmbientLightingNodeComponent* node)
    : colour(node->GetColour()), tint(TintOf(*node))
{
}

AmbientLightingPointInfo AmbientLightingPointInfo::Lerp(const AmbientLightingNodeComponent& a,
                                                        const AmbientLightingNodeComponent& b, float t)
{
    const float from = TintOf(a);
    return AmbientLightingPointInfo(zo::Color::Interpolate(a.GetColour(), b.GetColour(), t),
                                    from + (TintOf(b) - from) * t);
}

zo::Color AmbientLightingPointInfo::ApplyEnvironmentTint(zo::Color environmentTint) const
{
    return zo::Color::Interpolate(colour, zo::Color::Modulate(colour, environmentTint), tint);
}

zo::String AmbientLightingPointInfo::ToDebugString() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "R %d G %d B %d T %f", colour.r, colour.g, colour.b, tint);
    return zo::StringFromCString(text);
}

} // namespace lighting
} // namespace velmor
