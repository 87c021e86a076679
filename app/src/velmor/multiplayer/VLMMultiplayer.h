#pragma once
// The least of the game's two-device facade that the screens after a race read: the session's
// records of both players (host and client) and the local side. The application holds the
// facade while a two-device session lives and publishes it here; tests publish a scripted one.
// Header only.
//
// Main thread: the local multiplayer code updates the records on the main thread.

#include "zo/componentsold/ComponentPtr.h"
#include "zo/String.h"

#include <cstdint>

namespace velmor {
namespace car {
class CarDescriptionComponent;
}
namespace multiplayer {

// One player's record of the session.
struct Opponent
{
    bool isCop = false;
    bool isHost = false;
    zo::String copRankName;   // text id of the rank the player's cop bounty reaches
    zo::String racerRankName; // the same for the racer bounty
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t lastResult = 3; // 0 won, 1 lost, 3 until a result is recorded
    // May be empty: a peer whose car description did not arrive.
    zo::componentsold::component_ptr<car::CarDescriptionComponent> car;
};

class VLMSessionData
{
public:
    virtual ~VLMSessionData() = default;
    virtual const Opponent& GetHostOpponentData() const = 0;
    virtual const Opponent& GetClientOpponentData() const = 0;
    // The record of this device's player.
    virtual const Opponent& GetLocalOpponentData() const = 0;
};

class VLMMultiplayer
{
public:
    virtual ~VLMMultiplayer() = default;
    virtual VLMSessionData* GetSessionData() = 0;

    // The facade of the running session; null outside one.
    static VLMMultiplayer* GetInstance() { return s_Instance; }
    static void SetInstance(VLMMultiplayer* facade) { s_Instance = facade; }

private:
    static inline VLMMultiplayer* s_Instance = nullptr;
};

} // namespace multiplayer
} // namespace velmor
