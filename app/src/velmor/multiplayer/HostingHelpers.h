#pragma once
// Before a session exists: the offering side starts the connection manager as host, publishes
// the local player's career points and turns join requests into callbacks for the lobby; the
// joining side starts the manager as client, lists the hosts found, sends a join request and
// reports acceptance, refusal and failures with a ready-to-show message.
//
// Neither shuts the socket layer down when it goes: the lobby drops the helper as soon as the
// session connects, while the session still runs on those sockets.
//
// Main thread.

#include "velmor/multiplayer/SessionData.h"
#include "velmor/ui/lobby/LobbySession.h"
#include "zo/Forward.h"
#include "zo/IEventListener.h"

#include <functional>
#include <memory>
#include <vector>

namespace multiplayer {
class ConnectionManager;
class Peer;
} // namespace multiplayer

namespace velmor {
namespace multiplayer {

class HostingHelper : public ui::LobbyHosting, public zo::IEventListener
{
public:
    HostingHelper(::multiplayer::ConnectionManager& manager, const Catalogue& catalogue, const Callbacks& callbacks);
    ~HostingHelper() override;

    // Only while a request waits: answer the manager's current requester.
    void Accept() override;
    void Reject() override;
    bool IsPending() const { return m_Pending; }
    bool OnEvent(const zo::Event& event) override;

private:
    ::multiplayer::ConnectionManager& m_Manager;
    Callbacks m_Callbacks;
    bool m_Pending = false;
    bool m_Listening = false;
};

class JoiningHelper : public ui::LobbyJoining, public zo::IEventListener
{
public:
    // The error code the manager reports when a join request went unanswered.
    static constexpr int32_t kTimeoutErrorCode = 7;

    JoiningHelper(::multiplayer::ConnectionManager& manager, const Catalogue& catalogue, const Callbacks& callbacks);
    ~JoiningHelper() override;

    void UpdateStrings() override;
    bool JoinHostAtIndex(int32_t hostIndex) override;
    void CancelJoin() override;
    zo::String GetMessage() const override { return m_StatusMessage; }
    // Counts an outstanding request down; when the join time-out runs out without an answer
    // the request is withdrawn and a time-out error is posted to the manager's listeners.
    void Update(const zo::Timestep& step);
    bool IsPending() const { return m_Pending; }
    const std::vector<zo::String>& GetHostStrings() const { return m_HostStrings; }
    bool OnEvent(const zo::Event& event) override;

    // Called from the destructor (the network stops ticking it).
    std::function<void()> onGone;

private:
    void Fail(const zo::String& message);

    ::multiplayer::ConnectionManager& m_Manager;
    Catalogue m_Catalogue;
    Callbacks m_Callbacks;
    std::vector<zo::String> m_HostStrings;
    zo::String m_StatusMessage;
    bool m_Listening = false;
    bool m_Pending = false;
    int32_t m_WaitedMs = 0; // since the outstanding request went out
};

// Localised text, with {0}.. replaced by the values in order.
zo::String LocalisedText(const zo::String& id, std::initializer_list<zo::String> values = {});

} // namespace multiplayer
} // namespace velmor
