/*
 * Turns events from the connection manager into ready stages, race clock changes and session
 * notices. In a ready exchange the host arms each next stage with SetProceedWhenReady, and a
 * device takes its state from the manager's proceed record when the signal arrives. A successful
 * synchronisation sets the race clock and leaves an agreement for CatchUp to use up later. A
 * failing one ends through the manager's failure event, even when Stop or the time budget ends it,
 * so OnEvent is the one place that reports the outcome.
 */
#include "velmor/multiplayer/SessionHelpers.h"

#include "multiplayer/ConnectionManager.h"
#include "multiplayer/data/Proceed.h"
#include "multiplayer/event/Events.h"

#include "velmor/layers/RaceLayer.h"
#include "velmor/multiplayer/SessionHelper.h"
#include "velmor/multiplayer/Settings.h"

#include "zo/ProcessContext.h"
#include "zo/Timer.h"

#include <algorithm>
#include <climits>

namespace velmor {
namespace multiplayer {

namespace {

namespace mp = ::multiplayer;

// The last synchronisation's agreement, until the race's clock has caught up with it.
struct Agreement
{
    bool pending = false;
    int32_t target = 0;
    // Machine time in ms; Synchronised treats 0 as no agreement and leaves pending false.
    uint64_t at = 0;
};

// The clock without a race layer and the agreement waiting to be caught up with: a part of the
// process context (RaceClock::MakeProcessPart), used on the main thread.
struct RaceClockState
{
    int32_t detached = 0;
    Agreement agreement;
};
constinit const zo::ProcessSlot<RaceClockState> kRaceClockSlot{"the two-device race clock", "main thread"};

// Null after the engine's end: the detached clock reads 0 and keeps nothing.
RaceClockState* State()
{
    return zo::ProcessContext::GetCurrent().Get(kRaceClockSlot);
}

mp::data::Proceed Stage(int32_t stage)
{
    mp::data::Proceed proceed;
    proceed.readyMode = 0; // readiness unchanged
    proceed.stage = stage;
    return proceed;
}

} // namespace

// Get and Set make the same choice of clock on each call. Nothing is copied between the two, so a
// value set without a race layer is not seen while a layer exists and reads again once it is gone.
int32_t RaceClock::Get()
{
    if (layers::RaceLayer* layer = layers::RaceLayer::GetCurrent())
        return layer->GetRaceClock();
    const RaceClockState* state = State();
    return state ? state->detached : 0;
}

void RaceClock::Set(int32_t milliseconds)
{
    if (layers::RaceLayer* layer = layers::RaceLayer::GetCurrent())
        layer->SetRaceClock(milliseconds);
    else if (RaceClockState* state = State())
        state->detached = milliseconds;
}

void RaceClock::Synchronised(int32_t target, uint64_t at)
{
    Set(target);
    if (RaceClockState* state = State())
        state->agreement = Agreement{at != 0, target, at};
}

bool RaceClock::CatchUp(uint64_t now)
{
    RaceClockState* state = State();
    if (!state || !state->agreement.pending)
        return false;
    // Copied and spent before the time check, so an agreement that lies in the future is dropped,
    // not kept for the next call.
    const Agreement agreement = state->agreement;
    state->agreement.pending = false;
    if (now < agreement.at)
        return false;
    // With target 5000 agreed at 100000 and now 102500, the clock becomes 7500. The elapsed time
    // is capped before the cast and the sum is made in 64 bits, so a very long wait ends at
    // INT32_MAX instead of wrapping negative.
    const int64_t caught = int64_t(agreement.target) + int64_t(std::min<uint64_t>(now - agreement.at, INT32_MAX));
    Set(int32_t(std::min<int64_t>(caught, INT32_MAX)));
    return true;
}

void RaceClock::Forget()
{
    if (RaceClockState* state = State())
        state->agreement.pending = false;
}

void RaceClock::MakeProcessPart(zo::ProcessContext& context)
{
    context.Make(kRaceClockSlot);
}

bool RaceClock::Rejoin(uint64_t agreed)
{
    // With the default threshold of 150 and an agreed time of 5200, a clock at 5050 is left alone
    // and one at 5049 jumps to 5200. A clock ahead of the agreed time gives a negative difference,
    // so this never moves it back. An agreed time of 0 is ignored.
    const int64_t target = int64_t(std::min<uint64_t>(agreed, INT32_MAX));
    if (agreed == 0 || target - int64_t(Get()) <= int64_t(Settings::GetInstance().lagThreshold))
        return false;
    Set(int32_t(target));
    return true;
}

// ---- ReadyHelper ----------------------------------------------------------------------------

ReadyHelper::ReadyHelper(mp::ConnectionManager& manager, Callback callback, int32_t proceedDelayMs)
    : m_Manager(manager), m_ProceedDelay(proceedDelayMs), m_Callback(std::move(callback))
{
    m_Manager.AddListener(this, u"ReadyHelper");
    // m_State is still Unready during this call, so OnEvent ignores anything delivered inside it;
    // Ready is reported by the constructor itself.
    m_Manager.Ready();
    m_State = ReadyState::Ready;
    Report();
    if (IsHosting())
        m_Manager.SetProceedWhenReady(Stage(ReadyState::AllReady), 0);
}

ReadyHelper::~ReadyHelper()
{
    // Unregistered first, so that withdrawing cannot deliver an event to a helper that is being
    // destroyed.
    m_Manager.RemoveListener(this);
    m_Manager.Unready();
}

bool ReadyHelper::IsHosting() const
{
    return m_Manager.GetState() == mp::ConnectionManager::Hosting;
}

void ReadyHelper::Report()
{
    // A copy: the callback may delete this helper (the facade's ReadyFinished).
    Callback call = m_Callback;
    if (call)
        call(m_State);
}

void ReadyHelper::Unready()
{
    if (m_State != ReadyState::Ready && m_State != ReadyState::AllReady)
        return;
    m_Manager.Unready();
    m_State = ReadyState::Unready;
    const bool hosting = IsHosting();
    Report();
    if (hosting)
        m_Manager.Proceed(Stage(ReadyState::Ready));
}

bool ReadyHelper::OnEvent(const zo::Event& event)
{
    // Unready and Proceed are final: after either, this helper ignores events, including the Ready
    // stage the host sends out when it withdraws itself.
    if (m_State != ReadyState::Ready && m_State != ReadyState::AllReady)
        return false;
    if (event.GetId() == mp::event::SignalProceedEvent::kId)
    {
        const int32_t stage = m_Manager.GetProceed().stage;
        if (stage < ReadyState::Unready || stage > ReadyState::Proceed)
            return true; // not one of ours: the peer's record is out of range
        m_State = stage;
        // The host arms the next stage before reporting: the report may end the exchange. After
        // a withdrawal sent everyone back to Ready, the manager has dropped its armed proceed;
        // without arming AllReady again both players could ready up and wait for ever.
        if (IsHosting() && m_State == ReadyState::AllReady)
            m_Manager.SetProceedWhenReady(Stage(ReadyState::Proceed), m_ProceedDelay);
        else if (IsHosting() && m_State == ReadyState::Ready)
            m_Manager.SetProceedWhenReady(Stage(ReadyState::AllReady), 0);
        Report();
        return true;
    }
    if (event.GetId() == mp::event::SignalProceedCancelledEvent::kId)
    {
        if (IsHosting() && m_State == ReadyState::AllReady)
            m_Manager.Proceed(Stage(ReadyState::Ready));
        return true;
    }
    return false;
}

// ---- SynchroniseHelper ----------------------------------------------------------------------

SynchroniseHelper::SynchroniseHelper(mp::ConnectionManager& manager, Callback onSuccess, Callback onFailure)
    : m_Manager(manager), m_OnSuccess(std::move(onSuccess)), m_OnFailure(std::move(onFailure))
{
    m_Manager.AddListener(this, u"SynchroniseHelper");
    m_Listening = true;
    MakeAttempt();
}

SynchroniseHelper::~SynchroniseHelper()
{
    StopListening();
}

void SynchroniseHelper::StopListening()
{
    if (m_Listening)
        m_Manager.RemoveListener(this);
    m_Listening = false;
}

void SynchroniseHelper::MakeAttempt()
{
    const bool hosting = m_Manager.GetState() == mp::ConnectionManager::Hosting;
    // Only the host offers its race time; a client passes 0. A negative clock is sent as 0, since
    // the unsigned cast would turn it into a huge time.
    const int32_t clock = hosting ? RaceClock::Get() : 0;
    // An agreement left from an earlier run must not let CatchUp move the clock while a new one is
    // being negotiated.
    RaceClock::Forget();
    m_Manager.Synchronise(uint64_t(clock < 0 ? 0 : clock), uint64_t(Settings::GetInstance().syncDelayMs));
    m_Running = true;
    --m_AttemptsLeft;
}

void SynchroniseHelper::Update(const zo::Timestep& step)
{
    if (!m_Running)
        return;
    const float dt = float(step.m_Milliseconds) * 0.001f;
    // The budget covers the whole series, waits between attempts included; a retry does not refill
    // it.
    m_Budget -= dt;
    if (m_Budget <= 0.0f)
    {
        // Zeroed before the failure is raised, so OnEvent takes its final branch instead of
        // scheduling a retry. m_Running stays set because OnEvent ignores the event without it.
        m_AttemptsLeft = 0;
        m_Manager.FailSynchronisation();
        return;
    }
    // A positive countdown means a retry is waiting. It is 0 or less while an attempt is under
    // way, which keeps this from starting a second one.
    if (m_AttemptsLeft >= 1 && m_RetryCountdown > 0.0f)
    {
        m_RetryCountdown -= dt;
        if (m_RetryCountdown <= 0.0f)
            MakeAttempt();
    }
}

void SynchroniseHelper::Stop()
{
    if (!m_Running)
        return;
    m_AttemptsLeft = 0;
    m_Manager.FailSynchronisation();
}

bool SynchroniseHelper::OnEvent(const zo::Event& event)
{
    if (!m_Running)
        return false;
    if (const auto* now = mp::event::As<mp::event::SyncNowEvent>(event))
    {
        RaceClock::Synchronised(int32_t(now->GetTarget()), now->GetClock());
        // Listening and running end before the callback, which may then destroy this helper; no
        // member is touched after the call.
        StopListening();
        m_Running = false;
        Callback call = m_OnSuccess;
        if (call)
            call();
        return true;
    }
    if (event.GetId() == mp::event::SyncFailedEvent::kId)
    {
        // The constructor's attempt leaves 4 of the 5, so four failures can each schedule a retry
        // and the fifth reports.
        if (m_AttemptsLeft < 1)
        {
            StopListening();
            m_Running = false;
            Callback call = m_OnFailure;
            if (call)
                call();
        }
        else
            m_RetryCountdown = kRetrySeconds;
        return true;
    }
    return false;
}

// ---- SessionWatch ---------------------------------------------------------------------------

SessionWatch::SessionWatch(mp::ConnectionManager& manager, SessionHelper& helper) : m_Manager(manager), m_Helper(helper)
{
    m_Manager.AddListener(this, u"SessionHelper");
    m_Listening = true;
}

SessionWatch::~SessionWatch()
{
    if (m_Listening)
        m_Manager.RemoveListener(this);
}

void SessionWatch::SetDisconnected()
{
    if (m_Listening)
        m_Manager.RemoveListener(this);
    m_Listening = false;
    m_Helper.SetDisconnected();
}

bool SessionWatch::OnEvent(const zo::Event& event)
{
    using namespace mp::event;
    if (const auto* error = As<ErrorEvent>(event))
    {
        if (error->GetSeverity() == 0)
            return false;
        m_Helper.OnError(error->GetSeverity());
        return true;
    }
    if (const auto* removed = As<PeerRemoveEvent>(event))
    {
        const auto& connected = m_Manager.GetConnectedPeers();
        // Holds whether the manager has already taken the leaving peer off its list or still has
        // it there. With another peer connected the session goes on.
        const bool last = connected.empty() ||
                          (connected.size() == 1 && mp::ConnectionManager::IsSamePeer(connected.front(), removed->GetPeer()));
        if (!last)
            return false;
        m_Helper.SetDisconnected();
        return true;
    }
    if (const auto* status = As<PeerStatusChangedEvent>(event))
    {
        // An event without a peer counts as healthy, which also stops a running disconnection
        // countdown.
        const int level = status->GetPeer() ? status->GetPeer()->GetStatus().level : 0;
        m_Helper.OnPeerStatus(level);
        return level != 0;
    }
    if (event.GetId() == SyncNowEvent::kId)
    {
        m_Helper.OnSynchronisedStart();
        return false;
    }
    if (event.GetId() == SyncFailedEvent::kId)
    {
        m_Helper.OnSyncFailed();
        return true;
    }
    return false;
}

} // namespace multiplayer
} // namespace velmor
