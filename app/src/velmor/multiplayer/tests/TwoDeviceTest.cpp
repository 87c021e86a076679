// Two devices in one process: two connection managers whose backends carry each other's
// datagrams through the real reliability, ready, proceed and clock-synchronisation protocol
// (the discovery and the connection handshake are reported by hand). The whole session runs
// on it: the lobby agrees on sides, cars and race, both ready up, the clocks are synchronised,
// the race records flow, the host's result is mirrored, and both choose the rematch.

#include "GameDataFixture.h"
#include "SessionFixture.h"

#include "velmor/multiplayer/InGameHelpers.h"
#include "velmor/multiplayer/LobbyDataHelper.h"
#include "velmor/multiplayer/MultiplayerFacade.h"
#include "velmor/multiplayer/PostRaceHelper.h"
#include "velmor/multiplayer/SessionHelpers.h"
#include "velmor/ui/DialogOptions.h"

#include <deque>

using namespace mptest;
using velmor::multiplayer::Catalogue;
using velmor::multiplayer::HostMonitor;
using velmor::multiplayer::HostResult;
using velmor::multiplayer::LobbyDataHelper;
using velmor::multiplayer::MultiplayerFacade;
namespace VLMState = velmor::multiplayer::VLMState;
namespace ReadyState = velmor::multiplayer::ReadyState;

namespace {

constexpr const char16_t* kHostId = u"10.0.0.1";
constexpr const char16_t* kClientId = u"10.0.0.2";

struct InFlight
{
    data::Packet packet;
    zo::String to;
    zo::String from;
};

class LinkedBackend : public FakeBackend
{
public:
    LinkedBackend(zo::IEventListener& listener, int64_t* now, const std::shared_ptr<Peer>& local, const Settings& settings,
                  std::deque<InFlight>& wire, const zo::String& name)
        : FakeBackend(listener, now, local, settings), m_Wire(wire), m_Name(name)
    {
    }
    void DoSendData(const data::Packet& packet, const zo::String& id) override { m_Wire.push_back({packet, id, m_Name}); }
    void Receive(const data::Packet& packet, const zo::String& from)
    {
        if (Verify(packet, from))
            ProcessPacket(packet, from);
    }

private:
    std::deque<InFlight>& m_Wire;
    zo::String m_Name;
};

struct Device
{
    Device(int64_t& clock, std::deque<InFlight>& wire, const zo::String& name, const zo::String& displayName)
        : now(clock)
    {
        manager.SetClock([this] { return static_cast<uint64_t>(now); });
        manager.GetLocalPeer()->SetName(data::NetworkString(displayName));
        manager.SetBackendFactory([this, &wire, name](const Settings& settings, zo::IEventListener& listener,
                                                     const std::shared_ptr<Peer>& local) -> std::unique_ptr<BackendInterface> {
            auto made = std::make_unique<LinkedBackend>(listener, &now, local, settings, wire, name);
            backend = made.get();
            return made;
        });
    }
    void Report(const zo::Event& e) { backend->Post(e); }
    std::shared_ptr<Peer> Remote(const zo::String& id, int flags, const zo::String& displayName)
    {
        auto remote = std::make_shared<Peer>(id, flags);
        remote->SetVersion(manager.GetLocalPeer()->GetVersion());
        remote->SetName(data::NetworkString(displayName));
        return remote;
    }

    int64_t& now;
    ConnectionManager manager;
    LinkedBackend* backend = nullptr;
    std::shared_ptr<MultiplayerFacade> facade;
};

class TwoDevices : public velmortest::GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        Start();
        TakeGameData(*data, catalogue, races);
        host.facade = MultiplayerFacade::Create(host.manager, catalogue, races);
        client.facade = MultiplayerFacade::Create(client.manager, catalogue, races);
        for (Device* device : {&host, &client})
            device->facade->pauseOpener = [] {};
    }
    void TearDown() override
    {
        host.facade.reset();
        client.facade.reset();
        GameDataTest::TearDown();
    }

    void Frame(int ms = 16)
    {
        now += ms;
        while (!wire.empty())
        {
            InFlight f = wire.front();
            wire.pop_front();
            Device& to = f.to == kClientId ? client : host;
            to.backend->Receive(f.packet, f.from);
        }
        for (Device* device : {&host, &client})
        {
            zo::Timestep step{ms};
            device->manager.OnUpdate(step);
            device->facade->SynchroniseUpdate(step);
            device->facade->OnUpdate(step);
            device->manager.FlushOutgoingEvents();
        }
    }
    template <class Done>
    bool RunUntil(Done done, int frames = 600)
    {
        for (int i = 0; i < frames && !done(); ++i)
            Frame();
        return done();
    }

    // What discovery and the handshake would report; the datagrams of the session then flow.
    void Connect()
    {
        host.manager.StartAsHost();
        client.manager.StartAsClient();
        Frame();
        host.Report(event::BackendPeerAddEvent(kClientId, host.Remote(kClientId, 0, u"Client")));
        host.Report(event::BackendPeerConnectRequestEvent(kClientId));
        client.Report(event::BackendPeerAddEvent(kHostId, client.Remote(kHostId, Peer::kFlagHost, u"Host")));
        Frame();
        client.manager.Connect(client.manager.GetPeer(kHostId));
        host.manager.Accept(host.manager.GetPeer(kClientId));
        host.manager.ConfirmConnections();
        client.Report(event::BackendPeerConnectAcceptEvent(kHostId));
        Frame();
        host.backend->SetPeerKnownToFrontend(kClientId, true);
        client.backend->SetPeerKnownToFrontend(kHostId, true);
    }

    int64_t now = 100000;
    std::deque<InFlight> wire;
    Device host{now, wire, kHostId, u"Host"};
    Device client{now, wire, kClientId, u"Client"};
    Catalogue catalogue;
    std::vector<velmor::ui::LobbyRaceHandle> races;
};

} // namespace

TEST_F(TwoDevices, LobbyReadySyncRaceResultAndRematch)
{
    ASSERT_FALSE(races.empty());
    Connect();
    ASSERT_EQ(host.manager.GetConnectedPeers().size(), 1u);
    ASSERT_EQ(client.manager.GetConnectedPeers().size(), 1u);

    // Lobby: the host picks the race and a cop car, the client a racer car.
    LobbyDataHelper hostLobby(host.manager, catalogue, races);
    LobbyDataHelper clientLobby(client.manager, catalogue, races);
    ASSERT_TRUE(hostLobby.IsLocalCop());
    ASSERT_FALSE(clientLobby.IsLocalCop());
    ASSERT_TRUE(hostLobby.SetRaceDescription(races.front()));
    ASSERT_TRUE(hostLobby.SetCarDescription(hostLobby.GetCars().front()));
    ASSERT_TRUE(clientLobby.SetCarDescription(clientLobby.GetCars().front()));
    ASSERT_TRUE(RunUntil([&] { return hostLobby.GetSessionData().IsValid() && clientLobby.GetSessionData().IsValid(); }));
    EXPECT_EQ(clientLobby.GetChosenRace(), races.front());
    EXPECT_EQ(clientLobby.GetSessionData().opponents.front().car, hostLobby.GetLocalCar());
    EXPECT_EQ(hostLobby.GetSessionData().opponents.front().car, clientLobby.GetLocalCar());
    EXPECT_EQ(hostLobby.GetSessionData().opponents.front().carColour, clientLobby.GetSessionData().player.carColour);
    EXPECT_EQ(clientLobby.GetRemoteName(), u"Host");

    // Ready: both ready up, the host proceeds half a second after both are ready.
    std::vector<int32_t> hostStates, clientStates;
    for (Device* device : {&host, &client})
        ASSERT_TRUE(device->facade->SetState(VLMState::Lobby));
    ASSERT_TRUE(host.facade->ReadyUp(std::function<void(int32_t)>([&](int32_t s) { hostStates.push_back(s); }), 500));
    ASSERT_TRUE(client.facade->ReadyUp(std::function<void(int32_t)>([&](int32_t s) { clientStates.push_back(s); }), 500));
    ASSERT_TRUE(RunUntil([&] {
        return !hostStates.empty() && hostStates.back() == ReadyState::Proceed && !clientStates.empty() &&
               clientStates.back() == ReadyState::Proceed;
    }));
    EXPECT_EQ(hostStates, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(clientStates, (std::vector<int32_t>{1, 2, 3}));
    host.facade->ReadyFinished();
    client.facade->ReadyFinished();
    host.facade->TakeSessionData(hostLobby);
    client.facade->TakeSessionData(clientLobby);

    // The start gate: the clocks are synchronised.
    int synced = 0, failed = 0;
    for (Device* device : {&host, &client})
    {
        ASSERT_TRUE(device->facade->SetState(VLMState::Loading));
        device->facade->AttachRace({}, nullptr);
        ASSERT_TRUE(device->facade->SetState(VLMState::Starting));
    }
    velmor::multiplayer::RaceClock::Set(1234);
    ASSERT_TRUE(host.facade->Synchronise([&] { ++synced; }, [&] { ++failed; }));
    ASSERT_TRUE(client.facade->Synchronise([&] { ++synced; }, [&] { ++failed; }));
    ASSERT_TRUE(RunUntil([&] { return synced + failed == 2; }));
    EXPECT_EQ(synced, 2);

    // The race: the host's race records reach the client; the result is mirrored.
    for (Device* device : {&host, &client})
        ASSERT_TRUE(device->facade->SetState(VLMState::Racing));
    struct RaceRecords : zo::IEventListener
    {
        int count = 0;
        bool OnEvent(const zo::Event& e) override
        {
            const auto* data = event::As<event::PeerDataReceivedEvent>(e);
            count += data && data->GetPacket() && data->GetPacket()->GetHeader().type == HostMonitor::kRaceType;
            return false;
        }
    } heard;
    client.manager.AddListener(&heard, u"test");
    for (int i = 0; i < 30; ++i) // 480 ms: a race record every 100 ms
        Frame();
    client.manager.RemoveListener(&heard);
    EXPECT_GE(heard.count, 4);
    EXPECT_LE(heard.count, 6);
    HostResult result;
    result.hostResultType = 0;
    result.hostRating = 1;
    result.clientResultType = 1;
    result.clientRating = 3;
    host.facade->SendResult(result);
    ASSERT_TRUE(RunUntil([&] { return client.facade->HasRaceResult(); }));
    for (Device* device : {&host, &client})
    {
        const auto& session = device->facade->Session();
        EXPECT_EQ(session.GetHostOpponentData().wins, 1);
        EXPECT_EQ(session.GetClientOpponentData().losses, 1);
        ASSERT_TRUE(device->facade->SetState(VLMState::Finished));
    }

    // Both choose the rematch.
    int rematches = 0;
    for (Device* device : {&host, &client})
    {
        auto* helper = device->facade->GetPostRaceHelper();
        helper->SetCallbacks([&] { ++rematches; }, [] {});
        // Only one helper is published at a time in a process: press through each one.
        helper->DialogRestartPressed();
    }
    ASSERT_TRUE(RunUntil([&] { return rematches == 2; }));
    for (Device* device : {&host, &client})
    {
        EXPECT_TRUE(device->facade->SetState(VLMState::Rematch));
        EXPECT_TRUE(device->facade->SetState(VLMState::Starting));
    }
}
