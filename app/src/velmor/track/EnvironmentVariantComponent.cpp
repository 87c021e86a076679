/*
 * Fills an environment variant from its record and applies its texture name swaps. LoadData reads
 * the plain settings first, then turns the two reflection map names into textures with
 * LoadEnvironmentMap and resolves the fog through the scene lookup. FilterTextureFilename walks
 * the replacement pairs in file order, so an earlier pair takes precedence. A reflection map that
 * cannot be made ends up as a null pointer, which readers of the two fields have to allow for.
 */
#include "velmor/track/EnvironmentVariantComponent.h"

#include "velmor/track/ColourRecord.h"
#include "velmor/track/FogComponent.h"
#include "zo/componentsold/AssetCollection.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::serialization::Array;
using zo::serialization::Object;

EnvironmentVariantComponent::EnvironmentVariantComponent() = default;

EnvironmentVariantComponent::~EnvironmentVariantComponent() = default;

ZO_COMPONENT_TYPE(EnvironmentVariantComponent, Component, {.loads = true});

void EnvironmentVariantComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    visibilityTag = record.Get<zo::String>(u"VisibilityTag");
    timeOfDay = record.Get<zo::String>(u"TimeOfDay");
    enableRaycastCarLights = record.Get<bool>(u"EnableRaycastCarLights");
    enableTrafficCarLights = record.Get<bool>(u"EnableTrafficCarLights");
    enableChopperSpotlights = record.Get<bool>(u"EnableChopperSpotlights");
    // Emptied first so that loading again replaces the pairs instead of adding to them.
    textureReplacements.clear();
    const Array replacements = record.Get<Array>(u"TextureReplacements");
    for (int i = 0; i < replacements.Size(); ++i)
    {
        const Object pair = replacements.Get<Object>(i);
        textureReplacements.emplace_back(pair.Get<zo::String>(u"OriginalTextureName"),
                                         pair.Get<zo::String>(u"ReplacementTextureName"));
    }
    copEnvironmentMap = LoadEnvironmentMap(lookup, record.Get<zo::String>(u"CopEnvMapFilename"));
    racerEnvironmentMap = LoadEnvironmentMap(lookup, record.Get<zo::String>(u"RacerEnvMapFilename"));
    fogReplacement = lookup.FindComponent<FogComponent>(record.Get<Object>(u"FogReplacement"));
    ambientLightColour = ReadColourRecord(record.Get<Object>(u"AmbientLightColour"));
}

midp::ReferenceCountedPointer<::m3g::Texture2D> EnvironmentVariantComponent::LoadEnvironmentMap(
    zo::componentsold::ISceneLookup& lookup, const zo::String& filename)
{
    if (filename.empty())
        return {};
    zo::componentsold::AssetCollection* assets = lookup.GetAssetCollection();
    if (!assets)
        return {};
    // The first character can be read because an empty name has already returned.
    const zo::String path = filename[0] == u'/' ? filename : u"/" + filename;
    const zo::componentsold::AssetCollection::ObjectList roots = assets->GetM3GFile(path);
    // The emptiness test has to come before front(), and the cast gives null for a root of another
    // type.
    auto* image = roots.empty() ? nullptr : dynamic_cast<::m3g::Image2D*>(roots.front().get());
    if (!image)
        return {};
    midp::ReferenceCountedPointer<::m3g::Texture2D> texture(new ::m3g::Texture2D(image));
    // Code 224, the scene graph's additive function: the reflection adds to the paint.
    texture->SetBlending(::m3g::Texture2D::FUNC_ADD);
    texture->SetWrapping(::m3g::Texture2D::WRAP_CLAMP, ::m3g::Texture2D::WRAP_CLAMP);
    // The nearest mipmap level is picked and its texels are blended linearly.
    texture->SetFiltering(::m3g::Texture2D::FILTER_NEAREST, ::m3g::Texture2D::FILTER_LINEAR);
    return texture;
}

void EnvironmentVariantComponent::FilterTextureFilename(zo::String& filename) const
{
    for (const TextureReplacement& replacement : textureReplacements)
    {
        // A name shorter than the searched text cannot contain it, so the search is skipped.
        if (filename.size() < replacement.first.size())
            continue;
        const size_t at = filename.find(replacement.first);
        if (at == zo::String::npos)
            continue;
        // With the pair "day", "night" the name "road_day.png" becomes "road_night.png"; the two
        // lengths may differ.
        filename.replace(at, replacement.first.size(), replacement.second);
        return;
    }
}

} // namespace track
} // namespace velmor
