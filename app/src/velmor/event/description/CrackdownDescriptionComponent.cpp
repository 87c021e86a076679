#include "velmor/event/description/CrackdownDescriptionComponent.h"

#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/DeserializeWithLoadData.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace event {
namespace description {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

CrackdownDescriptionComponent::CrackdownDescriptionComponent() = default;
CrackdownDescriptionComponent::~CrackdownDescriptionComponent() = default;

const ComponentType& CrackdownDescriptionComponent::Type()
{
    static const ComponentType type(u"CrackdownDescriptionComponent", &Component::Type(),
                                    &CrackdownDescriptionComponent::Create,
                                    &zo::componentsold::DeserializeWithLoadData<CrackdownDescriptionComponent>, false);
    return type;
}

component_ptr<Component> CrackdownDescriptionComponent::Create()
{
    return component_ptr<Component>(new CrackdownDescriptionComponent());
}

const ComponentType& CrackdownDescriptionComponent::GetType() const
{
    return Type();
}

void CrackdownDescriptionComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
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
