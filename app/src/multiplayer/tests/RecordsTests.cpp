// The small records: liveness status, session info, peer updates, settings.

#include "multiplayer/Peer.h"
#include "multiplayer/Settings.h"
#include "multiplayer/data/SessionInfo.h"
#include "multiplayer/data/Status.h"
#include "multiplayer/event/Events.h"

#include <gtest/gtest.h>

using namespace multiplayer;

// Plays ticks and arrivals against one status with a timeout of 2000 ms. The return value must
// tell whether the level changed, not whether something arrived.
TEST(Records, StatusTable)
{
    struct Step
    {
        const char* what; // "tick", "ack", "data"
        uint64_t at;
        bool changed;
        int level;
    };
    data::Status status;
    status.Initialise(10000);
    // The timeout must be exceeded: 2000 ms after the start at 10000 is still Alive, 2001 is Lost.
    // An acknowledgement lifts Lost only to Stalled; data is needed for Alive. At 14601 the last
    // data is 2001 ms old but the last acknowledgement only 1901, so the level is Stalled and not
    // Lost.
    const Step steps[] = {
        {"tick", 12000, false, data::Status::Alive},
        {"tick", 12001, true, data::Status::Lost},
        {"ack", 12500, true, data::Status::Stalled},
        {"tick", 12600, false, data::Status::Stalled},
        {"data", 12600, true, data::Status::Alive},
        {"ack", 12700, false, data::Status::Alive},
        {"tick", 14601, true, data::Status::Stalled}, // acknowledged 1901 ms before: stalled
    };
    for (const Step& s : steps)
    {
        const std::string what = s.what;
        const bool changed = what == "tick" ? status.OnTicked(s.at, 2000) : status.OnDataReceived(what == "ack", s.at);
        EXPECT_EQ(changed, s.changed) << what << " at " << s.at;
        EXPECT_EQ(status.level, s.level) << what << " at " << s.at;
    }
}

TEST(Records, SessionInfoFieldsAndPeerUpdates)
{
    // Two number fields, so indices 0 and 1 are valid; -1 and 2 are refused and leave the fields
    // unchanged.
    data::SessionInfo info(1, 2);
    EXPECT_FALSE(info.SetNumberField(-1, 5));
    EXPECT_FALSE(info.SetNumberField(2, 5));
    EXPECT_TRUE(info.SetNumberField(1, 5));
    EXPECT_EQ(info.GetNumberField(0), 0u);
    EXPECT_EQ(info.GetNumberField(1), 5u);

    auto peer = std::make_shared<Peer>(u"1.2.3.4", 0);
    peer->SetVersion(13);
    // An empty name and a version below the peer's 13 bring nothing new, so ApplyUpdate reports no
    // change and the default name stays.
    auto nothing = std::make_shared<Peer>(u"1.2.3.4", 0);
    nothing->SetName(data::NetworkString(zo::String()));
    nothing->SetVersion(12);
    EXPECT_FALSE(peer->ApplyUpdate(nothing));
    EXPECT_EQ(peer->GetName().GetText(), u"UNNAMED");
    nothing->SetSessionInfo(info.Clone());
    EXPECT_TRUE(peer->ApplyUpdate(nothing));
    EXPECT_EQ(peer->GetSessionInfo(), nothing->GetSessionInfo()); // shared, not copied

    Settings settings;
    // Cleared first, so that the flag seen below was set by the call.
    settings.changed = false;
    // Twelve characters are cut to the first eight.
    settings.SetGameIdentifier(u"velmorvelmor");
    EXPECT_EQ(settings.gameIdentifier, u"velmorve");
    EXPECT_TRUE(settings.changed);
}

TEST(Records, EventTextsAndQueuedCopies)
{
    EXPECT_EQ(event::BackendPeerRemoveEvent(u"").ToString(), u"multiplayer::BackendPeerRemoveEvent:");
    EXPECT_EQ(event::SyncNowEvent(16, 5996).ToString(), u"multiplayer::SyncNowEvent:target=16,clock=5996");
    EXPECT_EQ(event::PeerStatusChangedEvent(nullptr).ToString(), u"multiplayer::PeerConnectStatusChangedEvent");

    auto peer = std::make_shared<Peer>(u"10.0.0.42", Peer::kFlagHost);
    peer->SetName(data::NetworkString(zo::String(u"before")));
    // The clone holds its own copy of the peer, so the rename that follows does not reach the
    // queued event.
    const std::shared_ptr<zo::Event> queued = event::BackendPeerAddEvent(peer->GetId(), peer).Clone();
    peer->SetName(data::NetworkString(zo::String(u"after")));
    EXPECT_EQ(static_cast<const event::BackendPeerAddEvent&>(*queued).GetPeer()->GetName().GetText(), u"before");

    // These two events give no clone, unlike the backend and error events around them.
    EXPECT_EQ(event::PeerAddEvent(peer).Clone(), nullptr);
    EXPECT_EQ(event::SignalProceedEvent().Clone(), nullptr);
    const auto error = event::ErrorEvent(7, 2).Clone();
    EXPECT_EQ(static_cast<const event::ErrorEvent&>(*error).GetSeverity(), 2);
}
