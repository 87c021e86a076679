#pragma once
// What the users of the discovery classes implement. The error argument is always null and
// moreComing always false.

namespace Korv {
namespace Bonjour {

class NetService;
class NetServiceBrowser;

class NetServiceDelegate
{
public:
    virtual ~NetServiceDelegate() = default;
    virtual void netServiceDidNotResolve(NetService* service, void* errorInfo) = 0;
    virtual void netServiceDidResolveAddress(NetService* service) = 0;
    virtual void netServiceDidNotPublish(NetService* service, void* errorInfo) = 0;
};

// Called on the browser's thread: during its sweeps with its lock held, and when the thread
// ends without it.
class NetServiceBrowserDelegate
{
public:
    virtual ~NetServiceBrowserDelegate() = default;
    virtual void netServiceBrowserDidFindService(NetServiceBrowser* browser, NetService* service, bool moreComing) = 0;
    virtual void netServiceBrowserWillSearch(NetServiceBrowser* browser) = 0;
    virtual void netServiceBrowserDidRemoveService(NetServiceBrowser* browser, NetService* service, bool moreComing) = 0;
};

} // namespace Bonjour
} // namespace Korv
