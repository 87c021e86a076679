#pragma once
// The opponent panel's view of a session record: identity, side, ranks and car. The caller adds
// what only it knows (whether the car suits the side, the peer's state). Header only.

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/ui/OpponentInfoBox.h"

namespace velmor {
namespace ui {

inline OpponentInfo OpponentInfoOfRecord(const multiplayer::Opponent& record, const zo::String& displayName)
{
    OpponentInfo info;
    info.displayName = displayName;
    info.cop = record.isCop;
    info.copRankName = record.copRankName;
    info.racerRankName = record.racerRankName;
    info.hasCar = bool(record.car);
    if (record.car)
    {
        info.manufacturerId = record.car->Manufacturer;
        info.modelId = record.car->Model;
    }
    return info;
}

} // namespace ui
} // namespace velmor
