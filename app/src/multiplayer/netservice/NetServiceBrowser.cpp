/*
 * Runs the searching side of discovery on a worker thread. Each pass multicasts the query, takes
 * in the answers that have arrived and, when a sweep is due, compares each host's last answer time
 * with the silence limit. HandleAnswer only records hosts and refreshes their times; Sweep turns
 * those times into found and removed calls on the delegate. The records belong to the worker while
 * it runs, so stop() must return before another thread touches them.
 */
#include "multiplayer/netservice/NetServiceBrowser.h"

#include "multiplayer/netservice/DiscoveryText.h"
#include "multiplayer/netservice/NetService.h"
#include "multiplayer/netservice/NetServiceDelegate.h"

#include <sockets/DatagramSocket.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace Korv {
namespace Bonjour {

namespace {

// Holds no state: the browser comes in as the thread's context, so one object serves all of them.
NetBonjour_Serv<NetServiceBrowser> browseService;

constexpr int kAnswersPerPass = 12;
constexpr int kQueryPauseMs = 20;
constexpr double kSweepIntervalMs = 500.0;
constexpr double kSilenceMs = 1000.0;

double MillisecondsBetween(const Thread::ThreadTime& later, const Thread::ThreadTime& earlier)
{
    const Thread::ThreadTime d = later - earlier;
    return static_cast<double>(d.mSeconds) * 1000.0 + static_cast<double>(d.mNanoseconds) / 1000000.0;
}

} // namespace

NetServiceBrowser::~NetServiceBrowser()
{
    // Must happen here, not in the base destructor, because the worker still uses the service
    // list, which is gone by then.
    stop();
    RemoveAll();
}

int NetServiceBrowser::searchForServicesOfType(const std::string& type)
{
    m_Text = type;
    m_State = kSearching;
    // Set before the thread starts, since its loop ends as soon as it reads false.
    m_Running = true;
    if (m_Delegate)
        m_Delegate->netServiceBrowserWillSearch(this);
    _ThreadStart(&browseService, this);
    return 0;
}

void NetServiceBrowser::_threadFunc()
{
    Sockets::DatagramSocket* socket = NewSocket();
    if (socket)
    {
        socket->SetReceiveTimeout(100);
        // The port is 0, so the system picks a free one, and hosts answer to it.
        socket->Bind(m_OwnAddress);
        const int fd = socket->GetSocketId();
        const unsigned char ttl = static_cast<unsigned char>(m_MulticastTtl);
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl));
        if (m_OwnAddress.mAddress != 0)
        {
            in_addr interface = {};
            interface.s_addr = m_OwnAddress.mAddress;
            setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &interface, sizeof(interface));
        }
    }
    m_Socket = socket;
    bool swept = false;
    Thread::ThreadTime lastSweep;

    while (m_Running)
    {
        m_Mutex.Lock();
        if (socket)
        {
            uint8_t query[kDiscoveryDatagramSize] = {};
            std::memcpy(query, m_Text.data(), std::min(m_Text.size(), kDiscoveryMaxText));
            socket->Write(query, sizeof(query), m_AddressBroadcast, 0);
            socket->Write(query, sizeof(query), m_AddressBroadcast, 0);
        }
        // Gives hosts time to answer and paces the loop, also without a socket: 20 ms makes at
        // most 50 passes a second.
        _ThreadWait(kQueryPauseMs);
        // The cap keeps a flood of datagrams from holding up the sweep and the lock; the rest wait
        // for the next pass.
        for (int i = 0; socket && i < kAnswersPerPass && socket->IsWaitingDataAvailable(0); ++i)
        {
            uint8_t buffer[kDiscoveryDatagramSize] = {};
            Sockets::IPAddress from;
            // MSG_TRUNC yields the datagram's full length, so an oversized one fails the size
            // check instead of passing as a cut text.
            const int size = socket->Read(buffer, sizeof(buffer), from, MSG_TRUNC);
            if (size < 0)
                break;
            if (size != static_cast<int>(kDiscoveryDatagramSize))
                continue;
            HandleAnswer(buffer, sizeof(buffer), from);
        }
        if (m_Delegate && (!swept || MillisecondsBetween(Thread::GetThreadTime(), lastSweep) >= kSweepIntervalMs))
        {
            lastSweep = Thread::GetThreadTime();
            Sweep();
            swept = true;
        }
        m_Mutex.Unlock();
    }
    CloseSocket(socket);
    m_Socket = nullptr;
    RemoveAll();
}

void NetServiceBrowser::HandleAnswer(const uint8_t* bytes, size_t size, const Sockets::IPAddress& from)
{
    const std::string text = DiscoveryTextOf(bytes, size);
    if (text.compare(0, m_Text.size(), m_Text) != 0 || text.size() < m_Text.size())
        return;
    AnswerFields fields;
    if (!ParseAnswerText(text, fields))
    {
        Report("discovery: answer without three separators or with a port outside 1-65535 dropped");
        return;
    }
    // A host is known by its address and the port it advertises, wherever its answer was
    // sent from.
    const Sockets::IPAddress address(from.GetIPv4(), fields.port);
    for (NetService* service : m_Services)
        if (service->getAddress().GetIPv4() == address.GetIPv4() && service->getAddress().GetPort() == address.GetPort())
        {
            // Only the time is refreshed; the texts stay those of the first answer.
            service->setPingTime(Thread::GetThreadTime());
            return;
        }
    auto* service = new NetService();
    service->initExternalServiceWithString(text, from);
    service->resolveWithTimeout(0);
    if (!service->isResolved())
    {
        delete service;
        return;
    }
    // Needed before the next Sweep, which announces only records heard within the limit.
    service->setPingTime(Thread::GetThreadTime());
    m_Services.push_back(service);
}

void NetServiceBrowser::Sweep()
{
    const Thread::ThreadTime now = Thread::GetThreadTime();
    for (NetService* service : m_Services)
    {
        const double elapsed = MillisecondsBetween(now, service->getPingTime());
        // With a last answer at 10000 ms, a sweep at 10900 keeps the host and one at 11400
        // withdraws it. The record stays listed, so a later answer gets the same object announced
        // again.
        if (elapsed >= kSilenceMs && service->isFound())
        {
            if (m_Delegate)
                m_Delegate->netServiceBrowserDidRemoveService(this, service, false);
            service->setFound(false);
        }
        else if (elapsed < kSilenceMs && !service->isFound())
        {
            if (m_Delegate)
                m_Delegate->netServiceBrowserDidFindService(this, service, false);
            service->setFound(true);
        }
    }
}

void NetServiceBrowser::RemoveAll()
{
    for (NetService* service : m_Services)
    {
        // Also called for records never announced or already withdrawn; the pointer is invalid
        // once the call returns.
        if (m_Delegate)
            m_Delegate->netServiceBrowserDidRemoveService(this, service, false);
        delete service;
    }
    m_Services.clear();
}

} // namespace Bonjour
} // namespace Korv
