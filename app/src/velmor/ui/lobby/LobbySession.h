#pragma once
// What the two-player lobby screens use of local multiplayer, as interfaces the screen drives
// and the game's multiplayer side implements: the session facade shared with the application,
// the hosting and joining helpers, the lobby's data exchange, and the network around them
// (the connection manager's state and connection type, and the start of a two-device race).
// The screen creates the helpers through the network, reacts to their callbacks and passes
// the players' choices on; it never touches sockets or packets.
//
// Until the game's multiplayer side is installed (SetLobbyNetwork), the network offers no
// connection: the host-or-join page shows none and keeps both buttons disabled.
//
// Main thread: helpers call back during the connection manager's frame update.

#include "velmor/car/CarForward.h"
#include "velmor/ui/OpponentInfoBox.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velmor {
namespace event {
namespace description {
class RaceDescriptionComponent;
}
} // namespace event
namespace ui {

using LobbyCarHandle = zo::componentsold::component_ptr<car::CarDescriptionComponent>;
using LobbyRaceHandle = zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>;

// The lobby's exchange of side, race, car and bounty with the peer, over its session data.
class LobbyData
{
public:
    virtual ~LobbyData() = default;

    virtual bool IsHost() const = 0;
    virtual bool IsLocalCop() const = 0;
    // The unlocked cars of the local side (reloaded on a side change) and the race list.
    virtual const std::vector<LobbyCarHandle>& GetCars() const = 0;
    virtual const std::vector<LobbyRaceHandle>& GetRaces() const = 0;
    virtual LobbyCarHandle GetLocalCar() const = 0;
    virtual LobbyRaceHandle GetChosenRace() const = 0;
    // The local player may race: a car of the player's side, and on the host a chosen race.
    virtual bool IsPlayerValid() const = 0;
    virtual size_t GetRemoteCount() const = 0;
    // Every remote player's link is good.
    virtual bool AreRemoteLinksGood() const = 0;
    // The first remote player's display name; empty without one.
    virtual zo::String GetRemoteName() const = 0;
    // The rows of the lobby: the host's and the client's records, or the local one alone.
    virtual OpponentInfo GetHostInfo() const = 0;
    virtual OpponentInfo GetClientInfo() const = 0;
    virtual OpponentInfo GetLocalInfo() const = 0;

    // Host only: the side of the local player (the peer takes the other one), clearing both
    // cars; false on the joining device.
    virtual bool SetCopRacer(bool cop) = 0;
    // Host only, a race of the list: stores and sends it.
    virtual bool SetRaceDescription(const LobbyRaceHandle& race) = 0;
    // A car of the list: stores it as the local car and sends it.
    virtual bool SetCarDescription(const LobbyCarHandle& car) = 0;
    // Sends the car, race and bounty records again.
    virtual void ForceDataToSend() = 0;
    // A record for each connected peer that has none.
    virtual void AddOpponents() = 0;

    // Called after the local side changed, a race was chosen or received, a car was chosen or
    // received, the peer's bounties arrived. Empty callbacks are skipped.
    std::function<void()> onCareerDataChanged;
    std::function<void()> onTrackDataChanged;
    std::function<void()> onCarDataChanged;
    std::function<void()> onOpponentDataChanged;
};

// Hosting: the local session is announced and join requests arrive.
class LobbyHosting
{
public:
    struct Callbacks
    {
        std::function<void(const zo::String& playerName)> request;
        std::function<void(const zo::String& playerName)> cancelled;
    };
    virtual ~LobbyHosting() = default;
    // The waiting requester; nothing without one.
    virtual void Accept() = 0;
    virtual void Reject() = 0;
};

// One host the joining device found, as the list shows it.
struct LobbyHostEntry
{
    zo::String text;       // what the row shows
    int32_t hostIndex = 0; // the host's position in the list of every host found, busy ones too
};

// Joining: browsing for hosts and asking one to take this device.
class LobbyJoining
{
public:
    struct Callbacks
    {
        std::function<void()> accepted;
        std::function<void()> rejected;
        // The hosts that can be joined, busy ones left out, each with its own index.
        std::function<void(const std::vector<LobbyHostEntry>& hosts)> hostsChanged;
    };
    virtual ~LobbyJoining() = default;
    // Rebuilds the host list and reports it.
    virtual void UpdateStrings() = 0;
    // Asks the host at that index of every host found; false (with the message set) when the
    // host is missing, busy or of another version.
    virtual bool JoinHostAtIndex(int32_t hostIndex) = 0;
    virtual void CancelJoin() = 0;
    // The last request's message, localised.
    virtual zo::String GetMessage() const = 0;
};

// The session's facade, shared with the application while a session lives.
class LobbyFacade
{
public:
    // Flow states the lobby sets.
    static constexpr int32_t kStateLobby = 1;
    static constexpr int32_t kStateLoading = 2;
    // Ready states the ready exchange reports.
    static constexpr int32_t kNotReady = 0;
    static constexpr int32_t kWaiting = 1;
    static constexpr int32_t kBothReady = 2;
    static constexpr int32_t kProceed = 3;

    struct SessionCallbacks
    {
        std::function<void()> disconnected;
        std::function<void()> error;
        std::function<void()> peerLost;
        std::function<void()> peerStatus;
    };
    virtual ~LobbyFacade() = default;

    // False when the flow does not allow the change.
    virtual bool SetState(int32_t state) = 0;
    // Makes the session helper when there is none, then sets its callbacks; an event that came
    // while its callback was empty is delivered once the callback is set.
    virtual void SetSessionCallbacks(const SessionCallbacks& callbacks) = 0;
    // False while a ready exchange runs; else declares this player ready and reports 1 at once.
    virtual bool ReadyUp(std::function<void(int32_t)> onReadyState, int32_t proceedDelayMs) = 0;
    virtual void UnreadyUp() = 0;
    virtual void ReadyFinished() = 0;
    // The disconnection text id: "MULTI_DISCONNECTED", or "MULTI_YOU_DISCONNECTED" after the
    // application was suspended.
    virtual zo::String GetDisconnectKey() const = 0;
    virtual bool IsConnected() const = 0;
    // The lobby's choices become the session's (copied when the race starts).
    virtual void TakeSessionData(const LobbyData& lobby) = 0;
    virtual LobbyRaceHandle GetChosenRace() const = 0;
    // A lobby exchange rebuilt from the session's data; empty when there is none.
    virtual std::unique_ptr<LobbyData> CreateLobbyData() = 0;
};

// The network around the lobby: the connection manager and the game's side of a session.
class LobbyNetwork
{
public:
    // Connection types.
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kWifi = 1;
    static constexpr int32_t kBluetooth = 2;

    virtual ~LobbyNetwork() = default;

    // Hosting, browsing or shutting down count as busy.
    virtual bool IsIdle() const = 0;
    // While idle, picks the available connection type; the connection manager's type.
    virtual int32_t SetAvailableConnectionType() = 0;
    // The selected connection type still tests usable.
    virtual bool TestConnectionType() const = 0;
    // Ends hosting or browsing and tells the peer.
    virtual void Shutdown() = 0;

    // The facade shared with the application; empty outside a session.
    virtual std::shared_ptr<LobbyFacade> GetFacade() const = 0;
    // A new facade, also kept as the application's; empty while not idle.
    virtual std::shared_ptr<LobbyFacade> CreateFacade() = 0;
    // The application lets its facade go.
    virtual void ReleaseFacade() = 0;

    virtual std::unique_ptr<LobbyHosting> StartHosting(const LobbyHosting::Callbacks& callbacks) = 0;
    virtual std::unique_ptr<LobbyJoining> StartJoining(const LobbyJoining::Callbacks& callbacks) = 0;
    virtual std::unique_ptr<LobbyData> CreateLobbyData() = 0;
    // Loads the two-device race behind the loading screen; false when it cannot start.
    virtual bool LoadRace(const LobbyRaceHandle& race) = 0;
};

// The network the lobby uses; never null (without an installed one, the offline network).
LobbyNetwork& GetLobbyNetwork();
// Not owned: a view of the process context (kLobbyNetworkSlot) that the application attaches
// while it owns its network; null goes back to the offline network. Main thread.
void SetLobbyNetwork(LobbyNetwork* network);

inline constinit const zo::ProcessViewSlot<LobbyNetwork> kLobbyNetworkSlot{"lobby's network", "main thread"};

} // namespace ui
} // namespace velmor
