/*
 * Fills a crackdown's description from its record: the medal counts, the clock and the voice-over.
 * LoadData also turns the helicopter on; until it has run, the flag stays false.
 */
#include "velmor/event/description/CrackdownDescriptionComponent.h"

#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace event {
namespace description {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;

CrackdownDescriptionComponent::CrackdownDescriptionComponent() = default;
CrackdownDescriptionComponent::~CrackdownDescriptionComponent() = default;

ZO_COMPONENT_TYPE(CrackdownDescriptionComponent, Component, {.loads = true});

void CrackdownDescriptionComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    // Each read falls back on the field's present value, so a fresh description whose record holds
    // only a GoldOpponentsToBeat of 5 ends with 1, 2 and 5.
    BronzeOpponentsToBeat = record.Get<int32_t>(u"BronzeOpponentsToBeat", BronzeOpponentsToBeat);
    SilverOpponentsToBeat = record.Get<int32_t>(u"SilverOpponentsToBeat", SilverOpponentsToBeat);
    GoldOpponentsToBeat = record.Get<int32_t>(u"GoldOpponentsToBeat", GoldOpponentsToBeat);
    TotalTime = record.Get<float>(u"TotalTime", TotalTime);
    IntroVO = record.Get<zo::String>(u"IntroVO", IntroVO);
    // Every crackdown is watched from the air.
    Chopper = true;
}

} // namespace description
} // namespace event
} // namespace velmor
