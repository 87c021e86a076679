#pragma once
// One device of a two-device session against the real connection manager, whose backend is
// the multiplayer tests' recorded one: the test plays the peer by reporting what the backend
// would (peer added, ready, proceed, data) and reads what this side sent.

#include "TestSupport.h"

#include "multiplayer/ConnectionManager.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/event/Events.h"

#include "velmor/gamedata/GameData.h"
#include "velmor/gamedata/MultiplayerEventsDescriptionComponent.h"
#include "velmor/multiplayer/SessionData.h"
#include "velmor/ui/lobby/LobbySession.h"

#include "zo/Timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace mptest {

using namespace ::multiplayer;
using namespace ::multiplayer::testing;

// Keeps every game-data packet the manager hands over (the transport sends reliable ones one
// at a time, after acknowledgements this test does not play).
class CapturingBackend : public FakeBackend
{
public:
    using FakeBackend::FakeBackend;
    bool OnEvent(const zo::Event& e) override
    {
        if (const auto* data = event::As<event::DataReceivedEvent>(e); data && data->GetPacket())
            given.push_back(*data->GetPacket());
        return FakeBackend::OnEvent(e);
    }
    std::vector<data::Packet> given;
};

struct SessionRig
{
    static constexpr const char16_t* kPeerId = u"10.0.0.2";

    int64_t now = 1000;
    ConnectionManager manager;
    RecordingListener heard;
    CapturingBackend* backend = nullptr;
    std::shared_ptr<Peer> peer;

    SessionRig()
    {
        manager.SetClock([this] { return static_cast<uint64_t>(now); });
        manager.SetBackendFactory([this](const Settings& settings, zo::IEventListener& listener,
                                         const std::shared_ptr<Peer>& local) -> std::unique_ptr<BackendInterface> {
            auto made = std::make_unique<CapturingBackend>(listener, &now, local, settings);
            backend = made.get();
            return made;
        });
        manager.AddListener(&heard, u"test");
    }
    virtual ~SessionRig() { manager.RemoveListener(&heard); }

    void Update(int ms = 16)
    {
        now += ms;
        zo::Timestep step;
        step.m_Milliseconds = ms;
        manager.OnUpdate(step);
        manager.FlushOutgoingEvents();
    }
    void Report(const zo::Event& e) { backend->Post(e); }

    std::shared_ptr<Peer> Remote(const zo::String& id, int flags)
    {
        auto remote = std::make_shared<Peer>(id, flags);
        remote->SetVersion(manager.GetLocalPeer()->GetVersion());
        remote->SetName(data::NetworkString(zo::String(u"Opponent")));
        return remote;
    }

    // Hosting with the peer connected (its request accepted).
    void HostWithPeer()
    {
        manager.StartAsHost();
        Update();
        Report(event::BackendPeerAddEvent(kPeerId, Remote(kPeerId, 0)));
        Report(event::BackendPeerConnectRequestEvent(kPeerId));
        Update();
        peer = manager.GetPeer(kPeerId);
        manager.Accept(peer);
        manager.ConfirmConnections();
    }
    // Joined the peer's session (the peer hosts).
    void JoinPeer()
    {
        manager.StartAsClient();
        Update();
        Report(event::BackendPeerAddEvent(kPeerId, Remote(kPeerId, Peer::kFlagHost)));
        Update();
        peer = manager.GetPeer(kPeerId);
        manager.Connect(peer);
        Report(event::BackendPeerConnectAcceptEvent(kPeerId));
        Update();
    }

    // Game data as if the peer (or another id) had sent it.
    void Receive(uint32_t type, const std::vector<uint8_t>& payload, const zo::String& from = kPeerId)
    {
        data::Header header;
        header.type = type;
        header.flags = data::Reliable;
        auto packet = std::make_shared<data::Packet>(header, unsigned(payload.size()), payload.data());
        if (payload.empty())
            packet = std::make_shared<data::Packet>(header);
        Report(event::DataReceivedEvent(from, packet));
        Update();
    }

    // The game-data packets of a type this side sent so far.
    std::vector<data::Packet> Sent(uint32_t type)
    {
        manager.FlushOutgoingEvents();
        std::vector<data::Packet> packets;
        for (const data::Packet& packet : backend->given)
            if (packet.GetHeader().type == type)
                packets.push_back(packet);
        return packets;
    }
};

// What the lobby takes of a started game: its descriptions, progression and two-player races.
inline void TakeGameData(velmor::gamedata::GameData& data, velmor::multiplayer::Catalogue& catalogue,
                         std::vector<velmor::ui::LobbyRaceHandle>& races)
{
    catalogue = {data.GetGameDescription(), data.GetProgressionManager()};
    for (const auto& race : data.GetMultiplayerEventsDescription()->Events.descriptions)
        races.push_back(race);
}

struct SessionFixture : ::testing::Test, SessionRig
{
};

} // namespace mptest
