#include "multiplayer/netservice/NetServiceBase.h"

#include "multiplayer/netservice/DiscoveryText.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"
#include "zo/ProcessContext.h"

#include <KorvThread/Semaphore.h>
#include <sockets/DatagramSocket.h>
#include <sockets/Manager.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <mutex>

namespace Korv {
namespace Bonjour {

namespace {

// The process's own address, the discovery group and the machine name, learnt by the first
// service made: a part of the process context (NetServiceBase::MakeProcessPart). Learnt and
// copied on the main thread, under the once flag; the workers read their service's copy.
struct NetworkFacts
{
    std::once_flag learnt;
    Sockets::IPAddress host;
    Sockets::IPAddress broadcast;
    std::string hostNameBase;
};
constinit const zo::ProcessSlot<NetworkFacts> kNetworkFactsSlot{"the discovery's network facts",
                                                                "main thread (learnt once)"};

void Learn(NetworkFacts& facts)
{
    facts.host = NetServiceBase::_GetSelfIP();
    facts.broadcast = Sockets::IPAddress(kDiscoveryGroup, kDiscoveryPort);
    char name[128] = {};
    if (Sockets::IPAddress::GetCurrentMachineName(name, sizeof(name)))
        facts.hostNameBase = name;
}

std::mutex sReportLock; // guards the discovery channel: both workers and the main thread write
// The discovery threads' own channel, so that their lines never mix with the main thread's.
zo::log::LogBuffer sDiscoveryLog(u"multiplayer/discovery", &zo::log::error, true, false);

} // namespace

void NetServiceBase::MakeProcessPart(zo::ProcessContext& context)
{
    context.Make(kNetworkFactsSlot);
}

NetServiceBase::NetServiceBase()
{
    NetworkFacts* facts = zo::ProcessContext::GetCurrent().Get(kNetworkFactsSlot);
    NetworkFacts fresh; // after the engine's end: learnt for this service alone
    NetworkFacts& known = facts ? *facts : fresh;
    std::call_once(known.learnt, [&known] { Learn(known); });
    m_AddressHost = known.host;
    m_AddressBroadcast = known.broadcast;
    m_HostNameBase = known.hostNameBase;
    m_OwnAddress = m_AddressHost;
}

NetServiceBase::~NetServiceBase() = default;

void NetServiceBase::setNetworkSettings(uint32_t ownAddress, int multicastTtl)
{
    m_OwnAddress = ownAddress ? Sockets::IPAddress(ownAddress, 0) : m_AddressHost;
    m_MulticastTtl = multicastTtl;
}

void NetServiceBase::stop()
{
    if (!m_Thread)
        return;
    m_Running = false;
    const Thread::ThreadTime deadline = Thread::GetThreadTime() + Thread::ThreadTime(3, 0);
    if (m_Thread->WaitForEnd(deadline) == Thread::Thread::kStatusRunning)
    {
        // The worker still uses this object: freeing it now would pull memory from under a
        // running thread, so wait for it however long it takes.
        Report("discovery: worker did not end within 3 s; still waiting");
        m_Thread->WaitForEnd(Thread::kTimeoutNone);
    }
    m_State = kIdle;
    Thread::ThreadFactory::DestroyThread(m_Thread);
    m_Thread = nullptr;
}

bool NetServiceBase::_ThreadStart(Thread::IRunnable* runnable, void* context)
{
    m_Thread = Thread::ThreadFactory::CreateThread();
    if (!m_Thread)
        return false;
    Thread::ThreadParameters parameters;
    parameters.mName = "discovery";
    if (m_Thread->Begin(runnable, context, &parameters, Thread::Thread::GetGlobalRunnableClassUserWrapper()) == 0)
    {
        Thread::ThreadFactory::DestroyThread(m_Thread);
        m_Thread = nullptr;
        return false;
    }
    return true;
}

void NetServiceBase::_ThreadWait(int ms) const
{
    Thread::Semaphore semaphore(0);
    semaphore.Wait(Thread::GetThreadTime() + Thread::ThreadTime::FromMilliseconds(ms));
}

void NetServiceBase::EnumerateAdapters(std::vector<adapter_info>& out)
{
    out.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next)
    {
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP))
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        char text[64] = {};
        const void* raw = family == AF_INET
                              ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr)
                              : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr);
        if (!inet_ntop(family, raw, text, sizeof(text)))
            continue;
        adapter_info info;
        info.name = entry->ifa_name ? entry->ifa_name : "";
        in_addr ipv4 = {};
        if (inet_pton(AF_INET, text, &ipv4) == 1)
            info.address = Sockets::IPAddress(ntohl(ipv4.s_addr), 0);
        out.push_back(info);
    }
    freeifaddrs(list);
}

Sockets::IPAddress NetServiceBase::_GetSelfIP()
{
    // The first entry of the list is often the loopback interface, from which nothing reaches
    // the network: take the first address that can.
    std::vector<adapter_info> adapters;
    EnumerateAdapters(adapters);
    for (const adapter_info& adapter : adapters)
    {
        const uint32_t ip = adapter.address.GetIPv4();
        if (ip != 0 && (ip >> 24) != 127)
            return adapter.address;
    }
    return Sockets::IPAddress();
}

Sockets::DatagramSocket* NetServiceBase::NewSocket()
{
    Sockets::Manager* manager = Sockets::GetManager();
    if (!manager)
    {
        Report("discovery: no socket manager installed");
        return nullptr;
    }
    Sockets::ISocket* created = manager->CreateSocket(Sockets::kSocketTypeDatagram);
    if (!created)
        return nullptr;
    auto* socket = static_cast<Sockets::DatagramSocket*>(created->AsInterface(Sockets::DatagramSocket::kIID));
    if (!socket->Create())
    {
        Report("discovery: socket could not be created");
        socket->Release();
        return nullptr;
    }
    socket->SetReuseAddressOption(true);
    return socket;
}

void NetServiceBase::CloseSocket(Sockets::DatagramSocket*& socket)
{
    if (!socket)
        return;
    socket->Close();
    socket->Release();
    socket = nullptr;
}

void NetServiceBase::Report(const std::string& line)
{
    std::lock_guard<std::mutex> guard(sReportLock);
    if (sDiscoveryLog.enabled)
        sDiscoveryLog.stream << "multiplayer: " << line << "\n";
}

} // namespace Bonjour
} // namespace Korv
