#pragma once
// Two devices in one process: two connection managers whose backends carry each other's
// datagrams through the real reliability, ready, proceed and clock-synchronisation protocol
// (the discovery and the connection handshake are reported by hand), each with its game
// facade, on one clock the test moves frame by frame. Either device can vanish, or stand
// still for a while as a stopped process does.

#include "GameDataFixture.h"
#include "SessionFixture.h"

#include "velmor/multiplayer/InGameHelpers.h"
#include "velmor/multiplayer/LobbyDataHelper.h"
#include "velmor/multiplayer/MultiplayerFacade.h"
#include "velmor/multiplayer/SessionHelpers.h"

#include <deque>
#include <memory>
#include <vector>

namespace mptest {

using velmor::multiplayer::Catalogue;
using velmor::multiplayer::LobbyDataHelper;
using velmor::multiplayer::MultiplayerFacade;
namespace VLMState = velmor::multiplayer::VLMState;
namespace ReadyState = velmor::multiplayer::ReadyState;

inline constexpr const char16_t* kHostId = u"10.0.0.1";
inline constexpr const char16_t* kClientId = u"10.0.0.2";

struct InFlight
{
    data::Packet packet;
    zo::String to;
    zo::String from;
};

class LinkedBackend : public FakeBackend
{
public:
    LinkedBackend(zo::IEventListener& listener, int64_t* now, const std::shared_ptr<Peer>& local,
                  const Settings& settings, std::deque<InFlight>& wire, const zo::String& name)
        : FakeBackend(listener, now, local, settings),
          m_Wire(wire),
          m_Name(name)
    {}
    void DoSendData(const data::Packet& packet, const zo::String& id) override
    {
        m_Wire.push_back({packet, id, m_Name});
    }
    // As the Wi-Fi backend: a quitting device tells its peers before it goes.
    void Quit() override
    {
        data::Header header;
        header.type = data::PacketType::Quit;
        data::Packet quit(header);
        SendData(quit);
        FakeBackend::Quit();
    }
    void Receive(const data::Packet& packet, const zo::String& from)
    {
        if (packet.GetHeader().type == data::PacketType::Quit)
        {
            PurgePeer(from);
            Post(event::BackendPeerRemoveEvent(from));
            return;
        }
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
        manager.SetBackendFactory(
            [this, &wire, name](const Settings& settings, zo::IEventListener& listener,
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
    // What was sent to it and waits in its socket, oldest first.
    std::deque<InFlight> inbox;
    // Stood still (a stopped process) until then: it neither reads nor runs.
    int64_t stalledUntil = 0;
    bool stood = false;     // it stood still since its last frame
    int sinceLastFrame = 0; // ms
};

class TwoDevices : public velmortest::GameDataTest
{
public:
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
        hostLobby.reset();
        clientLobby.reset();
        host.facade.reset();
        client.facade.reset();
        GameDataTest::TearDown();
    }

    // One frame of `ms` on the shared clock. Each device reads what waits in its socket, at
    // most kReadsPerFrame datagrams a frame as the program does, then runs its update with the
    // time since its own last frame. A vanished device neither sends nor hears anything; a
    // device that stands still (Stall) neither reads nor runs, what is sent to it waits, and
    // its first frame after ticks before it reads, as a continued process does.
    void Frame(int ms = 16)
    {
        now += ms;
        while (!wire.empty())
        {
            InFlight f = wire.front();
            wire.pop_front();
            Device& to = f.to == kClientId ? client : host;
            if (&to == vanished || (f.from == kClientId ? &client : &host) == vanished)
                continue;
            to.inbox.push_back(std::move(f));
        }
        for (Device* device : {&host, &client})
        {
            device->sinceLastFrame += ms;
            if (device == vanished)
                continue;
            if (now < device->stalledUntil)
            {
                device->stood = true;
                continue;
            }
            const bool resumed = device->stood;
            device->stood = false;
            if (!resumed)
                Read(*device);
            zo::Timestep step{device->sinceLastFrame};
            device->sinceLastFrame = 0;
            device->manager.OnUpdate(step);
            if (device->facade)
            {
                device->facade->SynchroniseUpdate(step);
                device->facade->OnUpdate(step);
            }
            device->manager.FlushOutgoingEvents();
            if (resumed)
                Read(*device);
        }
    }
    void Read(Device& device)
    {
        for (int i = 0; i < kReadsPerFrame && !device.inbox.empty() && device.backend; ++i)
        {
            InFlight f = std::move(device.inbox.front());
            device.inbox.pop_front();
            device.backend->Receive(f.packet, f.from);
        }
    }
    // The host's race records the client hears over so many frames.
    int RaceRecordsHeardIn(int frames)
    {
        struct RaceRecords : zo::IEventListener
        {
            int count = 0;
            bool OnEvent(const zo::Event& e) override
            {
                const auto* data = event::As<event::PeerDataReceivedEvent>(e);
                count += data && data->GetPacket() &&
                         data->GetPacket()->GetHeader().type == velmor::multiplayer::HostMonitor::kRaceType;
                return false;
            }
        } heard;
        client.manager.AddListener(&heard, u"test");
        for (int i = 0; i < frames; ++i)
            Frame();
        client.manager.RemoveListener(&heard);
        return heard.count;
    }
    // The device stands still for `ms` from now, as a process stopped and continued.
    void Stall(Device& device, int ms) { device.stalledUntil = now + ms; }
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
        // As the Wi-Fi backend does when it reports them.
        host.backend->SetPeerKnownToFrontend(kClientId, true);
        client.backend->SetPeerKnownToFrontend(kHostId, true);
        Frame();
        client.manager.Connect(client.manager.GetPeer(kHostId));
        host.manager.Accept(host.manager.GetPeer(kClientId));
        host.manager.ConfirmConnections();
        client.Report(event::BackendPeerConnectAcceptEvent(kHostId));
        Frame();
    }

    // The lobby as both screens leave it: the host's race and cop car, the client's racer car.
    void AgreeInTheLobby()
    {
        hostLobby = std::make_unique<LobbyDataHelper>(host.manager, catalogue, races);
        clientLobby = std::make_unique<LobbyDataHelper>(client.manager, catalogue, races);
        ASSERT_TRUE(hostLobby->SetRaceDescription(races.front()));
        ASSERT_TRUE(hostLobby->SetCarDescription(hostLobby->GetCars().front()));
        ASSERT_TRUE(clientLobby->SetCarDescription(clientLobby->GetCars().front()));
        ASSERT_TRUE(
            RunUntil([&] { return hostLobby->GetSessionData().IsValid() && clientLobby->GetSessionData().IsValid(); }));
        for (Device* device : {&host, &client})
            ASSERT_TRUE(device->facade->SetState(VLMState::Lobby));
    }
    // Both ready up; true once both reached proceed.
    bool ReadyBoth(std::vector<int32_t>& hostStates, std::vector<int32_t>& clientStates)
    {
        host.facade->ReadyUp(std::function<void(int32_t)>([&](int32_t s) { hostStates.push_back(s); }), 500);
        client.facade->ReadyUp(std::function<void(int32_t)>([&](int32_t s) { clientStates.push_back(s); }), 500);
        return RunUntil([&] {
            return !hostStates.empty() && hostStates.back() == ReadyState::Proceed && !clientStates.empty() &&
                   clientStates.back() == ReadyState::Proceed;
        });
    }
    // Proceeded: both leave the lobby for the race's load.
    void Load()
    {
        for (Device* device : {&host, &client})
            device->facade->ReadyFinished();
        host.facade->TakeSessionData(*hostLobby);
        client.facade->TakeSessionData(*clientLobby);
        for (Device* device : {&host, &client})
            ASSERT_TRUE(device->facade->SetState(VLMState::Loading));
    }
    // The race is loaded: the start gate, and both synchronise.
    void StartGate(int& synced, int& failed)
    {
        for (Device* device : {&host, &client})
        {
            device->facade->AttachRace({}, nullptr);
            ASSERT_TRUE(device->facade->SetState(VLMState::Starting));
        }
        velmor::multiplayer::RaceClock::Set(1234);
        ASSERT_TRUE(host.facade->Synchronise([&] { ++synced; }, [&] { ++failed; }));
        ASSERT_TRUE(client.facade->Synchronise([&] { ++synced; }, [&] { ++failed; }));
    }

    static constexpr int kReadsPerFrame = 8;

    int64_t now = 100000;
    std::deque<InFlight> wire;
    Device* vanished = nullptr;
    std::unique_ptr<LobbyDataHelper> hostLobby;
    std::unique_ptr<LobbyDataHelper> clientLobby;
    Device host{now, wire, kHostId, u"Host"};
    Device client{now, wire, kClientId, u"Client"};
    Catalogue catalogue;
    std::vector<velmor::ui::LobbyRaceHandle> races;
};

} // namespace mptest
