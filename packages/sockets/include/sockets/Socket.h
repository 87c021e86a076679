#pragma once
// A socket object owning one IPv4 descriptor: creation, binding, addresses, shutdown,
// readiness polls and the socket options. DatagramSocket and StreamSocket add the transfers.
//
// Threads: the reference count may be changed from any thread; every other member is used by
// one thread at a time.

#include <sockets/Address.h>
#include <sockets/ISocket.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Korv {
namespace Sockets {

class Socket : public ISocket
{
public:
    static constexpr uint32_t kIID = 0x23E12230u;
    static constexpr size_t kErrorTextSize = 256;

    // Sockets live in memory from the library's allocator (gpCoreAllocator).
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    Socket(int family, int type, int protocol);
    ~Socket() override;

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void* AsInterface(uint32_t id) override;
    int AddRef() override;
    int Release() override;

    void* GetUserData() const override;
    bool SetUserData(void* userData) override;
    int GetSocketId() const override;
    bool SetSocketId(const int& descriptor) override;
    bool IsCreated() const override;
    bool Create() override;
    bool Bind(const Address& address) override;
    bool Bind() override;
    bool Shutdown(ShutdownMode mode) override;
    bool Close() override;
    bool SetStyle(int family, int type, int protocol) override;
    bool SetSaveSocketOnDelete(bool save) override;
    bool GetAddress(Address& address, int& descriptor) override;
    bool GetAddress(Address& address) override;
    bool SetAddress(const Address& address) override;
    bool GetPeerAddress(Address& address, int& descriptor) override;
    bool GetPeerAddress(Address& address) override;
    bool SetPeerAddress(const Address& address) override;
    int GetSocketType() const override;
    int& GetLastError() override;

    int GetWaitingDataSize(uint32_t timeoutMs) override;
    bool IsWaitingDataAvailable(uint32_t timeoutMs) override;
    bool IsWritable(uint32_t timeoutMs) override;
    bool IsReadableAndOrWritable(IOType io, uint32_t timeoutMs) override;
    bool IsConnected() override;

    bool GetBroadcastOption(bool& value) override;
    bool SetBroadcastOption(bool value) override;
    bool GetDebugOption(bool& value) override;
    bool SetDebugOption(bool value) override;
    bool GetLingerOption(bool& on, uint32_t& seconds) override;
    bool SetLingerOption(bool on, uint32_t seconds) override;
    bool GetNonBlockingOption(bool& value) override;
    bool SetNonBlockingOption(bool value) override;
    bool GetRouteOption(bool& value) override;
    bool SetRouteOption(bool value) override;
    bool GetKeepAliveOption(bool& value) override;
    bool SetKeepAliveOption(bool value) override;
    bool GetReceiveBufferOption(uint32_t& bytes) override;
    bool SetReceiveBufferOption(uint32_t bytes) override;
    bool GetSendBufferOption(uint32_t& bytes) override;
    bool SetSendBufferOption(uint32_t bytes) override;
    bool GetReuseAddressOption(bool& value) override;
    bool SetReuseAddressOption(bool value) override;
    bool GetSendDelayOption(bool& value) override;
    bool SetSendDelayOption(bool value) override;
    bool GetSendTimeout(uint32_t& timeoutMs) override;
    bool SetSendTimeout(uint32_t timeoutMs) override;
    bool GetReceiveTimeout(uint32_t& timeoutMs) override;
    bool SetReceiveTimeout(uint32_t timeoutMs) override;
    bool GetOOBOption(bool& value) override;
    bool SetOOBOption(bool value) override;

    void DoError(int code, const char* context) override;

    // The text of the last error that was reported with a context; empty otherwise.
    const char* GetErrorText() const { return mErrorText; }

protected:
    // One poll of the descriptor for the given poll events; true when poll reports readiness.
    bool PollFor(short events, uint32_t timeoutMs);
    // Integer socket options shared by the typed getters and setters.
    bool GetIntOption(int level, int option, int& value);
    bool SetIntOption(int level, int option, int value);
    bool GetBoolOption(int level, int option, bool& value);
    bool GetTimeoutOption(int option, uint32_t& timeoutMs);
    bool SetTimeoutOption(int option, uint32_t timeoutMs);
    // Records errno (or EBADF when there is no descriptor) and returns false.
    bool Fail();

    std::atomic<int32_t> mRefCount{0};
    int mSocket = -1;
    Address mAddress;      // local; family 2 at construction
    Address mPeerAddress;  // all zero until set
    int mFamily;
    int mType;
    int mProtocol;
    int mLastError = 0;
    char mErrorText[kErrorTextSize] = {};
    void* mUserData = nullptr;
    bool mBound = false;
    bool mSaveSocketOnDelete = false;
};

} // namespace Sockets
} // namespace Korv
