#pragma once
// What one time of day or weather changes on one track, from a small prefab named by the event:
// the visibility tag the pieces keep, texture file names swapped while the track loads, the
// cars' reflection maps, the fog replacement, the tint of the ambient light and the switches
// for car, traffic and helicopter lights. The race scene keeps it for the whole event.
//
// Loaded on the event loader's thread; read-only after, except that the object cache keeps its
// texture name filter while the event's files load.

#include "zo/Color.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/componentsold/Component.h"

#include "microedition/midp/ReferenceCounted.h"

#include <utility>

namespace m3g {
class Texture2D;
}

namespace velmor {
namespace track {

class FogComponent;

class EnvironmentVariantComponent : public zo::componentsold::Component
{
public:
    using TextureReplacement = std::pair<zo::String, zo::String>; // searched, replacement

    EnvironmentVariantComponent();
    ~EnvironmentVariantComponent() override;

    ZO_COMPONENT(EnvironmentVariantComponent);
    // "VisibilityTag", "TimeOfDay", "EnableRaycastCarLights", "EnableTrafficCarLights",
    // "EnableChopperSpotlights", "TextureReplacements" ({"OriginalTextureName",
    // "ReplacementTextureName"}), "CopEnvMapFilename", "RacerEnvMapFilename", "FogReplacement",
    // "AmbientLightColour" (a variant without it has a black ambient colour).
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // The texture of a model file's first root object taken as an image (a leading "/" is
    // added when missing); none for an empty name, a file without objects or one whose first
    // object is not an image.
    static midp::ReferenceCountedPointer<::m3g::Texture2D> LoadEnvironmentMap(zo::componentsold::ISceneLookup& lookup,
                                                                              const zo::String& filename);
    // Replaces the first occurrence of the first searched text the name holds; later pairs are
    // not tried.
    void FilterTextureFilename(zo::String& filename) const;

    zo::String visibilityTag;
    zo::String timeOfDay; // stored; nothing reads it
    bool enableRaycastCarLights = false;
    bool enableTrafficCarLights = false;
    bool enableChopperSpotlights = false;
    korvstl::vector<TextureReplacement> textureReplacements;
    midp::ReferenceCountedPointer<::m3g::Texture2D> copEnvironmentMap;
    midp::ReferenceCountedPointer<::m3g::Texture2D> racerEnvironmentMap;
    zo::componentsold::component_ptr<FogComponent> fogReplacement;
    zo::Color ambientLightColour = zo::Color::WHITE;
};

} // namespace track
} // namespace velmor
