#pragma once
// The machine's own IPv4 address, reported in place of the any-address by GetAddress.

#include <cstdint>

namespace Korv {
namespace Sockets {

// The first IPv4 address of an interface that is up and is not the loopback interface, in
// network byte order. Found once and cached; looked for again on every call while none has
// been found (an interface may come up later). Safe to call from several threads.
bool GetCachedMachineAddress(uint32_t& networkOrderAddress);

} // namespace Sockets
} // namespace Korv
