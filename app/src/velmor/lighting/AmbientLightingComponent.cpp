/*
 * Update works out one colour a frame and writes it into the meshes. The environment tint is the
 * base, and the path's light is mixed in while m_UseTrackPosition holds. LoadData refills the mesh
 * list and arms the capture, so the next enabled Update reads the authored colours before it
 * overwrites them. The const calculation methods also change state: the first lookup binds the
 * track position, or turns its use off when the actor has none.
 */
#include "velmor/lighting/AmbientLightingComponent.h"

#include "velmor/debug/DebugOptions.h"
#include "velmor/track/EnvironmentVariantComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/serialization/Handles.h"

#include "microedition/m3g/Mesh.h"
#include "velmor/track/RaceStage.h"
#include "velmor/track/TrackScene.h"

namespace velmor {
namespace lighting {

using zo::componentsold::component_ptr;
using zo::serialization::Array;
using zo::serialization::Object;

namespace {

// Channels are narrowed to eight bits, not clamped: 255 stays 255, but 300 becomes 44.
zo::Color Opaque(int32_t red, int32_t green, int32_t blue)
{
    zo::Color colour;
    colour.r = uint8_t(red);
    colour.g = uint8_t(green);
    colour.b = uint8_t(blue);
    colour.a = 255;
    return colour;
}

const AmbientLightingPointInfo kWhiteLight(zo::Color::WHITE, 1.0f);

} // namespace

AmbientLightingComponent::AmbientLightingComponent() = default;
AmbientLightingComponent::~AmbientLightingComponent() = default;

ZO_COMPONENT_TYPE(AmbientLightingComponent, general::components::UpdateComponent, {.loads = true});

void AmbientLightingComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    m_Meshes.clear();
    const Array meshes = record.Get<Array>(u"Meshes");
    for (int i = 0; i < meshes.Size(); ++i)
    {
        const auto mesh = lookup.FindComponent<zo::componentsold::m3g::MeshComponent>(meshes.Get<Object>(i));
        // Only resolved components that hold a mesh get in, so Update can use each entry without a
        // null check.
        if (mesh && mesh->GetMesh())
            m_Meshes.push_back(midp::ReferenceCountedPointer<::m3g::Mesh>(mesh->GetMesh()));
    }
    m_UseTrackPosition = !record.HasField(u"UseTrackPosition") || record.Get<bool>(u"UseTrackPosition");
    // m_AuthoredColours runs parallel to m_Meshes by index. Entries left from an earlier load
    // would be read in place of the newly captured ones.
    m_AuthoredColours.clear();
    m_CaptureAuthoredColours = true;
}

zo::Color AmbientLightingComponent::CalculateEnvironmentTint()
{
    const debug::DebugOptions& options = *debug::DebugOptions::GetInstance();
    if (options.AmbientLightEnvironmentOverride)
        return Opaque(options.AmbientLightEnvironmentR, options.AmbientLightEnvironmentG, options.AmbientLightEnvironmentB);
    const track::RaceStage* race = track::RaceStage::GetCurrent();
    const auto scene = race ? race->GetTrackScene() : nullptr;
    if (scene && scene->GetEnvironmentVariant())
        return scene->GetEnvironmentVariant()->ambientLightColour;
    return zo::Color::WHITE;
}

AmbientLightingPointInfo AmbientLightingComponent::CalculateLightingPointInfo() const
{
    if (!m_TrackPositionBound)
    {
        // Set before the lookup, so a failed search counts as done and isn't repeated every frame.
        m_TrackPositionBound = true;
        if (zo::componentsold::Actor* actor = GetOwner())
            m_TrackPosition = component_ptr<track::TrackPositionComponent>(
                actor->GetComponent(track::TrackPositionComponent::Type()));
    }
    if (!m_TrackPosition)
    {
        // CalculateColour tests this flag again after the call and then drops the white light
        // returned here.
        m_UseTrackPosition = false;
        return kWhiteLight;
    }
    if (m_TrackPosition->track && m_TrackPosition->GetTrackPiece() && m_TrackPosition->GetPath())
        return m_TrackPosition->GetPath()->CalculateLightingPointInfo(m_TrackPosition->GetMainPathDistance(), false);
    // White with tint 1 comes out of ApplyEnvironmentTint as the environment colour itself.
    return kWhiteLight;
}

zo::Color AmbientLightingComponent::CalculateColour() const
{
    const zo::Color environment = CalculateEnvironmentTint();
    if (!m_UseTrackPosition)
        return environment;
    AmbientLightingPointInfo light = CalculateLightingPointInfo();
    if (!m_UseTrackPosition) // the actor turned out to have no track position
        return environment;
    const debug::DebugOptions& options = *debug::DebugOptions::GetInstance();
    // The override replaces the colour only. The tint factor still comes from the path, so at tint
    // 0 the override shows without any environment colour.
    if (options.AmbientLightPositionalOverride)
        light.colour = Opaque(options.AmbientLightPositionalR, options.AmbientLightPositionalG, options.AmbientLightPositionalB);
    return light.ApplyEnvironmentTint(environment);
}

void AmbientLightingComponent::Update(const zo::Timestep&)
{
    if (!enabled)
        return;
    const zo::Color colour = CalculateColour();
    for (size_t i = 0; i < m_Meshes.size(); ++i)
    {
        if (m_CaptureAuthoredColours)
            m_AuthoredColours.push_back(zo::Color(m_Meshes[i]->GetColor()));
        m_Meshes[i]->SetColor(zo::Color::Modulate(colour, m_AuthoredColours[i]).GetARGB());
    }
    // Cleared after the whole loop, so one pass captures every mesh. A disabled component returns
    // earlier and keeps the capture pending.
    m_CaptureAuthoredColours = false;
}

} // namespace lighting
} // namespace velmor
