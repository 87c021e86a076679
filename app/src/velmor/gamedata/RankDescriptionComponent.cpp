/*
 * Reads a rank's title and point threshold from its record, leaving the ID, side and owner for the
 * career to set.
 */
#include "velmor/gamedata/RankDescriptionComponent.h"

#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "zo/componentsold/ComponentTypeDefinition.h"

namespace velmor {
namespace gamedata {

using zo::componentsold::Component;

RankDescriptionComponent::RankDescriptionComponent() = default;
RankDescriptionComponent::~RankDescriptionComponent() = default;

ZO_COMPONENT_TYPE(RankDescriptionComponent, Component, {.loads = true});

void RankDescriptionComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    RankTitle = record.Get<zo::String>(u"RankTitle");
    // Without the key the threshold is 0, which a career with no points already meets.
    CareerPointsRequired = record.Get<int32_t>(u"CareerPointsRequired", 0);
}

} // namespace gamedata
} // namespace velmor
