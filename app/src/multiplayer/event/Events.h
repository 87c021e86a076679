/*
 * Builds typed events from a few templates that take an id and a name as compile-time arguments,
 * so events with equal payloads are still distinct types. A sender constructs an event around its
 * payload; a listener receives it as a zo::Event, gets the class back through As and reads the
 * payload through getters. Queued events depend on Clone, which has to be overridden at each level
 * that adds a field, because an inherited one would copy only the base part. Shared pointers are
 * stored as handed in, so until a clone is made the sender and the event refer to the same object.
 */
#pragma once
// The typed events of local multiplayer, ids 1023 to 1062 (1052-1054 are not used). Events
// between the connection manager and the backend always travel through a buffered queue and
// so copy themselves (Clone, deep for peers and packets); the events the manager broadcasts to
// its listeners are delivered at once and cannot be queued (empty Clone).

#include "multiplayer/Peer.h"
#include "multiplayer/Settings.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/data/Proceed.h"
#include "multiplayer/data/SessionInfo.h"
#include "multiplayer/data/Status.h"

#include "zo/Event.h"

#include <cstdint>
#include <memory>

namespace multiplayer {
namespace event {

// The extern gives each name one address for the whole program. The templates below take that
// address as an argument, so it is part of the event's type: with a private copy per source file,
// the same event would be a different class in each of them.
extern const char16_t _ErrorEventName[];
extern const char16_t _SettingsEventName[];
extern const char16_t _CommandHostEventName[];
extern const char16_t _CommandBrowseEventName[];
extern const char16_t _CommandStopEventName[];
extern const char16_t _CommandQuitEventName[];
extern const char16_t _CommandTickEventName[];
extern const char16_t _SessionInfoUpdateEventName[];
extern const char16_t _BackendShutdownEventName[];
extern const char16_t _BackendPeerAddEventName[];
extern const char16_t _BackendPeerRemoveEventName[];
extern const char16_t _BackendPeerUpdateEventName[];
extern const char16_t _BackendPeerConnectRequestEventName[];
extern const char16_t _BackendPeerConnectCancelEventName[];
extern const char16_t _BackendPeerConnectDenyEventName[];
extern const char16_t _BackendPeerConnectAcceptEventName[];
extern const char16_t _BackendPeerReadyEventName[];
extern const char16_t _BackendPeerUnreadyEventName[];
extern const char16_t _BackendPeerProceedEventName[];
extern const char16_t _BackendPeerStatusEventName[];
extern const char16_t _BackendPeerDataReceivedEventName[];
extern const char16_t _PeerAddEventName[];
extern const char16_t _PeerRemoveEventName[];
extern const char16_t _PeerUpdateEventName[];
extern const char16_t _PeerConnectRequestEventName[];
extern const char16_t _PeerConnectCancelEventName[];
extern const char16_t _PeerConnectDenyEventName[];
extern const char16_t _PeerConnectAcceptEventName[];
extern const char16_t _PeerStatusChangedEventName[];
extern const char16_t _PeerDataReceivedEventName[];
extern const char16_t _SignalProceedEventName[];
extern const char16_t _SignalProceedCancelledEventName[];
extern const char16_t _SyncEnterEventName[];
extern const char16_t _SyncSuccessEventName[];
extern const char16_t _SyncLeaveEventName[];
extern const char16_t _SyncNowEventName[];
extern const char16_t _SyncFailedEventName[];

// "name:id"; "name:target=T,clock=C".
zo::String FormatPeerEventText(const char16_t* name, const zo::String& peerId);
zo::String FormatSyncEventText(const char16_t* name, uint64_t target, uint64_t clock);

// An event without payload that survives a queue.
template <int Id, const char16_t* Name>
class CloneableBaseEvent : public zo::BaseEvent<Id, Name>
{
public:
    // Inside the template the bare class name stands for this very Id and Name, so the copy is the
    // same kind of event. There are no fields here, hence nothing else to carry over.
    std::shared_ptr<zo::Event> Clone() const override { return std::make_shared<CloneableBaseEvent>(*this); }
};

// An event about one peer; an empty id means the local device (from the manager: all peers).
template <int Id, const char16_t* Name>
class BackendPeerEvent : public CloneableBaseEvent<Id, Name>
{
public:
    // The id is held by value, so the event does not depend on the caller's string once it is
    // built.
    explicit BackendPeerEvent(const zo::String& peerId) : m_PeerId(peerId) {}

    const zo::String& GetPeerId() const { return m_PeerId; }

    // Uses the template's Name, so derived classes get the right text without an override; their
    // extra payload does not show in it.
    zo::String ToString() const override { return FormatPeerEventText(Name, m_PeerId); }
    std::shared_ptr<zo::Event> Clone() const override { return std::make_shared<BackendPeerEvent>(*this); }

private:
    zo::String m_PeerId;
};

// A peer event that carries the peer's record; a queued copy keeps the record as it was.
template <int Id, const char16_t* Name>
class BackendPeerDataEvent : public BackendPeerEvent<Id, Name>
{
public:
    // Takes a share of the caller's record and copies nothing yet: changes made to the peer before
    // Clone runs are seen through this event too. The base needs its template arguments spelled
    // out because it depends on Id and Name.
    BackendPeerDataEvent(const zo::String& peerId, const std::shared_ptr<Peer>& peer)
        : BackendPeerEvent<Id, Name>(peerId), m_Peer(peer)
    {
    }

    const std::shared_ptr<Peer>& GetPeer() const { return m_Peer; }

    std::shared_ptr<zo::Event> Clone() const override
    {
        // The copy constructor copies only the pointer, so at this point both events share one
        // Peer. The next step gives the clone its own record, without which a later change to the
        // peer would alter an event already in the queue. A null peer stays null.
        auto copy = std::make_shared<BackendPeerDataEvent>(*this);
        if (m_Peer)
            copy->m_Peer = std::make_shared<Peer>(*m_Peer); // shares the session-info record
        return copy;
    }

private:
    std::shared_ptr<Peer> m_Peer;
};

// Holds the proceed data by value, so the copy constructor behind Clone is enough and no pointer
// has to be followed as for peers and packets.
class BackendPeerProceedEvent : public BackendPeerEvent<1041, _BackendPeerProceedEventName>
{
public:
    BackendPeerProceedEvent(const zo::String& peerId, const data::Proceed& proceed)
        : BackendPeerEvent(peerId), m_Proceed(proceed)
    {
    }

    const data::Proceed& GetProceed() const { return m_Proceed; }

    std::shared_ptr<zo::Event> Clone() const override { return std::make_shared<BackendPeerProceedEvent>(*this); }

private:
    data::Proceed m_Proceed;
};

// Carries a snapshot of the whole status, with time stamps and readiness, that later ticks or
// receipts on the original do not touch. A receiver that applies it with Status::Set takes over
// the level alone.
class BackendPeerStatusEvent : public BackendPeerEvent<1042, _BackendPeerStatusEventName>
{
public:
    BackendPeerStatusEvent(const zo::String& peerId, const data::Status& status)
        : BackendPeerEvent(peerId), m_Status(status)
    {
    }

    const data::Status& GetStatus() const { return m_Status; }

    std::shared_ptr<zo::Event> Clone() const override { return std::make_shared<BackendPeerStatusEvent>(*this); }

private:
    data::Status m_Status;
};

// Game data: from the backend, what a peer sent; to the backend, what to send (empty id: to
// every peer).
class DataReceivedEvent : public BackendPeerEvent<1043, _BackendPeerDataReceivedEventName>
{
public:
    DataReceivedEvent(const zo::String& peerId, const std::shared_ptr<data::Packet>& packet)
        : BackendPeerEvent(peerId), m_Packet(packet)
    {
    }

    const std::shared_ptr<data::Packet>& GetPacket() const { return m_Packet; }

    // Replaces the shared packet by one of the clone's own, so the sender may go on changing its
    // packet once the event is queued. That costs one packet copy per Clone; an event without a
    // packet is cloned without one.
    std::shared_ptr<zo::Event> Clone() const override
    {
        auto copy = std::make_shared<DataReceivedEvent>(*this);
        if (m_Packet)
            copy->m_Packet = std::make_shared<data::Packet>(*m_Packet);
        return copy;
    }

private:
    std::shared_ptr<data::Packet> m_Packet;
};

// Severity 0: the session goes on; any other value ends it.
class ErrorEvent : public CloneableBaseEvent<1023, _ErrorEventName>
{
public:
    // Both arguments are int32_t, so swapping code and severity compiles without complaint, yet it
    // would change whether the session goes on.
    ErrorEvent(int32_t code, int32_t severity) : m_Code(code), m_Severity(severity) {}

    int32_t GetCode() const { return m_Code; }
    int32_t GetSeverity() const { return m_Severity; }

    zo::String ToString() const override;
    std::shared_ptr<zo::Event> Clone() const override { return std::make_shared<ErrorEvent>(*this); }

private:
    int32_t m_Code;
    int32_t m_Severity;
};

// Derives straight from zo::BaseEvent and adds no Clone, unlike the command events around it. The
// settings are a copy taken at construction, so a listener sees the values of that moment.
class SettingsEvent : public zo::BaseEvent<1024, _SettingsEventName>
{
public:
    explicit SettingsEvent(const Settings& settings) : m_Settings(settings) {}

    const Settings& GetSettings() const { return m_Settings; }

private:
    Settings m_Settings;
};

class SessionInfoUpdateEvent : public CloneableBaseEvent<1030, _SessionInfoUpdateEventName>
{
public:
    explicit SessionInfoUpdateEvent(const std::shared_ptr<data::SessionInfo>& info) : m_Info(info) {}

    const std::shared_ptr<data::SessionInfo>& GetSessionInfo() const { return m_Info; }

    std::shared_ptr<zo::Event> Clone() const override
    {
        // Goes through the constructor with a cloned record, since the copy constructor would
        // share the old one. SessionInfo::Clone is virtual, which lets a derived record copy
        // itself as its own type; calling make_shared on SessionInfo here would cut it down to the
        // base. A null record stays null.
        return std::make_shared<SessionInfoUpdateEvent>(m_Info ? m_Info->Clone() : nullptr);
    }

private:
    std::shared_ptr<data::SessionInfo> m_Info;
};

// Broadcast by the manager to its listeners with the stored peer record; never queued.
template <int Id, const char16_t* Name>
class PeerEvent : public zo::BaseEvent<Id, Name>
{
public:
    // Shares the record instead of copying it. Listeners therefore look at the live peer, and
    // whatever one of them changes through GetPeer is seen by the next listener and by the other
    // holders of the record.
    explicit PeerEvent(const std::shared_ptr<Peer>& peer) : m_Peer(peer) {}

    const std::shared_ptr<Peer>& GetPeer() const { return m_Peer; }

private:
    std::shared_ptr<Peer> m_Peer;
};

// Peer and packet are both shared with the sender. A listener that needs the packet after the call
// can keep the pointer, which keeps the packet alive but does not guard it against changes by
// others.
class PeerDataEvent : public PeerEvent<1055, _PeerDataReceivedEventName>
{
public:
    PeerDataEvent(const std::shared_ptr<Peer>& peer, const std::shared_ptr<data::Packet>& packet)
        : PeerEvent(peer), m_Packet(packet)
    {
    }

    const std::shared_ptr<data::Packet>& GetPacket() const { return m_Packet; }

private:
    std::shared_ptr<data::Packet> m_Packet;
};

// A timeline value and a local time in ms, both unsigned 64-bit.
template <int Id, const char16_t* Name>
class SyncEvent : public zo::BaseEvent<Id, Name>
{
public:
    // The target comes first and the clock second; as both are uint64_t, a swapped pair would go
    // unnoticed by the compiler.
    SyncEvent(uint64_t target, uint64_t clock) : m_Target(target), m_Clock(clock) {}

    uint64_t GetTarget() const { return m_Target; }
    uint64_t GetClock() const { return m_Clock; }

    zo::String ToString() const override { return FormatSyncEventText(Name, m_Target, m_Clock); }
    // Unlike the peer broadcasts above, these events do return a copy of themselves; two plain
    // integers are the whole payload, so it shares nothing with the original.
    std::shared_ptr<zo::Event> Clone() const override { return std::make_shared<SyncEvent>(*this); }

private:
    uint64_t m_Target;
    uint64_t m_Clock;
};

using CommandHostEvent = CloneableBaseEvent<1025, _CommandHostEventName>;
using CommandBrowseEvent = CloneableBaseEvent<1026, _CommandBrowseEventName>;
using CommandStopEvent = CloneableBaseEvent<1027, _CommandStopEventName>;
using CommandQuitEvent = CloneableBaseEvent<1028, _CommandQuitEventName>;
using CommandTickEvent = CloneableBaseEvent<1029, _CommandTickEventName>;
using BackendShutdownEvent = CloneableBaseEvent<1031, _BackendShutdownEventName>;
using BackendPeerAddEvent = BackendPeerDataEvent<1032, _BackendPeerAddEventName>;
using BackendPeerRemoveEvent = BackendPeerEvent<1033, _BackendPeerRemoveEventName>;
using BackendPeerUpdateEvent = BackendPeerDataEvent<1034, _BackendPeerUpdateEventName>;
using BackendPeerConnectRequestEvent = BackendPeerEvent<1035, _BackendPeerConnectRequestEventName>;
using BackendPeerConnectCancelEvent = BackendPeerEvent<1036, _BackendPeerConnectCancelEventName>;
using BackendPeerConnectDenyEvent = BackendPeerEvent<1037, _BackendPeerConnectDenyEventName>;
using BackendPeerConnectAcceptEvent = BackendPeerEvent<1038, _BackendPeerConnectAcceptEventName>;
using BackendPeerReadyEvent = BackendPeerEvent<1039, _BackendPeerReadyEventName>;
using BackendPeerUnreadyEvent = BackendPeerEvent<1040, _BackendPeerUnreadyEventName>;
using BackendPeerDataReceivedEvent = DataReceivedEvent;
using PeerAddEvent = PeerEvent<1044, _PeerAddEventName>;
using PeerRemoveEvent = PeerEvent<1045, _PeerRemoveEventName>;
using PeerUpdateEvent = PeerEvent<1046, _PeerUpdateEventName>;
using PeerConnectRequestEvent = PeerEvent<1047, _PeerConnectRequestEventName>;
using PeerConnectCancelEvent = PeerEvent<1048, _PeerConnectCancelEventName>;
using PeerConnectDenyEvent = PeerEvent<1049, _PeerConnectDenyEventName>;
using PeerConnectAcceptEvent = PeerEvent<1050, _PeerConnectAcceptEventName>;
using PeerStatusChangedEvent = PeerEvent<1051, _PeerStatusChangedEventName>;
using PeerDataReceivedEvent = PeerDataEvent;
using SignalProceedEvent = zo::BaseEvent<1056, _SignalProceedEventName>;
using SignalProceedCancelledEvent = zo::BaseEvent<1057, _SignalProceedCancelledEventName>;
using SyncEnterEvent = SyncEvent<1058, _SyncEnterEventName>;
using SyncSuccessEvent = SyncEvent<1059, _SyncSuccessEventName>;
using SyncLeaveEvent = SyncEvent<1060, _SyncLeaveEventName>;
using SyncNowEvent = SyncEvent<1061, _SyncNowEventName>;
using SyncFailedEvent = SyncEvent<1062, _SyncFailedEventName>;

// The event as the class its id names, or null when it is of another class.
template <class T>
const T* As(const zo::Event& event)
{
    // The id test comes first and turns away an event with another id without the cost of a cast;
    // asking for id 1043 on an event with id 1041 ends here. The dynamic_cast then covers an event
    // that has the right id but is of another class. The result points into the event passed in,
    // so it must not be kept longer than that event.
    return event.GetId() == T::kId ? dynamic_cast<const T*>(&event) : nullptr;
}

} // namespace event
} // namespace multiplayer
