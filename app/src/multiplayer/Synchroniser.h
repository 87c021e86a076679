#pragma once
// Clock synchronisation: gives both devices one instant in their own millisecond clock and a
// timeline value for it. The host leads: it sends fifteen samples, one per tick, each saying
// how long remains until its instant; the follower turns each into an estimate of the host's
// instant (arrival time minus half the smoothed round trip, plus what remained) and averages
// them. Driven by its backend on the main thread.
//
// Rules that let a loaded machine or a slow frame (stalls of up to about two seconds on either
// side) pass:
// - A sample can only arrive late, never early, so a late one estimates the instant too late:
//   the samples read in a burst after a stall are left out of the average (those more than
//   kLateSampleMs behind the earliest estimate). When fewer than kAgreeingSamples agree with
//   the earliest (every sample was held up: the follower stalled through all of them), the
//   attempt fails and the game's retry makes another.
// - The leader gives up waiting for the acknowledgement at its twentieth tick only once
//   kAcknowledgeGraceMs have passed since its last sample, so a follower that stalled while
//   the samples came still answers in time.
// - Once in sync, the stamp of a datagram that is off by more than the tolerance is dropped
//   (the datagram is not handed on) and counted; the synchronisation fails only on a run of
//   them: kOffStampRun or more in a row, with no stamp within the tolerance between them,
//   spanning kOffStampRunMs or more of this device's clock. The backlog read at once after a
//   stall is one moment, however many datagrams it holds, and fails nothing.
// - Time this device itself stood still (its backend's ticks stopped: a stopped process, a frame
//   of seconds) is not held against the peer: what the peer sent meanwhile waits unread in the
//   socket, so the wait for the first sample and for the acknowledgement is that much longer.
// - A failed attempt is over for every peer (their enters are forgotten): the leader begins
//   the retry on the follower's fresh enter, not on the one of the attempt that failed, so no
//   sample goes before the follower is listening again.
// - A calculate signal is taken only while the follower samples (or has entered and waits for
//   samples, where it fails for lack of them); once in sync, or after a failure, it is ignored.

#include "multiplayer/OutOfStepRun.h"

#include <cstddef>
#include <cstdint>

namespace multiplayer {

class BackendInterface;

namespace data {
class Packet;
}

class Synchroniser
{
public:
    enum State : int
    {
        Inactive = 0,
        Entered = 1,   // ready, no sample yet
        Sampling = 2,
        Finishing = 3, // leader: every peer has enough samples, fewer than fifteen were sent
        InSync = 4,
        Failed = 5,
    };

    static constexpr int kSampleCount = 15;        // samples the leader sends
    static constexpr int kAcknowledgeAt = 10;      // samples the follower needs
    static constexpr int kLeaderGiveUpTick = 20;   // the acknowledgement is late from here on
    static constexpr size_t kSamplePayloadSize = 16;
    static constexpr int kLateSampleMs = 25;
    static constexpr int kAgreeingSamples = 3;
    static constexpr int kAcknowledgeGraceMs = 2500;
    static constexpr int kOffStampRun = 5;
    static constexpr int kOffStampRunMs = 1000;

    // The backend's record of one peer.
    struct PeerSyncData
    {
        int32_t syncState = 0; // 0 not entered, 1 entered, 3 acknowledged
        int32_t roundTrip = 0; // ms
        int32_t smoothedRoundTrip = 0;
    };

    struct SyncSample
    {
        uint64_t receivedAt = 0;
        int32_t roundTrip = 0;
        int32_t smoothedRoundTrip = 0;
        uint64_t senderTarget = 0;
        int32_t senderTimeToInstant = 0;
        int32_t senderIndex = 0;
    };

    explicit Synchroniser(BackendInterface& backend) : m_Backend(backend) {}
    virtual ~Synchroniser() = default;

    void Ready(uint64_t target, uint64_t clock);
    void begin();
    void Stop();
    void Update(uint64_t now);
    void ReceiveSyncData(const data::Packet& packet, const PeerSyncData& peer, uint64_t now);
    void Finish();
    void Calculate();
    // The timeline value now; 0 when not in sync or before the instant.
    uint64_t GetTimestamp(uint64_t now) const;
    // False when the datagram carrying the stamp is to be dropped (see the rules above).
    bool CheckTimestamp(uint64_t stamp, uint64_t now);
    // This device stood still for `ms`: the follower's deadline for its first sample and the
    // leader's grace for the acknowledgement move on by that much.
    void ExcuseStall(uint64_t ms);
    // Stamps outside the tolerance since the synchroniser was made.
    int GetOffStampCount() const { return m_OffStamps; }

    State GetState() const { return m_State; }
    bool IsLeader() const { return m_IsLeader; }
    uint64_t GetTarget() const { return m_Target; }
    uint64_t GetClock() const { return m_Clock; }
    int GetSampleCount() const { return m_SampleCount; }

private:
    void Fail();
    void SendSignal(uint32_t type);
    void SendSample(uint64_t now);
    void PostSuccess();

    uint64_t m_Target = 0;
    uint64_t m_Clock = 0;
    BackendInterface& m_Backend;
    State m_State = Inactive;
    bool m_IsLeader = false;
    int m_SampleCount = 0;
    SyncSample m_Samples[kSampleCount] = {};
    uint64_t m_LastSampleAt = 0; // leader: when its last sample went
    int m_OffStamps = 0;
    OutOfStepRun m_OffRun{kOffStampRun, kOffStampRunMs}; // stamps outside the tolerance in a row
};

} // namespace multiplayer
