#pragma once
// One device of a session, the local one included. A remote peer's id is the name under which
// the Wi-Fi backend's address book lists its address; the local peer's id is empty.

#include "multiplayer/data/NetworkString.h"
#include "multiplayer/data/Status.h"

#include "zo/String.h"

#include <memory>

namespace multiplayer {

namespace data {
class SessionInfo;
}

class Peer
{
public:
    // Bits of the flags. kLocalDefault is what the local peer starts with (1 is not read).
    static constexpr int kFlagHost = 2;
    static constexpr int kFlagAccepted = 4;
    static constexpr int kLocalDefault = 5;

    Peer(const zo::String& id, int flags);
    Peer(const Peer& other) = default;
    virtual ~Peer() = default;

    // Empty id, flags 5, the device's name and multiplayer version.
    static std::shared_ptr<Peer> LocalPeer();

    // Flags back to 5, session info dropped, a fresh status; id, name and version stay.
    void ResetLocal();
    void SetFlags(int bits, bool on);
    // Takes the other's name when it has one, its version when higher, its session info (the
    // same record) when it has one. True when anything was taken.
    bool ApplyUpdate(const std::shared_ptr<Peer>& other);

    const zo::String& GetId() const { return m_Id; }
    int GetFlags() const { return m_Flags; }
    bool IsHost() const { return (m_Flags & kFlagHost) != 0; }
    const data::NetworkString& GetName() const { return m_Name; }
    void SetName(const data::NetworkString& name) { m_Name = name; }
    int GetVersion() const { return m_Version; }
    void SetVersion(int version) { m_Version = version; }
    const std::shared_ptr<data::SessionInfo>& GetSessionInfo() const { return m_SessionInfo; }
    void SetSessionInfo(const std::shared_ptr<data::SessionInfo>& info) { m_SessionInfo = info; }
    data::Status& GetStatus() { return m_Status; }
    const data::Status& GetStatus() const { return m_Status; }
    bool IsRemoved() const { return m_Removed; }
    void SetRemoved(bool removed) { m_Removed = removed; }

private:
    zo::String m_Id;
    int m_Flags;
    data::NetworkString m_Name{zo::String(u"UNNAMED")};
    int m_Version = 0;
    std::shared_ptr<data::SessionInfo> m_SessionInfo;
    data::Status m_Status;
    bool m_Removed = false;
};

} // namespace multiplayer
