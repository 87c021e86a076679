#pragma once
// The two-device session as the race and the screens read and drive it: the session's records
// of both players (host and client) and the local side, the flow states, the result and the
// clock synchronisation. The race framework's library declares it (scripts/layers.txt); the
// game's session library implements it. The application holds the facade while a two-device
// session lives and publishes it here; tests publish a scripted one. Header only.
//
// Main thread: the local multiplayer code updates the records on the main thread.

#include "velmor/car/CarForward.h"
#include "velmor/multiplayer/HostResult.h"
#include "velmor/multiplayer/SessionHelper.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace multiplayer {
class Peer;
}

namespace velmor {
namespace event {
namespace description {
class RaceDescriptionComponent;
}
} // namespace event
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

    // The session's side of the record (filled by the game's multiplayer library).
    std::shared_ptr<::multiplayer::Peer> peer; // whom the record describes; may be empty
    uint32_t carColour = 0xFFFFFFFFu;          // red in the lowest byte; opaque white for a cop car
    zo::String name = u"Unknown";              // the peer's chosen name: shown as text only
    int32_t copBounty = 0;                     // career points of each side
    int32_t racerBounty = 0;

    // Result types 0 (won) and 1 (lost) count; any other value only becomes the last result.
    void AddResult(int32_t resultType)
    {
        lastResult = resultType;
        if (resultType == 0)
            ++wins;
        else if (resultType == 1)
            ++losses;
    }
};

class VLMSessionData
{
public:
    virtual ~VLMSessionData() = default;
    virtual const Opponent& GetHostOpponentData() const = 0;
    virtual const Opponent& GetClientOpponentData() const = 0;
    // The record of this device's player.
    virtual const Opponent& GetLocalOpponentData() const = 0;
    // The race the players chose; empty until one is chosen.
    virtual zo::componentsold::component_ptr<event::description::RaceDescriptionComponent> GetChosenRace() const
    {
        return zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>();
    }
};

class VLMMultiplayer;
inline constinit const zo::ProcessViewSlot<VLMMultiplayer> kSessionSlot{"two-device session", "main thread"};

class VLMMultiplayer
{
public:
    virtual ~VLMMultiplayer() = default;

    // ---- What the two-player pause drives. The defaults are a session that never answers:
    // not connected, no helper, every exchange refused.
    // Flow states the pause acts on: the race loaded with both players still to confirm the
    // start (the start gate), and racing.
    static constexpr int32_t kStateStartGate = 3;
    static constexpr int32_t kStateRacing = 4;
    // What the pause panel shows of one player beside the session record.
    struct PlayerLink
    {
        zo::String displayName;
        bool ready = false;      // the player has confirmed and its car suits its side
        int32_t linkStatus = 0;  // 0 healthy, 1 bad, 2 lost
        bool hasPeer = false;    // a remote player
    };
    virtual int32_t GetState() const { return 0; }
    // Moves the flow; whether it changed.
    virtual bool SetState(int32_t) { return false; }
    virtual bool IsConnected() const { return false; }
    // The race result has been sent by the host or received from it.
    virtual bool HasRaceResult() const { return false; }
    // After the race the session ended (the opponent left, its link was lost, it went back to
    // the lobby, an error) and the post-race notice that says so waits to be shown.
    virtual bool IsSessionOver() const { return false; }
    // Set by the pause after its first ready-up at the start gate.
    virtual bool IsStartReady() const { return false; }
    virtual void SetStartReady(bool) {}
    // Text key of the disconnected dialog: "MULTI_DISCONNECTED", or "MULTI_YOU_DISCONNECTED"
    // when this device's suspension ended the session.
    virtual zo::String GetDisconnectMessageKey() const { return u"MULTI_DISCONNECTED"; }
    // The first remote player's name; empty without one.
    virtual zo::String GetOpponentName() const { return zo::String(); }
    // Every remote player's link is healthy.
    virtual bool AreRemoteLinksHealthy() const { return false; }
    virtual PlayerLink GetPlayerLink(bool /*host*/) const { return PlayerLink(); }
    // May be null.
    virtual SessionHelper* GetSessionHelper() { return nullptr; }
    // Fails the clock synchronisation towards the peer (which then pauses) and flushes.
    virtual void PauseMultiplayer() {}
    // The application went to the background: the session ends here and the peer is told;
    // this player's disconnection text becomes "MULTI_YOU_DISCONNECTED".
    virtual void ShutdownOnApplicationSuspended() {}
    // Binds the helper's failure callbacks to opening the pause screen.
    virtual void SetSessionHelperToPause() {}
    // Clears the helper's callbacks, so its events are remembered.
    virtual void SetSessionHelperToRecord() {}
    // Marks this device ready; the callback gets 1 before this returns, then 2 (every player
    // ready), 3 (proceed) and 0 (withdrawn). False while an exchange is in state 1 or 2.
    virtual bool ReadyUp(std::function<void(int32_t)>, int32_t /*proceedDelayMs*/) { return false; }
    virtual void UnreadyUp() {}
    virtual void ReadyFinished() {}
    // Synchronises the race clocks with the peer; false while one runs.
    virtual bool Synchronise(std::function<void()>, std::function<void()>) { return false; }
    virtual void SynchroniseUpdate(const zo::Timestep&) {}
    virtual void SynchroniseStop() {}

    // ---- What the race drives (the race layer every frame, the race component at its end).
    virtual void OnUpdate(const zo::Timestep&) {}
    // Host only: records the result in both players' records and sends it to the client.
    virtual void SendResult(const HostResult&) {}
    // The race layer's intro runs while a rematch was agreed: the start gate opens again.
    static constexpr int32_t kStateFinished = 5;
    static constexpr int32_t kStateRematch = 6;

    virtual VLMSessionData* GetSessionData() = 0;

    // The facade of the running session; null outside one. A view in the process context
    // (kSessionSlot): the game's application publishes its facade and withdraws it.
    static VLMMultiplayer* GetInstance() { return zo::ProcessContext::View(kSessionSlot); }
    static void SetInstance(VLMMultiplayer* facade) { zo::ProcessContext::SetView(kSessionSlot, facade); }
};

} // namespace multiplayer
} // namespace velmor
