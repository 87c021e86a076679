#pragma once
// Which socket the networking tick polls and which object receives its data. At most 32
// entries; only the first is polled. Main thread only, no lock.

#include <cstddef>
#include <vector>

namespace Korv {
namespace Sockets {
class DatagramSocket;
}
} // namespace Korv

namespace mpp {
namespace socket_runloop {

class SocketRunLoop
{
public:
    static constexpr size_t kMaxEntries = 32;

    struct _SocketImpl
    {
        Korv::Sockets::DatagramSocket* socket = nullptr;
        void* userData = nullptr;
    };

    static SocketRunLoop& get();

    // False when 32 entries are registered; duplicates are allowed.
    bool AddSocketRunLoop(Korv::Sockets::DatagramSocket* socket, void* userData);
    // Removes every entry of the socket, keeping the order of the rest.
    void RemoveSocketFromRunLoop(Korv::Sockets::DatagramSocket* socket);
    // The first entry with a socket; false when there is none.
    bool OnTick(_SocketImpl& out) const;

    size_t GetCount() const { return m_Entries.size(); }

private:
    std::vector<_SocketImpl> m_Entries;
};

} // namespace socket_runloop
} // namespace mpp
