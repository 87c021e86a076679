#pragma once
// The Wi-Fi backend's UDP socket. Sending is synchronous: a packet is packed and written as one
// datagram at once. Receiving is polled: once per run-loop tick, _TickNetworking takes at most
// one waiting datagram from the registered socket, checks every length it announces, rebuilds
// the packet and hands it with its source address to the backend. Main thread only.

#include <sockets/Address.h>

#include <cstddef>
#include <cstdint>

namespace Korv {
namespace Sockets {
class DatagramSocket;
}
} // namespace Korv

namespace multiplayer {

namespace data {
class Packet;
}

namespace wifi {

class Interface;

class Socket
{
public:
    // Installs the socket library's manager, unless one is installed already.
    static void Initialize();
    // Uninstalls and deletes the manager that Initialize installed.
    static void Shutdown();

    Socket();
    // Neither closes nor unregisters the datagram socket: the owner calls Close first.
    virtual ~Socket() = default;

    // Creates the datagram socket (non-blocking, address reuse, 100 ms time-outs) and
    // registers it with the run-loop registry.
    void Open(Interface* owner);
    // Binds to the owner's own-address setting (0.0.0.0 when it has none), port 0.
    bool BindAddress();
    // The bound address with the port the system picked.
    bool GetAddress(Korv::Sockets::IPAddress& out);
    void Close();
    void SendData(const Korv::Sockets::IPAddress& to, const data::Packet& packet);

    // A received body of `length` bytes (already checked) from `from`.
    static void DataCallback(const Korv::Sockets::IPAddress& from, const data::Packet& packet, void* userData);
    // Takes at most one datagram from the first registered socket.
    static void _TickNetworking();
    // The same step for this socket, whatever the registry says (tests with two backends in
    // one process).
    void ReceiveOne();

    bool IsOpen() const { return m_Socket != nullptr; }

    Korv::Sockets::IPAddress unsetAddress;   // all zero
    Korv::Sockets::IPAddress machineAddress; // first IPv4 interface address, loopback included

private:
    static void Receive(Korv::Sockets::DatagramSocket* socket, void* userData);

    Interface* m_Owner = nullptr;
    Korv::Sockets::DatagramSocket* m_Socket = nullptr;
};

} // namespace wifi
} // namespace multiplayer
