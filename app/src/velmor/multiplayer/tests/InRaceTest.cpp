// The race between two devices: the sender's cadence, the result only from the host and only
// in its own size and values, the result mirrored into both records, and the post-race
// dialogs' conversation (rematch, waiting, the peer returning to the lobby, cancel).

#include "SessionFixture.h"

#include "multiplayer/data/Wire.h"

#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceStateComponent.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/multiplayer/HostingHelpers.h"
#include "velmor/multiplayer/InGameHelpers.h"
#include "velmor/multiplayer/MultiplayerFacade.h"
#include "velmor/multiplayer/PostRaceHelper.h"
#include "velmor/multiplayer/SessionHelpers.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/ui/DialogOptions.h"

using namespace mptest;
using velmor::multiplayer::Catalogue;
using velmor::multiplayer::HostMonitor;
using velmor::multiplayer::HostResult;
using velmor::multiplayer::InGameHelper;
using velmor::multiplayer::LocalisedText;
using velmor::multiplayer::MultiplayerFacade;
using velmor::multiplayer::PostRaceHelper;
namespace VLMState = velmor::multiplayer::VLMState;

namespace {

using RaceHandle = zo::componentsold::component_ptr<velmor::event::RaceComponent>;

struct RaceRig : SessionRig
{
    std::shared_ptr<MultiplayerFacade> facade;

    explicit RaceRig(bool host)
    {
        facade = MultiplayerFacade::Create(manager, Catalogue(), {});
        facade->pauseOpener = [] {};
        if (host)
            HostWithPeer();
        else
            JoinPeer();
        facade->Session().Initialise();
        facade->AttachRace(RaceHandle(), nullptr);
        for (int32_t state : {VLMState::Lobby, VLMState::Loading, VLMState::Starting, VLMState::Racing})
            facade->SetState(state);
    }
    ~RaceRig() override { facade.reset(); }

    static std::vector<uint8_t> Result(uint32_t hostType, uint32_t hostRating, uint32_t clientType, uint32_t clientRating)
    {
        std::vector<uint8_t> bytes(16);
        data::PutU32(bytes.data(), hostType);
        data::PutU32(bytes.data() + 4, hostRating);
        data::PutU32(bytes.data() + 8, clientType);
        data::PutU32(bytes.data() + 12, clientRating);
        return bytes;
    }
};

} // namespace

// With 16 ms frames the host's race record goes out on frames 1, 8, 15, ...; the client never
// sends one.
TEST(InRace, HostRecordCadence)
{
    for (bool host : {true, false})
    {
        RaceRig rig(host);
        std::vector<int> frames;
        for (int frame = 1; frame <= 20; ++frame)
        {
            const size_t before = rig.Sent(HostMonitor::kRaceType).size();
            rig.facade->OnUpdate(zo::Timestep{16});
            if (rig.Sent(HostMonitor::kRaceType).size() > before)
                frames.push_back(frame);
        }
        EXPECT_EQ(frames, host ? (std::vector<int>{1, 8, 15}) : std::vector<int>{}) << (host ? "host" : "client");
        if (host)
        {
            EXPECT_EQ(rig.Sent(HostMonitor::kRaceType).front().GetPayloadLength(), HostMonitor::kRaceSize);
        }
    }
}

// The clocks are agreed while the pause screen is up; each device then leaves it after its own
// transition, and its race (with its clock) stands still until then. The race clock counts from
// the agreed moment, whenever this device's race runs again: otherwise the two clocks stay apart
// by the difference of the two transitions, and every record's age with them.
TEST(InRace, TheRaceClockCountsFromTheAgreedMomentNotFromTheEndOfThePause)
{
    using velmor::multiplayer::RaceClock;
    for (bool host : {true, false})
    {
        RaceRig rig(host);
        const char* side = host ? "host" : "client";
        for (const int64_t pauseMs : {480, 530})
        {
            ASSERT_TRUE(rig.facade->Synchronise([] {}, [] {})) << side;
            rig.manager.PostEvent(event::SyncNowEvent(5000, uint64_t(rig.now)));
            EXPECT_EQ(RaceClock::Get(), 5000) << side;
            rig.now += pauseMs; // the pause screen's way out; the race is not updated meanwhile
            rig.facade->OnUpdate(zo::Timestep{16});
            EXPECT_EQ(RaceClock::Get(), 5000 + pauseMs) << side << ", pause of " << pauseMs << " ms";
            // Once: from here on the race's own steps move it.
            rig.now += 16;
            rig.facade->OnUpdate(zo::Timestep{16});
            EXPECT_EQ(RaceClock::Get(), 5000 + pauseMs) << side;
        }
        // An agreement a new attempt has replaced is not caught up with.
        ASSERT_TRUE(rig.facade->Synchronise([] {}, [] {}));
        rig.manager.PostEvent(event::SyncNowEvent(7000, uint64_t(rig.now)));
        ASSERT_TRUE(rig.facade->Synchronise([] {}, [] {}));
        rig.now += 300;
        rig.facade->OnUpdate(zo::Timestep{16});
        EXPECT_EQ(RaceClock::Get(), 7000) << side;
    }
}

// A device that stood still (its process stopped, or frames longer than the physics takes)
// lost race time: more than the lag threshold (150 ms) behind the synchronised clock, its race
// clock rejoins it at once, so its records go out on the agreed time; a little behind or
// ahead, the clock is left to the remote car's nudges; without a synchronisation nothing moves.
TEST(InRace, ARaceClockLeftBehindRejoinsTheAgreedTime)
{
    using velmor::multiplayer::RaceClock;
    const struct
    {
        const char* name;
        int32_t behindMs;
        bool synchronised;
        bool rejoins;
    } rows[] = {{"stood still for two seconds", 1900, true, true},
                {"a few frames behind", 200, true, true},
                {"within the lag threshold", 100, true, false},
                {"ahead", -120, true, false},
                {"not synchronised", 1900, false, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        RaceRig rig(true);
        if (row.synchronised)
        {
            rig.Report(event::SyncSuccessEvent(5000, uint64_t(rig.now)));
            rig.Update();
        }
        const int32_t agreed = 5000 + 16;
        RaceClock::Set(agreed - row.behindMs);
        rig.facade->OnUpdate(zo::Timestep{16});
        EXPECT_EQ(RaceClock::Get(), row.rejoins ? agreed : agreed - row.behindMs);
    }
}

// A two-player race in its racing state, for a race layer to run.
class RacingRace : public velmor::event::RaceComponent
{
public:
    RacingRace()
    {
        m_Multiplayer = true;
        SetInRaceState(zo::componentsold::component_ptr<velmor::event::RaceStateComponent>(
            new velmor::event::state::InRaceStateComponent()));
        m_States.SetCurrent(GetInRaceState());
    }
};

// On a loaded machine a frame may take longer than the physics' substeps cover (four of 33 ms):
// the race clock falls behind the synchronised one by the rest. The race layer updates the
// session after the frame's steps, so a clock left too far behind rejoins the agreed time and
// stays on it; updated before them, the steps landed on top of the rejoined clock and it ran a
// frame's steps ahead of the peer's (the two devices' clocks 300 ms apart, each one's records
// out of step at the other, the race paused).
TEST(InRace, AFrameLongerThanThePhysicsStepsEndsOnTheAgreedTime)
{
    using velmor::multiplayer::RaceClock;
    for (bool host : {true, false})
    {
        SCOPED_TRACE(host ? "host" : "client");
        RaceRig rig(host);
        auto scene = std::make_shared<velmor::layers::VLMScene>();
        scene->GetPhysicsWorld()->twoDevice = true;
        auto race = zo::componentsold::component_ptr<velmor::event::RaceComponent>(new RacingRace());
        velmor::layers::RaceLayer layer(scene, nullptr, race);
        velmor::multiplayer::VLMMultiplayer::SetInstance(rig.facade.get());
        rig.Report(event::SyncSuccessEvent(5000, uint64_t(rig.now)));
        rig.Update(0);
        RaceClock::Set(5000);
        const auto frame = [&](int ms) {
            rig.Update(ms);
            layer.OnUpdate(zo::Timestep{ms});
            return int64_t(rig.manager.SynchronisedNow()) - int64_t(RaceClock::Get());
        };
        for (int i = 0; i < 30; ++i)
            frame(33);
        for (const int ms : {300, 33, 450, 200, 33})
        {
            const int64_t behind = frame(ms);
            EXPECT_TRUE(behind >= 0 && behind < 150) << "after a frame of " << ms << " ms the race clock is " << behind
                                                     << " ms behind the synchronised clock";
        }
        velmor::multiplayer::VLMMultiplayer::SetInstance(nullptr);
    }
}

// How old a host race record is when it arrives: by the synchronised clock against the
// packet's time stamp, whatever the two race clocks have drifted to; by the race clocks only
// without a synchronisation or a stamp; never beyond the out-of-step limit (300 ms).
TEST(InRace, ARaceRecordsAgeComesFromTheSynchronisedClock)
{
    using velmor::multiplayer::RaceClock;
    RaceRig rig(false);
    HostMonitor monitor(rig.manager, RaceHandle(), false);
    auto record = [](uint64_t stamp, int64_t hostRaceMs) {
        data::Header header;
        header.type = HostMonitor::kRaceType;
        header.timestamp = stamp;
        std::vector<uint8_t> bytes(HostMonitor::kRaceSize);
        data::PutU32(bytes.data(), uint32_t(int32_t(hostRaceMs)));
        return data::Packet(header, unsigned(bytes.size()), bytes.data());
    };
    RaceClock::Set(20000);
    EXPECT_EQ(monitor.AgeOf(record(0, 19960)), 40) << "unsynchronised: the race clocks";
    EXPECT_EQ(monitor.AgeOf(record(12345, 19960)), 40) << "a stamp means nothing without a synchronisation here";

    rig.Report(event::SyncSuccessEvent(9000, uint64_t(rig.now)));
    rig.Update();
    const int64_t synced = int64_t(rig.manager.SynchronisedNow());
    ASSERT_GT(synced, 9000);
    struct Row
    {
        const char* what;
        int64_t stamp; // 0: none
        int64_t hostRaceMs;
        int32_t age;
    };
    const Row rows[] = {
        {"40 ms on the way, the race clocks 250 ms apart", synced - 40, 20000 - 290, 40},
        {"the host's synchronised clock 30 ms ahead", synced + 30, 20000, -30},
        {"no stamp: the race clocks", 0, 19950, 50},
        {"five seconds old", synced - 5000, 20000, 300},
        {"a race time no clock shows", 0, INT32_MIN, 300},
    };
    for (const Row& row : rows)
        EXPECT_EQ(monitor.AgeOf(record(uint64_t(row.stamp), row.hostRaceMs)), row.age) << row.what;
}

TEST(InRace, ResultOnlyFromTheHostInItsOwnSizeAndValues)
{
    RaceRig rig(false);
    struct Row
    {
        const char* what;
        std::vector<uint8_t> record;
        const char16_t* from;
        bool taken;
    };
    const Row rows[] = {
        {"12 bytes", std::vector<uint8_t>(12, 0), SessionRig::kPeerId, false},
        {"from another peer", RaceRig::Result(0, 0, 1, 3), u"10.0.0.9", false},
        {"a result type of 7", RaceRig::Result(7, 0, 1, 3), SessionRig::kPeerId, false},
        {"a rating of 9", RaceRig::Result(0, 9, 1, 3), SessionRig::kPeerId, false},
        {"the host's", RaceRig::Result(0, 1, 1, 3), SessionRig::kPeerId, true},
    };
    // A device the manager knows that is not the host (unknown senders never get this far).
    rig.Report(event::BackendPeerAddEvent(u"10.0.0.9", rig.Remote(u"10.0.0.9", 0)));
    rig.Update();
    for (const Row& row : rows)
    {
        ErrorCatcher errors;
        rig.Receive(HostMonitor::kResultType, row.record, row.from);
        EXPECT_EQ(rig.facade->HasRaceResult(), row.taken) << row.what;
        if (!row.taken)
        {
            EXPECT_FALSE(errors.lines.empty()) << row.what;
        }
    }
    // Mirrored: the host won, the client (this side) lost.
    const auto& session = rig.facade->Session();
    EXPECT_EQ(session.GetHostOpponentData().wins, 1);
    EXPECT_EQ(session.GetClientOpponentData().losses, 1);
    EXPECT_EQ(session.GetClientOpponentData().lastResult, 1);
    // A race record of the wrong size is dropped too.
    ErrorCatcher errors;
    rig.Receive(HostMonitor::kRaceType, std::vector<uint8_t>(19, 0));
    EXPECT_FALSE(errors.lines.empty());
}

// The host's result ends the client's race even where the client's own rules saw no ending.
TEST(InRace, TheHostsResultEndsTheClientsRace)
{
    struct Mode : velmor::event::RaceComponent
    {
        std::vector<HostResult> applied;
        void ApplyResults(const HostResult& result, bool) override { applied.push_back(result); }
    };
    SessionRig rig;
    rig.JoinPeer();
    auto* mode = new Mode();
    const RaceHandle race(mode);
    HostMonitor monitor(rig.manager, race, false);
    monitor.StartListening();
    rig.Receive(HostMonitor::kResultType, RaceRig::Result(0, 1, 1, 3));
    ASSERT_EQ(mode->applied.size(), 1u);
    EXPECT_EQ(mode->applied[0].clientResultType, 1);
    EXPECT_TRUE(mode->IsRaceEnded());
    rig.Receive(HostMonitor::kResultType, RaceRig::Result(0, 1, 1, 3)); // again: applied, not ended twice
    EXPECT_EQ(mode->applied.size(), 2u);
}

TEST(InRace, TheHostSendsTheResultReliablyAndRecordsIt)
{
    RaceRig rig(true);
    HostResult result;
    result.hostResultType = 1;
    result.hostRating = 3;
    result.clientResultType = 0;
    result.clientRating = 2;
    rig.facade->SendResult(result);
    const auto sent = rig.Sent(HostMonitor::kResultType);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetPayloadLength(), 16u);
    EXPECT_EQ(sent[0].GetHeader().flags, data::Reliable);
    EXPECT_EQ(data::GetU32(sent[0].GetPayload() + 8), 0u);
    EXPECT_TRUE(rig.facade->HasRaceResult());
    EXPECT_EQ(rig.facade->Session().GetClientOpponentData().wins, 1);
    EXPECT_EQ(rig.facade->Session().GetHostOpponentData().losses, 1);
    // On the host the race records of the peer are not taken.
    rig.Receive(HostMonitor::kResultType, RaceRig::Result(0, 0, 1, 3));
    EXPECT_EQ(rig.facade->Session().GetHostOpponentData().wins, 0);
}

TEST(PostRace, RematchWaitingCancelAndThePeerReturningToTheLobby)
{
    RaceRig rig(true);
    ASSERT_TRUE(rig.facade->SetState(VLMState::Finished));
    PostRaceHelper* helper = rig.facade->GetPostRaceHelper();
    int rematches = 0, lobbies = 0;
    helper->SetCallbacks([&] { ++rematches; }, [&] { ++lobbies; });
    auto text = [&](const std::shared_ptr<velmor::ui::DialogOptions>& d) { return d ? d->mText : zo::String(u"-"); };
    auto rematch = helper->TakeDialogOptions();
    EXPECT_EQ(text(rematch), LocalisedText(u"MULTI_REMATCH"));
    EXPECT_FALSE(helper->TakeDialogOptions()); // handed over once
    rematch->Confirm();
    auto waiting = helper->TakeDialogOptions();
    EXPECT_EQ(text(waiting), LocalisedText(u"MULTI_WAITING", {u"Opponent"}));
    waiting->Decline(); // cancel: back to the question
    EXPECT_EQ(text(helper->TakeDialogOptions()), LocalisedText(u"MULTI_REMATCH"));
    // Waiting again when the peer returns to the lobby: the waiting dialog closes itself,
    // a confirm-only notice replaces it.
    helper->DialogRestartPressed();
    waiting = helper->TakeDialogOptions();
    {
        ErrorCatcher errors; // a record of this type has no payload
        rig.Receive(PostRaceHelper::kReturnToLobbyType, {1, 2});
        EXPECT_FALSE(helper->HasDialogOptions());
        EXPECT_FALSE(errors.lines.empty());
    }
    rig.Receive(PostRaceHelper::kReturnToLobbyType, {});
    EXPECT_TRUE(waiting->Update(zo::Timestep{16}));
    auto notice = helper->TakeDialogOptions();
    EXPECT_EQ(text(notice), LocalisedText(u"MULTI_RETURNED_LOBBY", {u"Opponent"}));
    EXPECT_TRUE(notice->mConfirmCallback && !notice->mDeclineCallback);
    notice->Confirm();
    EXPECT_EQ(lobbies, 1);
    EXPECT_EQ(rig.Sent(PostRaceHelper::kReturnToLobbyType).size(), 1u);
    // The exchange falling back after the lobby choice brings no new question.
    helper->ReadyStateChanged(0);
    EXPECT_FALSE(helper->TakeDialogOptions());
    EXPECT_EQ(rematches, 0);
    EXPECT_TRUE(helper->SetFlowState(VLMState::BackToLobby));
    EXPECT_EQ(rig.facade->GetState(), VLMState::BackToLobby);
}

TEST(PostRace, BothChooseTheRematch)
{
    RaceRig rig(true);
    ASSERT_TRUE(rig.facade->SetState(VLMState::Finished));
    PostRaceHelper* helper = rig.facade->GetPostRaceHelper();
    int rematches = 0;
    helper->SetCallbacks([&] { ++rematches; }, [] {});
    helper->TakeDialogOptions()->Confirm();
    rig.Report(event::BackendPeerReadyEvent(SessionRig::kPeerId));
    for (int i = 0; i < 60 && rematches == 0; ++i)
        rig.Update(16);
    EXPECT_EQ(rematches, 1);
    EXPECT_TRUE(helper->IsDone());
    EXPECT_FALSE(rig.facade->GetReadyHelper()); // the exchange is over
    EXPECT_TRUE(rig.facade->SetState(VLMState::Rematch));
    EXPECT_FALSE(rig.facade->GetPostRaceHelper());
    EXPECT_TRUE(rig.facade->SetState(VLMState::Starting));
}
