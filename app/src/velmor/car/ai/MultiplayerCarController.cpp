/*
 * Turns the opponent's packets into motion of the remote car. OnEvent narrows the traffic to the
 * opponent's car records, and OnRaycastCarUpdateReceived measures each one against the local race
 * clock to apply, hold or drop it. OnUpdate drains the held records as the clock reaches them, and
 * both paths end in ApplyRaycastCarUpdate, which feeds the inputs, power-ups and simulator.
 * Receiving also keeps the smoothed lag up to date, from which OnUpdate decides whether to move
 * the race clock. Activation has to come first, because it creates the simulator without which
 * applying a record does nothing.
 */
#include "velmor/car/ai/MultiplayerCarController.h"

#include "multiplayer/ConnectionManager.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/event/Events.h"
#include "multiplayer/Peer.h"
#include "velmor/car/ai/AITuning.h"
#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/Log.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastCarSimulator.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/multiplayer/Settings.h"
#include "velmor/track/RaceStage.h"
#include "zo/componentsold/Actor.h"
#include "zo/debug/DebugHUDItem.h"
#include "zo/log/LogBuffer.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmor {
namespace car {

namespace {

using Record = multiplayer::RaycastCarUpdate;

// The local race clock, or false without a race layer.
bool RaceClock(int32_t& clock)
{
    const track::RaceStage* layer = track::RaceStage::GetCurrent();
    if (!layer)
        return false;
    clock = layer->GetRaceClock();
    return true;
}

bool IsRacing()
{
    const RaceView* race = RaceView::GetRaceInProgress();
    return race && race->IsInRaceState();
}

} // namespace

MultiplayerCarController::MultiplayerCarController(const std::shared_ptr<::multiplayer::Peer>& opponent)
    : m_Opponent(opponent),
      m_Desync(multiplayer::Settings::GetInstance().desyncLimit + 1, multiplayer::Settings::GetInstance().desyncSpanMs),
      m_Readout(std::make_unique<zo::debug::DebugHUDItem>(u"Multiplayer/Timestep", true))
{
}

// Covers destruction while still registered, since the manager was given a raw pointer to this
// object. After OnDeactivate the flag is false, so the listener is not removed twice.
MultiplayerCarController::~MultiplayerCarController()
{
    if (m_Registered)
        if (::multiplayer::ConnectionManager* manager = ::multiplayer::ConnectionManager::GetConnectionManager())
            manager->RemoveListener(this);
}

// Forgets the timing state and the held records but keeps the simulator, the registration and
// m_Applied, so a failed synchronisation can reset mid-race and later records still drive the car.
void MultiplayerCarController::Reset()
{
    m_Buffer.clear();
    m_Desync.Reset();
    m_AverageLag = 0.0f;
    m_AheadTime = 0.0f;
}

// The simulator is bound to m_Car only in OnActivate, so the vehicle has to be set before
// activation.
void MultiplayerCarController::OnSetVehicle()
{
    const std::shared_ptr<zo::componentsold::Actor> vehicle = LockVehicle();
    m_Car = vehicle ? zo::componentsold::component_ptr<RaycastCarComponent>(
                          vehicle->GetComponent(RaycastCarComponent::Type()))
                    : zo::componentsold::component_ptr<RaycastCarComponent>();
}

void MultiplayerCarController::OnActivate()
{
    if (::multiplayer::ConnectionManager* manager = ::multiplayer::ConnectionManager::GetConnectionManager())
    {
        manager->AddListener(this, u"MultiplayerCarController");
        m_Registered = true;
    }
    if (m_Car)
    {
        m_Simulator = std::make_shared<RaycastCarSimulator>(m_Car);
        // The callback captures a raw this, so the simulator must not run once this controller is
        // gone. It lets the power-ups advance along with the steps the simulator takes.
        m_Simulator->m_PreStep = [this](const zo::Timestep& step, const zo::Timestep& remaining) {
            OnPreSimulateStep(step, remaining);
        };
        m_Car->EnableAverageSpeedSampling(false);
    }
}

void MultiplayerCarController::OnDeactivate()
{
    if (m_Car)
        m_Car->EnableAverageSpeedSampling(true);
    if (m_Registered)
        if (::multiplayer::ConnectionManager* manager = ::multiplayer::ConnectionManager::GetConnectionManager())
            manager->RemoveListener(this);
    m_Registered = false;
    Reset();
}

// Returns true only for a car record packet from the opponent. A sync failure clears the state
// here but still returns false.
bool MultiplayerCarController::OnEvent(const zo::Event& event)
{
    if (!IsActive())
        return false;
    if (event.GetId() == ::multiplayer::event::SyncFailedEvent::kId)
    {
        Reset();
        return false;
    }
    if (event.GetId() != ::multiplayer::event::PeerDataEvent::kId)
        return false;
    const auto* data = dynamic_cast<const ::multiplayer::event::PeerDataEvent*>(&event);
    if (!data || !data->GetPeer() || !m_Opponent || data->GetPeer()->GetId() != m_Opponent->GetId() ||
        !data->GetPacket() || data->GetPacket()->GetHeader().type != kCarStatePacketType)
        return false;
    OnMultiplayerDataReceived(data->GetPacket()->GetPayload(), data->GetPacket()->GetPayloadLength());
    return true;
}

void MultiplayerCarController::OnMultiplayerDataReceived(const uint8_t* payload, size_t size)
{
    if (!payload || size != Record::kSize)
    {
        if (error.enabled)
            error.stream << "peer car record of " << size << " bytes dropped\n";
        return;
    }
    Record record;
    if (Record::Decode(payload, size, record)) // logs what it refuses
        OnRaycastCarUpdateReceived(record);
}

void MultiplayerCarController::OnRaycastCarUpdateReceived(const Record& record)
{
    const multiplayer::Settings& settings = multiplayer::Settings::GetInstance();
    int32_t clock = 0;
    // Without a race clock no lag can be measured, so held records and averages are dropped as
    // well.
    if (!RaceClock(clock))
    {
        Reset();
        return;
    }
    // In 64 bits: two 32-bit clocks far apart must not wrap into a lag of the other sign.
    const int64_t lag = int64_t(clock) - int64_t(record.raceTime);
    // A positive lag means the record is old, a negative one that it lies in the future. The
    // setting is the weight of the old average: at 0.9, an average of -100 and a new lag of -200
    // give -110.
    m_AverageLag = (1.0f - settings.lagSmoothing) * float(lag) + settings.lagSmoothing * m_AverageLag;
    // The peer counts as ahead only while both the newest lag and the average are at or beyond the
    // threshold. With a threshold of 50, a single lag of -40 restarts the time even if the average
    // is -60.
    if (lag > -settings.lagThreshold || m_AverageLag > -float(settings.lagThreshold))
        m_AheadTime = 0.0f;
    if (m_Readout && m_Readout->IsVisible())
    {
        char text[64];
        std::snprintf(text, sizeof(text), "Multiplayer: average timestep: %d ms", int(m_AverageLag + 0.5f));
        m_Readout->m_Text = zo::StringFromCString(text);
    }
    // Comes after the averaging, so a dropped record still moves the average, and before the
    // buffer, so it is never held.
    if (UpdateDesynchronised(lag))
        return;
    // A due record replaces everything held, even records with later times, so that OnUpdate
    // cannot apply an earlier arrival on top of it.
    if (clock >= record.raceTime)
    {
        m_Buffer.clear();
        ApplyRaycastCarUpdate(record, false);
        return;
    }
    // Only future records get here. Mode 1 applies them without simulating, 2 holds them, 3
    // applies them and simulates over their negative age, and 4 does as 3 now and applies them
    // again when due, hence the fallthrough. Other modes ignore them.
    switch (settings.updateMode)
    {
    case 1: ApplyRaycastCarUpdate(record, false); break;
    case 3: ApplyRaycastCarUpdate(record, true); break;
    case 4: ApplyRaycastCarUpdate(record, true); [[fallthrough]];
    case 2:
        // A limit of 0 or less means no limit. Making room before the push keeps the count at the
        // limit.
        if (settings.maximumBufferedRecords > 0 && m_Buffer.size() >= size_t(settings.maximumBufferedRecords))
        {
            if (warn.enabled)
                warn.stream << "peer car records: " << m_Buffer.size() << " held for the future, the oldest ("
                            << m_Buffer.front().raceTime << " ms) dropped\n";
            m_Buffer.pop_front();
        }
        m_Buffer.push_back(record);
        break;
    default: break;
    }
}

// Lags of either sign count: with a threshold of 1000, both 1001 and -1001 are dropped while 1000
// passes. One record within the threshold ends the run, and so does any record outside the race
// state.
bool MultiplayerCarController::UpdateDesynchronised(int64_t lagMs)
{
    const multiplayer::Settings& settings = multiplayer::Settings::GetInstance();
    if (std::llabs(lagMs) > settings.desyncThreshold && IsRacing())
    {
        if (m_Desync.Add(Now()))
            FailSynchronisation();
        return true;
    }
    m_Desync.Reset();
    return false;
}

void MultiplayerCarController::FailSynchronisation()
{
    if (::multiplayer::ConnectionManager* manager = ::multiplayer::ConnectionManager::GetConnectionManager())
        manager->FailSynchronisation();
}

uint64_t MultiplayerCarController::Now() const
{
    const ::multiplayer::ConnectionManager* manager = ::multiplayer::ConnectionManager::GetConnectionManager();
    return manager ? manager->Now() : 0;
}

void MultiplayerCarController::OnUpdate(const zo::Timestep& step)
{
    if (!IsActive())
        return;
    const multiplayer::Settings& settings = multiplayer::Settings::GetInstance();
    track::RaceStage* layer = track::RaceStage::GetCurrent();
    // Moving the clock forward shrinks the lead of later records, so the average is raised by the
    // same amount instead of waiting for the smoothing to catch up. With a threshold of 50 and a
    // factor of 0.5, the clock gains 25 ms and an average of -80 becomes -55; the ahead time must
    // then build up again from zero before another nudge.
    if (settings.clockAdjustment && layer && m_AverageLag < -float(settings.lagThreshold))
    {
        m_AheadTime += StepSeconds(step);
        if (m_AheadTime > settings.aheadTimeLimit)
        {
            const float nudge = settings.clockStepFactor * float(settings.lagThreshold);
            layer->SetRaceClock(int32_t(float(layer->GetRaceClock()) + nudge));
            m_AheadTime = 0.0f;
            m_AverageLag += nudge;
        }
    }
    if ((settings.updateMode == 2 || settings.updateMode == 4) && !m_Buffer.empty() && layer)
    {
        // Read after the nudge, so records it has just made due are applied in this step.
        const int32_t clock = layer->GetRaceClock();
        size_t due = 0;
        while (due < m_Buffer.size() && m_Buffer[due].raceTime <= clock)
            ++due;
        if (due > 0)
        {
            // Only the newest due record matters; earlier ones are discarded. With 1000, 1050 and
            // 1100 held and the clock at 1060, due is 2, 1050 is applied and 1100 stays. The copy
            // is needed because the erase destroys the element.
            const Record record = m_Buffer[due - 1];
            m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + std::ptrdiff_t(due));
            ApplyRaycastCarUpdate(record, false);
        }
    }
}

void MultiplayerCarController::ApplyRaycastCarUpdate(const Record& record, bool force)
{
    if (!m_Inputs || !m_Simulator)
        return;
    m_Inputs->SetInput(VehicleInputStateComponent::Throttle, record.input.throttle);
    m_Inputs->SetInput(VehicleInputStateComponent::Brake, record.input.brake);
    m_Inputs->SetInput(VehicleInputStateComponent::Handbrake, record.input.handbrake);
    m_Inputs->SetInput(VehicleInputStateComponent::Reverse, record.input.reverse);
    m_Inputs->SetInput(VehicleInputStateComponent::SteeringAngle, record.input.steeringAngle);
    m_Inputs->SetInput(VehicleInputStateComponent::YawFactor, record.input.yawFactor);
    int32_t clock = 0;
    RaceClock(clock);
    const int64_t age = int64_t(clock) - int64_t(record.raceTime);
    // Power-ups are taken only from a record older than the clock, and before Simulate, whose
    // pre-step callback advances them. A future record applied early leaves them alone.
    if (age > 0 && m_PowerUpManager)
        m_PowerUpManager->ApplyUpdate(record.powerups);
    if (!m_Simulator->Apply(record))
        return;
    ++m_Applied;
    // A forced future record passes a negative step: 200 ms ahead gives -200. The clamp keeps the
    // 64-bit age within the timestep's 32 bits.
    if (age > 0 || force)
        m_Simulator->Simulate(zo::Timestep{int32_t(std::clamp<int64_t>(age, INT32_MIN, INT32_MAX))});
    m_Simulator->Interpolate();
}

void MultiplayerCarController::OnPreSimulateStep(const zo::Timestep& step, const zo::Timestep&)
{
    // Zero and negative steps, as a forced future record can cause, do not touch the power-up
    // timers.
    if (step.m_Milliseconds >= 1 && m_PowerUpManager)
        m_PowerUpManager->Update(step);
}

} // namespace car
} // namespace velmor
