#pragma once
// A peer's liveness as the backend sees it, and its player's readiness as the connection
// manager keeps it.

#include <cstdint>

namespace multiplayer {
namespace data {

class Status
{
public:
    enum Level : int
    {
        Alive = 0,   // data arrives
        Stalled = 1, // no data for longer than the time-out, but acknowledgements arrive
        Lost = 2,    // neither
    };

    Status() = default;
    virtual ~Status() = default;

    void Initialise(uint64_t now);
    // Stores the time; lowers the level to 1 (acknowledgement) or 0 (data) when it is above.
    // True when the level changed.
    bool OnDataReceived(bool isAck, uint64_t now);
    // Raises the level after `timeout` ms of silence: 2 when acknowledgements are silent too,
    // else 1. True when the level changed.
    bool OnTicked(uint64_t now, int timeout);
    // Takes the other's level; times and readiness stay.
    void Set(const Status& other) { level = other.level; }

    int level = Alive;
    uint64_t lastDataTime = 0; // ms of the backend's clock
    uint64_t lastAckTime = 0;
    bool ready = false;
};

} // namespace data
} // namespace multiplayer
