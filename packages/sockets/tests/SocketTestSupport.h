#pragma once
// Helpers shared by the socket tests: owned references and loopback endpoints.

#include <sockets/Address.h>
#include <sockets/DatagramSocket.h>
#include <sockets/Manager.h>
#include <sockets/StreamSocket.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

namespace Korv {
namespace Sockets {
namespace Testing {

// Holds one reference on a socket and releases it at the end of the scope.
template <class T>
class Ref
{
public:
    explicit Ref(T* socket = nullptr) : mSocket(socket) {}
    ~Ref()
    {
        if (mSocket)
            mSocket->Release();
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* operator->() const { return mSocket; }
    T* get() const { return mSocket; }
    explicit operator bool() const { return mSocket != nullptr; }

private:
    T* mSocket;
};

inline DatagramSocket* NewDatagram()
{
    Manager manager;
    return static_cast<DatagramSocket*>(manager.CreateSocket(kSocketTypeDatagram)->AsInterface(DatagramSocket::kIID));
}

inline StreamSocket* NewStream()
{
    Manager manager;
    return static_cast<StreamSocket*>(manager.CreateSocket(kSocketTypeStream)->AsInterface(StreamSocket::kIID));
}

inline IPAddress Loopback(uint16_t port = 0)
{
    return IPAddress(IPAddress::kLoopback, port);
}

// The port the kernel gave a socket bound to port 0, read without the library.
inline uint16_t BoundPort(const Socket& socket)
{
    sockaddr_in address = {};
    socklen_t length = sizeof(address);
    if (getsockname(socket.GetSocketId(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

} // namespace Testing
} // namespace Sockets
} // namespace Korv
