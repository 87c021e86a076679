/*
 * Reads check lines and ordered lists of them from scene records. A line gets its actor's fixed
 * position when required components are added and its speed requirement from its record, while a
 * list resolves its references through the scene lookup, so the lines have to be findable there
 * when the list loads.
 */
#include "velmor/track/CheckLineComponent.h"

#include "velmor/track/TrackFixedPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::serialization::Array;
using zo::serialization::Object;

CheckLineComponent::CheckLineComponent() = default;

CheckLineComponent::~CheckLineComponent() = default;

ZO_COMPONENT_TYPE(CheckLineComponent, Component, {.loads = true});

void CheckLineComponent::AddRequiredComponents(zo::componentsold::Actor& actor)
{
    Component::AddRequiredComponents(actor);
    m_FixedPosition = actor.AddRequiredComponent<TrackFixedPositionComponent>();
}

void CheckLineComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    SpeedRequirement = record.Get<float>(u"SpeedRequirement", kDefaultSpeedRequirement);
}

CheckLineListComponent::CheckLineListComponent() = default;

CheckLineListComponent::~CheckLineListComponent() = default;

ZO_COMPONENT_TYPE(CheckLineListComponent, Component, {.loads = true});

void CheckLineListComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    m_CheckLines.clear();
    const Array lines = record.Get<Array>(u"CheckLines");
    // Index i and the stored position can differ: if the second of three references finds no line,
    // the third is stored at index 1.
    for (int i = 0; i < lines.Size(); ++i)
        if (auto line = lookup.FindComponent<CheckLineComponent>(lines.Get<Object>(i)))
            m_CheckLines.push_back(line);
}

} // namespace track
} // namespace velmor
