#pragma once
// The socket manager makes sockets by kind. The user creates, initialises and installs one
// (SetManager) and later uninstalls, shuts down and deletes it; sockets outlive it unaffected.

#include <sockets/SocketTypes.h>

namespace Korv {
namespace Sockets {

class ISocket;

class Manager
{
public:
    Manager() = default;
    virtual ~Manager();

    virtual bool Init();
    virtual bool Shutdown();
    virtual int GetMaxSockets();
    virtual int GetLastError();
    // Always true: reachability is not this library's question.
    virtual bool IsNetworkConnected(const char* host, bool flag);
    // A DatagramSocket or StreamSocket with a reference count of 1 and no descriptor yet (the
    // caller calls Create); null for any other type or when memory runs out.
    virtual ISocket* CreateSocket(SocketType type);

    bool IsInitialised() const { return mInitialised; }

private:
    bool mInitialised = false;
};

// The process-wide manager, null at start; set once at start-up by the user.
extern Manager* gpManager;

Manager* GetManager();
// Installs a new manager and returns the previous one.
Manager* SetManager(Manager* manager);
// Nothing to release on this system.
void SocketSystemShutdown();

} // namespace Sockets
} // namespace Korv
