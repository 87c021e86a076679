#pragma once
// The result message of a two-device race, 16 bytes on the wire: both sides' result types
// (0 win, 1 loss) and ratings (0 gold to 3 none), the host's first. The host decides the race
// and sends it; the client keeps its half.

#include <cstdint>

namespace velmor {
namespace multiplayer {

struct HostResult
{
    int32_t hostResultType = 0;
    int32_t hostRating = 0;
    int32_t clientResultType = 0;
    int32_t clientRating = 0;
};
static_assert(sizeof(HostResult) == 16);

} // namespace multiplayer
} // namespace velmor
