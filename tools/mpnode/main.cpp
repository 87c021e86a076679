// mpnode: one device of a local multiplayer session, for trying the transport by hand and for
// the two-process tests. It hosts or joins at 60 frames a second, accepts the first request
// (host) or asks the first host found (joiner), synchronises the clocks once connected, sends a
// few game-data packets after that, and prints every event the connection manager broadcasts as one JSON
// line on standard output.
//
//   mpnode host|join [--address A.B.C.D] [--ttl N] [--name NAME] [--seconds S]
//                    [--connect-after S] [--sync-delay MS] [--data N] [--poll-ms MS]

#include "multiplayer/ConnectionManager.h"
#include "multiplayer/Peer.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/event/Events.h"
#include "multiplayer/wifi/Interface.h"
#include "multiplayer/wifi/Socket.h"

#include "zo/Platform.h"
#include "zo/Timer.h"

#include <arpa/inet.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The type a signal handler may write portably; the main loop reads it once per frame, so a signal
// ends the run at the next frame.
volatile std::sig_atomic_t sStop = 0;

void OnSignal(int)
{
    sStop = 1;
}

struct Options
{
    bool host = true;
    // IPv4 address in host byte order; stays 0 when --address is not given.
    uint32_t address = 0;
    int ttl = 1;
    std::string name = "mpnode";
    double seconds = 30.0;
    // Seconds from the node's start, for the joiner only. It is a lower bound: the request also
    // waits until a host is found.
    double connectAfter = 0.0;
    int syncDelay = 1500;
    int dataPackets = 3;
    int pollMs = 1; // ms between run-loop turns; 0: one turn per frame
};

// The platform's clock in milliseconds; Frame divides by 1000 to compare it with options given in
// seconds.
uint64_t Now()
{
    return zo::Platform::GetPlatform()->GetTime();
}

// JSON string body of engine text (ASCII kept, the rest escaped).
std::string Json(const zo::String& text)
{
    std::string out;
    for (char16_t c : text)
    {
        if (c == u'"' || c == u'\\')
        {
            out += '\\';
            out += static_cast<char>(c);
        }
        else if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    return out;
}

// Prints what the manager broadcasts and drives the session from it. OnEvent reacts to events at
// once, while Frame does what depends on time: the joiner's request and the report of the socket's
// port. Three flags make the request, the port line and the game data happen once per run.
class Node : public zo::IEventListener
{
public:
    Node(const Options& options, multiplayer::ConnectionManager& manager)
        : m_Options(options), m_Manager(manager), m_Start(Now())
    {
    }

    // The body is the object's members without braces. "t" counts milliseconds from the node's
    // start, "now" is the clock itself.
    void Line(const std::string& body)
    {
        std::printf("{\"t\":%llu,\"now\":%llu,%s}\n", static_cast<unsigned long long>(Now() - m_Start),
                    static_cast<unsigned long long>(Now()), body.c_str());
        // Standard output to a pipe is buffered in blocks; flushing lets a reading process see
        // each line as it happens.
        std::fflush(stdout);
    }

    bool OnEvent(const zo::Event& e) override
    {
        using namespace multiplayer::event;
        std::string body = "\"id\":" + std::to_string(e.GetId()) + ",\"event\":\"" + Json(e.ToString()) + "\"";
        // Stays null for ids not listed below, and the peer's members are then left out of the
        // line.
        std::shared_ptr<multiplayer::Peer> peer;
        // Every peer event shares one layout; find its peer whatever the id.
        switch (e.GetId())
        {
        case 1044: peer = static_cast<const PeerAddEvent&>(e).GetPeer(); break;
        case 1045: peer = static_cast<const PeerRemoveEvent&>(e).GetPeer(); break;
        case 1046: peer = static_cast<const PeerUpdateEvent&>(e).GetPeer(); break;
        case 1047: peer = static_cast<const PeerConnectRequestEvent&>(e).GetPeer(); break;
        case 1048: peer = static_cast<const PeerConnectCancelEvent&>(e).GetPeer(); break;
        case 1049: peer = static_cast<const PeerConnectDenyEvent&>(e).GetPeer(); break;
        case 1050: peer = static_cast<const PeerConnectAcceptEvent&>(e).GetPeer(); break;
        case 1051: peer = static_cast<const PeerStatusChangedEvent&>(e).GetPeer(); break;
        case 1055: peer = static_cast<const PeerDataReceivedEvent&>(e).GetPeer(); break;
        default: break;
        }
        if (peer)
            body += ",\"peer\":\"" + Json(peer->GetId()) + "\",\"name\":\"" + Json(peer->GetName().GetText()) +
                    "\",\"host\":" + (peer->IsHost() ? "true" : "false") +
                    ",\"level\":" + std::to_string(peer->GetStatus().level) +
                    ",\"ready\":" + (peer->GetStatus().ready ? "true" : "false");
        if (const auto* data = As<PeerDataReceivedEvent>(e); data && data->GetPacket())
            body += ",\"type\":" + std::to_string(data->GetPacket()->GetHeader().type) +
                    ",\"length\":" + std::to_string(data->GetPacket()->GetPayloadLength());
        if (const auto* now = As<SyncNowEvent>(e))
            body += ",\"target\":" + std::to_string(now->GetTarget()) + ",\"clock\":" + std::to_string(now->GetClock());
        // Printed before reacting, so an event's line comes ahead of the lines its reaction
        // writes, such as "connected".
        Line(body);
        React(e, peer);
        return false;
    }

    void Frame()
    {
        const double elapsed = static_cast<double>(Now() - m_Start) / 1000.0;
        if (!m_Options.host && m_Host && !m_Asked && elapsed >= m_Options.connectAfter)
        {
            // Set before the call, so the joiner asks once and does not repeat the request on
            // later frames.
            m_Asked = true;
            m_Manager.Connect(m_Host);
        }
        ReportSocket();
    }

private:
    void React(const zo::Event& e, const std::shared_ptr<multiplayer::Peer>& peer)
    {
        switch (e.GetId())
        {
        case 1044:
            // Only the first host is kept; hosts found later are ignored. The request itself is
            // left to Frame, which applies the connect delay.
            if (!m_Options.host && peer && peer->IsHost() && !m_Host)
                m_Host = peer;
            break;
        case 1047:
            if (m_Options.host && peer)
            {
                m_Manager.Accept(peer);
                m_Manager.ConfirmConnections();
                OnConnected();
            }
            break;
        case 1050:
            OnConnected();
            break;
        case 1061:
        case 1062:
            // Game data after the synchronisation: reliable packets go one at a time, and the
            // synchronisation's own acknowledgement must not wait behind them.
            SendData();
            break;
        default:
            break;
        }
    }

    // Reached by the host after accepting a request and by a node that receives event 1050. The
    // line goes out before the synchronisation starts.
    void OnConnected()
    {
        Line("\"event\":\"connected\"");
        m_Manager.Synchronise(0, static_cast<uint64_t>(m_Options.syncDelay));
    }

    void SendData()
    {
        // Two event ids lead here and may come more than once; only the first arrival sends.
        if (m_DataSent)
            return;
        m_DataSent = true;
        for (int i = 0; i < m_Options.dataPackets; ++i)
        {
            multiplayer::data::Header header;
            header.type = 1004;
            header.flags = multiplayer::data::Reliable;
            // The first byte numbers the packet: three packets carry 0, 1 and 2, each followed by
            // three zero bytes. The number wraps after 255.
            const uint8_t payload[4] = {static_cast<uint8_t>(i), 0, 0, 0};
            m_Manager.SendData(multiplayer::data::Packet(header, sizeof(payload), payload));
        }
    }

    // Called every frame until a port is known, then does nothing. A missing backend, another kind
    // of backend, no socket yet or port 0 all mean trying again next frame.
    void ReportSocket()
    {
        if (m_SocketReported || !m_Manager.GetBackend())
            return;
        auto* backend = dynamic_cast<multiplayer::wifi::Interface*>(m_Manager.GetBackend());
        Korv::Sockets::IPAddress address;
        if (!backend || !backend->GetSocket() || !backend->GetSocket()->GetAddress(address) || address.GetPort() == 0)
            return;
        m_SocketReported = true;
        Line("\"event\":\"socket\",\"port\":" + std::to_string(address.GetPort()));
    }

    Options m_Options;
    // Held by reference: the manager must outlive the node's use of it.
    multiplayer::ConnectionManager& m_Manager;
    uint64_t m_Start;
    std::shared_ptr<multiplayer::Peer> m_Host;
    bool m_Asked = false;
    bool m_SocketReported = false;
    bool m_DataSent = false;
};

// Expects the role, then pairs of option and value. On false, the options read so far have already
// been stored.
bool Parse(int argc, char** argv, Options& options)
{
    if (argc < 2)
        return false;
    const std::string role = argv[1];
    if (role != "host" && role != "join")
        return false;
    options.host = role == "host";
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--address")
        {
            in_addr parsed = {};
            if (inet_pton(AF_INET, value, &parsed) != 1)
                return false;
            options.address = ntohl(parsed.s_addr);
        }
        else if (key == "--ttl")
            options.ttl = std::atoi(value);
        else if (key == "--name")
            options.name = value;
        else if (key == "--seconds")
            options.seconds = std::atof(value);
        else if (key == "--connect-after")
            options.connectAfter = std::atof(value);
        else if (key == "--sync-delay")
            options.syncDelay = std::atoi(value);
        else if (key == "--poll-ms")
            options.pollMs = std::max(0, std::atoi(value));
        else if (key == "--data")
            options.dataPackets = std::atoi(value);
        else
            return false;
    }
    // Program name, role and whole pairs make an even count. "mpnode host --ttl" has three
    // arguments: the loop skips the lone option and this rejects it.
    return (argc % 2) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options))
    {
        std::fprintf(stderr, "usage: mpnode host|join [--address A.B.C.D] [--ttl N] [--name NAME] [--seconds S]\n"
                             "                        [--connect-after S] [--sync-delay MS] [--data N] [--poll-ms MS]\n");
        return 2;
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    multiplayer::wifi::Socket::Initialize();
    {
        // This block destroys the node and the manager before the sockets are shut down below.
        multiplayer::ConnectionManager manager;
        manager.m_Settings.SetGameIdentifier(u"velmor");
        manager.m_Settings.ownAddress = options.address;
        manager.m_Settings.multicastTtl = options.ttl;
        manager.GetLocalPeer()->SetName(
            multiplayer::data::NetworkString(zo::String(options.name.begin(), options.name.end())));
        manager.SetConnectionType(multiplayer::ConnectionManager::WiFi);

        Node node(options, manager);
        // Listening begins before the start, so events broadcast while starting are printed too.
        manager.AddListener(&node, u"mpnode");
        if (options.host)
            manager.StartAsHost();
        else
            manager.StartAsClient();
        node.Line("\"event\":\"started\",\"role\":\"" + std::string(options.host ? "host" : "join") + "\"");

        using Clock = std::chrono::steady_clock;
        const auto frame = std::chrono::microseconds(16667);
        auto next = Clock::now();
        const auto end = next + std::chrono::milliseconds(static_cast<int64_t>(options.seconds * 1000));
        zo::GameTimer timer;
        while (!sStop && Clock::now() < end)
        {
            zo::Timestep step;
            // At least 1 ms, so an update never gets a step of zero or less.
            step.m_Milliseconds = std::max(1, timer.Tick());
            manager.OnUpdate(step);
            node.Frame();
            manager.FlushOutgoingEvents();
            // Advances from the planned time, not from now, so delays do not add up. After a late
            // frame this may already be past; the inner loop then takes one turn without sleeping
            // and the next frame follows at once.
            next += frame;
            // The run loop turns between frames: every turn takes at most one datagram. With
            // --poll-ms 0 it turns once per frame, as the game's display-linked loop does.
            do
            {
                multiplayer::wifi::Socket::_TickNetworking();
                // The sleep ends at the next turn or the next frame, whichever is first. With 5
                // ms, turns fall at about 0, 5, 10 and 15 ms, and the last sleep is cut short at
                // 16.667 ms.
                const auto turn = Clock::now() + std::chrono::milliseconds(options.pollMs);
                std::this_thread::sleep_until(options.pollMs > 0 && turn < next ? turn : next);
            } while (Clock::now() < next);
        }
        // No further frame will flush, so it is done once more here, while the node still listens
        // and before the final "stopped" line.
        manager.Shutdown();
        manager.FlushOutgoingEvents();
        node.Line("\"event\":\"stopped\"");
    }
    multiplayer::wifi::Socket::Shutdown();
    return 0;
}
