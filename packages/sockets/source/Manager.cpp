#include <sockets/Manager.h>

#include <sockets/DatagramSocket.h>
#include <sockets/StreamSocket.h>

namespace Korv {
namespace Sockets {

Manager* gpManager = nullptr;

Manager::~Manager()
{
    mInitialised = false;
}

bool Manager::Init()
{
    mInitialised = true;
    return true;
}

bool Manager::Shutdown()
{
    mInitialised = false;
    return true;
}

int Manager::GetMaxSockets() { return 0xFFFF; }

int Manager::GetLastError() { return 0; }

bool Manager::IsNetworkConnected(const char*, bool) { return true; }

ISocket* Manager::CreateSocket(SocketType type)
{
    Socket* socket = nullptr;
    switch (type)
    {
    case kSocketTypeDatagram:
        socket = new DatagramSocket();
        break;
    case kSocketTypeStream:
        socket = new StreamSocket();
        break;
    default:
        return nullptr;
    }
    if (!socket)
        return nullptr;
    socket->AddRef();
    return socket;
}

Manager* GetManager() { return gpManager; }

Manager* SetManager(Manager* manager)
{
    Manager* previous = gpManager;
    gpManager = manager;
    return previous;
}

void SocketSystemShutdown() {}

} // namespace Sockets
} // namespace Korv
