#include "multiplayer/Synchroniser.h"

#include "multiplayer/BackendInterface.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/data/Wire.h"
#include "multiplayer/event/Events.h"

#include <cstdlib>

namespace multiplayer {

namespace {

// Differences of two clock values are taken on their low 32 bits, signed.
int32_t Difference32(uint64_t a, uint64_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace

void Synchroniser::Ready(uint64_t target, uint64_t clock)
{
    m_Target = target;
    m_Clock = clock;
    m_State = Entered;
    m_SampleCount = 0;
    m_LastSampleAt = 0;
    m_OffRun.Reset();
    for (SyncSample& sample : m_Samples)
        sample = SyncSample();
}

void Synchroniser::begin()
{
    m_IsLeader = true;
    m_State = Sampling;
}

void Synchroniser::Stop()
{
    m_State = (m_State == Sampling) ? Failed : Inactive;
}

void Synchroniser::Fail()
{
    SendSignal(data::PacketType::SyncFailed);
    m_Backend.ForgetSyncEntries();
    m_Backend.Post(event::SyncFailedEvent(m_Target, m_Clock));
    m_State = Failed;
}

void Synchroniser::SendSignal(uint32_t type)
{
    data::Header header;
    header.type = type;
    header.flags = data::Reliable;
    data::Packet packet(header);
    m_Backend.SendData(packet);
}

void Synchroniser::SendSample(uint64_t now)
{
    uint8_t payload[kSamplePayloadSize];
    data::PutU64(payload, m_Target);
    data::PutU32(payload + 8, static_cast<uint32_t>(Difference32(m_Clock, now)));
    data::PutU32(payload + 12, static_cast<uint32_t>(m_SampleCount));
    data::Header header;
    header.type = data::PacketType::SyncSample;
    data::Packet packet(header, sizeof(payload), payload);
    m_Backend.SendData(packet);
}

void Synchroniser::PostSuccess()
{
    m_Backend.Post(event::SyncSuccessEvent(m_Target, m_Clock));
}

void Synchroniser::Update(uint64_t now)
{
    if (m_IsLeader && (m_State == Sampling || m_State == Finishing))
    {
        if (m_SampleCount < kSampleCount)
        {
            SendSample(now);
            m_LastSampleAt = now;
        }
        else if (m_SampleCount < kLeaderGiveUpTick ||
                 Difference32(now, m_LastSampleAt) < kAcknowledgeGraceMs)
        {
            if (m_State == Finishing)
                Finish();
        }
        else
        {
            Fail();
            return;
        }
        // Past the give-up tick only the grace's end matters: the count stops there.
        if (m_SampleCount < kLeaderGiveUpTick)
            ++m_SampleCount;
        return;
    }
    if (!m_IsLeader && m_State == Entered && m_Clock < now)
        Fail();
}

void Synchroniser::ExcuseStall(uint64_t ms)
{
    if (m_IsLeader && (m_State == Sampling || m_State == Finishing))
        m_LastSampleAt += ms;
    else if (!m_IsLeader && m_State == Entered)
        m_Clock += ms; // until sampling begins, only the deadline
}

void Synchroniser::ReceiveSyncData(const data::Packet& packet, const PeerSyncData& peer, uint64_t now)
{
    if (m_IsLeader)
        return;
    if (m_State == Entered)
        m_State = Sampling;
    else if (m_State != Sampling)
        return;
    if (m_SampleCount >= kSampleCount || packet.GetPayloadLength() != kSamplePayloadSize)
        return;
    const uint8_t* payload = packet.GetPayload();
    SyncSample sample;
    sample.receivedAt = now;
    sample.roundTrip = peer.roundTrip;
    sample.smoothedRoundTrip = peer.smoothedRoundTrip;
    sample.senderTarget = data::GetU64(payload);
    sample.senderTimeToInstant = static_cast<int32_t>(data::GetU32(payload + 8));
    sample.senderIndex = static_cast<int32_t>(data::GetU32(payload + 12));
    // An older sample arriving late is of no use; an equal index is taken.
    if (m_SampleCount > 0 && sample.senderIndex < m_Samples[m_SampleCount - 1].senderIndex)
        return;
    m_Samples[m_SampleCount++] = sample;
    if (m_SampleCount == kAcknowledgeAt)
        SendSignal(data::PacketType::SyncAcknowledged);
}

void Synchroniser::Finish()
{
    if (!m_IsLeader)
        return;
    if (m_State == Sampling && m_SampleCount < kSampleCount)
    {
        m_State = Finishing;
        return;
    }
    if (m_State == Sampling || m_State == Finishing)
    {
        m_State = InSync;
        SendSignal(data::PacketType::SyncCalculate);
        PostSuccess();
    }
}

void Synchroniser::Calculate()
{
    if (m_IsLeader)
    {
        if (m_State == Sampling || m_State == Finishing)
            m_State = InSync;
        return;
    }
    // Only an attempt in progress is calculated: a calculate signal that comes while in sync
    // (a duplicate, or one the peer sent without cause) or after a failure changes nothing.
    if (m_State != Sampling && m_State != Entered)
        return;
    if (m_SampleCount < kAcknowledgeAt)
    {
        Fail();
        return;
    }
    m_Target = m_Samples[0].senderTarget;
    const uint64_t base = m_Samples[0].receivedAt;
    int32_t estimates[kSampleCount];
    int32_t earliest = 0;
    for (int k = 0; k < m_SampleCount; ++k)
    {
        const SyncSample& s = m_Samples[k];
        // Sent at arrival minus half the round trip, with senderTimeToInstant still to go.
        estimates[k] = static_cast<int32_t>(
            static_cast<uint32_t>(Difference32(s.receivedAt, base)) + static_cast<uint32_t>(s.senderTimeToInstant) -
            static_cast<uint32_t>(s.smoothedRoundTrip / 2));
        if (k == 0 || estimates[k] < earliest)
            earliest = estimates[k];
    }
    // Samples held up on the way (read in a burst after a stall) say the instant is later than
    // it is: only those near the earliest estimate are averaged.
    int32_t sum = 0;
    int32_t used = 0;
    for (int k = 0; k < m_SampleCount; ++k)
    {
        if (estimates[k] - earliest > kLateSampleMs)
            continue;
        sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(estimates[k]));
        ++used;
    }
    if (used < kAgreeingSamples)
    {
        // Every sample came late, each by another amount: no estimate is worth taking.
        Fail();
        return;
    }
    m_Clock = base + static_cast<uint64_t>(static_cast<int64_t>(sum / used));
    PostSuccess();
    m_State = InSync;
}

uint64_t Synchroniser::GetTimestamp(uint64_t now) const
{
    if (m_State == InSync && m_Clock < now)
        return m_Target + (now - m_Clock);
    return 0;
}

bool Synchroniser::CheckTimestamp(uint64_t stamp, uint64_t now)
{
    if (m_State != InSync || !(m_Clock < now) || stamp == 0)
        return true;
    const uint64_t expected = m_Target + (now - m_Clock);
    if (expected == 0)
        return true;
    const int32_t difference = Difference32(stamp, expected);
    if (std::abs(static_cast<int64_t>(difference)) <= m_Backend.GetSettings().syncTolerance)
    {
        m_OffRun.Reset();
        return true;
    }
    ++m_OffStamps;
    if (m_OffRun.Add(now))
    {
        SendSignal(data::PacketType::SyncFailed);
        m_Backend.ForgetSyncEntries();
        m_Backend.Post(event::SyncFailedEvent(0, 0));
        m_State = Failed;
    }
    return false;
}

} // namespace multiplayer
