#include "velmor/gamedata/RankDescriptionComponent.h"

#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "zo/componentsold/DeserializeWithLoadData.h"

namespace velmor {
namespace gamedata {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

RankDescriptionComponent::RankDescriptionComponent() = default;
RankDescriptionComponent::~RankDescriptionComponent() = default;

const ComponentType& RankDescriptionComponent::Type()
{
    static const ComponentType type(u"RankDescriptionComponent", &Component::Type(), &RankDescriptionComponent::Create,
                                    &zo::componentsold::DeserializeWithLoadData<RankDescriptionComponent>, false);
    return type;
}

component_ptr<Component> RankDescriptionComponent::Create()
{
    return component_ptr<Component>(new RankDescriptionComponent());
}

const ComponentType& RankDescriptionComponent::GetType() const
{
    return Type();
}

void RankDescriptionComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    RankTitle = record.Get<zo::String>(u"RankTitle");
    CareerPointsRequired = record.Get<int32_t>(u"CareerPointsRequired", 0);
}

} // namespace gamedata
} // namespace velmor
