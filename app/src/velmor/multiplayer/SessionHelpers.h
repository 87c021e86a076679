#pragma once
// The small listeners that turn the connection manager's events into the few outcomes the
// screens care about: one ready exchange (ready, every player ready, go; the host decides when
// to go), one clock-synchronisation series (retries and an overall time limit), and the
// session watch that feeds a SessionHelper (disconnection, failed synchronisation, the
// opponent's link, errors). Each registers with the manager under its class name and
// unregisters when it goes.
//
// Main thread: the manager delivers during its frame update.

#include "zo/Forward.h"
#include "zo/IEventListener.h"
#include "zo/String.h"

#include <cstdint>
#include <functional>

namespace multiplayer {
class ConnectionManager;
}

namespace velmor {
namespace multiplayer {

class SessionHelper;

// The steps of a ready exchange; the same numbers travel as the proceed record's stage.
namespace ReadyState {
enum ReadyState : int32_t
{
    Unready = 0,
    Ready = 1,
    AllReady = 2,
    Proceed = 3,
};
}

// The race clock the synchronisation sets and the in-race records are stamped with: the
// current race layer's, or (without a race layer, as in the lobby and in tests) a detached one.
struct RaceClock
{
    static int32_t Get();
    static void Set(int32_t milliseconds);
    // The synchronisation's agreement: race time `target` at machine time `at` (ms, the
    // connection's clock). Sets the clock at once. Each device then leaves its pause screen
    // after its own transition, with the race (and so its clock) standing still meanwhile;
    // CatchUp, on the race's first update after that, moves the clock on by the machine time
    // since the agreement, so both clocks run from the same moment again.
    static void Synchronised(int32_t target, uint64_t at);
    // True when it moved the clock; an agreement is used once. Forget drops one not yet used.
    static bool CatchUp(uint64_t now);
    static void Forget();
    // While racing in sync: `agreed` is the synchronised clock's race time now. A device that
    // stood still (a stopped process, frames longer than the physics' substeps cover on a
    // loaded machine) lost the steps of that time and its clock is that far behind; more than
    // the lag threshold behind, it rejoins the agreed time at once, so the two devices' clocks
    // stay within that of each other and the peer's records in step (less than that, the
    // remote car's nudges even it out). True when it moved the clock.
    static bool Rejoin(uint64_t agreed);
    // The detached clock and the agreement are a part of the process context, which the
    // program makes with the others; after the engine's end the clock reads 0.
    static void MakeProcessPart(zo::ProcessContext& context);
};

class ReadyHelper : public zo::IEventListener
{
public:
    using Callback = std::function<void(int32_t)>;

    // Readies up at once and reports Ready; the host asks the manager to proceed with AllReady
    // as soon as every connected peer is ready.
    ReadyHelper(::multiplayer::ConnectionManager& manager, Callback callback, int32_t proceedDelayMs);
    ~ReadyHelper() override;

    // Withdraws (only from Ready or AllReady): the host sends everyone back to Ready.
    void Unready();
    int32_t GetState() const { return m_State; }
    bool OnEvent(const zo::Event& event) override;

private:
    void Report();
    bool IsHosting() const;

    ::multiplayer::ConnectionManager& m_Manager;
    int32_t m_State = ReadyState::Unready;
    int32_t m_ProceedDelay;
    Callback m_Callback;
};

class SynchroniseHelper : public zo::IEventListener
{
public:
    using Callback = std::function<void()>;
    static constexpr int32_t kAttempts = 5;
    static constexpr float kRetrySeconds = 1.0f;
    static constexpr float kBudgetSeconds = 10.0f;

    // Makes the first attempt at once.
    SynchroniseHelper(::multiplayer::ConnectionManager& manager, Callback onSuccess, Callback onFailure);
    ~SynchroniseHelper() override;

    void Update(const zo::Timestep& step);
    // Ends the run through the failure event (the failure callback, never the success one).
    void Stop();
    bool IsRunning() const { return m_Running; }
    int32_t GetAttemptsLeft() const { return m_AttemptsLeft; }
    bool OnEvent(const zo::Event& event) override;

private:
    void MakeAttempt();
    void StopListening();

    ::multiplayer::ConnectionManager& m_Manager;
    Callback m_OnSuccess;
    Callback m_OnFailure;
    bool m_Running = false;
    bool m_Listening = false;
    int32_t m_AttemptsLeft = kAttempts;
    float m_RetryCountdown = 0.0f; // s
    float m_Budget = kBudgetSeconds; // s
};

// Feeds the manager's session events to a SessionHelper.
class SessionWatch : public zo::IEventListener
{
public:
    SessionWatch(::multiplayer::ConnectionManager& manager, SessionHelper& helper);
    ~SessionWatch() override;

    // The session ended on this side: no more events; the disconnection is delivered.
    void SetDisconnected();
    bool OnEvent(const zo::Event& event) override;

private:
    ::multiplayer::ConnectionManager& m_Manager;
    SessionHelper& m_Helper;
    bool m_Listening = false;
};

} // namespace multiplayer
} // namespace velmor
