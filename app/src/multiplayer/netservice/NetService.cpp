/*
 * Plays two roles in service discovery. A local service builds its answer text in initWithType,
 * and publish then starts a thread that sends this text to whoever asks for the type. An external
 * service is filled from a received answer, and resolveWithTimeout reports it to the delegate from
 * the parsed data, without waiting.
 */
#include "multiplayer/netservice/NetService.h"

#include "multiplayer/netservice/DiscoveryText.h"
#include "multiplayer/netservice/NetServiceDelegate.h"

#include <sockets/DatagramSocket.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace Korv {
namespace Bonjour {

namespace {

NetBonjour_Serv<NetService> netService;

} // namespace

NetService::~NetService()
{
    stop();
}

// Returns 0 even when the text does not fit. The failure is kept in m_IsResolved, and publish
// later passes it to the delegate.
int NetService::initWithType(const std::string& type, const std::string& name, uint16_t port)
{
    m_Type = type;
    m_Name = name;
    m_Port = port;
    m_IsLocal = true;
    m_HostName = m_HostNameBase;
    m_Address = m_OwnAddress;
    m_Address.SetPort(port);
    m_IsResolved = BuildAnswerText(type, name, port, m_HostName, m_Text);
    if (!m_IsResolved)
        Report("discovery: service type and name too long for an answer; not published");
    return 0;
}

int NetService::initExternalServiceWithString(const std::string& text, const Sockets::IPAddress& from)
{
    m_IsLocal = false;
    m_IsResolved = false;
    m_Text = text;
    AnswerFields fields;
    if (!ParseAnswerText(text, fields))
    {
        m_HostName.clear();
        return -1;
    }
    m_Type = fields.type;
    m_Name = fields.name;
    m_Port = fields.port;
    m_HostName = fields.host;
    m_Address = Sockets::IPAddress(from.GetIPv4(), m_Port);
    return 0;
}

void NetService::resolveWithTimeout(double)
{
    if (m_IsResolved)
        return;
    const Sockets::IPAddress empty;
    // An empty host name counts as unresolved, so "type|name|4000|" parses but ends in
    // netServiceDidNotResolve.
    if (!m_Text.empty() && !m_HostName.empty() && std::memcmp(&m_Address, &empty, sizeof(empty)) != 0)
    {
        if (m_Delegate)
            m_Delegate->netServiceDidResolveAddress(this);
        m_IsResolved = true;
    }
    else if (m_Delegate)
        m_Delegate->netServiceDidNotResolve(this, nullptr);
}

void NetService::publish()
{
    if (!m_IsLocal || !m_IsResolved)
    {
        if (m_Delegate)
            m_Delegate->netServiceDidNotPublish(this, nullptr);
        return;
    }
    if (m_State == kPublished)
        stop();
    // Must be set before the thread starts, or its loop could find the flag false and end at once.
    m_Running = true;
    m_State = kPublished;
    _ThreadStart(&netService, this);
}

// A failed bind or join is reported and the loop still runs; without a socket it merely idles
// until m_Running is cleared.
void NetService::_threadFunc()
{
    Sockets::DatagramSocket* socket = NewSocket();
    if (socket)
    {
        socket->SetReceiveTimeout(50);
        if (!socket->Bind(m_AddressBroadcast))
            Report("discovery: responder could not bind the discovery port");
        ip_mreq membership = {};
        membership.imr_multiaddr.s_addr = htonl(kDiscoveryGroup);
        // The own address goes in unconverted, whereas the group constant is in host order and
        // needs htonl.
        membership.imr_interface.s_addr = m_OwnAddress.mAddress;
        if (setsockopt(socket->GetSocketId(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof(membership)) != 0)
            Report("discovery: responder could not join the discovery group");
    }
    m_Socket = socket;

    while (m_Running)
    {
        // Held while the waiting queries are drained and released before the pause, so other users
        // of the mutex get their turn between passes.
        m_Mutex.Lock();
        bool haveLast = false;
        Sockets::IPAddress last;
        while (socket && m_Running && socket->IsWaitingDataAvailable(0))
        {
            uint8_t buffer[kDiscoveryDatagramSize] = {};
            Sockets::IPAddress from;
            // MSG_TRUNC gives the datagram's real size, so a longer one is seen for what it is.
            const int size = socket->Read(buffer, sizeof(buffer), from, MSG_TRUNC);
            if (size < 0)
                break;
            // One answer per querier and pass: a browser sends every query twice.
            if (haveLast && from.mAddress == last.mAddress)
                continue;
            last = from;
            haveLast = true;
            if (size != static_cast<int>(kDiscoveryDatagramSize))
                continue;
            if (DiscoveryTextOf(buffer, sizeof(buffer)) == m_Type)
                SendAnswer(from);
        }
        m_Mutex.Unlock();
        if (m_Running)
            _ThreadWait(60);
    }
    CloseSocket(socket);
    m_Socket = nullptr;
}

void NetService::SendAnswer(const Sockets::IPAddress& to)
{
    // From the own address with a port of the system's choosing: binding the advertised port
    // would take, for the moment the answer socket lives, the game socket's datagrams.
    Sockets::DatagramSocket* socket = NewSocket();
    if (!socket)
        return;
    socket->Bind(Sockets::IPAddress(m_OwnAddress.GetIPv4(), 0));
    uint8_t buffer[kDiscoveryDatagramSize] = {};
    // The zeroed buffer supplies the padding, and copying at most 127 of its 128 bytes leaves the
    // last one zero.
    std::memcpy(buffer, m_Text.data(), std::min(m_Text.size(), kDiscoveryMaxText));
    socket->Write(buffer, sizeof(buffer), to, 0);
    CloseSocket(socket);
}

} // namespace Bonjour
} // namespace Korv
