/*
 * Plays out a lobby session in memory, steered and inspected through public fields.
 * ScriptedNetwork is the root: a test fills its settings and lists, then the screen obtains a
 * facade, a hosting or joining helper and lobby data from it. The helpers and the lobby data
 * register themselves there by raw pointer, which is how the test reaches them. Starting a hosting
 * or a joining helper decides the role of lobby data made afterwards. Hooks run the screen's
 * callbacks at once, inside the call. The network must outlive what it creates, since those
 * objects keep a reference or pointer to it.
 */
#pragma once
// A scripted two-device session for the lobby screen's tests: the network, the facade, the
// hosting and joining helpers and the lobby data behave as their game counterparts promise,
// and the test plays the peer (a join request, the host list, the peer's car, its readiness,
// a lost link, a disconnection) by calling the hooks below. Everything the screen asks of them
// is counted.

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/ui/lobby/LobbySession.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace lobbytest {

using namespace velmor::ui;

// Declared ahead because the classes below refer to it; the bodies that touch its members follow
// its full definition.
struct ScriptedNetwork;

// Serves both roles from one set of fields. The lists are copied from the network at construction,
// so a later change to the network's lists does not reach a live lobby; change the fields here
// instead.
class ScriptedLobbyData : public LobbyData
{
public:
    ScriptedLobbyData(ScriptedNetwork& network, bool host);
    ~ScriptedLobbyData() override;

    bool IsHost() const override { return host; }
    bool IsLocalCop() const override { return localCop; }
    // The list follows the side being played, so a switch of side also changes which cars
    // SetCarDescription() accepts.
    const std::vector<LobbyCarHandle>& GetCars() const override { return localCop ? copCars : racerCars; }
    const std::vector<LobbyRaceHandle>& GetRaces() const override { return races; }
    LobbyCarHandle GetLocalCar() const override { return localCar; }
    LobbyRaceHandle GetChosenRace() const override { return chosenRace; }
    bool IsPlayerValid() const override
    {
        // A car of the other side does not count. A client with a car of its side is valid while
        // chosenRace is still null; a host with the same car is not.
        return localCar && localCar->IsCopCar == localCop && (!host || chosenRace);
    }
    size_t GetRemoteCount() const override { return remoteName.empty() ? 0 : 1; }
    bool AreRemoteLinksGood() const override { return remoteLink == 0; }
    zo::String GetRemoteName() const override { return remoteName; }
    OpponentInfo GetHostInfo() const override { return host ? GetLocalInfo() : RemoteInfo(); }
    OpponentInfo GetClientInfo() const override { return host ? RemoteInfo() : GetLocalInfo(); }
    OpponentInfo GetLocalInfo() const override
    {
        OpponentInfo info;
        info.displayName = u"me";
        info.cop = localCop;
        info.hasCar = bool(localCar);
        info.valid = IsPlayerValid();
        return info;
    }
    // The peer is put on the side opposite to localCop. hasPeer is set even while the name is
    // still empty, and valid keeps its default.
    OpponentInfo RemoteInfo() const
    {
        OpponentInfo info;
        info.displayName = remoteName;
        info.cop = !localCop;
        info.hasPeer = true;
        info.peerLiveness = remoteLink;
        info.hasCar = remoteHasCar;
        return info;
    }

    // The call is counted before the role check, so a client's refused request still shows in
    // sideCalls. Choosing the side already held succeeds without a callback or a send. A real
    // change drops the car, which leaves the player invalid until one of the new side is picked.
    bool SetCopRacer(bool cop) override
    {
        ++sideCalls;
        if (!host)
            return false;
        if (cop != localCop)
        {
            localCop = cop;
            localCar = LobbyCarHandle();
            Notify(onCareerDataChanged);
            // Counted after the callback, so code running inside it still reads the old number;
            // the race and car setters count first.
            ++carSends;
        }
        return true;
    }
    // A client's call, or a race outside the list, is refused with chosenRace, the counter and the
    // callback untouched.
    bool SetRaceDescription(const LobbyRaceHandle& race) override
    {
        if (!host || std::find(races.begin(), races.end(), race) == races.end())
            return false;
        chosenRace = race;
        ++raceSends;
        Notify(onTrackDataChanged);
        return true;
    }
    // Open to both roles, unlike the race. A racer's car offered while localCop is true is not in
    // GetCars(), so it is refused and not counted.
    bool SetCarDescription(const LobbyCarHandle& car) override
    {
        const auto& cars = GetCars();
        if (std::find(cars.begin(), cars.end(), car) == cars.end())
            return false;
        localCar = car;
        ++carSends;
        Notify(onCarDataChanged);
        return true;
    }
    void ForceDataToSend() override { ++forcedSends; }
    // A name already given by PeerJoined() is kept. No callback runs here, so the new player shows
    // only through GetRemoteCount() and the getters that read the name.
    void AddOpponents() override
    {
        if (remoteName.empty())
            remoteName = pendingName;
    }

    // The peer's side of the exchange.
    void PeerJoined(const zo::String& name)
    {
        remoteName = name;
        Notify(onOpponentDataChanged);
    }
    // Skips the host check and the list, and leaves raceSends alone because this device sent
    // nothing.
    void PeerSentRace(const LobbyRaceHandle& race)
    {
        chosenRace = race;
        Notify(onTrackDataChanged);
    }
    // Changes no data. To let the car arrive late, a test sets remoteHasCar to false at first and
    // to true just before this call.
    void PeerSentCar() { Notify(onCarDataChanged); }
    // The host changed sides: this device takes the other side, without a car.
    void HostSwitchedSides(bool cop)
    {
        // The argument is this device's new side, not the host's: true makes the local player a
        // cop and RemoteInfo() report a racer.
        localCop = cop;
        localCar = LobbyCarHandle();
        Notify(onCareerDataChanged);
    }

    // An unset callback is skipped, so the hooks also work before the screen has subscribed.
    static void Notify(const std::function<void()>& callback)
    {
        if (callback)
            callback();
    }

    ScriptedNetwork& network;
    bool host;
    bool localCop;
    std::vector<LobbyCarHandle> copCars;
    std::vector<LobbyCarHandle> racerCars;
    std::vector<LobbyRaceHandle> races;
    LobbyCarHandle localCar;
    LobbyRaceHandle chosenRace;
    zo::String remoteName;
    zo::String pendingName;
    // 0 is a good link; another value makes AreRemoteLinksGood() false and is passed on as
    // peerLiveness.
    int32_t remoteLink = 0;
    bool remoteHasCar = true; // the peer's car record has come
    int carSends = 0;
    int raceSends = 0;
    int sideCalls = 0;
    int forcedSends = 0;
};

class ScriptedHosting : public LobbyHosting
{
public:
    ScriptedHosting(ScriptedNetwork& network, const Callbacks& callbacks);
    ~ScriptedHosting() override;
    void Accept() override { ++accepted; }
    void Reject() override { ++rejected; }

    ScriptedNetwork& network;
    Callbacks callbacks;
    int accepted = 0;
    int rejected = 0;
};

class ScriptedJoining : public LobbyJoining
{
public:
    struct Host
    {
        zo::String name;
        // A busy host is left out of the list and refuses a join, even if it turned busy after
        // being listed.
        bool busy = false;
    };
    ScriptedJoining(ScriptedNetwork& network, const Callbacks& callbacks);
    ~ScriptedJoining() override;
    // Each entry carries its position in hosts, not in the filtered list: with A busy and B free
    // the screen gets one entry, B with index 1, and JoinHostAtIndex(1) finds B again.
    void UpdateStrings() override
    {
        std::vector<LobbyHostEntry> entries;
        for (size_t i = 0; i < hosts.size(); ++i)
            if (!hosts[i].busy)
                entries.push_back({hosts[i].name, int32_t(i)});
        if (callbacks.hostsChanged)
            callbacks.hostsChanged(entries);
    }
    bool JoinHostAtIndex(int32_t index) override
    {
        // Recorded before the check, so refused requests appear here too.
        joinRequests.push_back(index);
        if (index < 0 || size_t(index) >= hosts.size() || hosts[size_t(index)].busy)
        {
            message = u"MULTI_CLIENT_BUTTONFAIL";
            return false;
        }
        message = u"MULTI_CLIENT_REQUEST " + hosts[size_t(index)].name;
        return true;
    }
    void CancelJoin() override { ++cancelled; }
    zo::String GetMessage() const override { return message; }

    ScriptedNetwork& network;
    Callbacks callbacks;
    std::vector<Host> hosts;
    std::vector<int32_t> joinRequests;
    zo::String message;
    int cancelled = 0;
};

// The ready exchange runs from kNotReady to kWaiting by ReadyUp(), to kBothReady by PeerReady()
// and to kProceed by Proceed(). A hook called out of turn does nothing.
class ScriptedFacade : public LobbyFacade
{
public:
    bool SetState(int32_t next) override
    {
        states.push_back(next);
        state = next;
        return true;
    }
    void SetSessionCallbacks(const SessionCallbacks& callbacks) override
    {
        session = callbacks;
        ++sessionCallbackSets;
    }
    bool ReadyUp(std::function<void(int32_t)> callback, int32_t delay) override
    {
        // A second request during a running exchange is refused and the first callback kept; after
        // kProceed a new exchange may begin.
        if (readyState == kWaiting || readyState == kBothReady)
            return false;
        // Stored before the report, because Report(kWaiting) calls it before ReadyUp() returns.
        onReady = callback;
        proceedDelay = delay;
        Report(kWaiting);
        return true;
    }
    void UnreadyUp() override
    {
        // Counts each call, while withdrawn counts those that really took back a readiness.
        ++unreadyCalls;
        if (readyState == kWaiting || readyState == kBothReady)
        {
            ++withdrawn;
            Report(kNotReady);
        }
    }
    void ReadyFinished() override { ++readyFinished; }
    zo::String GetDisconnectKey() const override { return disconnectKey; }
    bool IsConnected() const override { return connected; }
    // The facade keeps its own handle, so the race can still be read once the lobby data is
    // destroyed.
    void TakeSessionData(const LobbyData& lobby) override { sessionRace = lobby.GetChosenRace(); }
    LobbyRaceHandle GetChosenRace() const override { return sessionRace; }
    std::unique_ptr<LobbyData> CreateLobbyData() override;

    // The peer's readiness and the host's start.
    void PeerReady()
    {
        if (readyState == kWaiting)
            Report(kBothReady);
    }
    void Proceed()
    {
        if (readyState == kBothReady)
            Report(kProceed);
    }
    void Report(int32_t next)
    {
        // The state changes before the callback runs, so a callback that answers kBothReady with
        // UnreadyUp() is judged by the new state and does withdraw.
        readyState = next;
        if (onReady)
            onReady(next);
    }

    // Set by ScriptedNetwork::CreateFacade(). A facade built on its own has null here, and its
    // CreateLobbyData() returns null.
    ScriptedNetwork* network = nullptr;
    int32_t state = 0;
    std::vector<int32_t> states;
    SessionCallbacks session;
    int sessionCallbackSets = 0;
    std::function<void(int32_t)> onReady;
    int32_t readyState = kNotReady;
    int32_t proceedDelay = 0;
    int unreadyCalls = 0;
    int withdrawn = 0;
    int readyFinished = 0;
    zo::String disconnectKey = u"MULTI_DISCONNECTED";
    bool connected = false;
    LobbyRaceHandle sessionRace;
};

struct ScriptedNetwork : public LobbyNetwork
{
    bool IsIdle() const override { return idle; }
    int32_t SetAvailableConnectionType() override
    {
        ++typeQueries;
        return connectionType;
    }
    bool TestConnectionType() const override { return connectionUsable; }
    void Shutdown() override { ++shutdowns; }
    std::shared_ptr<LobbyFacade> GetFacade() const override { return facade; }
    std::shared_ptr<LobbyFacade> CreateFacade() override
    {
        // A network that is not idle gives null and leaves an earlier facade in place; otherwise
        // the new one replaces it.
        if (!idle)
            return nullptr;
        facade = std::make_shared<ScriptedFacade>();
        facade->network = this;
        return facade;
    }
    // Gives up the network's share alone; a facade the screen still holds lives on.
    void ReleaseFacade() override { facade.reset(); }
    std::unique_ptr<LobbyHosting> StartHosting(const LobbyHosting::Callbacks& callbacks) override
    {
        return std::make_unique<ScriptedHosting>(*this, callbacks);
    }
    std::unique_ptr<LobbyJoining> StartJoining(const LobbyJoining::Callbacks& callbacks) override
    {
        auto joining = std::make_unique<ScriptedJoining>(*this, callbacks);
        // Filled after construction, so the screen hears of no host until UpdateStrings(). This is
        // a copy: later changes belong in joining->hosts.
        joining->hosts = hostsFound;
        return joining;
    }
    std::unique_ptr<LobbyData> CreateLobbyData() override
    {
        return std::make_unique<ScriptedLobbyData>(*this, hostingNow);
    }
    bool LoadRace(const LobbyRaceHandle& race) override
    {
        loaded.push_back(race ? zo::StringToStdString(race->EventID) : std::string("(none)"));
        return bool(race);
    }

    // What the lobby data of this network lists.
    std::vector<LobbyCarHandle> copCars;
    std::vector<LobbyCarHandle> racerCars;
    std::vector<LobbyRaceHandle> races;
    std::vector<ScriptedJoining::Host> hostsFound;

    bool idle = true;
    int32_t connectionType = kWifi;
    bool connectionUsable = true;
    bool hostingNow = false;
    int typeQueries = 0;
    int shutdowns = 0;
    std::shared_ptr<ScriptedFacade> facade;
    // The live helpers (null once the screen let them go).
    ScriptedHosting* hosting = nullptr;
    ScriptedJoining* joining = nullptr;
    ScriptedLobbyData* lobby = nullptr;
    std::vector<std::string> loaded;
    // The name a lobby made from now on takes for the player whose request the host accepts.
    zo::String requester;
};

// A host starts as a cop and a client as a racer. requester is read here once, so it must be set
// before the lobby is made.
inline ScriptedLobbyData::ScriptedLobbyData(ScriptedNetwork& n, bool isHost)
    : network(n), host(isHost), localCop(isHost), copCars(n.copCars), racerCars(n.racerCars), races(n.races)
{
    pendingName = n.requester;
    network.lobby = this;
}

inline ScriptedLobbyData::~ScriptedLobbyData()
{
    // A newer lobby may have registered before this one is destroyed, as when a unique_ptr is
    // reassigned; its pointer must then survive.
    if (network.lobby == this)
        network.lobby = nullptr;
}

inline ScriptedHosting::ScriptedHosting(ScriptedNetwork& n, const Callbacks& c) : network(n), callbacks(c)
{
    network.hosting = this;
    network.hostingNow = true;
}

inline ScriptedHosting::~ScriptedHosting()
{
    // hostingNow is left alone, so lobby data created after the helper is gone still takes the
    // host's role.
    if (network.hosting == this)
        network.hosting = nullptr;
}

inline ScriptedJoining::ScriptedJoining(ScriptedNetwork& n, const Callbacks& c) : network(n), callbacks(c)
{
    network.joining = this;
    // Overrides earlier hosting: the next lobby data is a client's.
    network.hostingNow = false;
}

inline ScriptedJoining::~ScriptedJoining()
{
    if (network.joining == this)
        network.joining = nullptr;
}

inline std::unique_ptr<LobbyData> ScriptedFacade::CreateLobbyData()
{
    return network ? network->CreateLobbyData() : nullptr;
}

} // namespace lobbytest
