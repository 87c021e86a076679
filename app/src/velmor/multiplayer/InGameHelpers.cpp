/*
 * Streams the running race to the peer and applies on the client what the host decides.
 * InGameHelper counts frame time down and, when a countdown runs out, takes a record from the
 * session's driver or host monitor and hands it to the connection manager as a packet. In the
 * other direction the manager's events reach HostMonitor::OnEvent, which checks type, sender and
 * size before the race component sees anything. A client hears nothing until StartListening has
 * run. A session without the matching monitor simply sends no record.
 */
#include "velmor/multiplayer/InGameHelpers.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"

#include "multiplayer/ConnectionManager.h"
#include "multiplayer/Log.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/data/Wire.h"
#include "multiplayer/event/Events.h"

#include "velmor/car/RaycastDriverMonitor.h"
#include "velmor/event/InterceptorBaseComponent.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/multiplayer/SessionData.h"
#include "velmor/multiplayer/SessionHelpers.h"
#include "velmor/multiplayer/Settings.h"

#include "zo/Timer.h"
#include "zo/log/LogBuffer.h"

#include <algorithm>

namespace velmor {
namespace multiplayer {

namespace mp = ::multiplayer;

namespace {

void SendGameData(mp::ConnectionManager& manager, uint32_t type, uint8_t flags, const void* payload, size_t size)
{
    mp::data::Header header;
    header.type = type;
    header.flags = flags;
    manager.SendData(mp::data::Packet(header, unsigned(size), payload));
}

} // namespace

// ---- HostMonitor ----------------------------------------------------------------------------

HostMonitor::HostMonitor(mp::ConnectionManager& manager, const zo::componentsold::component_ptr<event::RaceComponent>& race,
                         bool isHost)
    : m_Manager(manager), m_Race(race), m_IsHost(isHost)
{
}

HostMonitor::~HostMonitor()
{
    // A host never registers and a client may not have done so yet, so only a monitor that did
    // register takes itself off the manager's list.
    if (m_Listening)
        m_Manager.RemoveListener(this);
}

void HostMonitor::StartListening()
{
    // Repeated calls are harmless: the flag keeps the monitor from being added twice, which would
    // need two removals.
    if (m_IsHost || m_Listening)
        return;
    m_Manager.AddListener(this, u"HostMonitor");
    m_Listening = true;
}

std::array<uint8_t, HostMonitor::kRaceSize> HostMonitor::PrepareUpdate(int32_t raceTimeMs) const
{
    std::array<uint8_t, kRaceSize> bytes{};
    // Bytes 0 to 3 carry the race time and bytes 4 to 19 the rules' state. AgeOf reads the time
    // back from the same place when no synchronised clock is available.
    mp::data::PutU32(bytes.data(), uint32_t(raceTimeMs));
    RaceUpdate update;
    // A race of another kind, or no race at all, leaves the update as constructed; the record
    // still goes out with its time and full size.
    if (auto* chase = dynamic_cast<event::InterceptorBaseComponent*>(m_Race.get()))
        chase->PrepareMultiplayerUpdate(update);
    std::copy(update.bytes.begin(), update.bytes.end(), bytes.begin() + 4);
    return bytes;
}

// Returns true only for a record that was accepted. Foreign types, wrong senders, wrong sizes and
// results out of range all return false and leave the race untouched.
bool HostMonitor::OnEvent(const zo::Event& event)
{
    if (m_IsHost)
        return false;
    const auto* data = mp::event::As<mp::event::PeerDataReceivedEvent>(event);
    if (!data || !data->GetPacket())
        return false;
    const mp::data::Packet& packet = *data->GetPacket();
    const uint32_t type = packet.GetHeader().type;
    if (type != kRaceType && type != kResultType)
        return false;
    // Only the host decides the race.
    if (!mp::ConnectionManager::ConfirmInCollection(data->GetPeer(), m_Manager.GetHostPeers()))
    {
        if (mp::error.enabled)
            mp::error.stream << "race: record " << type << " from a peer that is not the host dropped\n";
        return false;
    }
    // The exact size match is what lets the code below read at fixed offsets without further
    // bounds checks.
    const size_t expected = type == kRaceType ? kRaceSize : kResultSize;
    if (packet.GetPayloadLength() != expected)
    {
        if (mp::error.enabled)
            mp::error.stream << "race: record " << type << " of " << packet.GetPayloadLength() << " bytes (not "
                             << expected << ") dropped\n";
        return false;
    }
    const uint8_t* bytes = packet.GetPayload();
    if (type == kResultType)
    {
        HostResult result;
        // Four 32-bit values in the order SendResult writes them: host type at 0, host rating at
        // 4, client type at 8, client rating at 12. The casts bring negative values back.
        result.hostResultType = int32_t(mp::data::GetU32(bytes));
        result.hostRating = int32_t(mp::data::GetU32(bytes + 4));
        result.clientResultType = int32_t(mp::data::GetU32(bytes + 8));
        result.clientRating = int32_t(mp::data::GetU32(bytes + 12));
        if (!event::InterceptorBaseComponent::IsValidResult(result.hostResultType, result.hostRating) ||
            !event::InterceptorBaseComponent::IsValidResult(result.clientResultType, result.clientRating))
        {
            if (mp::error.enabled)
                mp::error.stream << "race: the host's result (" << result.hostResultType << ", " << result.hostRating
                                 << ", " << result.clientResultType << ", " << result.clientRating
                                 << ") is out of range and dropped\n";
            return false;
        }
        // The callback runs before the race component gets the result, so the facade's tallies and
        // its known-result flag are already set when the race completes.
        if (onResult)
            onResult(result);
        if (m_Race)
        {
            m_Race->ApplyResults(result, true);
            // The host's word ends the race here too: a client whose own rules saw no ending
            // (the bust happened on the host's side of the lag) would otherwise race on alone.
            if (!m_Race->IsRaceEnded())
                m_Race->CompleteRace();
        }
        return true;
    }
    RaceUpdate update;
    std::copy(bytes + 4, bytes + kRaceSize, update.bytes.begin());
    zo::Timestep age;
    // The age goes along with the state so that the rules can allow for the time the record spent
    // on its way.
    age.m_Milliseconds = AgeOf(packet);
    if (auto* chase = dynamic_cast<event::InterceptorBaseComponent*>(m_Race.get()))
        chase->ApplyMultiplayerUpdate(update, age);
    return true;
}

int32_t HostMonitor::AgeOf(const mp::data::Packet& packet) const
{
    // The race clocks drift apart during a race (a device that stalls loses physics steps), so
    // their difference is mostly that drift, not the record's travel time.
    const uint64_t stamp = packet.GetHeader().timestamp;
    const uint64_t now = m_Manager.SynchronisedNow();
    int64_t age = 0;
    // Zero on either side means there is no usable synchronised time. With a stamp of 50000 and a
    // present time of 50080 the age is 80 ms. The subtraction is signed because a stamp may lie
    // slightly ahead of this device's clock, which gives a negative age.
    if (stamp != 0 && now != 0)
        age = int64_t(now) - int64_t(stamp);
    else if (packet.GetPayloadLength() >= 4)
        age = int64_t(RaceClock::Get()) - int64_t(int32_t(mp::data::GetU32(packet.GetPayload())));
    // Beyond the out-of-step limit the clocks disagree (the car records report that); the
    // count-downs move by that much at most.
    const int64_t limit = Settings::GetInstance().desyncThreshold;
    return int32_t(std::clamp<int64_t>(age, -limit, limit));
}

// ---- InGameHelper ---------------------------------------------------------------------------

InGameHelper::InGameHelper(SessionData& session) : m_Session(session) {}

InGameHelper::~InGameHelper() = default;

void InGameHelper::Update(const zo::Timestep& step)
{
    const Settings& settings = Settings::GetInstance();
    // The countdown starts at 0, so the first frame sends at once. With an interval of 50 ms and
    // frames of 16 ms it then runs 34, 18, 2, -14 and sends on the fourth frame; the 14 ms
    // overshoot is not carried over.
    m_CarCountdown -= step.m_Milliseconds;
    if (m_CarCountdown < 1)
    {
        SendCarUpdate();
        m_CarCountdown = int32_t(settings.carUpdateIntervalMs);
    }
    // Both devices stream their car, but the client stops here because race state flows from the
    // host only.
    if (!m_Session.isHost)
        return;
    m_HostCountdown -= step.m_Milliseconds;
    if (m_HostCountdown < 1)
    {
        SendHostUpdate();
        m_HostCountdown = int32_t(settings.hostUpdateIntervalMs);
    }
}

void InGameHelper::SendCarUpdate()
{
    if (!m_Session.driverMonitor)
        return;
    const auto bytes = m_Session.driverMonitor->PrepareUpdate(RaceClock::Get()).Encode();
    SendGameData(m_Session.Manager(), kCarType, 0, bytes.data(), bytes.size());
}

void InGameHelper::SendHostUpdate()
{
    if (!m_Session.hostMonitor)
        return;
    const auto bytes = m_Session.hostMonitor->PrepareUpdate(RaceClock::Get());
    SendGameData(m_Session.Manager(), HostMonitor::kRaceType, 0, bytes.data(), bytes.size());
}

void InGameHelper::Finish()
{
    // Sends without looking at the countdowns, so the final state does not wait for the next
    // interval. The session's monitors must still be in place.
    SendCarUpdate();
    if (m_Session.isHost)
        SendHostUpdate();
}

} // namespace multiplayer
} // namespace velmor
