#pragma once
// One service record: the own published service (whose responder thread answers queries on
// the discovery group) or a host that a browser found.

#include "multiplayer/netservice/NetServiceBase.h"

#include <cstdint>
#include <string>

namespace Korv {
namespace Bonjour {

class NetServiceDelegate;

class NetService : public NetServiceBase
{
public:
    NetService() = default;
    // Stops the responder first, should the owner not have done so.
    ~NetService() override;

    // The own service: answer text "type|name|port|host" (host cut to fit 127 bytes). Returns
    // 0; a text that cannot fit at all leaves the record unresolved, so it is not published.
    int initWithType(const std::string& type, const std::string& name, uint16_t port);
    // A host from an answer text and the address it came from. Returns 0, or -1 for a text
    // without three separators or with a port outside 1-65535 (the record stays unresolved).
    int initExternalServiceWithString(const std::string& text, const Sockets::IPAddress& from);
    void resolveWithTimeout(double seconds);
    void publish();

    void setPingTime(const Thread::ThreadTime& time) { m_PingTime = time; }
    Thread::ThreadTime getPingTime() const { return m_PingTime; }
    void setDelegate(NetServiceDelegate* delegate) { m_Delegate = delegate; }

    bool isLocal() const { return m_IsLocal; }
    bool isFound() const { return m_IsFound; }
    void setFound(bool found) { m_IsFound = found; }
    bool isResolved() const { return m_IsResolved; }
    uint16_t getPort() const { return m_Port; }
    const std::string& getType() const { return m_Type; }
    const std::string& getName() const { return m_Name; }
    const std::string& getHostName() const { return m_HostName; }
    const Sockets::IPAddress& getAddress() const { return m_Address; }
    const std::string& getText() const { return m_Text; }

    // The responder's loop (its thread).
    void _threadFunc();

private:
    void SendAnswer(const Sockets::IPAddress& to);

    bool m_IsLocal = false;
    bool m_IsFound = false;
    bool m_IsResolved = false;
    uint16_t m_Port = 0;
    std::string m_Type;
    std::string m_Name;
    std::string m_HostName;
    Sockets::IPAddress m_Address;
    NetServiceDelegate* m_Delegate = nullptr;
    Thread::ThreadTime m_PingTime;
};

} // namespace Bonjour
} // namespace Korv
