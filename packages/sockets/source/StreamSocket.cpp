#include <sockets/StreamSocket.h>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>

namespace Korv {
namespace Sockets {

StreamSocket::StreamSocket()
    : Socket(AF_INET, SOCK_STREAM, 0)
{
}

void* StreamSocket::AsInterface(uint32_t id)
{
    switch (id)
    {
    case ISocket::kIID:
        return static_cast<ISocket*>(this);
    case Socket::kIID:
        return static_cast<Socket*>(this);
    case IStreamSocket::kIID:
        return static_cast<IStreamSocket*>(this);
    case StreamSocket::kIID:
        return this;
    default:
        return nullptr;
    }
}

int StreamSocket::AddRef() { return Socket::AddRef(); }
int StreamSocket::Release() { return Socket::Release(); }

ISocket* StreamSocket::AsISocket() { return this; }

bool StreamSocket::Close()
{
    mConnectStatus = kConnectStatusNotConnected;
    return Socket::Close();
}

bool StreamSocket::Shutdown(ShutdownMode mode)
{
    mConnectStatus = kConnectStatusShutDown;
    return Socket::Shutdown(mode);
}

bool StreamSocket::StartListen(int backlog)
{
    if (listen(mSocket, backlog) != 0)
    {
        DoError(errno, nullptr);
        const int error = mLastError;
        Close();
        mLastError = error;  // the listen failure, not what closing reported
        return false;
    }
    mConnectStatus = kConnectStatusListening;
    return true;
}

bool StreamSocket::StopListen()
{
    if (mSocket != -1)
        Close();
    return true;
}

bool StreamSocket::Connect(const Address& to, bool& connected, uint32_t timeoutMs)
{
    mPeerAddress = to;
    return Connect(connected, timeoutMs);
}

bool StreamSocket::Connect(bool& connected, uint32_t timeoutMs)
{
    int error = 0;
    bool ok;
    if (timeoutMs == kTimeoutInfinite)
    {
        ok = connect(mSocket, reinterpret_cast<const sockaddr*>(&mPeerAddress), sizeof(mPeerAddress)) == 0;
        if (!ok)
            error = errno;
    }
    else
    {
        ok = ConnectWithTimeout(timeoutMs, error);
    }

    if (ok)
    {
        connected = true;
        mConnectStatus = kConnectStatusConnected;
        return true;
    }
    mConnectStatus = error == EINPROGRESS ? kConnectStatusConnecting : kConnectStatusNotConnected;
    connected = false;
    DoError(error, nullptr);
    return false;
}

bool StreamSocket::ConnectWithTimeout(uint32_t timeoutMs, int& error)
{
    bool wasNonBlocking = true;  // when the flags cannot be read, leave them alone
    if (!GetNonBlockingOption(wasNonBlocking))
        wasNonBlocking = true;
    if (!wasNonBlocking)
        SetNonBlockingOption(true);

    const sockaddr* peer = reinterpret_cast<const sockaddr*>(&mPeerAddress);
    bool ok = connect(mSocket, peer, sizeof(mPeerAddress)) == 0;
    if (!ok)
        error = errno;
    if (!ok && error == EINPROGRESS)
    {
        pollfd entry = {mSocket, POLLIN | POLLOUT, 0};
        const int timeout = timeoutMs > static_cast<uint32_t>(INT_MAX) ? -1 : static_cast<int>(timeoutMs);
        if (poll(&entry, 1, timeout) > 0)
        {
            // A refused or unreachable peer also makes the socket ready: the pending error
            // tells a finished connection from a failed one.
            int pending = 0;
            socklen_t length = sizeof(pending);
            if (getsockopt(mSocket, SOL_SOCKET, SO_ERROR, &pending, &length) != 0)
                pending = errno;
            ok = pending == 0;
            error = pending;
        }
        else
        {
            ok = connect(mSocket, peer, sizeof(mPeerAddress)) == 0;
            error = ok ? 0 : errno;
        }
    }

    if (!wasNonBlocking)
    {
        const int saved = error;
        SetNonBlockingOption(false);
        error = saved;
    }
    return ok;
}

ConnectStatus StreamSocket::GetConnectStatus()
{
    if (mSocket == -1)
        return kConnectStatusNotConnected;
    if (IsConnected())
        mConnectStatus = kConnectStatusConnected;
    else if (mConnectStatus == kConnectStatusConnected)
        mConnectStatus = kConnectStatusNotConnected;
    return mConnectStatus;
}

bool StreamSocket::IsConnectionAvailable(uint32_t timeoutMs)
{
    // A pending connection makes a listening socket readable.
    return IsWaitingDataAvailable(timeoutMs);
}

bool StreamSocket::Accept(int& descriptor, Address& from, bool& accepted)
{
    socklen_t length = sizeof(from);
    descriptor = accept(mSocket, reinterpret_cast<sockaddr*>(&from), &length);
    if (descriptor == -1)
    {
        accepted = false;
        DoError(errno, nullptr);
        return false;
    }
    accepted = true;
    return true;
}

bool StreamSocket::Accept(IStreamSocket* into, bool& accepted)
{
    // Without a socket to take it over, an accepted connection would be lost open.
    if (!into)
    {
        accepted = false;
        DoError(EINVAL, nullptr);
        return false;
    }
    int descriptor = -1;
    Address from;
    const bool result = Accept(descriptor, from, accepted);
    if (result)
        into->DoAccepted(descriptor, from, kConnectStatusConnected, mFamily, mType, mProtocol);
    return result;
}

bool StreamSocket::DoAccepted(const int& descriptor, const Address& peer, ConnectStatus status,
                              int family, int type, int protocol)
{
    mSocket = descriptor;
    mPeerAddress = peer;
    mConnectStatus = status;
    SetStyle(family, type, protocol);
    return true;
}

int StreamSocket::Read(void* buffer, int size, int flags)
{
    if (size <= 0)
        return 0;
    const ssize_t count = recv(mSocket, buffer, static_cast<size_t>(size), flags);
    if (count < 0)
    {
        DoError(errno, nullptr);
        return -1;
    }
    return static_cast<int>(count);
}

int StreamSocket::Write(const void* data, int size, int flags)
{
    if (size <= 0)
        return 0;
    const ssize_t count = send(mSocket, data, static_cast<size_t>(size), flags | MSG_NOSIGNAL);
    if (count < 0)
    {
        DoError(errno, nullptr);
        return -1;
    }
    return static_cast<int>(count);
}

} // namespace Sockets
} // namespace Korv
