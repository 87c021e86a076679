#pragma once
// IPv4 socket addresses laid out exactly as the kernel's sockaddr_in, so that a pointer to one
// goes to bind, connect, sendto and recvfrom unchanged.

#include <cstddef>
#include <cstdint>

namespace Korv {
namespace Sockets {

// 16 bytes: family (host byte order, 2 = AF_INET), port and IPv4 address (both in network
// byte order), 8 zero bytes. All zero means "no address"; family 2 with the rest zero means
// any address and any port.
struct Address
{
    uint16_t mFamily = 0;
    uint16_t mPort = 0;     // network byte order
    uint32_t mAddress = 0;  // network byte order
    uint8_t mZero[8] = {};

    // Host-order views of the port and address, for callers that do not want byte swaps.
    uint16_t GetPort() const;
    void SetPort(uint16_t hostOrderPort);
    uint32_t GetIPv4() const;
    void SetIPv4(uint32_t hostOrderAddress);
};

static_assert(sizeof(Address) == 16, "Address must keep the layout of sockaddr_in");

// The IPv4 address type that callers pass where an Address is expected; it also answers the
// questions about this machine.
class IPAddress : public Address
{
public:
    static constexpr uint32_t kAnyAddress = 0x00000000u;  // 0.0.0.0
    static constexpr uint32_t kLoopback = 0x7F000001u;     // 127.0.0.1

    IPAddress() = default;
    // Family 2 with the given host-order address and port.
    IPAddress(uint32_t hostOrderAddress, uint16_t hostOrderPort);

    // The host name (gethostname); false when it cannot be read or does not fit.
    static bool GetCurrentMachineName(char* buffer, size_t size);

    // The address of the index-th interface entry of the given family (0 first; the value
    // size_t(-1) counts as 0). Copies the family from the argument and the port and address
    // from the entry. False when there is no such entry or the list cannot be read.
    static bool GetCurrentMachineAddress(Address& out, size_t index, int family);
};

static_assert(sizeof(IPAddress) == sizeof(Address), "IPAddress has the layout of Address");

} // namespace Sockets
} // namespace Korv
