/*
 * Builds and resets the local device's record and merges received details into a known peer,
 * leaving its id, flags and status alone.
 */
#include "multiplayer/Peer.h"

#include "multiplayer/data/Device.h"
#include "multiplayer/data/SessionInfo.h"

namespace multiplayer {

Peer::Peer(const zo::String& id, int flags) : m_Id(id), m_Flags(flags)
{
}

std::shared_ptr<Peer> Peer::LocalPeer()
{
    auto peer = std::make_shared<Peer>(zo::String(), kLocalDefault);
    peer->m_Name = data::NetworkString(data::Device::GetName());
    peer->m_Version = data::Device::GetMultiplayerVersion();
    return peer;
}

void Peer::ResetLocal()
{
    m_Flags = kLocalDefault;
    m_SessionInfo.reset();
    m_Status = data::Status();
}

void Peer::SetFlags(int bits, bool on)
{
    if (on)
        m_Flags |= bits;
    else
        m_Flags &= ~bits;
}

bool Peer::ApplyUpdate(const std::shared_ptr<Peer>& other)
{
    bool changed = false;
    // A zero count means that no name came, so the known one is kept.
    if (other->m_Name.GetStruct().count != 0)
    {
        m_Name = other->m_Name;
        changed = true;
    }
    // Versions only rise: 3 takes a 5, but a fresh record's 0 changes nothing.
    if (m_Version < other->m_Version)
    {
        m_Version = other->m_Version;
        changed = true;
    }
    if (other->m_SessionInfo)
    {
        m_SessionInfo = other->m_SessionInfo;
        changed = true;
    }
    return changed;
}

} // namespace multiplayer
