#pragma once
// Drives the other player's car in a two-device race. It takes the car state records the peer
// sends, applies a current or old record at once, holds one from the peer's future until the
// local race clock reaches it (or applies it, as the settings choose), and hands applied
// records to the remote car simulator, which sets the car's physics, engine and health and runs
// it forward over the record's age. Between records the car drives on the last record's
// inputs. It nudges the local clock forward when the peer stays ahead, and reports a failed
// synchronisation when the clocks stay too far apart: a run of out-of-step records long in
// number and in this device's time (the backlog read at once after a stall is dropped as
// late, not taken for a failure).
//
// Records are checked before use: another peer's data, another packet type, a payload that is
// not one whole record or a record that does not decode are dropped. At most the settings'
// number of future records are held (the oldest goes, logged), and lags are taken in 64 bits
// so that no pair of 32-bit clocks overflows them.
//
// Main thread (the connection manager delivers peer data from its main-thread poll).

#include "multiplayer/OutOfStepRun.h"
#include "velmor/car/CarForward.h"
#include "velmor/car/Controller.h"
#include "zo/IEventListener.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace multiplayer {
class Peer;
}
namespace zo {
namespace debug {
class DebugHUDItem;
}
} // namespace zo

namespace velmor {
namespace multiplayer {
struct RaycastCarUpdate;
}
namespace car {

class RaycastCarSimulator;

class MultiplayerCarController : public Controller, public zo::IEventListener
{
public:
    // The packet type of a car state record.
    static constexpr uint32_t kCarStatePacketType = 1001;

    explicit MultiplayerCarController(const std::shared_ptr<::multiplayer::Peer>& opponent);
    ~MultiplayerCarController() override;

    void Reset() override;
    bool OnEvent(const zo::Event& event) override;

    void OnMultiplayerDataReceived(const uint8_t* payload, size_t size);
    void OnRaycastCarUpdateReceived(const multiplayer::RaycastCarUpdate& record);
    void ApplyRaycastCarUpdate(const multiplayer::RaycastCarUpdate& record, bool force);
    // Counts a lag beyond the threshold while racing; true when the record is to be dropped.
    bool UpdateDesynchronised(int64_t lagMs);
    void OnPreSimulateStep(const zo::Timestep& step, const zo::Timestep& remaining);

    size_t GetBufferedCount() const { return m_Buffer.size(); }
    int32_t GetDesyncCount() const { return m_Desync.Length(); }
    float GetAverageLag() const { return m_AverageLag; }
    float GetAheadTime() const { return m_AheadTime; }
    int32_t GetAppliedCount() const { return m_Applied; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate(const zo::Timestep& step) override;
    void OnSetVehicle() override;
    void OnSetTrackComponent() override {}
    // Tells the connection manager; the sync-failed event it sends back resets this.
    virtual void FailSynchronisation();
    // The machine's clock in ms (the connection manager's).
    virtual uint64_t Now() const;

private:
    std::shared_ptr<::multiplayer::Peer> m_Opponent;
    zo::componentsold::component_ptr<RaycastCarComponent> m_Car;
    std::shared_ptr<RaycastCarSimulator> m_Simulator;
    std::deque<multiplayer::RaycastCarUpdate> m_Buffer; // oldest first
    ::multiplayer::OutOfStepRun m_Desync;               // records beyond the desync threshold in a row
    float m_AverageLag = 0.0f; // ms
    float m_AheadTime = 0.0f;  // s
    int32_t m_Applied = 0;     // records applied since made
    bool m_Registered = false; // with the connection manager
    std::unique_ptr<zo::debug::DebugHUDItem> m_Readout; // "Multiplayer/Timestep"
};

} // namespace car
} // namespace velmor
