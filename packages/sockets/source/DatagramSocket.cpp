#include <sockets/DatagramSocket.h>

#include <sys/socket.h>

#include <cerrno>

namespace Korv {
namespace Sockets {

DatagramSocket::DatagramSocket()
    : Socket(AF_INET, SOCK_DGRAM, 0)
{
}

void* DatagramSocket::AsInterface(uint32_t id)
{
    switch (id)
    {
    case ISocket::kIID:
        return static_cast<ISocket*>(this);
    case Socket::kIID:
        return static_cast<Socket*>(this);
    case IDatagramSocket::kIID:
        return static_cast<IDatagramSocket*>(this);
    case DatagramSocket::kIID:
        return this;
    default:
        return nullptr;
    }
}

int DatagramSocket::AddRef() { return Socket::AddRef(); }
int DatagramSocket::Release() { return Socket::Release(); }

ISocket* DatagramSocket::AsISocket() { return this; }

int DatagramSocket::Read(void* buffer, int size, Address& from, int flags)
{
    if (size <= 0)
        return 0;
    socklen_t length = sizeof(from);
    const ssize_t count =
        recvfrom(mSocket, buffer, static_cast<size_t>(size), flags, reinterpret_cast<sockaddr*>(&from), &length);
    if (count < 0)
    {
        DoError(errno, nullptr);
        return -1;
    }
    return static_cast<int>(count);
}

int DatagramSocket::Write(const void* data, int size, const Address& to, int)
{
    if (size <= 0)
        return 0;
    const ssize_t count = sendto(mSocket, data, static_cast<size_t>(size), 0,
                                 reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    if (count < 0)
    {
        DoError(errno, nullptr);
        return -1;
    }
    return static_cast<int>(count);
}

int DatagramSocket::Write(const void* data, int size, int flags)
{
    return Write(data, size, mPeerAddress, flags);
}

} // namespace Sockets
} // namespace Korv
