#pragma once
// The Wi-Fi backend: two devices on one local network, one hosting and one joining, over UDP.
// It adds to the backend base the socket, publishing and searching through discovery, an
// address book that turns socket addresses into peer ids and back, the details exchange that
// lets a browsing device list a host before joining, and the connection hand-shake.
//
// Main thread, except the browser's two callbacks, which come on the discovery thread and only
// queue what they saw (under m_DiscoveryLock); the queue is drained at the start of every tick.

#include "multiplayer/BackendInterface.h"
#include "multiplayer/netservice/NetServiceDelegate.h"
#include "multiplayer/wifi/Address.h"

#include <KorvThread/Mutex.h>
#include <sockets/Address.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Korv {
namespace Bonjour {
class NetService;
class NetServiceBrowser;
} // namespace Bonjour
} // namespace Korv

namespace multiplayer {
namespace wifi {

class Socket;

class Interface : public BackendInterface,
                  public Korv::Bonjour::NetServiceDelegate,
                  public Korv::Bonjour::NetServiceBrowserDelegate
{
public:
    static constexpr const char* kServiceType = "_VELMORWifi56._udp";
    static constexpr const char* kServiceName = "VELMOR";

    Interface(const Settings& settings, zo::IEventListener& listener, const std::shared_ptr<Peer>& localPeer);
    ~Interface() override;

    void Host() override;
    void Browse() override;
    void RenewBrowse() override;
    void Stop() override;
    void Quit() override;
    void Shutdown() override;
    void UpdateSessionInfo(const std::shared_ptr<data::SessionInfo>& info) override;
    void Connect(const zo::String& id) override;
    void CancelConnect(const zo::String& id) override;
    void Accept(const zo::String& id) override;
    void Reject(const zo::String& id) override;
    void OnPeerPurged(const zo::String& id) override;
    void DoSendData(const data::Packet& packet, const zo::String& id) override;

    // Whether Wi-Fi play is possible: an own address is set, or an interface that is up and
    // not the loopback has an IPv4 address.
    static bool Test(const Settings& settings);
    static bool TestWifi3g() { return false; }

    // A datagram's packet and where it came from (the socket's receive step).
    void OnPacketReceived(const data::Packet& packet, const Korv::Sockets::IPAddress& source);

    // The address book. Lookup names an address not yet listed by its dotted-decimal text, or,
    // when that name already belongs to another port of the same address, by "a.b.c.d:port".
    const zo::String& Lookup(const Korv::Sockets::IPAddress& address);
    void AddTempMapping(const Korv::Sockets::IPAddress& address, const zo::String& name);
    void RemoveTempMapping(const Korv::Sockets::IPAddress& address);
    bool FindAddress(const zo::String& id, Korv::Sockets::IPAddress& out) const;
    bool FindName(const Korv::Sockets::IPAddress& address, zo::String& out) const;

    // Discovery delegates.
    void netServiceDidNotResolve(Korv::Bonjour::NetService* service, void* errorInfo) override;
    void netServiceDidResolveAddress(Korv::Bonjour::NetService* service) override;
    void netServiceDidNotPublish(Korv::Bonjour::NetService* service, void* errorInfo) override {}
    void netServiceBrowserDidFindService(Korv::Bonjour::NetServiceBrowser* browser,
                                         Korv::Bonjour::NetService* service, bool moreComing) override;
    void netServiceBrowserWillSearch(Korv::Bonjour::NetServiceBrowser* browser) override {}
    void netServiceBrowserDidRemoveService(Korv::Bonjour::NetServiceBrowser* browser,
                                           Korv::Bonjour::NetService* service, bool moreComing) override;

    Socket* GetSocket() const { return m_Socket.get(); }
    const Korv::Sockets::IPAddress* GetBoundAddress() const { return m_BoundAddress.get(); }

protected:
    void OnTickStart() override;

private:
    // What the browser's thread saw, copied so that it outlives the browser's records.
    struct DiscoveryReport
    {
        bool found = false;
        Korv::Sockets::IPAddress address;
        std::string hostName;
    };

    void OnDetailsRequested(const data::Packet& packet, const Korv::Sockets::IPAddress& source);
    void OnDetailsReceived(const data::Packet& packet, const Korv::Sockets::IPAddress& source);
    void OnConnectionRequest(const data::Packet& packet, const Korv::Sockets::IPAddress& source);
    // A found host: ask for its details unless its address is listed already.
    void ResolveHost(const Korv::Sockets::IPAddress& address, const std::string& hostName);
    void DrainDiscoveryReports();
    void DiscardDiscoveryReports();
    void StopService();
    void StopBrowser();
    void CloseSocket();
    void SendHeaderOnly(uint32_t type, const zo::String& id);
    // The id a new address would get, without recording it.
    zo::String NameFor(const Korv::Sockets::IPAddress& address) const;

    std::unique_ptr<Socket> m_Socket;
    std::unordered_map<zo::String, Korv::Sockets::IPAddress, IdHash> m_NameToAddress;
    std::unordered_map<zo::String, Korv::Sockets::IPAddress, IdHash> m_TempNameToAddress;
    std::map<Korv::Sockets::IPAddress, zo::String, AddressLess> m_AddressToName;
    std::map<Korv::Sockets::IPAddress, zo::String, AddressLess> m_TempAddressToName;
    std::unique_ptr<Korv::Bonjour::NetServiceBrowser> m_Browser;
    std::unique_ptr<Korv::Bonjour::NetService> m_Service;
    std::vector<Korv::Sockets::IPAddress> m_FoundServices; // announced and not withdrawn
    std::unique_ptr<Korv::Sockets::IPAddress> m_BoundAddress;
    // The host this device asked to join: only its accept or deny is believed.
    zo::String m_RequestedHost;

    Korv::Thread::Mutex m_DiscoveryLock; // guards m_DiscoveryReports
    std::vector<DiscoveryReport> m_DiscoveryReports;
};

} // namespace wifi
} // namespace multiplayer
