// The two-player pause against a scripted session: the ready exchange and its dialogs, the
// clock synchronisation, the start gate, the opponent lost, disconnected or in error, and
// quitting, which ends the session and loads the menus at the two-player screens.

#include "ResultsTestSupport.h"
#include "ScriptedMultiplayer.h"

#include "general/ui/FadeLayer.h"

#include "velmor/gamedata/AchievementLogic.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/ui/DialogLayoutLayer.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/OpponentInfoBox.h"
#include "velmor/ui/pause/MultiplayerPauseLayoutLayer.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"

namespace {

using velmor::ui::DialogLayoutLayer;
using velmor::ui::MultiplayerPauseLayoutLayer;
using velmor::ui::ScreenState;
using Dialog = MultiplayerPauseLayoutLayer::Dialog;
using Stats = velmor::ui::CareerStatsLayoutLayer;

class MultiplayerPauseTest : public resultstest::ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        velmor::sound::SoundLoader::LoadGameEvents();
        MultiplayerPauseLayoutLayer::RegisterScreen();
        facade = std::make_unique<pausetest::ScriptedMultiplayer>();
        VLMMultiplayer::SetInstance(facade.get());
        MultiplayerPauseLayoutLayer::SetSessionEnder([this] {
            ++sessionsEnded;
            VLMMultiplayer::SetInstance(nullptr);
        });
        Stats::SetFrontEndLoader([this](int32_t entry) { menuEntries.push_back(entry); });
    }
    void TearDown() override
    {
        stack.Clear();
        pause.reset();
        VLMMultiplayer::SetInstance(nullptr);
        MultiplayerPauseLayoutLayer::SetSessionEnder(nullptr);
        Stats::SetFrontEndLoader(nullptr);
        ResultsTest::TearDown();
    }
    using VLMMultiplayer = velmor::multiplayer::VLMMultiplayer;

    MultiplayerPauseLayoutLayer* Pause()
    {
        pause = std::dynamic_pointer_cast<MultiplayerPauseLayoutLayer>(Show(MultiplayerPauseLayoutLayer::kScreenId));
        return pause.get();
    }
    // The dialog on top once it has settled; null when none.
    DialogLayoutLayer* SettledDialog()
    {
        Run(1200);
        auto* dialog = TopAs<DialogLayoutLayer>();
        if (dialog && !Settle(dialog->GetCurrentScreenId()))
            return nullptr;
        return dialog;
    }
    std::string DialogText(DialogLayoutLayer* dialog) const
    {
        return dialog ? zo::StringToStdString(dialog->GetOptions()->mText) : std::string("(none)");
    }
    float CategoryVolume(const char* path)
    {
        audio::Category* category = nullptr;
        float volume = -1.0f;
        if (sound->GetEventSystem()->getCategory(path, &category) == audio::Result::Ok)
            category->getVolume(&volume);
        return volume;
    }
    // In the race, paused and settled, with the waiting dialog of a resume up.
    DialogLayoutLayer* ResumeToWaiting()
    {
        if (!Pause() || !Settle(MultiplayerPauseLayoutLayer::kScreenId))
            return nullptr;
        if (!pause->OnResumePressed())
            return nullptr;
        return SettledDialog();
    }

    std::unique_ptr<pausetest::ScriptedMultiplayer> facade;
    std::shared_ptr<MultiplayerPauseLayoutLayer> pause;
    std::vector<int32_t> menuEntries;
    int sessionsEnded = 0;
};

TEST_F(MultiplayerPauseTest, ReadyStatesWalkTheWaitingAndSynchronisingDialogsToTheRace)
{
    sound->SetCategoryVolume(velmor::sound::kCategoryInGame, 1.0f); // as the race's start leaves it
    ASSERT_NE(Pause(), nullptr);
    StepFor(500);
    EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryInGame), 0.0f) << "silent while paused";
    EXPECT_TRUE(facade->Called("PauseMultiplayer")) << "the opponent is told to pause";
    ASSERT_TRUE(Settle(MultiplayerPauseLayoutLayer::kScreenId));
    // The players' panel: the opponent's link healthy, its lamps lit.
    ASSERT_NE(pause->GetClientInfo(), nullptr);
    EXPECT_EQ(pause->GetClientInfo()->GetConnectionLamps().GetState(), velmor::ui::OpponentInfoBox::IconSet::kGood);

    EXPECT_TRUE(pause->OnResumePressed());
    EXPECT_TRUE(facade->Called("ReadyUp 500"));
    // Each ready state and the dialog it leaves on top (screen id; 55 waits with a cancel
    // button, 52 closes only by itself).
    const struct
    {
        int32_t ready;
        int32_t dialogScreen;
        const char* text;
        bool cancellable;
    } steps[] = {
        {1, 55, "Waiting for Ana...", true},
        {2, 55, "Waiting for Ana...", false}, // both ready: cancel no longer withdraws
        {3, 52, "Synchronising...", false},
    };
    for (const auto& step : steps)
    {
        if (step.ready > 1)
            facade->Signal(step.ready);
        DialogLayoutLayer* dialog = SettledDialog();
        ASSERT_NE(dialog, nullptr) << "ready state " << step.ready;
        EXPECT_EQ(dialog->GetCurrentScreenId(), step.dialogScreen) << "ready state " << step.ready;
        EXPECT_EQ(DialogText(dialog), step.text) << "ready state " << step.ready;
        EXPECT_EQ(pause->IsWaitCancellable(), step.cancellable) << "ready state " << step.ready;
    }
    EXPECT_TRUE(facade->Called("ReadyFinished"));
    EXPECT_TRUE(facade->Called("Synchronise"));
    // The layers below keep updating while synchronising (the pause advances the attempts).
    EXPECT_FALSE(TopAs<DialogLayoutLayer>()->GetOptions()->mBlocksUpdate);

    facade->FinishSync(true);
    Run(1500);
    EXPECT_TRUE(stack.GetLayers().empty()) << "both devices agree: the pause screen has gone";
    EXPECT_TRUE(facade->Called("ToPause")) << "a later failure opens the pause again";
    EXPECT_FALSE(facade->helper.IsRemembered(velmor::multiplayer::SessionHelper::SyncFailed));
    StepFor(1000);
    EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryInGame), 1.0f);
    EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryCinematicVoiceOver), MultiplayerPauseLayoutLayer::kCinematicVolume);
}

TEST_F(MultiplayerPauseTest, CancellingWithdrawsTheReadyStateOnlyBeforeBothAreReady)
{
    const struct
    {
        int32_t ready;
        bool withdraws;
    } cases[] = {{1, true}, {2, false}};
    for (const auto& c : cases)
    {
        facade = std::make_unique<pausetest::ScriptedMultiplayer>();
        VLMMultiplayer::SetInstance(facade.get());
        DialogLayoutLayer* dialog = ResumeToWaiting();
        ASSERT_NE(dialog, nullptr);
        if (c.ready == 2)
            facade->Signal(2);
        EXPECT_TRUE(dialog->OnDeclinePressed());
        EXPECT_EQ(facade->Called("UnreadyUp"), c.withdraws) << "ready state " << c.ready;
        EXPECT_TRUE(Settle(MultiplayerPauseLayoutLayer::kScreenId)) << "the pause menu comes back";
        stack.Clear();
    }
}

TEST_F(MultiplayerPauseTest, StartGateShowsOnlyTheWaitingDialogWithoutCancel)
{
    facade->state = VLMMultiplayer::kStateStartGate;
    ASSERT_NE(Pause(), nullptr);
    EXPECT_TRUE(facade->startReady);
    auto* dialog = TopAs<DialogLayoutLayer>();
    ASSERT_NE(dialog, nullptr) << "the waiting dialog shows at once";
    EXPECT_EQ(dialog->GetCurrentScreenId(), 52) << "no cancel at the start gate";
    EXPECT_EQ(pause->GetScreenState(), ScreenState::Idle) << "the menu is not drawn";
    facade->Signal(2);
    facade->Signal(3);
    ASSERT_NE(SettledDialog(), nullptr);
    EXPECT_EQ(pause->GetLastDialog(), Dialog::Synchronising);
    facade->FinishSync(true);
    Run(1500);
    EXPECT_TRUE(stack.GetLayers().empty());
    EXPECT_TRUE(facade->Called("SetState 4")) << "the race starts";
    EXPECT_FALSE(facade->Called("ToPause"));
}

// The loading screen's fade brings the race in at full cover and uncovers it step by step; the
// start gate's waiting dialog holds every layer below it, so the wait would stand over the
// fade's black for as long as the other player takes. The race shows behind it at once.
TEST_F(MultiplayerPauseTest, AtTheStartGateTheRaceShowsBehindTheWaitNotTheFadesBlack)
{
    auto fade = std::make_shared<general::ui::FadeLayer>(); // uncovering, from full cover
    stack.Push(fade);
    ASSERT_TRUE(fade->IsFading());
    facade->state = VLMMultiplayer::kStateStartGate;
    ASSERT_NE(Pause(), nullptr);
    ASSERT_NE(TopAs<DialogLayoutLayer>(), nullptr) << "the waiting dialog shows at once";
    Run(500);
    EXPECT_LE(fade->m_Alpha, 0.0f) << "the wait stands over the fade's cover";
    EXPECT_FALSE(fade->IsFading()) << "taps would go to the fade";
}

TEST_F(MultiplayerPauseTest, FailedSynchronisationAndLostOpponentBringTheMenuBack)
{
    // A failure after all attempts.
    ASSERT_NE(ResumeToWaiting(), nullptr);
    facade->Signal(2);
    facade->Signal(3);
    ASSERT_NE(SettledDialog(), nullptr);
    facade->FinishSync(false);
    EXPECT_TRUE(Settle(MultiplayerPauseLayoutLayer::kScreenId));

    // A failure after success, before the screen has gone: it stays.
    ASSERT_TRUE(pause->OnResumePressed());
    facade->Signal(2);
    facade->Signal(3);
    ASSERT_NE(SettledDialog(), nullptr);
    facade->FinishSync(true);
    facade->helper.OnSyncFailed();
    EXPECT_TRUE(Settle(MultiplayerPauseLayoutLayer::kScreenId));
    EXPECT_FALSE(stack.GetLayers().empty());

    // The opponent's link turning bad withdraws a waiting resume and shows on the panel.
    ASSERT_TRUE(pause->OnResumePressed());
    ASSERT_NE(SettledDialog(), nullptr);
    facade->calls.clear();
    facade->linkStatus = 1;
    facade->helper.OnPeerStatus(1);
    EXPECT_TRUE(facade->Called("UnreadyUp"));
    EXPECT_TRUE(Settle(MultiplayerPauseLayoutLayer::kScreenId));
    EXPECT_EQ(pause->GetClientInfo()->GetConnectionLamps().GetState(), velmor::ui::OpponentInfoBox::IconSet::kBad);
    EXPECT_FALSE(pause->OnResumePressed()) << "no resume over a bad link";
}

// After a stall of this device the whole exchange can end in the frames that take the waiting
// dialog down, before the synchronising dialog has come in: a success still takes the pause
// away and a failure still brings its menu back; the synchronising dialog never stands alone.
TEST_F(MultiplayerPauseTest, ASynchronisationEndingBeforeItsDialogCameInLeavesNothingStanding)
{
    for (bool succeeded : {true, false})
    {
        SCOPED_TRACE(succeeded ? "synchronised" : "failed");
        facade = std::make_unique<pausetest::ScriptedMultiplayer>();
        VLMMultiplayer::SetInstance(facade.get());
        ASSERT_NE(ResumeToWaiting(), nullptr);
        facade->Signal(2);
        facade->Signal(3);
        facade->FinishSync(succeeded);
        if (succeeded)
        {
            Run(1500);
            EXPECT_TRUE(stack.GetLayers().empty()) << "the pause stayed after the synchronisation";
        }
        else
        {
            EXPECT_TRUE(Settle(MultiplayerPauseLayoutLayer::kScreenId)) << "the pause menu did not come back";
            EXPECT_EQ(TopAs<DialogLayoutLayer>(), nullptr);
        }
        stack.Clear();
    }
}

// The host's result reaches a joiner whose race is paused (the race ends there and the
// session moves to its post-race state): the pause goes at once, whether its menu or the
// waiting dialog shows, so the results come and with them the post-race dialogs, which hold
// the session's callbacks from then on (the opponent quitting next is theirs to tell).
TEST_F(MultiplayerPauseTest, ARaceDecidedWhileWaitingLeavesForTheResults)
{
    for (bool waiting : {false, true})
    {
        SCOPED_TRACE(waiting ? "waiting for the opponent" : "the pause menu");
        facade = std::make_unique<pausetest::ScriptedMultiplayer>();
        VLMMultiplayer::SetInstance(facade.get());
        if (waiting)
            ASSERT_NE(ResumeToWaiting(), nullptr);
        else
        {
            ASSERT_NE(Pause(), nullptr);
            ASSERT_TRUE(Settle(MultiplayerPauseLayoutLayer::kScreenId));
        }
        facade->calls.clear();
        // What the post-race dialogs bind when the race ends under the pause.
        int told = 0;
        facade->helper.ClearCallbacks();
        facade->helper.SetDisconnectedCallback([&told] { ++told; });
        facade->raceResult = true;
        facade->state = VLMMultiplayer::kStateFinished;
        Run(1500);
        EXPECT_TRUE(stack.GetLayers().empty()) << "the pause stayed over a decided race";
        if (waiting)
        {
            EXPECT_TRUE(facade->Called("ReadyFinished")) << "the pause's exchange was left standing";
        }
        EXPECT_FALSE(facade->Called("ToPause")) << "the post-race dialogs lost the session's callbacks";
        facade->helper.SetDisconnected();
        EXPECT_EQ(told, 1);
        stack.Clear();
    }
}

TEST_F(MultiplayerPauseTest, SessionFailuresOpenTheirDialogsAndConfirmQuits)
{
    const struct
    {
        const char* what;
        std::function<void(pausetest::ScriptedMultiplayer&)> fail;
        const char* text;
    } cases[] = {
        // Remembered while the options screen was up, shown as soon as the pause is back.
        {"disconnected before the pause", [](auto& f) { f.helper.SetDisconnected(); }, "Ana has left the game."},
        {"own suspension",
         [](auto& f) {
             f.disconnectKey = u"MULTI_YOU_DISCONNECTED";
             f.helper.SetDisconnected();
         },
         "You were disconnected from Ana."},
        {"error", [](auto& f) { f.helper.OnError(3); }, "The connection failed."},
        {"link lost ten seconds", [](auto& f) { f.helper.OnPeerStatus(2); }, "Ana has left the game."},
        // The peer left while the race loaded: the start gate tells it instead of waiting.
        {"disconnected while loading",
         [](auto& f) {
             f.state = VLMMultiplayer::kStateStartGate;
             f.helper.SetDisconnected();
         },
         "Ana has left the game."},
        // The session ended and its end was heard elsewhere (nothing kept): still told.
        {"the session over before the pause came", [](auto& f) { f.connected = false; }, "Ana has left the game."},
    };
    auto& achievements = *data->GetAchievementsObject();
    for (const auto& c : cases)
    {
        facade = std::make_unique<pausetest::ScriptedMultiplayer>();
        VLMMultiplayer::SetInstance(facade.get());
        menuEntries.clear();
        sessionsEnded = 0;
        c.fail(*facade);
        ASSERT_NE(Pause(), nullptr) << c.what;
        if (std::string(c.what) == "link lost ten seconds")
        {
            ASSERT_TRUE(Settle(MultiplayerPauseLayoutLayer::kScreenId));
            Run(10200);
        }
        DialogLayoutLayer* dialog = SettledDialog();
        ASSERT_NE(dialog, nullptr) << c.what;
        EXPECT_EQ(dialog->GetCurrentScreenId(), 51) << c.what;
        EXPECT_EQ(DialogText(dialog), c.text) << c.what;
        EXPECT_FALSE(facade->Called("ReadyUp 500")) << c.what << ": no exchange with a session that is over";
        achievements.IncrementAllAchievementLevels();
        EXPECT_TRUE(dialog->OnConfirmPressed());
        EXPECT_EQ(sessionsEnded, 1) << c.what;
        EXPECT_EQ(VLMMultiplayer::GetInstance(), nullptr);
        EXPECT_EQ(menuEntries, std::vector<int32_t>{MultiplayerPauseLayoutLayer::kEntryMultiplayer}) << c.what;
        EXPECT_EQ(pause->GetScreenState(), ScreenState::Closed);
        int32_t levels = 0;
        for (const auto& logic : achievements.GetAchievements())
            levels += logic->GetLevel();
        EXPECT_EQ(levels, 0) << "nothing earned in the abandoned race counts";
        stack.Clear();
    }
}

TEST_F(MultiplayerPauseTest, QuitPromptEndsTheSessionLeavingCinematicAtHalf)
{
    ASSERT_NE(Pause(), nullptr);
    ASSERT_TRUE(Settle(MultiplayerPauseLayoutLayer::kScreenId));
    EXPECT_TRUE(pause->OnQuitPressed());
    DialogLayoutLayer* dialog = SettledDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetCurrentScreenId(), 53);
    // Declined: back to the menu; confirmed: the session ends.
    EXPECT_TRUE(dialog->OnDeclinePressed());
    ASSERT_TRUE(Settle(MultiplayerPauseLayoutLayer::kScreenId));
    EXPECT_EQ(sessionsEnded, 0);
    pause->OnQuitPressed();
    dialog = SettledDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->OnConfirmPressed());
    EXPECT_EQ(sessionsEnded, 1);
    EXPECT_EQ(menuEntries, std::vector<int32_t>{MultiplayerPauseLayoutLayer::kEntryMultiplayer});
    StepFor(1000);
    EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryCinematicVoiceOver), MultiplayerPauseLayoutLayer::kCinematicVolume);
    EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryInGame), 0.0f) << "the race is never resumed";
}

// The oil slicks and spike strips the two players dropped stay on the road until something
// forgets them; a quit race must not hand them (pointers into the race) to the next event.
TEST_F(MultiplayerPauseTest, QuitForgetsTheRacePowerUpsOnTheRoadAndWhatWasEarned)
{
    using velmor::powerups::PowerUpID;
    auto& objects = velmor::track::SpecialObjectManager::Get();
    auto& achievements = *data->GetAchievementsObject();
    ASSERT_NE(Pause(), nullptr);
    ASSERT_TRUE(Settle(MultiplayerPauseLayoutLayer::kScreenId));
    velmor::powerups::OilSlickPowerUp slick;
    velmor::powerups::SpikeStripPowerUp ownStrip, opponentStrip(reinterpret_cast<velmor::car::Driver*>(0x20));
    ASSERT_TRUE(objects.TriggerOilSlick(&slick, slick.GetDriver()));
    ASSERT_TRUE(objects.TriggerSpikeStrip(&ownStrip, ownStrip.GetDriver()));
    ASSERT_TRUE(objects.TriggerSpikeStrip(&opponentStrip, opponentStrip.GetDriver()));
    ASSERT_EQ(objects.GetPowerUpCount(PowerUpID::SpikeStrip), 2u);
    achievements.IncrementAllAchievementLevels();

    EXPECT_TRUE(pause->OnQuitPressed());
    DialogLayoutLayer* dialog = SettledDialog();
    ASSERT_NE(dialog, nullptr) << "the quit prompt";
    EXPECT_TRUE(dialog->OnConfirmPressed());
    EXPECT_EQ(sessionsEnded, 1);
    const std::pair<PowerUpID, const char*> kinds[] = {{PowerUpID::OilSlick, "oil slick"},
                                                        {PowerUpID::SpikeStrip, "spike strips"}};
    for (const auto& [id, name] : kinds)
        EXPECT_EQ(objects.GetPowerUpCount(id), 0u) << name << " still on the road after the quit";
    EXPECT_FALSE(objects.ArePowerUpsActive(PowerUpID::SpikeStrip));
    int32_t levels = 0;
    for (const auto& logic : achievements.GetAchievements())
        levels += logic->GetLevel();
    EXPECT_EQ(levels, 0) << "nothing earned in the abandoned race counts";
    // The power-ups die with this test: never leave them to the next one, whatever happened.
    objects.Clear();
}

TEST_F(MultiplayerPauseTest, WithoutASessionResumeIsRefusedAndQuitStillLoadsTheMenus)
{
    VLMMultiplayer::SetInstance(nullptr);
    ASSERT_NE(Pause(), nullptr);
    ASSERT_TRUE(Settle(MultiplayerPauseLayoutLayer::kScreenId));
    EXPECT_EQ(pause->GetRadialMenu(), nullptr);
    EXPECT_FALSE(pause->OnResumePressed());
    pause->OnQuitPressed();
    DialogLayoutLayer* dialog = SettledDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->OnConfirmPressed();
    EXPECT_EQ(menuEntries, std::vector<int32_t>{MultiplayerPauseLayoutLayer::kEntryMultiplayer});
}

} // namespace
