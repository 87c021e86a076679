#include <sockets/Socket.h>

#include <sockets/CoreAllocatorDefault.h>

#include "MachineAddress.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace Korv {
namespace Sockets {

namespace {

// poll takes an int; anything beyond INT_MAX (0xFFFFFFFF among them) waits without limit.
int PollTimeout(uint32_t timeoutMs)
{
    return timeoutMs > static_cast<uint32_t>(INT_MAX) ? -1 : static_cast<int>(timeoutMs);
}

sockaddr* AsSockaddr(Address& address) { return reinterpret_cast<sockaddr*>(&address); }

} // namespace

void* Socket::operator new(size_t size) noexcept
{
    return gpCoreAllocator->Alloc(size, "KorvSockets/Socket", 0, 8, 0);
}

void Socket::operator delete(void* p)
{
    gpCoreAllocator->Free(p, 0);
}

Socket::Socket(int family, int type, int protocol)
    : mFamily(family)
    , mType(type)
    , mProtocol(protocol)
{
    mAddress.mFamily = AF_INET;
}

Socket::~Socket()
{
    if (mSocket != -1 && !mSaveSocketOnDelete)
    {
        mBound = false;
        if (close(mSocket) != 0)
            DoError(errno, nullptr);
        mSocket = -1;
    }
}

void* Socket::AsInterface(uint32_t id)
{
    if (id == ISocket::kIID)
        return static_cast<ISocket*>(this);
    if (id == Socket::kIID)
        return this;
    return nullptr;
}

int Socket::AddRef()
{
    return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int Socket::Release()
{
    const int count = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

void* Socket::GetUserData() const { return mUserData; }

bool Socket::SetUserData(void* userData)
{
    mUserData = userData;
    return true;
}

int Socket::GetSocketId() const { return mSocket; }

bool Socket::SetSocketId(const int& descriptor)
{
    mSocket = descriptor;
    return true;
}

bool Socket::IsCreated() const { return mSocket != -1; }

bool Socket::Create()
{
    if (mSocket != -1)
        return false;
    mSocket = socket(mFamily, mType, mProtocol);
    if (mSocket == -1)
    {
        DoError(errno, nullptr);
        return false;
    }
    return true;
}

bool Socket::Bind(const Address& address)
{
    mAddress = address;
    return Bind();
}

bool Socket::Bind()
{
    if (bind(mSocket, AsSockaddr(mAddress), sizeof(mAddress)) != 0)
    {
        mBound = false;
        return Fail();
    }
    mBound = true;
    return true;
}

bool Socket::Shutdown(ShutdownMode mode)
{
    if (mSocket == -1)
        return true;
    if (shutdown(mSocket, mode) != 0)
        return Fail();
    return true;
}

bool Socket::Close()
{
    mBound = false;
    if (mSocket == -1)
        return true;
    const int result = close(mSocket);
    mSocket = -1;
    if (result != 0)
    {
        DoError(errno, nullptr);
        return false;
    }
    return true;
}

bool Socket::SetStyle(int family, int type, int protocol)
{
    mFamily = family;
    mType = type;
    mProtocol = protocol;
    return true;
}

bool Socket::SetSaveSocketOnDelete(bool save)
{
    mSaveSocketOnDelete = save;
    return true;
}

bool Socket::GetAddress(Address& address, int& descriptor)
{
    socklen_t length = sizeof(address);
    if (getsockname(descriptor, AsSockaddr(address), &length) != 0)
    {
        DoError(errno, nullptr);
        return false;
    }
    // Bound to any address: report the address others reach this machine at.
    if (address.mAddress == 0)
    {
        uint32_t machine = 0;
        if (GetCachedMachineAddress(machine))
        {
            address.mFamily = AF_INET;
            address.mAddress = machine;
        }
    }
    return true;
}

bool Socket::GetAddress(Address& address)
{
    return GetAddress(address, mSocket);
}

bool Socket::SetAddress(const Address& address)
{
    if (mBound)
        return false;
    mAddress = address;
    mFamily = address.mFamily;
    return true;
}

bool Socket::GetPeerAddress(Address& address, int& descriptor)
{
    socklen_t length = sizeof(address);
    if (getpeername(descriptor, AsSockaddr(address), &length) != 0)
    {
        DoError(errno, nullptr);
        return false;
    }
    return true;
}

bool Socket::GetPeerAddress(Address& address)
{
    return GetPeerAddress(address, mSocket);
}

bool Socket::SetPeerAddress(const Address& address)
{
    mPeerAddress = address;
    return true;
}

int Socket::GetSocketType() const { return 0; }

int& Socket::GetLastError() { return mLastError; }

bool Socket::PollFor(short events, uint32_t timeoutMs)
{
    // poll skips a negative descriptor and would sit out the whole timeout.
    if (mSocket == -1)
    {
        DoError(EBADF, nullptr);
        return false;
    }
    pollfd entry = {mSocket, events, 0};
    const int result = poll(&entry, 1, PollTimeout(timeoutMs));
    if (result < 0)
        DoError(errno, nullptr);
    return result > 0;
}

int Socket::GetWaitingDataSize(uint32_t timeoutMs)
{
    if (!IsWaitingDataAvailable(timeoutMs))
        return -1;
    int count = 0;
    if (ioctl(mSocket, FIONREAD, &count) != 0)
    {
        DoError(errno, nullptr);
        return -1;
    }
    return count;
}

bool Socket::IsWaitingDataAvailable(uint32_t timeoutMs)
{
    return PollFor(POLLIN, timeoutMs);
}

bool Socket::IsWritable(uint32_t timeoutMs)
{
    return PollFor(POLLOUT, timeoutMs);
}

bool Socket::IsReadableAndOrWritable(IOType io, uint32_t timeoutMs)
{
    bool ready = false;
    if (io & kIOTypeWrite)
        ready = IsWritable(timeoutMs);
    if (!ready && (io & kIOTypeRead))
        ready = IsWaitingDataAvailable(timeoutMs);
    return ready;
}

bool Socket::IsConnected()
{
    if (mSocket == -1)
        return false;
    pollfd entry = {mSocket, POLLIN, 0};
    if (poll(&entry, 1, 0) < 0)
        return false;
    return (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

bool Socket::Fail()
{
    DoError(errno, nullptr);
    return false;
}

bool Socket::GetIntOption(int level, int option, int& value)
{
    socklen_t length = sizeof(value);
    value = 0;
    if (getsockopt(mSocket, level, option, &value, &length) != 0)
        return Fail();
    return true;
}

bool Socket::SetIntOption(int level, int option, int value)
{
    if (setsockopt(mSocket, level, option, &value, sizeof(value)) != 0)
        return Fail();
    return true;
}

bool Socket::GetTimeoutOption(int option, uint32_t& timeoutMs)
{
    timeval time = {};
    socklen_t length = sizeof(time);
    if (getsockopt(mSocket, SOL_SOCKET, option, &time, &length) != 0)
        return Fail();
    timeoutMs = static_cast<uint32_t>(time.tv_sec * 1000 + time.tv_usec / 1000);
    return true;
}

bool Socket::SetTimeoutOption(int option, uint32_t timeoutMs)
{
    timeval time = {};
    time.tv_sec = timeoutMs / 1000;
    time.tv_usec = (timeoutMs % 1000) * 1000;
    if (setsockopt(mSocket, SOL_SOCKET, option, &time, sizeof(time)) != 0)
        return Fail();
    return true;
}

bool Socket::GetBoolOption(int level, int option, bool& value)
{
    int raw = 0;
    if (!GetIntOption(level, option, raw))
        return false;
    value = raw != 0;
    return true;
}

bool Socket::GetBroadcastOption(bool& value) { return GetBoolOption(SOL_SOCKET, SO_BROADCAST, value); }
bool Socket::SetBroadcastOption(bool value) { return SetIntOption(SOL_SOCKET, SO_BROADCAST, value); }
bool Socket::GetDebugOption(bool& value) { return GetBoolOption(SOL_SOCKET, SO_DEBUG, value); }
bool Socket::SetDebugOption(bool value) { return SetIntOption(SOL_SOCKET, SO_DEBUG, value); }
bool Socket::GetKeepAliveOption(bool& value) { return GetBoolOption(SOL_SOCKET, SO_KEEPALIVE, value); }
bool Socket::SetKeepAliveOption(bool value) { return SetIntOption(SOL_SOCKET, SO_KEEPALIVE, value); }
bool Socket::GetReuseAddressOption(bool& value) { return GetBoolOption(SOL_SOCKET, SO_REUSEADDR, value); }
bool Socket::SetReuseAddressOption(bool value) { return SetIntOption(SOL_SOCKET, SO_REUSEADDR, value); }
// The value is TCP_NODELAY itself: true turns the send delay (Nagle's algorithm) off.
bool Socket::GetSendDelayOption(bool& value) { return GetBoolOption(IPPROTO_TCP, TCP_NODELAY, value); }
bool Socket::SetSendDelayOption(bool value) { return SetIntOption(IPPROTO_TCP, TCP_NODELAY, value); }
bool Socket::GetOOBOption(bool& value) { return GetBoolOption(SOL_SOCKET, SO_OOBINLINE, value); }
bool Socket::SetOOBOption(bool value) { return SetIntOption(SOL_SOCKET, SO_OOBINLINE, value); }

bool Socket::GetLingerOption(bool& on, uint32_t& seconds)
{
    linger value = {};
    socklen_t length = sizeof(value);
    if (getsockopt(mSocket, SOL_SOCKET, SO_LINGER, &value, &length) != 0)
        return Fail();
    on = value.l_onoff != 0;
    seconds = static_cast<uint32_t>(value.l_linger);
    return true;
}

bool Socket::SetLingerOption(bool on, uint32_t seconds)
{
    linger value = {};
    value.l_onoff = on ? 1 : 0;
    // The linger time is a 16-bit count of seconds.
    value.l_linger = static_cast<int>(seconds & 0xFFFFu);
    if (setsockopt(mSocket, SOL_SOCKET, SO_LINGER, &value, sizeof(value)) != 0)
        return Fail();
    return true;
}

bool Socket::GetNonBlockingOption(bool& value)
{
    const int flags = fcntl(mSocket, F_GETFL);
    if (flags == -1)
        return Fail();
    value = (flags & O_NONBLOCK) != 0;
    return true;
}

bool Socket::SetNonBlockingOption(bool value)
{
    const int flags = fcntl(mSocket, F_GETFL);
    if (flags == -1)
        return Fail();
    const int wanted = value ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (fcntl(mSocket, F_SETFL, wanted) == -1)
        return Fail();
    return true;
}

// Routing allowed is the inverse of SO_DONTROUTE.
bool Socket::GetRouteOption(bool& value)
{
    int raw = 0;
    if (!GetIntOption(SOL_SOCKET, SO_DONTROUTE, raw))
        return false;
    value = raw == 0;
    return true;
}

bool Socket::SetRouteOption(bool value)
{
    return SetIntOption(SOL_SOCKET, SO_DONTROUTE, value ? 0 : 1);
}

bool Socket::GetReceiveBufferOption(uint32_t& bytes)
{
    int raw = 0;
    if (!GetIntOption(SOL_SOCKET, SO_RCVBUF, raw))
        return false;
    bytes = static_cast<uint32_t>(raw);
    return true;
}

bool Socket::SetReceiveBufferOption(uint32_t bytes)
{
    return SetIntOption(SOL_SOCKET, SO_RCVBUF, static_cast<int>(bytes));
}

bool Socket::GetSendBufferOption(uint32_t& bytes)
{
    int raw = 0;
    if (!GetIntOption(SOL_SOCKET, SO_SNDBUF, raw))
        return false;
    bytes = static_cast<uint32_t>(raw);
    return true;
}

bool Socket::SetSendBufferOption(uint32_t bytes)
{
    return SetIntOption(SOL_SOCKET, SO_SNDBUF, static_cast<int>(bytes));
}

bool Socket::GetSendTimeout(uint32_t& timeoutMs) { return GetTimeoutOption(SO_SNDTIMEO, timeoutMs); }
bool Socket::SetSendTimeout(uint32_t timeoutMs) { return SetTimeoutOption(SO_SNDTIMEO, timeoutMs); }
bool Socket::GetReceiveTimeout(uint32_t& timeoutMs) { return GetTimeoutOption(SO_RCVTIMEO, timeoutMs); }
bool Socket::SetReceiveTimeout(uint32_t timeoutMs) { return SetTimeoutOption(SO_RCVTIMEO, timeoutMs); }

void Socket::DoError(int code, const char* context)
{
    mErrorText[0] = 0;
    mLastError = code;
    // Would-block and in-progress are normal on non-blocking sockets and never printed.
    if (context && code != EWOULDBLOCK && code != EAGAIN && code != EINPROGRESS)
    {
        std::snprintf(mErrorText, sizeof(mErrorText), "(%d) Socket error.", code);
        std::printf("KorvSockets: %s %s\n", context, mErrorText);
    }
}

} // namespace Sockets
} // namespace Korv
