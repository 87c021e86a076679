/*
 * Moves packets between the backend and one UDP socket, using a process-wide socket manager that
 * must be installed before Open. Open creates the socket and registers it with the run loop,
 * BindAddress gives it a port, and Close undoes the registration and releases it. On the way in, a
 * tick picks a registered socket, Receive peeks, checks and parses one datagram, and DataCallback
 * passes the packet to the owning Interface. Refused datagrams are logged and dropped.
 */
#include "multiplayer/wifi/Socket.h"

#include "multiplayer/Log.h"
#include "multiplayer/data/Datagram.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/wifi/Interface.h"
#include "multiplayer/wifi/SocketRunLoop.h"

#include "zo/log/LogBuffer.h"

#include <sockets/DatagramSocket.h>
#include <sockets/Manager.h>

#include <sys/socket.h>

#include <cerrno>
#include <vector>

namespace multiplayer {
namespace wifi {

namespace {

Korv::Sockets::Manager* sOwnManager = nullptr; // the manager Initialize installed

// The cast below requires that the address really is an IPAddress, as the one from Receive is.
void ReportDropped(const Korv::Sockets::Address& from, const char* reason, long size)
{
    if (error.enabled)
        error.stream << "multiplayer: datagram of " << size << " bytes from "
                     << zo::StringToStdString(ToString(static_cast<const Korv::Sockets::IPAddress&>(from))) << ":"
                     << from.GetPort() << " dropped: " << reason << "\n";
}

} // namespace

void Socket::Initialize()
{
    // A manager installed elsewhere is left in place and sOwnManager stays null, so Shutdown will
    // not delete it.
    if (Korv::Sockets::GetManager())
        return;
    sOwnManager = new Korv::Sockets::Manager();
    sOwnManager->Init();
    Korv::Sockets::SetManager(sOwnManager);
}

void Socket::Shutdown()
{
    if (!sOwnManager)
        return;
    // Uninstalled before it is deleted, so that GetManager cannot return a dangling pointer. A
    // manager that has since replaced ours stays installed.
    if (Korv::Sockets::GetManager() == sOwnManager)
        Korv::Sockets::SetManager(nullptr);
    sOwnManager->Shutdown();
    delete sOwnManager;
    sOwnManager = nullptr;
}

Socket::Socket()
{
    Korv::Sockets::IPAddress::GetCurrentMachineAddress(machineAddress, 0, AF_INET);
}

void Socket::Open(Interface* owner)
{
    Korv::Sockets::Manager* manager = Korv::Sockets::GetManager();
    if (!manager)
    {
        if (error.enabled)
            error.stream << "multiplayer: no socket manager installed; the Wi-Fi socket was not opened\n";
        return;
    }
    Korv::Sockets::ISocket* created = manager->CreateSocket(Korv::Sockets::kSocketTypeDatagram);
    if (!created)
        return;
    m_Socket = static_cast<Korv::Sockets::DatagramSocket*>(created->AsInterface(Korv::Sockets::DatagramSocket::kIID));
    if (!m_Socket->Create())
    {
        if (error.enabled)
            error.stream << "multiplayer: the Wi-Fi socket could not be created\n";
        return;
    }
    // Receive depends on this: its peek runs on every tick with a registered socket and must
    // return at once when nothing is waiting.
    m_Socket->SetNonBlockingOption(true);
    m_Socket->SetReuseAddressOption(true);
    m_Socket->SetSendTimeout(100);
    m_Socket->SetReceiveTimeout(100);
    m_Owner = owner;
    // The registry keeps this object as user data and hands it back through Receive to
    // DataCallback, so Close must run before the object is destroyed.
    mpp::socket_runloop::SocketRunLoop::get().AddSocketRunLoop(m_Socket, this);
}

bool Socket::BindAddress()
{
    if (!m_Socket)
        return false;
    const uint32_t own = m_Owner ? m_Owner->GetSettings().ownAddress : 0;
    // Port 0 lets the system choose, so the real port is known only after this call, through
    // GetAddress.
    return m_Socket->Bind(Korv::Sockets::IPAddress(own, 0));
}

bool Socket::GetAddress(Korv::Sockets::IPAddress& out)
{
    return m_Socket && m_Socket->GetAddress(out);
}

void Socket::Close()
{
    if (!m_Socket)
        return;
    // Unregister first: once the socket is released, a tick must not find its pointer in the
    // registry. Clearing m_Socket at the end turns a repeated Close or a late SendData into a
    // no-op.
    mpp::socket_runloop::SocketRunLoop::get().RemoveSocketFromRunLoop(m_Socket);
    m_Socket->Close();
    m_Socket->Release();
    m_Socket = nullptr;
}

void Socket::SendData(const Korv::Sockets::IPAddress& to, const data::Packet& packet)
{
    if (!m_Socket)
        return;
    const std::vector<uint8_t> datagram = data::BuildDatagram(packet);
    // With sending disabled the packet vanishes without a report, as if lost on the network.
    if (m_Owner && !m_Owner->GetSettings().sendEnabled)
        return;
    // A failed write is not reported: reliable packets are resent until acknowledged.
    m_Socket->Write(datagram.data(), static_cast<int>(datagram.size()), to, 0);
}

void Socket::DataCallback(const Korv::Sockets::IPAddress& from, const data::Packet& packet, void* userData)
{
    Socket* self = static_cast<Socket*>(userData);
    // This check comes after the datagram has left the queue, so packets arriving while receiving
    // is disabled are discarded, not held back for later.
    if (!self || !self->m_Owner || !self->m_Owner->GetSettings().receiveEnabled)
        return;
    Korv::Sockets::IPAddress source = from;
    // Set on a copy, so the owner gets an IPv4 family whatever the read filled in.
    source.mFamily = AF_INET;
    self->m_Owner->OnPacketReceived(packet, source);
}

void Socket::_TickNetworking()
{
    mpp::socket_runloop::SocketRunLoop::_SocketImpl entry;
    if (!mpp::socket_runloop::SocketRunLoop::get().OnTick(entry))
        return;
    Receive(entry.socket, entry.userData);
}

void Socket::ReceiveOne()
{
    if (m_Socket)
        Receive(m_Socket, this);
}

void Socket::Receive(Korv::Sockets::DatagramSocket* socket, void* userData)
{
    // The peek learns the datagram's real size (MSG_TRUNC) along with its prefix, so every
    // length the datagram announces can be checked before anything is allocated from it.
    uint8_t prefix[data::kDatagramPrefixSize] = {};
    Korv::Sockets::IPAddress from;
    // MSG_PEEK leaves the datagram queued for the second read. The result can exceed the buffer:
    // for a 50-byte datagram, size is 50 although only the 9 prefix bytes are copied.
    const int size = socket->Read(prefix, sizeof(prefix), from, MSG_PEEK | MSG_TRUNC);
    if (size < 0)
        return; // nothing waiting: the socket does not block

    std::vector<uint8_t> bytes;
    // Under 9 bytes the length field may not have arrived whole, so -1 is used instead of decoding
    // it. A 50-byte datagram must announce a body of exactly 41.
    const int32_t bodyLength = size >= static_cast<int>(data::kDatagramPrefixSize) ? data::ReadBodyLength(prefix) : -1;
    const bool plausible = bodyLength >= data::kMinBodyLength && bodyLength <= data::kMaxBodyLength &&
                           size == static_cast<int>(data::kDatagramPrefixSize) + bodyLength;
    // A refused datagram is still read (into a one-byte buffer) so that it leaves the queue.
    bytes.resize(plausible ? static_cast<size_t>(size) : 1);
    const int count = socket->Read(bytes.data(), static_cast<int>(bytes.size()), from, 0);
    if (count < 0)
        return;
    if (!plausible)
    {
        // Reports the peeked size, since the one-byte read no longer tells how long the datagram
        // was.
        ReportDropped(from, size < static_cast<int>(data::kDatagramPrefixSize) ? "shorter than its 9-byte prefix"
                                                                                : "body length does not match its size",
                      size);
        return;
    }

    // An empty packet for ParseDatagram to fill; it goes on to the callback only if the verdict is
    // Accepted.
    data::Header none;
    data::Packet packet(none);
    const data::DatagramVerdict verdict = data::ParseDatagram(bytes.data(), static_cast<size_t>(count), packet);
    if (verdict != data::DatagramVerdict::Accepted)
    {
        ReportDropped(from, data::DescribeVerdict(verdict), count);
        return;
    }
    DataCallback(from, packet, userData);
}

} // namespace wifi
} // namespace multiplayer
