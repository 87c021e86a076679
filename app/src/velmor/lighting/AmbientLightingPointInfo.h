#pragma once
// The ambient light at one place on the track: a colour and how much of the environment
// variant's tint applies there (0 to 1).

#include "zo/Color.h"
#include "zo/String.h"

namespace velmor {
namespace lighting {

class AmbientLightingNodeComponent;

struct AmbientLightingPointInfo
{
    AmbientLightingPointInfo(zo::Color colour, float tint) : colour(colour), tint(tint) {}
    // The node's colour; tint 0 where the node takes no environment tint, else 1.
    explicit AmbientLightingPointInfo(const AmbientLightingNodeComponent* node);

    // Colour interpolated channel by channel, tint factor linearly, t from a to b.
    static AmbientLightingPointInfo Lerp(const AmbientLightingNodeComponent& a, const AmbientLightingNodeComponent& b,
                                         float t);
    // The light multiplied by the environment tint, by the tint factor: unchanged at 0.
    zo::Color ApplyEnvironmentTint(zo::Color environmentTint) const;

    zo::Color colour;
    float tint;
};

} // namespace lighting
} // namespace velmor
