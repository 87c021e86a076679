/*
 * Runs a multiplayer session over Wi-Fi. A host binds a socket and advertises its port, while a
 * browsing device queues what discovery reports and asks each host for its details on the next
 * tick. Incoming packets have their source address turned into a peer id, are verified, and are
 * then handled here as hand-shake or passed to the base class. Sending goes the other way, from id
 * to address, so the two address maps serve both directions and must change together. Host or
 * Browse has to run first, because they open the socket.
 */
#include "multiplayer/wifi/Interface.h"

#include "multiplayer/Log.h"
#include "multiplayer/Peer.h"
#include "multiplayer/data/NetworkString.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/data/Wire.h"
#include "multiplayer/event/Events.h"
#include "multiplayer/netservice/NetService.h"
#include "multiplayer/netservice/NetServiceBrowser.h"
#include "multiplayer/wifi/InternalData.h"
#include "multiplayer/wifi/Socket.h"

#include "zo/log/LogBuffer.h"

#include <algorithm>
#include <string>

namespace multiplayer {
namespace wifi {

namespace {

bool SameEndpoint(const Korv::Sockets::IPAddress& a, const Korv::Sockets::IPAddress& b)
{
    return a.GetIPv4() == b.GetIPv4() && a.GetPort() == b.GetPort();
}

// Widens each byte to one unit without decoding, so it suits only plain ASCII such as digits and
// punctuation.
zo::String Ascii(const std::string& text)
{
    return zo::String(text.begin(), text.end());
}

} // namespace

Interface::Interface(const Settings& settings, zo::IEventListener& listener, const std::shared_ptr<Peer>& localPeer)
    : BackendInterface(settings, listener, localPeer)
{
}

Interface::~Interface()
{
    // The service, the browser and the socket were given a pointer to this object, so they are
    // ended while it and its members still exist.
    Shutdown();
}

// Wi-Fi counts as usable when the settings name an own address, or else when some interface other
// than the loopback is up with an IPv4 address.
bool Interface::Test(const Settings& settings)
{
    return settings.ownAddress != 0 || FirstNetworkAddress() != 0;
}

// --- life cycle -------------------------------------------------------------------------------

void Interface::Host()
{
    CloseSocket();
    m_Socket = std::make_unique<Socket>();
    m_Socket->Open(this);
    GetLocalPeer()->SetFlags(Peer::kFlagHost, true);
    StateTransition(Hosting);
    StopService();
    m_BoundAddress = std::make_unique<Korv::Sockets::IPAddress>();
    // The port to advertise is read back from the bound socket, so binding has to succeed before
    // the service is created.
    if (m_Socket->BindAddress() && m_Socket->GetAddress(*m_BoundAddress))
    {
        m_Service = std::make_unique<Korv::Bonjour::NetService>();
        m_Service->setNetworkSettings(GetSettings().ownAddress, GetSettings().multicastTtl);
        m_Service->initWithType(kServiceType, kServiceName, m_BoundAddress->GetPort());
        m_Service->setDelegate(this);
        m_Service->publish();
    }
    else if (error.enabled)
        error.stream << "multiplayer: the hosting socket could not be bound; the session is not advertised\n";
}

void Interface::Browse()
{
    CloseSocket();
    m_Socket = std::make_unique<Socket>();
    m_Socket->Open(this);
    // With an own address set, hosts must see that address as the sender.
    if (GetSettings().ownAddress != 0)
        m_Socket->BindAddress();
    GetLocalPeer()->SetFlags(1, false);
    StateTransition(Browsing);
    m_Browser = std::make_unique<Korv::Bonjour::NetServiceBrowser>();
    m_Browser->setNetworkSettings(GetSettings().ownAddress, GetSettings().multicastTtl);
    m_Browser->setDelegate(this);
    m_Browser->searchForServicesOfType(kServiceType);
}

// Searches again with the same browser, which keeps its settings and delegate. The list of found
// services is kept too, so a host reported a second time is not asked again while it is still
// listed.
void Interface::RenewBrowse()
{
    if (!m_Browser)
        return;
    m_Browser->stop();
    m_Browser->searchForServicesOfType(kServiceType);
}

// Ends advertising and discovery but leaves the socket and the address book alone, because an
// established session goes on using both.
void Interface::Stop()
{
    StopService();
    StopBrowser();
    // What the browser reported before it ended is of no use once discovery is over.
    DiscardDiscoveryReports();
    // Stop also runs inside Quit, Shutdown and the handling of an acceptance, so the state moves
    // to Established only where that step is allowed.
    if (CanStateTransition(Established))
        StateTransition(Established);
}

void Interface::Quit()
{
    StopService();
    Stop();
    if (m_Socket)
    {
        data::Header header;
        header.type = data::PacketType::Quit;
        data::Packet packet(header);
        // The farewell has to go out before CloseSocket: DoSendData writes nothing once the socket
        // is gone.
        SendData(packet);
        CloseSocket();
    }
    StateTransition(Idle);
}

// Closes everything without telling the peers, unlike Quit. Stop and CloseSocket skip whatever is
// already gone, so calling this after Quit, as the destructor may do, finds little left to close.
void Interface::Shutdown()
{
    Stop();
    CloseSocket();
    m_BoundAddress.reset();
    StateTransition(Idle);
}

void Interface::StopService()
{
    if (!m_Service)
        return;
    m_Service->stop();
    m_Service.reset();
}

void Interface::StopBrowser()
{
    if (!m_Browser)
        return;
    m_Browser->stop();
    m_Browser.reset();
}

void Interface::CloseSocket()
{
    if (!m_Socket)
        return;
    m_Socket->Close();
    m_Socket.reset();
}

void Interface::UpdateSessionInfo(const std::shared_ptr<data::SessionInfo>& info)
{
    GetLocalPeer()->SetSessionInfo(info);
}

// --- hand-shake -------------------------------------------------------------------------------

void Interface::SendHeaderOnly(uint32_t type, const zo::String& id)
{
    data::Header header;
    header.type = type;
    header.flags = data::Reliable;
    data::Packet packet(header);
    SendData(packet, id);
}

// Asks a host to let this device join, with the local name in its fixed wire form as payload. The
// host answers with ConnectAccept or ConnectDeny.
void Interface::Connect(const zo::String& id)
{
    uint8_t payload[data::NetworkStringStruct::kWireSize];
    GetLocalPeer()->GetName().GetStruct().Write(payload);
    data::Header header;
    header.type = data::PacketType::ConnectRequest;
    header.flags = data::Reliable;
    data::Packet packet(header, sizeof(payload), payload);
    // Only an answer from this id is taken later. A second Connect replaces it, and an answer from
    // the host asked earlier is then refused.
    m_RequestedHost = id;
    SendData(packet, id);
}

void Interface::CancelConnect(const zo::String& id)
{
    SendHeaderOnly(data::PacketType::ConnectCancel, id);
    // Once this is cleared, an acceptance that crossed the cancellation on its way is refused.
    // Cancelling another id leaves the pending request in place.
    if (m_RequestedHost == id)
        m_RequestedHost.clear();
}

void Interface::Accept(const zo::String& id)
{
    SendHeaderOnly(data::PacketType::ConnectAccept, id);
}

void Interface::Reject(const zo::String& id)
{
    SendHeaderOnly(data::PacketType::ConnectDeny, id);
    // Forgetting the requester now would drop the refusal with its queue: it is forgotten
    // once the refusal is acknowledged, or when it never is.
    GetPeerData(id).purgeWhenDelivered = true;
}

// --- sending and the address book -------------------------------------------------------------

void Interface::DoSendData(const data::Packet& packet, const zo::String& id)
{
    Korv::Sockets::IPAddress address;
    // Without a socket, or for an id that has no address, the packet is dropped without a report.
    if (m_Socket && FindAddress(id, address))
        m_Socket->SendData(address, packet);
}

// Leaves out unchanged when the id is unknown, so callers must test the result before using it.
bool Interface::FindAddress(const zo::String& id, Korv::Sockets::IPAddress& out) const
{
    auto found = m_NameToAddress.find(id);
    if (found == m_NameToAddress.end())
        return false;
    out = found->second;
    return true;
}

bool Interface::FindName(const Korv::Sockets::IPAddress& address, zo::String& out) const
{
    auto found = m_AddressToName.find(address);
    if (found == m_AddressToName.end())
        return false;
    out = found->second;
    return true;
}

zo::String Interface::NameFor(const Korv::Sockets::IPAddress& address) const
{
    // A name points at one address and port: another port of a listed address gets a name of
    // its own rather than taking the listed one over.
    zo::String name = ToString(address);
    auto taken = [&](const zo::String& candidate) {
        auto found = m_NameToAddress.find(candidate);
        // A name that already points at this same address and port counts as free, so asking twice
        // gives the same answer.
        return found != m_NameToAddress.end() && !SameEndpoint(found->second, address);
    };
    if (!taken(name))
        return name;
    name += Ascii(":" + std::to_string(address.GetPort()));
    for (int n = 2; taken(name); ++n)
        name = ToString(address) + Ascii(":" + std::to_string(address.GetPort()) + "#" + std::to_string(n));
    return name;
}

// Returns the id of an address and, for a new one, enters it in both maps first. The reference
// points into m_AddressToName, so it lasts only until that entry is erased.
const zo::String& Interface::Lookup(const Korv::Sockets::IPAddress& address)
{
    auto found = m_AddressToName.find(address);
    if (found != m_AddressToName.end())
        return found->second;
    const zo::String name = NameFor(address);
    m_NameToAddress[name] = address;
    return m_AddressToName.emplace(address, name).first->second;
}

// Enters a provisional name in the main maps, so that packets can already be sent and received
// under it, and in the temporary maps, which mark it as one to be replaced when the details
// arrive.
void Interface::AddTempMapping(const Korv::Sockets::IPAddress& address, const zo::String& name)
{
    m_NameToAddress[name] = address;
    m_TempNameToAddress[name] = address;
    m_AddressToName[address] = name;
    m_TempAddressToName[address] = name;
}

// Forgets a provisional name and the peer kept under it. An address without one is left as it is,
// so repeated details do not remove the lasting entry.
void Interface::RemoveTempMapping(const Korv::Sockets::IPAddress& address)
{
    auto found = m_TempAddressToName.find(address);
    if (found == m_TempAddressToName.end())
        return;
    // A copy, because the next line erases the entry that holds the name.
    const zo::String name = found->second;
    m_TempAddressToName.erase(found);
    m_TempNameToAddress.erase(name);
    m_NameToAddress.erase(name);
    auto named = m_AddressToName.find(address);
    // The address may carry another name by now, and that one has to stay.
    if (named != m_AddressToName.end() && named->second == name)
        m_AddressToName.erase(named);
    PurgePeer(name);
}

// Removes every trace of a purged peer from the four maps, so that a later packet from its address
// is treated as coming from an unknown sender.
void Interface::OnPeerPurged(const zo::String& id)
{
    auto found = m_NameToAddress.find(id);
    if (found == m_NameToAddress.end())
        return;
    // Copied before the entry is erased, because the temporary map is searched with it afterwards.
    const Korv::Sockets::IPAddress address = found->second;
    auto named = m_AddressToName.find(address);
    if (named != m_AddressToName.end() && named->second == id)
        m_AddressToName.erase(named);
    m_NameToAddress.erase(found);
    auto temp = m_TempAddressToName.find(address);
    if (temp != m_TempAddressToName.end() && temp->second == id)
        m_TempAddressToName.erase(temp);
    m_TempNameToAddress.erase(id);
}

// --- receiving --------------------------------------------------------------------------------

void Interface::OnPacketReceived(const data::Packet& packet, const Korv::Sockets::IPAddress& source)
{
    const data::Header& header = packet.GetHeader();
    // Holds a copy of the name rather than a reference into the maps: purging a peer can erase its
    // entry, and the events posted afterwards still need the id.
    zo::String id;
    if (!FindName(source, id))
    {
        // Nothing is recorded for a sender before its packet has passed the checks that do
        // not need a peer entry: a wrong magic, or a kind of packet only taken from peers.
        id = NameFor(source);
        if (header.magic != data::kPacketMagic)
        {
            Refuse(packet, id, "wrong magic");
            return;
        }
        // Such packets are passed over silently, without a refusal, unless a peer of that name
        // already exists.
        if (ShouldIgnoreFromUnknown(header) && !HasPeer(id))
            return;
        // Nothing has been recorded since NameFor ran, so this enters the same name that was
        // checked above.
        id = Lookup(source);
    }
    if (!Verify(packet, id))
        return;

    switch (header.type)
    {
    case data::PacketType::DetailsRequest:
        OnDetailsRequested(packet, source);
        return;
    case data::PacketType::Details:
        // This can replace the sender's provisional name, which leaves the local id out of date,
        // so nothing may use it after the call.
        OnDetailsReceived(packet, source);
        return;
    case data::PacketType::ConnectRequest:
        OnConnectionRequest(packet, source);
        return;
    case data::PacketType::ConnectCancel:
        // The cancellation is posted ahead of the removal, while the event's id still stands for a
        // peer the listener has not been told to drop.
        Post(event::BackendPeerConnectCancelEvent(id));
        PurgePeer(id);
        Post(event::BackendPeerRemoveEvent(id));
        return;
    case data::PacketType::ConnectAccept:
        if (m_RequestedHost.empty() || id != m_RequestedHost)
        {
            Refuse(packet, id, "acceptance from a host this device did not ask");
            return;
        }
        // Clearing this first means that a second acceptance reaching this point is refused and
        // cannot run the steps below again.
        m_RequestedHost.clear();
        Stop();
        // From here on the session has one partner. The other hosts found while browsing are
        // dropped before the acceptance is announced.
        PurgeAllExceptPeer(id);
        Post(event::BackendPeerConnectAcceptEvent(id));
        return;
    case data::PacketType::ConnectDeny:
        if (m_RequestedHost.empty() || id != m_RequestedHost)
        {
            Refuse(packet, id, "refusal from a host this device did not ask");
            return;
        }
        m_RequestedHost.clear();
        Post(event::BackendPeerConnectDenyEvent(id));
        return;
    case data::PacketType::Quit:
        PurgePeer(id);
        Post(event::BackendPeerRemoveEvent(id));
        return;
    default:
        // Everything outside discovery and joining, such as clock synchronisation, belongs to the
        // base class.
        ProcessPacket(packet, id);
        return;
    }
}

void Interface::OnDetailsRequested(const data::Packet& packet, const Korv::Sockets::IPAddress& source)
{
    const zo::String id = Lookup(source);
    if (packet.GetPayloadLength() != data::kSocketAddressSize)
    {
        Refuse(packet, id, "details request is not 16 bytes");
        return;
    }
    const InternalData::HostDetails details =
        InternalData::CreateHostDetailsStruct(data::ReadSocketAddress(packet.GetPayload()), source, GetLocalPeer());
    uint8_t payload[InternalData::HostDetails::kWireSize];
    details.Write(payload);
    data::Header header;
    header.type = data::PacketType::Details;
    header.flags = data::Handshake;
    data::Packet answer(header, sizeof(payload), payload);
    SendData(answer, id);
}

void Interface::OnDetailsReceived(const data::Packet& packet, const Korv::Sockets::IPAddress& source)
{
    InternalData::HostDetails details;
    if (packet.GetPayloadLength() != InternalData::HostDetails::kWireSize || !details.Read(packet.GetPayload()))
    {
        Refuse(packet, Lookup(source), "details are not 264 bytes or their counts exceed the fixed space");
        return;
    }
    RemoveTempMapping(details.requestedAddress);
    const zo::String id = Lookup(source);
    auto peer = std::make_shared<Peer>(id, Peer::kFlagHost);
    peer->SetName(data::NetworkString(details.hostName));
    peer->SetVersion(static_cast<int>(details.version));
    peer->SetSessionInfo(InternalData::ParseSessionInfoStruct(details.sessionInfo));
    Post(event::BackendPeerAddEvent(id, peer));
    SetPeerKnownToFrontend(id, true);
}

void Interface::OnConnectionRequest(const data::Packet& packet, const Korv::Sockets::IPAddress& source)
{
    const zo::String id = Lookup(source);
    data::NetworkStringStruct name;
    if (packet.GetPayloadLength() != data::NetworkStringStruct::kWireSize || !name.Read(packet.GetPayload()))
    {
        Refuse(packet, id, "connection request is not 68 bytes or its name is longer than 32 units");
        return;
    }
    auto peer = std::make_shared<Peer>(id, 0);
    peer->SetName(data::NetworkString(name));
    // The peer is announced before its request, so the request refers to an id the listener has
    // already been given.
    Post(event::BackendPeerAddEvent(id, peer));
    Post(event::BackendPeerConnectRequestEvent(id));
    SetPeerKnownToFrontend(id, true);
}

// --- discovery --------------------------------------------------------------------------------

void Interface::netServiceBrowserDidFindService(Korv::Bonjour::NetServiceBrowser*, Korv::Bonjour::NetService* service,
                                                bool)
{
    // Only copies the address and host name into the queue, under the lock. The address book is
    // left alone until OnTickStart drains the reports.
    DiscoveryReport report;
    report.found = true;
    report.address = service->getAddress();
    report.hostName = service->getHostName();
    m_DiscoveryLock.Lock();
    m_DiscoveryReports.push_back(report);
    m_DiscoveryLock.Unlock();
}

void Interface::netServiceBrowserDidRemoveService(Korv::Bonjour::NetServiceBrowser*, Korv::Bonjour::NetService* service,
                                                  bool)
{
    // The found flag is not set here; DrainDiscoveryReports treats a report without it as a
    // removal.
    DiscoveryReport report;
    report.address = service->getAddress();
    m_DiscoveryLock.Lock();
    m_DiscoveryReports.push_back(report);
    m_DiscoveryLock.Unlock();
}

void Interface::netServiceDidResolveAddress(Korv::Bonjour::NetService* service)
{
    ResolveHost(service->getAddress(), service->getHostName());
}

void Interface::netServiceDidNotResolve(Korv::Bonjour::NetService*, void*)
{
    // The browser owns the records it makes (and gives them no delegate); nothing to free.
}

void Interface::OnTickStart()
{
    DrainDiscoveryReports();
}

void Interface::DrainDiscoveryReports()
{
    std::vector<DiscoveryReport> reports;
    m_DiscoveryLock.Lock();
    // Swapping empties the queue in one step and keeps the lock short. Requests are sent without
    // it, and reports that arrive meanwhile wait for the next tick.
    reports.swap(m_DiscoveryReports);
    m_DiscoveryLock.Unlock();
    // Reports are handled in the order they came. With found, found and removed in one batch, the
    // first sends a request, the second is skipped and the third takes the host off the list.
    for (const DiscoveryReport& report : reports)
    {
        auto listed = std::find_if(m_FoundServices.begin(), m_FoundServices.end(),
                                   [&](const Korv::Sockets::IPAddress& a) { return SameEndpoint(a, report.address); });
        if (report.found)
        {
            if (listed != m_FoundServices.end())
                continue;
            ResolveHost(report.address, report.hostName);
            m_FoundServices.push_back(report.address);
        }
        else if (listed != m_FoundServices.end())
            m_FoundServices.erase(listed);
    }
}

void Interface::DiscardDiscoveryReports()
{
    m_DiscoveryLock.Lock();
    m_DiscoveryReports.clear();
    m_DiscoveryLock.Unlock();
    // With the list empty, a later browse takes every reported host as new.
    m_FoundServices.clear();
}

// Gives a discovered host a provisional id and asks it for its details. OnDetailsReceived later
// swaps that id for one made from the sender's address.
void Interface::ResolveHost(const Korv::Sockets::IPAddress& address, const std::string& hostName)
{
    if (m_AddressToName.count(address))
        return; // listed already, or its details are awaited
    zo::String name = zo::StringFromKorvSTLString(hostName);
    // The machine name is only a provisional id; it must not take over a name in use.
    if (m_NameToAddress.count(name))
        name += Ascii(" (" + zo::StringToStdString(ToString(address)) + ":" + std::to_string(address.GetPort()) + ")");
    // Has to come before SendData, because DoSendData finds the address through this name.
    AddTempMapping(address, name);
    uint8_t payload[data::kSocketAddressSize];
    // The host is told which address was asked, so that its answer can be matched to the
    // provisional entry.
    data::WriteSocketAddress(payload, address);
    data::Header header;
    header.type = data::PacketType::DetailsRequest;
    header.flags = data::Handshake;
    data::Packet request(header, sizeof(payload), payload);
    SendData(request, name);
}

} // namespace wifi
} // namespace multiplayer
