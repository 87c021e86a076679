/*
 * Reads the grid's offsets from a scene record and turns a slot number into a distance behind the
 * line and a lateral offset. GetSlot works from the fields alone and changes nothing, so it can be
 * asked for any slot in any order.
 */
#include "velmor/event/StartingGridComponent.h"

#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

#include <utility>

namespace velmor {
namespace event {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;

StartingGridComponent::StartingGridComponent() = default;
StartingGridComponent::~StartingGridComponent() = default;

ZO_COMPONENT_TYPE(StartingGridComponent, Component, {.loads = true});

void StartingGridComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    // The zero fallbacks overwrite the member defaults: a record without "GridRankOffset" gives
    // rank 0, and slots 0 and 2 then share one place.
    PlayerPosition = record.Get<int32_t>(u"PlayerPosition", 0);
    GridRankOffset = record.Get<float>(u"GridRankOffset", 0.0f);
    GridLeftFrontOffset = record.Get<float>(u"GridLeftFrontOffset", 0.0f);
    GridRightFrontOffset = record.Get<float>(u"GridRightFrontOffset", 0.0f);
    GridLeftFileOffset = record.Get<float>(u"GridLeftFileOffset", 0.0f);
    GridRightFileOffset = record.Get<float>(u"GridRightFileOffset", 0.0f);
}

StartingGridComponent::Slot StartingGridComponent::GetSlot(int32_t slot, bool backwards) const
{
    struct File
    {
        int32_t front;
        int32_t offset;
    };
    // The casts cut toward zero, so -2.5 acts as -2.
    File left{static_cast<int32_t>(GridLeftFrontOffset), static_cast<int32_t>(GridLeftFileOffset)};
    File right{static_cast<int32_t>(GridRightFrontOffset), static_cast<int32_t>(GridRightFileOffset)};
    if (backwards)
        std::swap(left, right);
    const File* even = &right;
    // On a tie the even slots get the GridRight values in both directions, since driven backwards
    // the swap has already moved them into left.
    if (left.offset < right.offset || (left.offset == right.offset && backwards))
        even = &left;
    const File& file = (slot % 2 == 0) ? *even : (even == &left ? right : left);
    const int32_t rank = static_cast<int32_t>(GridRankOffset);
    // With front offsets 0, rank 5 and files at -3 and 2, slots 0 to 3 give {0, -3}, {0, 2}, {5,
    // -3} and {5, 2}.
    return {file.front + (slot / 2) * rank, file.offset};
}

} // namespace event
} // namespace velmor
