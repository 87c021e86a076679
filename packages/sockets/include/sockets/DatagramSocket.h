#pragma once
// A UDP socket: reads with the sender's address and writes to an address.

#include <sockets/Socket.h>

namespace Korv {
namespace Sockets {

class DatagramSocket : public Socket, public IDatagramSocket
{
public:
    static constexpr uint32_t kIID = 0x23E12231u;

    // Family AF_INET, SOCK_DGRAM, protocol 0; no descriptor until Create.
    DatagramSocket();

    void* AsInterface(uint32_t id) override;
    int AddRef() override;
    int Release() override;

    ISocket* AsISocket() override;
    // recvfrom with the flags (MSG_PEEK leaves the datagram queued).
    int Read(void* buffer, int size, Address& from, int flags) override;
    // sendto with send flags 0; the flags argument is not passed on.
    int Write(const void* data, int size, const Address& to, int flags) override;
    int Write(const void* data, int size, int flags) override;
};

} // namespace Sockets
} // namespace Korv
