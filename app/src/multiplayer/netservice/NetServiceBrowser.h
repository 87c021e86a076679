#pragma once
// Searches the local network for hosts of one service type: its thread multicasts the query
// about a hundred times a second, keeps one record per answering host (by address and
// advertised port) and tells its delegate when a host comes (at most about 500 ms after its
// first answer) or goes (1000 ms after its last).

#include "multiplayer/netservice/NetServiceBase.h"

#include <list>
#include <string>

namespace Korv {
namespace Bonjour {

class NetService;
class NetServiceBrowserDelegate;

class NetServiceBrowser : public NetServiceBase
{
public:
    NetServiceBrowser() = default;
    // Stops the search first, should the owner not have done so.
    ~NetServiceBrowser() override;

    // Does not stop a search that runs: the caller stops first.
    int searchForServicesOfType(const std::string& type);
    void setDelegate(NetServiceBrowserDelegate* delegate) { m_Delegate = delegate; }

    // The browser's loop (its thread).
    void _threadFunc();

    // One received answer datagram (its thread; exposed for tests and fuzzing).
    void HandleAnswer(const uint8_t* bytes, size_t size, const Sockets::IPAddress& from);
    // Announces hosts newly heard and withdraws those silent for 1000 ms (its thread).
    void Sweep();
    size_t GetServiceCount() const { return m_Services.size(); }

private:
    void RemoveAll();

    std::list<NetService*> m_Services; // owned; made by the thread
    NetServiceBrowserDelegate* m_Delegate = nullptr;
};

} // namespace Bonjour
} // namespace Korv
