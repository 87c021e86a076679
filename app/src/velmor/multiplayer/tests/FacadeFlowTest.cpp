// The session facade's flow: the transition table with its effects (the start gate's pause
// screen, the in-race sender, the post-race dialogs, the monitors), refusals that change
// nothing, the pause binding while racing and the suspension's disconnection text.

#include "SessionFixture.h"

#include "velmor/multiplayer/HostingHelpers.h"
#include "velmor/multiplayer/InGameHelpers.h"
#include "velmor/multiplayer/MultiplayerFacade.h"
#include "velmor/multiplayer/PostRaceHelper.h"
#include "velmor/multiplayer/SessionHelpers.h"
#include "velmor/ui/DialogOptions.h"

#include <string>

using namespace mptest;
using velmor::multiplayer::Catalogue;
using velmor::multiplayer::HostMonitor;
using velmor::multiplayer::MultiplayerFacade;
namespace VLMState = velmor::multiplayer::VLMState;

namespace {

struct FacadeRig : SessionRig
{
    std::shared_ptr<MultiplayerFacade> facade;
    int pauses = 0;

    FacadeRig()
    {
        facade = MultiplayerFacade::Create(manager, Catalogue(), {});
        facade->pauseOpener = [this] { ++pauses; };
        HostWithPeer();
        facade->Session().Initialise();
    }
    ~FacadeRig() override { facade.reset(); }

    // Walks the normal order up to the state asked for.
    void Reach(int32_t target)
    {
        static constexpr int32_t kPath[] = {VLMState::Lobby, VLMState::Loading, VLMState::Starting, VLMState::Racing,
                                            VLMState::Finished};
        if (target == VLMState::Rematch || target == VLMState::BackToLobby)
        {
            Reach(VLMState::Finished);
            ASSERT_TRUE(facade->SetState(target));
            return;
        }
        for (int32_t state : kPath)
        {
            if (facade->GetState() == target)
                return;
            if (state > facade->GetState())
            {
                ASSERT_TRUE(facade->SetState(state)) << "to " << state;
            }
        }
    }
};

struct FacadeFixture : ::testing::Test, FacadeRig
{
};

} // namespace

TEST(FacadeFlow, TransitionTable)
{
    struct Row
    {
        int32_t from;
        int32_t to;
        bool moves;
        int pausesAdded;
        bool racingHelper; // an in-race sender exists afterwards
        bool postRace;     // the post-race dialogs exist (and are published) afterwards
    };
    const Row rows[] = {
        {VLMState::Lobby, VLMState::Starting, false, 0, false, false},
        {VLMState::Loading, VLMState::Starting, true, 1, false, false},
        {VLMState::Starting, VLMState::Starting, false, 0, false, false}, // no second pause screen
        {VLMState::Starting, VLMState::Racing, true, 0, true, false},
        {VLMState::Racing, VLMState::Racing, false, 0, true, false},
        {VLMState::Racing, VLMState::Finished, true, 0, false, true},
        {VLMState::Finished, VLMState::Lobby, false, 0, false, true},
        {VLMState::Finished, VLMState::Racing, false, 0, false, true},
        {VLMState::Finished, VLMState::Rematch, true, 0, false, false},
        {VLMState::Rematch, VLMState::Starting, true, 1, false, false},
        {VLMState::Finished, VLMState::BackToLobby, true, 0, false, false},
        {VLMState::BackToLobby, VLMState::Lobby, true, 0, false, false},
        {VLMState::Lobby, VLMState::Loading, true, 0, false, false},
        {VLMState::Loading, VLMState::Racing, false, 0, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
        FacadeRig rig;
        auto& facade = rig.facade;
        int& pauses = rig.pauses;
        rig.Reach(row.from);
        velmor::multiplayer::InGameHelper* sender = facade->GetInGameHelper();
        const int before = pauses;
        EXPECT_EQ(facade->SetState(row.to), row.moves);
        EXPECT_EQ(facade->GetState(), row.moves ? row.to : row.from);
        EXPECT_EQ(pauses - before, row.pausesAdded);
        EXPECT_EQ(facade->GetInGameHelper() != nullptr, row.racingHelper);
        if (row.racingHelper && !row.moves)
        {
            EXPECT_EQ(facade->GetInGameHelper(), sender); // the same sender, not a second one
        }
        EXPECT_EQ(facade->GetPostRaceHelper() != nullptr, row.postRace);
        EXPECT_EQ(velmor::ui::PostRaceDialogs::GetInstance() != nullptr, row.postRace);
    }
}

TEST_F(FacadeFixture, LeavingTheRaceSendsTheLastRecordsAndEndsTheSynchronisation)
{
    Reach(VLMState::Racing);
    facade->Session().hostMonitor = std::make_shared<HostMonitor>(manager, zo::componentsold::component_ptr<velmor::event::RaceComponent>(), true);
    facade->Session().race = {};
    manager.Synchronise(0, 100);
    ASSERT_TRUE(manager.IsSynchronised());
    const size_t before = Sent(HostMonitor::kRaceType).size();
    ASSERT_TRUE(facade->SetState(VLMState::Finished));
    EXPECT_EQ(Sent(HostMonitor::kRaceType).size(), before + 1); // the host's last race record
    EXPECT_FALSE(manager.IsSynchronised());
    ASSERT_TRUE(facade->SetState(VLMState::BackToLobby));
    EXPECT_FALSE(facade->Session().hostMonitor); // back to the lobby: the race's monitors go
    EXPECT_FALSE(facade->HasRaceResult());
}

TEST_F(FacadeFixture, PauseOnlyAtTheStartGateOrRacingAndEverySessionProblemPausesWhileRacing)
{
    Reach(VLMState::Lobby);
    facade->Pause();
    EXPECT_EQ(pauses, 0);
    Reach(VLMState::Racing);
    const int atStart = pauses; // the start gate's own
    // Racing binds the session watch to the pause: a failed synchronisation and a lost link
    // each bring the pause screen up.
    manager.PostEvent(event::SyncFailedEvent(0, 0));
    peer->GetStatus().level = 2;
    manager.PostEvent(event::PeerStatusChangedEvent(peer));
    EXPECT_EQ(pauses, atStart + 2);
    ASSERT_TRUE(facade->SetState(VLMState::Finished));
    const int finished = pauses;
    facade->Pause();
    EXPECT_EQ(pauses, finished);
}

// The peer leaving (or an error) mid-race opens the pause and stays told: the pause screen
// that binds its callbacks then gets it, so the player is told the other player has left.
TEST_F(FacadeFixture, TheSessionsEndMidRaceReachesThePauseScreen)
{
    for (const bool error : {false, true})
    {
        SCOPED_TRACE(error ? "an error" : "the peer left");
        FacadeRig rig;
        rig.Reach(VLMState::Racing);
        const int atStart = rig.pauses;
        if (error)
            rig.manager.PostEvent(event::ErrorEvent(3, 1));
        else
            rig.manager.PostEvent(event::PeerRemoveEvent(rig.peer));
        EXPECT_EQ(rig.pauses, atStart + 1);
        // The pause screen clears the bindings when it is built and binds its own when inserted.
        velmor::multiplayer::SessionHelper& helper = rig.facade->EnsureSessionHelper();
        helper.ClearCallbacks();
        int told = 0;
        helper.SetDisconnectedCallback([&] { told += !error; });
        helper.SetErrorCallback([&] { told += error; });
        EXPECT_EQ(told, 1);
    }
}

TEST_F(FacadeFixture, RefusalsOfTheExchangesKeepTheRunningOne)
{
    std::vector<int32_t> states;
    ASSERT_TRUE(facade->ReadyUp(std::function<void(int32_t)>([&](int32_t s) { states.push_back(s); }), 500));
    auto* first = facade->GetReadyHelper();
    EXPECT_FALSE(facade->ReadyUp(std::function<void(int32_t)>([](int32_t) {}), 500)); // Ready: refused
    EXPECT_EQ(facade->GetReadyHelper(), first);
    facade->UnreadyUp();
    EXPECT_TRUE(facade->ReadyUp(std::function<void(int32_t)>([](int32_t) {}), 500)); // Unready: replaced
    EXPECT_EQ(states, (std::vector<int32_t>{1, 0}));

    ASSERT_TRUE(facade->Synchronise([] {}, [] {}));
    auto* sync = facade->GetSynchroniseHelper();
    EXPECT_FALSE(facade->Synchronise([] {}, [] {}));
    EXPECT_EQ(facade->GetSynchroniseHelper(), sync);
}

TEST_F(FacadeFixture, SuspensionDisconnectsWithItsOwnText)
{
    Reach(VLMState::Finished);
    auto* dialogs = velmor::ui::PostRaceDialogs::GetInstance();
    ASSERT_TRUE(dialogs);
    dialogs->TakeDialogOptions(); // the rematch question
    facade->ShutdownOnApplicationSuspended();
    EXPECT_EQ(facade->GetDisconnectMessageKey(), u"MULTI_YOU_DISCONNECTED");
    EXPECT_EQ(manager.GetState(), ConnectionManager::Quitting);
    auto dialog = dialogs->TakeDialogOptions();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->mText, velmor::multiplayer::LocalisedText(u"MULTI_YOU_DISCONNECTED", {u"Opponent"}));
    EXPECT_TRUE(facade->GetPostRaceHelper()->IsSessionOver());
}

TEST_F(FacadeFixture, CreateIsRefusedWhileASessionIsUp)
{
    EXPECT_FALSE(MultiplayerFacade::Create(manager, Catalogue(), {}));
    EXPECT_EQ(facade->GetOpponentName(), u"Opponent");
}
