#pragma once
// The small enumerations of the socket library, numbered as the operations use them.

#include <cstdint>

namespace Korv {
namespace Sockets {

// What Manager::CreateSocket makes; any other value creates nothing.
enum SocketType : int
{
    kSocketTypeDatagram = 2,
    kSocketTypeStream = 3,
};

// State of a stream socket.
enum ConnectStatus : int
{
    kConnectStatusNotConnected = 0,
    kConnectStatusConnecting = 1,
    kConnectStatusConnected = 2,
    kConnectStatusListening = 3,
    kConnectStatusShutDown = 4,
};

// Bits of IsReadableAndOrWritable.
enum IOType : int
{
    kIOTypeRead = 1,
    kIOTypeWrite = 2,
};

// Passed to shutdown() unchanged.
enum ShutdownMode : int
{
    kShutdownModeReceive = 0,
    kShutdownModeSend = 1,
    kShutdownModeBoth = 2,
};

// Timeout value that means "wait without limit" for Connect.
constexpr uint32_t kTimeoutInfinite = 0xFFFFFFFFu;

} // namespace Sockets
} // namespace Korv
