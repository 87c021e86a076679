#pragma once
// How the Wi-Fi backend names and compares socket addresses.

#include "zo/String.h"

#include <sockets/Address.h>

namespace multiplayer {
namespace wifi {

// The IPv4 address as "a.b.c.d", first octet first; the port is not part of it.
zo::String ToString(const Korv::Sockets::IPAddress& address);
// The same IPv4 address; ports and other bytes are ignored.
bool Equal(const Korv::Sockets::IPAddress& a, const Korv::Sockets::IPAddress& b);

// Orders addresses by IPv4 address, then port; the other bytes do not count.
struct AddressLess
{
    bool operator()(const Korv::Sockets::IPAddress& a, const Korv::Sockets::IPAddress& b) const;
};

// The first IPv4 address of an interface that is up and is not the loopback (host byte order),
// or 0 when there is none.
uint32_t FirstNetworkAddress();

} // namespace wifi
} // namespace multiplayer
