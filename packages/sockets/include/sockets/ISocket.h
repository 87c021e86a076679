#pragma once
// The interfaces of the socket library: ISocket (every socket), IDatagramSocket (UDP) and
// IStreamSocket (TCP). Objects are reference counted; AsInterface answers the ids below with
// the asked-for face of the object or null.
//
// Failures are results (false, -1, null) and the socket keeps the error number of the last
// failed call (errno) in GetLastError; nothing throws and nothing is printed.

#include <sockets/SocketTypes.h>

#include <cstdint>

namespace Korv {
namespace Sockets {

struct Address;

class ISocket
{
public:
    static constexpr uint32_t kIID = 0x23E12220u;

    virtual ~ISocket() = default;

    virtual void* AsInterface(uint32_t id) = 0;
    virtual int AddRef() = 0;
    virtual int Release() = 0;

    virtual void* GetUserData() const = 0;
    virtual bool SetUserData(void* userData) = 0;
    // The raw descriptor, for options the library does not offer (multicast membership).
    virtual int GetSocketId() const = 0;
    virtual bool SetSocketId(const int& descriptor) = 0;
    virtual bool IsCreated() const = 0;
    virtual bool Create() = 0;
    virtual bool Bind(const Address& address) = 0;
    virtual bool Bind() = 0;
    virtual bool Shutdown(ShutdownMode mode) = 0;
    virtual bool Close() = 0;
    virtual bool SetStyle(int family, int type, int protocol) = 0;
    virtual bool SetSaveSocketOnDelete(bool save) = 0;
    virtual bool GetAddress(Address& address, int& descriptor) = 0;
    virtual bool GetAddress(Address& address) = 0;
    virtual bool SetAddress(const Address& address) = 0;
    virtual bool GetPeerAddress(Address& address, int& descriptor) = 0;
    virtual bool GetPeerAddress(Address& address) = 0;
    virtual bool SetPeerAddress(const Address& address) = 0;
    virtual int GetSocketType() const = 0;
    virtual int& GetLastError() = 0;

    // Readiness; timeouts in milliseconds as for poll (0 polls without waiting).
    virtual int GetWaitingDataSize(uint32_t timeoutMs) = 0;
    virtual bool IsWaitingDataAvailable(uint32_t timeoutMs) = 0;
    virtual bool IsWritable(uint32_t timeoutMs) = 0;
    virtual bool IsReadableAndOrWritable(IOType io, uint32_t timeoutMs) = 0;
    virtual bool IsConnected() = 0;

    // Options; each pair reads or writes one socket option of the descriptor.
    virtual bool GetBroadcastOption(bool& value) = 0;
    virtual bool SetBroadcastOption(bool value) = 0;
    virtual bool GetDebugOption(bool& value) = 0;
    virtual bool SetDebugOption(bool value) = 0;
    virtual bool GetLingerOption(bool& on, uint32_t& seconds) = 0;
    virtual bool SetLingerOption(bool on, uint32_t seconds) = 0;
    virtual bool GetNonBlockingOption(bool& value) = 0;
    virtual bool SetNonBlockingOption(bool value) = 0;
    virtual bool GetRouteOption(bool& value) = 0;
    virtual bool SetRouteOption(bool value) = 0;
    virtual bool GetKeepAliveOption(bool& value) = 0;
    virtual bool SetKeepAliveOption(bool value) = 0;
    virtual bool GetReceiveBufferOption(uint32_t& bytes) = 0;
    virtual bool SetReceiveBufferOption(uint32_t bytes) = 0;
    virtual bool GetSendBufferOption(uint32_t& bytes) = 0;
    virtual bool SetSendBufferOption(uint32_t bytes) = 0;
    virtual bool GetReuseAddressOption(bool& value) = 0;
    virtual bool SetReuseAddressOption(bool value) = 0;
    virtual bool GetSendDelayOption(bool& value) = 0;
    virtual bool SetSendDelayOption(bool value) = 0;
    virtual bool GetSendTimeout(uint32_t& timeoutMs) = 0;
    virtual bool SetSendTimeout(uint32_t timeoutMs) = 0;
    virtual bool GetReceiveTimeout(uint32_t& timeoutMs) = 0;
    virtual bool SetReceiveTimeout(uint32_t timeoutMs) = 0;
    virtual bool GetOOBOption(bool& value) = 0;
    virtual bool SetOOBOption(bool value) = 0;

    virtual void DoError(int code, const char* context) = 0;
};

class IDatagramSocket
{
public:
    static constexpr uint32_t kIID = 0x23E12221u;

    virtual ~IDatagramSocket() = default;

    virtual ISocket* AsISocket() = 0;
    virtual void* AsInterface(uint32_t id) = 0;
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    // Byte count, 0 for a size of 0 or less, -1 on failure.
    virtual int Read(void* buffer, int size, Address& from, int flags) = 0;
    virtual int Write(const void* data, int size, const Address& to, int flags) = 0;
    // To the stored peer address.
    virtual int Write(const void* data, int size, int flags) = 0;
};

class IStreamSocket
{
public:
    static constexpr uint32_t kIID = 0x23E12222u;

    virtual ~IStreamSocket() = default;

    virtual ISocket* AsISocket() = 0;
    virtual void* AsInterface(uint32_t id) = 0;
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual bool Close() = 0;
    virtual bool Shutdown(ShutdownMode mode) = 0;
    virtual bool StartListen(int backlog) = 0;
    virtual bool StopListen() = 0;
    virtual bool Connect(bool& connected, uint32_t timeoutMs) = 0;
    virtual bool Connect(const Address& to, bool& connected, uint32_t timeoutMs) = 0;
    virtual ConnectStatus GetConnectStatus() = 0;
    virtual bool IsConnectionAvailable(uint32_t timeoutMs) = 0;
    virtual bool Accept(IStreamSocket* into, bool& accepted) = 0;
    virtual bool Accept(int& descriptor, Address& from, bool& accepted) = 0;
    virtual bool DoAccepted(const int& descriptor, const Address& peer, ConnectStatus status,
                            int family, int type, int protocol) = 0;
    // Byte count (0 from Read: the peer closed), 0 for a size of 0 or less, -1 on failure.
    virtual int Read(void* buffer, int size, int flags) = 0;
    virtual int Write(const void* data, int size, int flags) = 0;
};

} // namespace Sockets
} // namespace Korv
