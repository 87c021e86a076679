/*
 * Keeps one process-wide list of sockets and their receivers in the order added, so a later socket
 * gets its turn only once those before it are removed.
 */
#include "multiplayer/wifi/SocketRunLoop.h"

#include <algorithm>

namespace mpp {
namespace socket_runloop {

SocketRunLoop& SocketRunLoop::get()
{
    static SocketRunLoop registry;
    return registry;
}

bool SocketRunLoop::AddSocketRunLoop(Korv::Sockets::DatagramSocket* socket, void* userData)
{
    if (m_Entries.size() >= kMaxEntries)
        return false;
    m_Entries.push_back({socket, userData});
    return true;
}

void SocketRunLoop::RemoveSocketFromRunLoop(Korv::Sockets::DatagramSocket* socket)
{
    if (!socket)
        return;
    // Entries A, B, A become just B when A is removed, and the next OnTick returns B.
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                   [socket](const _SocketImpl& entry) { return entry.socket == socket; }),
                    m_Entries.end());
}

bool SocketRunLoop::OnTick(_SocketImpl& out) const
{
    // Entries added with a null socket are passed over; out stays untouched when none qualifies.
    for (const _SocketImpl& entry : m_Entries)
        if (entry.socket)
        {
            out = entry;
            return true;
        }
    return false;
}

} // namespace socket_runloop
} // namespace mpp
