/*
 * Moves a peer's level on the strength of two time stamps: a receipt can only lower it and a tick
 * can only raise it, so both return true just when the level moved.
 */
#include "multiplayer/data/Status.h"

namespace multiplayer {
namespace data {

void Status::Initialise(uint64_t now)
{
    lastDataTime = now;
    lastAckTime = now;
    level = Alive;
}

bool Status::OnDataReceived(bool isAck, uint64_t now)
{
    int newLevel = Alive;
    if (isAck)
    {
        lastAckTime = now;
        newLevel = Stalled;
    }
    else
        lastDataTime = now;
    if (level > newLevel)
    {
        level = newLevel;
        return true;
    }
    return false;
}

bool Status::OnTicked(uint64_t now, int timeout)
{
    // A negative time-out turns into a huge unsigned limit, which in practice never expires.
    const uint64_t limit = static_cast<uint64_t>(static_cast<int64_t>(timeout));
    if (now - lastDataTime <= limit)
        return false;
    const int newLevel = (now - lastAckTime > limit) ? Lost : Stalled;
    if (level >= newLevel)
        return false;
    level = newLevel;
    return true;
}

} // namespace data
} // namespace multiplayer
