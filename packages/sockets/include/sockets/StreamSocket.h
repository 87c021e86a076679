#pragma once
// A TCP socket: listens, connects with an optional timeout, accepts, reads and writes.

#include <sockets/Socket.h>

namespace Korv {
namespace Sockets {

class StreamSocket : public Socket, public IStreamSocket
{
public:
    static constexpr uint32_t kIID = 0x23E12232u;

    // Family AF_INET, SOCK_STREAM, protocol 0, status not connected; no descriptor until Create.
    StreamSocket();

    void* AsInterface(uint32_t id) override;
    int AddRef() override;
    int Release() override;

    ISocket* AsISocket() override;
    bool Close() override;
    bool Shutdown(ShutdownMode mode) override;
    bool StartListen(int backlog) override;
    bool StopListen() override;
    // A timeout of kTimeoutInfinite makes a plain blocking connect.
    bool Connect(bool& connected, uint32_t timeoutMs) override;
    bool Connect(const Address& to, bool& connected, uint32_t timeoutMs) override;
    ConnectStatus GetConnectStatus() override;
    bool IsConnectionAvailable(uint32_t timeoutMs) override;
    bool Accept(IStreamSocket* into, bool& accepted) override;
    bool Accept(int& descriptor, Address& from, bool& accepted) override;
    bool DoAccepted(const int& descriptor, const Address& peer, ConnectStatus status, int family,
                    int type, int protocol) override;
    int Read(void* buffer, int size, int flags) override;
    // Never raises SIGPIPE: a peer that has gone gives -1 with EPIPE.
    int Write(const void* data, int size, int flags) override;

private:
    bool ConnectWithTimeout(uint32_t timeoutMs, int& error);

    ConnectStatus mConnectStatus = kConnectStatusNotConnected;
};

} // namespace Sockets
} // namespace Korv
