#pragma once
// One rank of a career: its title and the career points at which it is reached. Loaded by its
// career from "/published/ranks/<rank ID>.prefabs.sb"; data only afterwards.

#include "velmor/gamedata/GamedataForward.h"
#include "zo/componentsold/Component.h"
#include "zo/String.h"

#include <cstdint>

namespace velmor {
namespace gamedata {

class RankDescriptionComponent : public zo::componentsold::Component
{
public:
    RankDescriptionComponent();
    ~RankDescriptionComponent() override;

    ZO_COMPONENT(RankDescriptionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    zo::String ID;                    // set by the career: the file name it lists the rank under
    zo::String RankTitle;             // "RankTitle": text id of the title
    bool IsCopRank = true;            // set by the career
    int32_t CareerPointsRequired = 0; // "CareerPointsRequired"
    zo::componentsold::component_ptr<CareerDescriptionComponent> Owner; // set by the career
};

} // namespace gamedata
} // namespace velmor
