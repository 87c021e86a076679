/*
 * Defines the event names and builds the texts that the events' ToString methods return. The event
 * templates pass their own name to one of two plain functions, which append the peer id or the two
 * sync numbers, while ErrorEvent formats its own fields. Each text is the full name, a colon and
 * then the payload.
 */
#include "multiplayer/event/Events.h"

#include <string>

namespace multiplayer {
namespace event {

// A const array at namespace scope is private to its source file unless it was declared extern
// before. The header's declarations therefore have to be included above these definitions;
// otherwise the event templates, which take the arrays as arguments from other source files, would
// not link.
const char16_t _ErrorEventName[] = u"multiplayer::ErrorEvent";
const char16_t _SettingsEventName[] = u"multiplayer::SettingsEvent";
const char16_t _CommandHostEventName[] = u"multiplayer::CommandHostEvent";
const char16_t _CommandBrowseEventName[] = u"multiplayer::CommandBrowseEvent";
const char16_t _CommandStopEventName[] = u"multiplayer::CommandStopEvent";
const char16_t _CommandQuitEventName[] = u"multiplayer::CommandQuitEvent";
const char16_t _CommandTickEventName[] = u"multiplayer::CommandTickEvent";
const char16_t _SessionInfoUpdateEventName[] = u"multiplayer::SessionInfoUpdateEvent";
const char16_t _BackendShutdownEventName[] = u"multiplayer::BackendShutdownEvent";
const char16_t _BackendPeerAddEventName[] = u"multiplayer::BackendPeerAddEvent";
const char16_t _BackendPeerRemoveEventName[] = u"multiplayer::BackendPeerRemoveEvent";
const char16_t _BackendPeerUpdateEventName[] = u"multiplayer::BackendPeerUpdateEvent";
const char16_t _BackendPeerConnectRequestEventName[] = u"multiplayer::BackendPeerConnectRequestEvent";
const char16_t _BackendPeerConnectCancelEventName[] = u"multiplayer::BackendPeerConnectCancelEvent";
const char16_t _BackendPeerConnectDenyEventName[] = u"multiplayer::BackendPeerConnectDenyEvent";
const char16_t _BackendPeerConnectAcceptEventName[] = u"multiplayer::BackendPeerConnectAcceptEvent";
const char16_t _BackendPeerReadyEventName[] = u"multiplayer::BackendPeerReadyEvent";
const char16_t _BackendPeerUnreadyEventName[] = u"multiplayer::BackendPeerUnreadyEvent";
const char16_t _BackendPeerProceedEventName[] = u"multiplayer::BackendPeerProceedEvent";
const char16_t _BackendPeerStatusEventName[] = u"multiplayer::BackendPeerStatusEvent";
const char16_t _BackendPeerDataReceivedEventName[] = u"multiplayer::BackendPeerDataReceivedEvent";
const char16_t _PeerAddEventName[] = u"multiplayer::PeerAddEvent";
const char16_t _PeerRemoveEventName[] = u"multiplayer::PeerRemoveEvent";
const char16_t _PeerUpdateEventName[] = u"multiplayer::PeerUpdateEvent";
const char16_t _PeerConnectRequestEventName[] = u"multiplayer::PeerConnectRequestEvent";
const char16_t _PeerConnectCancelEventName[] = u"multiplayer::PeerConnectCancelEvent";
const char16_t _PeerConnectDenyEventName[] = u"multiplayer::PeerConnectDenyEvent";
const char16_t _PeerConnectAcceptEventName[] = u"multiplayer::PeerConnectAcceptEvent";
// The one name whose text does not follow its symbol.
const char16_t _PeerStatusChangedEventName[] = u"multiplayer::PeerConnectStatusChangedEvent";
const char16_t _PeerDataReceivedEventName[] = u"multiplayer::PeerDataReceivedEvent";
const char16_t _SignalProceedEventName[] = u"multiplayer::SignalProceedEvent";
const char16_t _SignalProceedCancelledEventName[] = u"multiplayer::SignalProceedCancelledEvent";
const char16_t _SyncEnterEventName[] = u"multiplayer::SyncEnterEvent";
const char16_t _SyncSuccessEventName[] = u"multiplayer::SyncSuccessEvent";
const char16_t _SyncLeaveEventName[] = u"multiplayer::SyncLeaveEvent";
const char16_t _SyncNowEventName[] = u"multiplayer::SyncNowEvent";
const char16_t _SyncFailedEventName[] = u"multiplayer::SyncFailedEvent";

namespace {

// Widens each char to one UTF-16 unit, which is right for 7-bit characters only. The callers here
// pass literals and the output of std::to_string, so digits, a minus sign and plain letters are
// all that comes through.
void AppendAscii(zo::String& text, const std::string& ascii)
{
    for (char c : ascii)
        text.push_back(static_cast<char16_t>(c));
}

} // namespace

zo::String FormatPeerEventText(const char16_t* name, const zo::String& peerId)
{
    zo::String text(name);
    text += u':';
    text += peerId;
    return text;
}

// Target 500 and clock 1200 give a text that ends in ":target=500,clock=1200"; both are printed as
// unsigned decimals.
zo::String FormatSyncEventText(const char16_t* name, uint64_t target, uint64_t clock)
{
    zo::String text(name);
    AppendAscii(text, ":target=" + std::to_string(target) + ",clock=" + std::to_string(clock));
    return text;
}

// Both numbers are signed, so code -3 with severity 0 reads
// "multiplayer::ErrorEvent:code=-3,severity=0".
zo::String ErrorEvent::ToString() const
{
    zo::String text(_ErrorEventName);
    AppendAscii(text, ":code=" + std::to_string(m_Code) + ",severity=" + std::to_string(m_Severity));
    return text;
}

} // namespace event
} // namespace multiplayer
