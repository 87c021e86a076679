#pragma once
// While the race runs each device streams its own car to the other (1001, unreliable, every
// car interval), and the host streams the state of the race rules (1002, unreliable, every host
// interval) and at the end the result (1003, reliable, sent by the facade). InGameHelper is the
// sender; HostMonitor is the race-state endpoint: on the host it prepares the race record, on
// the client it applies the host's race records and result to the race component. Records
// from any peer but the host, and records of the wrong size, are dropped with a logged line.
// The peer's car records are taken by that car's controller, not here.
//
// Main thread.

#include "velmor/event/EventForward.h"
#include "velmor/multiplayer/HostResult.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"
#include "zo/IEventListener.h"

#include <array>
#include <cstdint>
#include <functional>

namespace multiplayer {
class ConnectionManager;
namespace data {
class Packet;
}
}

namespace velmor {
namespace multiplayer {

class SessionData;

class HostMonitor : public zo::IEventListener
{
public:
    static constexpr uint32_t kRaceType = 1002;
    static constexpr uint32_t kResultType = 1003;
    static constexpr size_t kRaceSize = 20;
    static constexpr size_t kResultSize = 16;

    HostMonitor(::multiplayer::ConnectionManager& manager, const zo::componentsold::component_ptr<event::RaceComponent>& race,
                bool isHost);
    ~HostMonitor() override;

    // Client only, once: registers with the manager.
    void StartListening();
    bool IsListening() const { return m_Listening; }
    // The host's race time, then the race mode's 16 bytes.
    std::array<uint8_t, kRaceSize> PrepareUpdate(int32_t raceTimeMs) const;
    bool OnEvent(const zo::Event& event) override;
    // How long ago (ms) the host sampled the race record in this packet: by the synchronised
    // clock against the packet's time stamp, which both devices keep together whatever their
    // race clocks do; without a synchronisation or a stamp, by the race clock against the
    // record's race time. Never beyond the out-of-step limit either way.
    int32_t AgeOf(const ::multiplayer::data::Packet& packet) const;

    // Called with the host's result once it has reached the race component.
    std::function<void(const HostResult&)> onResult;

private:
    ::multiplayer::ConnectionManager& m_Manager;
    zo::componentsold::component_ptr<event::RaceComponent> m_Race;
    bool m_IsHost;
    bool m_Listening = false;
};

class InGameHelper
{
public:
    static constexpr uint32_t kCarType = 1001;

    explicit InGameHelper(SessionData& session);
    virtual ~InGameHelper();

    // Once a frame while racing: a record goes out when its countdown falls below 1 ms and the
    // countdown is then reloaded with the full interval (a late frame delays what follows).
    void Update(const zo::Timestep& step);
    void SendCarUpdate();
    void SendHostUpdate();
    // The last records, so the peer sees the final state.
    void Finish();

private:
    SessionData& m_Session;
    int32_t m_CarCountdown = 0;  // ms
    int32_t m_HostCountdown = 0; // ms
};

} // namespace multiplayer
} // namespace velmor
