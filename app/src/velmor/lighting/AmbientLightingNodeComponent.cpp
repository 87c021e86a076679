/*
 * Holds a node's light and finds its place on the main path. LoadData has to run on the node and
 * its alternatives before ApplyEnvironmentVariant, which copies the colour and tint switch of a
 * matching alternative over the node's own. The main-path distance is computed on demand and kept
 * until the next load.
 */
#include "velmor/lighting/AmbientLightingNodeComponent.h"

#include "velmor/track/ColourRecord.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/KorvSTL.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace lighting {

using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

AmbientLightingNodeComponent::AmbientLightingNodeComponent() = default;

AmbientLightingNodeComponent::~AmbientLightingNodeComponent() = default;

ZO_COMPONENT_TYPE(AmbientLightingNodeComponent, Component, {.name = u"AmbientLightNodeComponent", .loads = true});

void AmbientLightingNodeComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    m_Colour = track::ReadColourRecord(record.Get<zo::serialization::Object>(u"Colour"));
    m_NoEnvironmentTint = record.Get<bool>(u"NoEnvironmentTint");
    m_EnvironmentVariantFilename = record.Get<zo::String>(u"EnvironmentVariantFilename");
    if (Actor* actor = GetOwner())
        m_FixedPosition = component_ptr<track::TrackFixedPositionComponent>(
            actor->GetComponent(track::TrackFixedPositionComponent::Type()));
    // The fixed position has just been bound again, so a distance cached from the earlier one no
    // longer counts.
    m_MainPathDistanceValid = false;
}

void AmbientLightingNodeComponent::ApplyEnvironmentVariant(const zo::String& environmentVariantFilename)
{
    Actor* actor = GetOwner();
    if (!actor)
        return;
    // One scratch list for every node: the variant is applied on the event loader's thread,
    // one node after another.
    static thread_local korvstl::vector<component_ptr<AmbientLightingNodeComponent>> alternatives;
    Actor::GetComponentsInChildren<AmbientLightingNodeComponent>(actor->shared_from_this(), alternatives);
    // The loop runs on after a match, so a later match overwrites an earlier one. With no match
    // the node keeps the light it has.
    for (const auto& alternative : alternatives)
    {
        if (alternative->m_EnvironmentVariantFilename != environmentVariantFilename)
            continue;
        m_Colour = alternative->m_Colour;
        m_NoEnvironmentTint = alternative->m_NoEnvironmentTint;
    }
    // The list outlives the call, so it is emptied to hold no component pointers between nodes.
    alternatives.clear();
}

float AmbientLightingNodeComponent::GetMainPathDistance() const
{
    if (m_MainPathDistanceValid)
        return m_MainPathDistance;
    // This 0 is not cached: a later call tries again once there is a path. After a success,
    // changes to the fixed position go unnoticed until LoadData runs again.
    if (!m_FixedPosition || !m_FixedPosition->GetPath())
        return 0.0f;
    m_MainPathDistance = m_FixedPosition->GetPath()->MapCurrentPathToMainPath(m_FixedPosition->GetDistance());
    m_MainPathDistanceValid = true;
    return m_MainPathDistance;
}

} // namespace lighting
} // namespace velmor
