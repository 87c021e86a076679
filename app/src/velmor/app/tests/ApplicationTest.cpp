/*
 * Drives the game's application object through its life: creation, splash, start-up loading,
 * menus, event loading, the race itself and shutdown. Apart from two table tests of static
 * functions, the tests share a fixture that starts an application, steps its frames and holds the
 * scripted video and the documents folder. Set-up order matters: PreInit brings the options, and a
 * successful Init then brings the progression manager, the race descriptions and the game UI
 * layer. Most checks look at which layers lie on the application's stack, so several tests clear
 * it between cases. The application, the layout factory, the debug menu and the multiplayer facade
 * are reached through static access, so a change made to one of them outlasts the line that made
 * it.
 */
#include "ApplicationTestSupport.h"
#include "EditorTestSupport.h"

#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "general/ui/FadeLayer.h"
#include "velmor/mainmenu/MainMenuLayer.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/ui/pause/PauseLayoutLayer.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/mainmenu/MainMenuLoaderTask.h"
#include "velmor/layers/GameUILayer.h"
#include "velmor/layers/LoadingScreenLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/traffic/TrafficDriver.h"
#include "velmor/traffic/TrafficManager.h"
#include "velmor/layers/StartupLoaderTask.h"
#include "velmor/save/SaveGame.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/DialogLayoutLayer.h"
#include "velmor/ui/DialogOptions.h"
#include "general/ui/LocaleUtilities.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/promo/UpsellLayoutLayer.h"
#include "zo/TextManager.h"
#include "zo/componentsold/Actor.h"
#include "zo/debug/DebugMenu.h"
#include "zo/debug/DebugMenuNavigator.h"
#include "zo/componentsold/SceneDeserializer.h"

#include <algorithm>
#include <KorvStdC/Random.h>
#include <memory>

namespace {

using apptest::GameApplicationTest;
using velmor::layers::IntroSplashLayer;
using velmor::layers::StartupLoaderTask;
using zo::app::Application;

// Two steps come from one raw frame time. A raw value of 1000 gives the layers 200 but the sound
// 1000, and with synchronisation on both get 1000. A negative value becomes 1 and not 0, while a
// true 0 stays 0.
TEST(ApplicationSteps, TheLayersStepIsNeverNegativeAndCappedUnlessSynchronised)
{
    const struct
    {
        int32_t raw;
        bool synchronised;
        int32_t layers;
        // Expected from RawStep, which takes no synchronised flag and so gives the same answer
        // with it on or off.
        int32_t sound;
    } cases[] = {
        {-5, false, 1, 1},        {0, false, 0, 0},       {40, false, 40, 40},     {199, false, 199, 199},
        {200, false, 200, 200},   {1000, false, 200, 1000}, {1000, true, 1000, 1000}, {-5, true, 1, 1},
    };
    // 199 and 200 sit on either side of the point where the cap begins, so a limit that is off by
    // one shows up here.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.raw) + (c.synchronised ? " synchronised" : ""));
        EXPECT_EQ(Application::GameStep(c.raw, c.synchronised), c.layers);
        EXPECT_EQ(Application::RawStep(c.raw), c.sound);
    }
}

// The table mixes types that have their own layout data with ones that fall back. 23 and -1 both
// get the plain layouts.xml.sb that type 0 uses, and types 8 and 9 share one file.
TEST(ApplicationLayouts, EachDeviceTypeReadsItsLayoutData)
{
    const std::pair<int, std::u16string> cases[] = {
        {0, u"layouts.xml.sb"},          {1, u"layouts_iphone4.xml.sb"}, {7, u"layouts_ipad.xml.sb"},
        {8, u"layouts_ipad3.xml.sb"},    {9, u"layouts_ipad3.xml.sb"},   {13, u"layouts_h640.xml.sb"},
        {14, u"layouts_h600.xml.sb"},    {22, u"layouts_h1600.xml.sb"},  {23, u"layouts.xml.sb"},
        {-1, u"layouts.xml.sb"},
    };
    for (const auto& [type, file] : cases)
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(std::u16string(Application::LayoutDataForDeviceType(type)), u"/published/layoutdata/" + file);
    }
}

// GetApplication creates the application on demand and keeps returning it until Finish. The second
// pointer is checked against null and against itself but not against the first, because a new
// object may be given the address of a destroyed one.
TEST_F(GameApplicationTest, OneApplicationUntilFinishedThenAFreshOne)
{
    Application* first = Application::GetApplication();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Application::GetApplication(), first);
    // The base interface and the derived class have to agree on the instance, since Finish is
    // called through the base.
    EXPECT_EQ(zo::IApplication::GetApplication(), first);
    EXPECT_EQ(first->GetTier(), 3);
    EXPECT_FALSE(first->UseReducedPhysics());
    EXPECT_EQ(first->GetSelectedCarIndex(), -1);
    zo::IApplication::Finish();
    Application* second = Application::GetApplication();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Application::GetApplication(), second);
    EXPECT_EQ(Application::GetRandomFast(), Application::GetRandomFast());
}

TEST_F(GameApplicationTest, CreationLeavesOnlyTheBlackBackgroundAndTheFirstActivationTheSplash)
{
    Application* app = Application::GetApplication();
    app->GetPlatformDelegate()->OnCreate();
    EXPECT_EQ(LayerNames(*app), (std::vector<std::string>{"BackgroundLayer"}));
    // Activating, deactivating and activating again is what a player does by leaving the game and
    // coming back. The final list of two layers shows that only the first activation adds the
    // splash.
    app->OnActivate();
    app->OnDeactivate();
    app->OnActivate();
    // Later activations push no second splash.
    EXPECT_EQ(LayerNames(*app), (std::vector<std::string>{"BackgroundLayer", "IntroSplashLayer"}));
}

TEST_F(GameApplicationTest, TheTermsFlagNeedsTheOptionsAndIsSavedAtOnce)
{
    Application& app = Start();
    EXPECT_FALSE(app.CheckLegalsAccepted());
    app.SetLegalsAccepted(true); // no options yet: nothing happens
    EXPECT_FALSE(app.CheckLegalsAccepted());
    // PreInit makes the options exist. The flag still reads false afterwards, so the earlier call
    // was dropped and not kept for later.
    app.PreInit();
    EXPECT_FALSE(app.CheckLegalsAccepted());
    app.SetLegalsAccepted(true);
    EXPECT_TRUE(app.CheckLegalsAccepted());
    // What a new start reads from the file.
    velmor::save::SaveGame reread;
    // These options sit on a SaveGame of their own and not on the application's, so a true value
    // here has to have come through the file and not from memory the application still holds.
    velmor::gamedata::Options options(std::make_shared<velmor::save::SaveGame>());
    EXPECT_TRUE(options.AASAccepted.GetValue());
}

TEST_F(GameApplicationTest, FocusLossSavesAndStopsFramesUntilFocusReturns)
{
    Application& app = Start();
    app.PreInit();
    // Only the file name is taken from the game's save path; the folder is the test's own
    // documents directory.
    const std::filesystem::path save = documents / "var" / std::filesystem::path(zo::StringToStdString(velmor::save::SaveGame::s_FilepathBin)).filename();
    // With the old file gone, its presence after OnDeactivate proves that losing focus wrote it.
    std::filesystem::remove(save);
    app.OnRunLoopTick();
    // The count is taken after a tick with focus, so the later comparisons measure only what
    // happens from the loss of focus on.
    const uint64_t before = app.GetFramesDrawn();
    app.OnDeactivate();
    EXPECT_TRUE(std::filesystem::exists(save)) << save;
    EXPECT_FALSE(app.HasFocus());
    // Ticks still arrive without focus, but none of the three may draw. After OnActivate a single
    // tick adds exactly one frame, so the missed ones are not made up.
    for (int i = 0; i < 3; ++i)
        app.OnRunLoopTick();
    EXPECT_EQ(app.GetFramesDrawn(), before);
    app.OnActivate();
    app.OnRunLoopTick();
    EXPECT_EQ(app.GetFramesDrawn(), before + 1);
}

// The splash's way to the notice screen: with a video, without a video view, and with a video
// that never loads (the last two count the video as played).
TEST_F(GameApplicationTest, SplashStatesWithAndWithoutAVideo)
{
    enum Video
    {
        Plays,
        NoView,
        NeverLoads
    };
    // Each pass starts and finishes an application of its own, so no splash state carries over
    // from one kind of video to the next.
    for (const Video kind : {Plays, NoView, NeverLoads})
    {
        SCOPED_TRACE(int(kind));
        // The scripted video has to be in place before Start, because the splash looks for it from
        // its first frames. Null stands for a platform that has no video view.
        video = kind == NoView ? nullptr : std::make_shared<apptest::ScriptedVideo>();
        if (kind == NeverLoads)
            video->preloaded = false;
        Application& app = Start();
        auto splash = Find<IntroSplashLayer>(app);
        ASSERT_TRUE(splash);
        EXPECT_EQ(splash->GetState(), IntroSplashLayer::Start);
        Frame(app, 100);
        EXPECT_EQ(splash->GetState(), IntroSplashLayer::VideoLoading);
        Frame(app, 100);
        // Ten more frames of 100 are too few to reach the time-out, so the splash still waits. The
        // RunUntil that follows lets the time-out pass, after which the splash goes on as if the
        // video had played.
        if (kind == NeverLoads)
        {
            // Within the time-out the splash waits with the start-up not started.
            for (int i = 0; i < 10; ++i)
                Frame(app, 100);
            EXPECT_EQ(splash->GetState(), IntroSplashLayer::VideoLoading);
            EXPECT_FALSE(splash->IsStartupTaskStarted());
            ASSERT_TRUE(RunUntil(app, [&] { return splash->IsStartupTaskStarted(); }, 200));
        }
        if (kind == Plays)
        {
            EXPECT_EQ(video->opened, 1);
            EXPECT_TRUE(video->playing);
        }
        EXPECT_EQ(splash->GetState(), IntroSplashLayer::Video);
        // All three kinds meet here: in the Video state with the start-up task running, whether or
        // not anything is on screen.
        EXPECT_TRUE(splash->IsStartupTaskStarted());
        // A playing video holds the splash after the layout data is ready, until it ends.
        ASSERT_TRUE(RunUntil(app, [&] { return splash->GetStartupTask()->GetProgress() >= StartupLoaderTask::ProgressLoadingLayout; }));
        // Only a playing video needs to be ended by hand. The other two count as played already,
        // so the next frame takes them straight to the notice.
        if (kind == Plays)
        {
            for (int i = 0; i < 6; ++i)
                Frame(app);
            EXPECT_EQ(splash->GetState(), IntroSplashLayer::Video);
            EXPECT_TRUE(video->controls);
            video->finished = true;
        }
        Frame(app);
        EXPECT_EQ(splash->GetState(), IntroSplashLayer::Notice);
        // Five seconds of notice, counting the step of its first frame.
        for (int i = 0; i < 19; ++i)
            Frame(app, 250);
        EXPECT_EQ(splash->GetState(), IntroSplashLayer::Notice);
        Frame(app, 250);
        EXPECT_EQ(splash->GetState(), IntroSplashLayer::Loading);
        // Ends this pass's application so that the next Start creates a new one. The app reference
        // must not be used after this.
        zo::IApplication::Finish();
    }
}

// A returning player (tutorial done, terms accepted) ends on the 3D main menu with the main
// menu screen above it, without a fade.
TEST_F(GameApplicationTest, AReturningPlayerEndsOnTheMainMenuScreen)
{
    {
        // A first run that only prepares the save. Init has to come before SetTutorialComplete,
        // which needs the progression manager, and PreInit before SetLegalsAccepted, which does
        // nothing without options.
        Application& app = Start();
        app.PreInit();
        ASSERT_TRUE(app.Init());
        app.GetProgressionManager()->SetTutorialComplete(true);
        app.SetLegalsAccepted(true);
        zo::IApplication::Finish();
    }
    // A video that has already ended does not hold the splash, so the run goes on as soon as
    // loading allows.
    video->finished = true;
    Application& app = Start();
    auto splash = Find<IntroSplashLayer>(app);
    ASSERT_TRUE(RunUntil(app, [&] { return splash->GetState() == IntroSplashLayer::Done; }, 200));
    EXPECT_TRUE(std::dynamic_pointer_cast<velmor::mainmenu::MainMenuLoaderTask>(splash->GetMainMenuTask()));
    // The 3D menu shows its first screen one update after its first.
    std::shared_ptr<velmor::ui::LayoutLayer> screen;
    // The condition stores the screen it finds, so the checks below use the very layer that ended
    // the wait.
    ASSERT_TRUE(RunUntil(app, [&] {
        screen = Find<velmor::ui::LayoutLayer>(app);
        return screen != nullptr;
    }, 100));
    const std::vector<std::string> names = LayerNames(app);
    // Stops the test before the indexed reads below if the stack is shorter than background, 3D
    // menu and screen.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "BackgroundLayer");
    EXPECT_EQ(names[1], "MainMenuLayer");
    EXPECT_TRUE(std::dynamic_pointer_cast<velmor::mainmenu::MainMenuLayer>(app.GetLayerStack()->GetLayers()[1]));
    EXPECT_EQ(screen->GetCurrentScreenId(), 16);
    EXPECT_TRUE(app.IsMainMenuShown());
    EXPECT_TRUE(velmor::mainmenu::MainMenuLayer::IsMainMenuShown()) << "the menu reads the application's flag";
    // Clearing the flag on the application and reading it back through the menu layer shows that
    // there is one flag and not two copies.
    app.SetMainMenuShown(false);
    EXPECT_FALSE(velmor::mainmenu::MainMenuLayer::IsMainMenuShown());
    EXPECT_FALSE(app.GetOptions()->TutorialActive);
}

// A new player is asked for the terms, then goes straight into the cop tutorial's first event.
TEST_F(GameApplicationTest, ANewPlayerAcceptsTheTermsThenStartsTheCopTutorial)
{
    video->finished = true;
    Application& app = Start();
    auto splash = Find<IntroSplashLayer>(app);
    ASSERT_TRUE(RunUntil(app, [&] { return splash->GetState() == IntroSplashLayer::Terms; }, 200));
    EXPECT_FALSE(app.CheckLegalsAccepted());
    EXPECT_TRUE(app.GetOptions()->TutorialActive);
    // The main menu task is left unset in tutorial mode, so code that reads it has to expect null.
    EXPECT_FALSE(splash->GetMainMenuTask()) << "no main menu loads in tutorial mode";
    bool termsShown = false;
    // Looks through the whole stack because the terms screen is one layout layer among possibly
    // several, and the type alone does not tell them apart.
    for (const auto& layer : app.GetLayerStack()->GetLayers())
        if (auto screen = std::dynamic_pointer_cast<velmor::ui::LayoutLayer>(layer))
            termsShown |= screen->GetCurrentScreenId() == IntroSplashLayer::kTermsScreen;
    EXPECT_TRUE(termsShown);
    // The terms screen records the acceptance; the splash goes on at its next frame.
    app.SetLegalsAccepted(true);
    Frame(app);
    EXPECT_EQ(splash->GetState(), IntroSplashLayer::Done);
    const auto cop = app.GetGameData().GetGameDescription()->GetRaceDescriptions(velmor::gamedata::kCareerCop);
    // The first cop event is read through front() below, which is undefined on an empty list.
    ASSERT_FALSE(cop.empty());
    EXPECT_EQ(app.GetProgressionManager()->GetSelectedCareer(), velmor::gamedata::kCareerCop);
    EXPECT_EQ(app.GetProgressionManager()->GetSelectedEventID(), cop.front()->EventID);
    EXPECT_TRUE(Find<velmor::layers::LoadingScreenLayer>(app)) << "the tutorial event loads behind the loading screen";
    EXPECT_FALSE(Find<IntroSplashLayer>(app));
    // Screen 16 is the one a returning player ends on. It is in the factory's screen stack here
    // even though no main menu task was created.
    const std::vector<int32_t> visited = velmor::ui::LayoutLayerFactory::GetInstance()->GetScreenStack();
    EXPECT_NE(std::find(visited.begin(), visited.end(), 16), visited.end());
}

// Without a terms screen nothing is accepted for the player: the splash keeps waiting.
TEST_F(GameApplicationTest, WithoutATermsScreenNothingIsAcceptedAndTheSplashWaits)
{
    // The maker is set but yields no layer, which is how a screen that cannot be built looks to
    // the splash.
    velmor::ui::LayoutLayerFactory::GetInstance()->SetScreenMaker(IntroSplashLayer::kTermsScreen,
                                                                 [](int32_t) { return nullptr; });
    video->finished = true;
    Application& app = Start();
    auto splash = Find<IntroSplashLayer>(app);
    ASSERT_TRUE(RunUntil(app, [&] { return splash->GetState() == IntroSplashLayer::Terms; }, 200));
    // Twenty frames give the splash ample chance to move on by itself. Neither its state nor the
    // saved acceptance may change.
    for (int i = 0; i < 20; ++i)
        Frame(app);
    EXPECT_EQ(splash->GetState(), IntroSplashLayer::Terms);
    EXPECT_FALSE(app.CheckLegalsAccepted());
    // Takes the scripted maker out again, because the factory is a singleton that outlives this
    // application.
    velmor::ui::LayoutLayerFactory::GetInstance()->SetScreenMaker(IntroSplashLayer::kTermsScreen, nullptr);
}

// Without the game description start-up stops with an error, and nothing else is built.
TEST_F(GameApplicationTest, AMissingGameDescriptionStopsStartUp)
{
    Korv::IO::StorageDirectory::SetResourceDirectory(documents.c_str()); // no published data
    Application& app = Start();
    app.PreInit();
    EXPECT_FALSE(app.Init());
    // A failed Init must leave these null, so callers have to check its result before they use
    // either one.
    EXPECT_FALSE(app.GetProgressionManager());
    EXPECT_FALSE(app.GetGameUILayer());

    auto task = std::make_shared<StartupLoaderTask>();
    ASSERT_TRUE(task->Start());
    // The task is advanced by polling UpdateRender. The 30 second limit turns a task that neither
    // fails nor finishes into a failed check in place of an endless loop.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!task->HasFailed() && std::chrono::steady_clock::now() < end)
        task->UpdateRender(zo::M3GApplication::GetRenderer().get());
    EXPECT_TRUE(task->HasFailed());
    EXPECT_LT(task->GetProgress(), StartupLoaderTask::ProgressComplete);
}

TEST_F(GameApplicationTest, LoadingAnEventPushesTheLoadingScreenDirectlyOrThroughAFade)
{
    Application& app = Start();
    app.PreInit();
    ASSERT_TRUE(app.Init());
    const auto races = app.GetRaceDescriptionComponents();
    ASSERT_FALSE(races.empty());
    // Both ways add exactly one layer. Without a fade it is the loading screen itself, and with
    // one it is the fade, so a caller cannot expect to find the loading screen straight away.
    for (const bool fade : {false, true})
    {
        SCOPED_TRACE(fade);
        const size_t before = app.GetLayerStack()->GetLayers().size();
        ASSERT_TRUE(app.LoadEvent(races.front(), fade));
        const auto& layers = app.GetLayerStack()->GetLayers();
        ASSERT_EQ(layers.size(), before + 1);
        if (fade)
            EXPECT_TRUE(Find<general::ui::FadeLayer>(app));
        else
            EXPECT_TRUE(Find<velmor::layers::LoadingScreenLayer>(app));
        // Empties the stack so that the next pass can find only the layers it pushed itself.
        app.GetLayerStack()->Clear();
    }
    // An empty race handle is refused with false.
    EXPECT_FALSE(app.LoadEvent(Application::RaceHandle(), false));
}

// The sample road race loads through the application: once loaded, its race layer is the
// application's (and the results read the race through it), and the race runs on the stack.
TEST_F(GameApplicationTest, ALoadedEventsRaceLayerBecomesTheApplicationsAndRuns)
{
    // The splash is left out so that its own start-up and menu loading do not mix with the event
    // loaded here.
    Application& app = InitWithoutSplash(Start());
    Application::RaceHandle race;
    // Events are picked by their ID and not by position, so reordering the career does not change
    // which race is loaded.
    for (const auto& candidate : app.GetGameData().GetGameDescription()->GetRaceDescriptions(velmor::gamedata::kCareerRacer))
        if (candidate && zo::StringToStdString(candidate->EventID) == "racer_e01_coast_roadrace")
            race = candidate;
    ASSERT_TRUE(race) << "the sample road race is in the racer career";
    app.GetProgressionManager()->SetSelectedCareer(velmor::gamedata::kCareerRacer);
    app.GetProgressionManager()->SetTutorialComplete(true);
    app.GetOptions()->TutorialActive = false; // a tutorial load takes the tutorial's own track
    ASSERT_TRUE(app.LoadEvent(race, false));
    auto screen = Find<velmor::layers::LoadingScreenLayer>(app);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(app.GetRaceLayer()) << "nothing is handed over before the load completes";

    // The loading screen waits for a tap once loaded; the race layer then replaces it.
    std::shared_ptr<velmor::layers::RaceLayer> onStack;
    // The condition does the ticking as well as the checking. A failed load returns true to end
    // the wait at once; onStack is then still empty, so the assertion after the wait stops the
    // test, with the screen's text already reported.
    ASSERT_TRUE(RunUntil(app, [&] {
        EXPECT_NE(screen->GetState(), velmor::layers::LoadingScreenLayer::Failed) << zo::StringToStdString(screen->GetShownText());
        if (screen->GetState() == velmor::layers::LoadingScreenLayer::Failed)
            return true;
        Tick(app);
        // The tap is sent only once the application has its race layer, because that is the sign
        // that loading is complete. It is repeated on each pass until the loading screen has given
        // way.
        if (app.GetRaceLayer())
            app.GetLayerStack()->OnEvent(zo::PointerReleaseEvent(5, 5, 0));
        onStack = Find<velmor::layers::RaceLayer>(app);
        return onStack != nullptr;
    }, 0));
    ASSERT_TRUE(onStack);
    // The application and the stack have to hold the same race layer, and the scene read through
    // the application has to be that layer's own.
    EXPECT_EQ(app.GetRaceLayer(), onStack);
    ASSERT_TRUE(app.GetVLMScene());
    EXPECT_EQ(app.GetVLMScene(), onStack->GetScene());
    EXPECT_TRUE(app.GetVLMScene()->GetPlayer());
    // Sixty ticks later the same layer must still be current, so the race keeps running and is not
    // replaced or dropped soon after it starts.
    for (int i = 0; i < 60; ++i)
        Tick(app);
    EXPECT_EQ(app.GetRaceLayer(), onStack);
    EXPECT_EQ(velmor::layers::RaceLayer::GetCurrent(), onStack.get());

    // Once the cars are released the scene's physics steps move civilian traffic onto the road.
    const auto traffic = app.GetVLMScene()->GetTrafficManager();
    ASSERT_TRUE(traffic) << "the road race has traffic";
    // True as soon as one car in the pool is driving. Pool cars in other states do not count, so a
    // filled pool is not enough.
    const auto driving = [&] {
        return std::any_of(traffic->GetPool().begin(), traffic->GetPool().end(),
                           [](const auto& car) { return car->m_State == velmor::traffic::TrafficDriver::kDriving; });
    };
    EXPECT_TRUE(RunUntil(app, driving, 16)) << "no traffic car drove within a minute";
    app.GetLayerStack()->Clear();
}

// Start-up lists the published tracks for the developers' preview.
// An event whose environment is not in the data fails its load: the loading screen does not
// leave a black screen behind; the menus come back with the reason in the player's language,
// and the save keeps no unfinished event for the next start to offer.
TEST_F(GameApplicationTest, AFailedEventLoadReturnsToTheEventPageWithItsReason)
{
    Application& app = InitWithoutSplash(Start());
    Application::RaceHandle race;
    for (const auto& candidate : app.GetGameData().GetGameDescription()->GetRaceDescriptions(velmor::gamedata::kCareerRacer))
        if (candidate && zo::StringToStdString(candidate->EventID) == "racer_e01_coast_roadrace")
            race = candidate;
    ASSERT_TRUE(race);
    // The description belongs to the application's game data and is changed in place, so the
    // original path is kept and put back once the load has failed.
    const zo::String environment = race->EnvironmentVariantFilename;
    race->EnvironmentVariantFilename = u"/published/environments/no_such_variant.prefabs.sb";
    auto* progression = app.GetProgressionManager().get();
    progression->SetTutorialComplete(true);
    progression->SetSelectedCareer(velmor::gamedata::kCareerRacer);
    // The tier's ID is read through this pointer on the next line.
    ASSERT_TRUE(race->Tier);
    progression->SetSelectedTierID(race->Tier->ID, velmor::gamedata::kCareerRacer);
    progression->SetSelectedEventID(race->EventID);
    // Set to true beforehand so that the false expected after the failure shows the load cleared
    // it.
    progression->SetHasUnfinishedEvent(true); // the event page marked it
    app.GetOptions()->TutorialActive = false;
    ASSERT_TRUE(app.LoadEvent(race, false));
    auto screen = Find<velmor::layers::LoadingScreenLayer>(app);
    ASSERT_TRUE(screen);

    ASSERT_TRUE(RunUntil(app, [&] { return screen->GetState() == velmor::layers::LoadingScreenLayer::Failed; }))
        << "waited for the load to fail";
    race->EnvironmentVariantFilename = environment;
    EXPECT_FALSE(progression->HasUnfinishedEvent()) << "nothing to continue at the next start";

    // The menus come back (at the event's page), with the reason over them.
    std::shared_ptr<velmor::ui::DialogLayoutLayer> notice;
    // The notice comes some frames after the failure, because the menus have to load again before
    // it can lie over them.
    ASSERT_TRUE(RunUntil(app, [&] {
        notice = Find<velmor::ui::DialogLayoutLayer>(app);
        return notice != nullptr;
    })) << "waited for the notice over the event page";
    ASSERT_TRUE(notice->GetOptions());
    const std::string text = zo::StringToStdString(notice->GetOptions()->mText);
    EXPECT_EQ(text, zo::StringToStdString(zo::TextManager::GetInstance()->GetString(u"ERROR_ENVIRONMENT_MISSING")));
    // The equality above would also hold if the text manager gave both sides the same filler, so
    // that is ruled out separately.
    EXPECT_EQ(text.find("XXXXXX"), std::string::npos) << text;
}

TEST_F(GameApplicationTest, InitListsThePublishedTracksForThePreview)
{
    Application& app = Start();
    app.PreInit();
    ASSERT_TRUE(app.Init());
    // The folder lists in the file system's order; the tutorial's track stands beside the three places.
    std::vector<std::string> tracks = velmortest::Items("Track/Load");
    // Sorting makes the comparison independent of the listing order. The mountain folder comes
    // before mountain_07 because a slash sorts before an underscore.
    std::sort(tracks.begin(), tracks.end());
    EXPECT_EQ(tracks, (std::vector<std::string>{"Track/Load/coast/coast.scene.sb", "Track/Load/desert/desert.scene.sb",
                                                "Track/Load/mountain/mountain.scene.sb",
                                                "Track/Load/mountain_07.scene.sb"}));
}

// Leaving the results and the developers' showroom go through the application: each way
// pushes a fade that brings in the front end's loading screen.
TEST_F(GameApplicationTest, TheResultScreensWaysOutAndTheShowroomFadeToTheirLoadingScreens)
{
    Application& app = Start();
    app.PreInit();
    ASSERT_TRUE(app.Init());
    // Each way out is a name for the failure message and a function to run, so another one can be
    // added as a single row.
    const struct
    {
        const char* way;
        std::function<void()> go;
    } ways[] = {
        {"front end", [] { velmor::ui::CareerStatsLayoutLayer::LoadFrontEnd(3); }},
        {"debug menu's showroom", [] {
             std::string error;
             EXPECT_TRUE(zo::debug::DebugMenuNavigator::RunCommand("Cheats/Showroom", error)) << error;
         }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.way);
        // Confirms that no fade is left from the previous pass; otherwise the check after go()
        // could pass without a new one.
        EXPECT_FALSE(Find<general::ui::FadeLayer>(app));
        way.go();
        EXPECT_TRUE(Find<general::ui::FadeLayer>(app));
        app.GetLayerStack()->Clear();
    }
    // The flag is read after the stack was cleared, so it is kept by the application and not by
    // the fade or the loading screen.
    EXPECT_TRUE(app.IsShowroomFromDebugMenu());
}

TEST_F(GameApplicationTest, InitRegistersTheInGameScreens)
{
    Application& app = Start();
    app.PreInit();
    app.InitLoadingLayout();
    ASSERT_TRUE(app.Init());
    auto* factory = velmor::ui::LayoutLayerFactory::GetInstance();
    // The cast gives null both for a missing screen and for one of another class, so this single
    // check covers whether 43 is registered and what it creates.
    EXPECT_TRUE(std::dynamic_pointer_cast<velmor::ui::PauseLayoutLayer>(factory->CreateLayoutLayer(43)));
}

// The screens see the player's language and career: a German player's promotional page asks
// for the German pack, a racer's buttons take the racer's colour.
TEST_F(GameApplicationTest, TheScreensReadTheLanguageAndCareerThePlayerChose)
{
    Application& app = Start();
    app.PreInit();
    app.InitLoadingLayout();
    ASSERT_TRUE(app.Init());
    // Both values are changed after Init has run and then changed again below. The screens
    // therefore have to read them at each call; a copy taken during Init would fail here.
    app.GetOptions()->Locale.SetValue(general::ui::LocaleUtilities::kLocaleGerman);
    app.GetProgressionManager()->SetSelectedCareer(velmor::gamedata::kCareerRacer);
    EXPECT_EQ(velmor::ui::ScreenContext::GetLocaleOption(), general::ui::LocaleUtilities::kLocaleGerman);
    // Follows the whole chain: the locale option gives the code "de", and the code gives
    // upsell_de.m3g.
    EXPECT_EQ(velmor::ui::UpsellLayoutLayer::PackPath(general::ui::LocaleUtilities::GetLocaleCode(
                  velmor::ui::ScreenContext::GetLocaleOption())),
              zo::String(u"/published/texturepacks_ui/upsell_de.m3g"));
    EXPECT_EQ(velmor::ui::ScreenContext::GetSelectedCareer(), velmor::ui::ScreenContext::kCareerRacer);
    app.GetOptions()->Locale.SetValue(general::ui::LocaleUtilities::kLocaleEnglish);
    app.GetProgressionManager()->SetSelectedCareer(velmor::gamedata::kCareerCop);
    EXPECT_EQ(velmor::ui::ScreenContext::GetLocaleOption(), general::ui::LocaleUtilities::kLocaleEnglish);
    EXPECT_EQ(velmor::ui::ScreenContext::GetSelectedCareer(), velmor::ui::ScreenContext::kCareerCop);
}

// Init may run on a loader thread: the screens and the debug menu's commands, which the main
// thread reads every frame, are registered only through the main-thread runner it is given.
TEST_F(GameApplicationTest, InitRegistersScreensAndMenusOnlyThroughTheMainThreadRunner)
{
    Application& app = Start();
    app.PreInit();
    app.InitLoadingLayout();
    auto* factory = velmor::ui::LayoutLayerFactory::GetInstance();
    // The pause screen and the showroom command are removed first, as they may already be
    // registered. Finding them later then proves that this Init added them.
    factory->SetScreenMaker(velmor::ui::PauseLayoutLayer::kScreenId, nullptr);
    zo::debug::DebugMenu::Remove(u"Cheats/Showroom");
    const auto hasShowroom = [] { return zo::debug::DebugMenuNavigator::Dump().find("Showroom") != std::string::npos; };
    std::vector<std::function<void()>> mainThreadWork;
    // This runner only stores the work and reports success. The function is copied into the list
    // because the reference it arrives by may not outlive the call.
    ASSERT_TRUE(app.Init([&](const std::function<void()>& work) {
        mainThreadWork.push_back(work);
        return true;
    }));
    // Init has returned true by now, yet nothing is registered. Success from Init therefore does
    // not mean the screens exist until the queued work has run.
    EXPECT_FALSE(factory->HasScreenMaker(velmor::ui::PauseLayoutLayer::kScreenId)) << "registered off the main thread";
    EXPECT_FALSE(hasShowroom()) << "registered off the main thread";
    ASSERT_FALSE(mainThreadWork.empty());
    // Runs the queue in the order it was filled, on the test's own thread, which plays the main
    // thread here.
    for (const auto& work : mainThreadWork)
        work();
    EXPECT_TRUE(factory->HasScreenMaker(velmor::ui::PauseLayoutLayer::kScreenId));
    EXPECT_TRUE(hasShowroom());
}

// The back keys: the top screen's way back is tapped (and the key is the screen's); outside a
// race with no such screen the answer is true (the shell may leave).
TEST_F(GameApplicationTest, BackTapsTheTopScreensWayBackAndOutsideARaceAnswersTrue)
{
    Application& app = Start();
    app.PreInit();
    app.InitLoadingLayout();
    ASSERT_TRUE(app.Init());
    // With an empty stack no screen can take the key, which sets up the case where the answer is
    // true.
    app.GetLayerStack()->Clear();
    EXPECT_TRUE(app.OnBackPressed());
    const auto pause = velmor::ui::LayoutLayerFactory::GetInstance()->CreateLayoutLayer(43);
    ASSERT_TRUE(pause);
    app.GetLayerStack()->Push(pause);
    // Waits until the screen is active and its resume button exists, because a back key sent
    // earlier would find nothing to tap. Null entries in the button list are skipped.
    ASSERT_TRUE(RunUntil(app, [&] {
        const auto& buttons = pause->GetLayoutButtons();
        return pause->GetScreenState() == velmor::ui::ScreenState::Active &&
               std::any_of(buttons.begin(), buttons.end(), [](const auto& b) { return b && b->mName == u"HLP_PAUSE"; });
    }, 100));
    // False means that the screen used the key, so the shell must stay. The screen leaves over the
    // following frames and not within this call.
    EXPECT_FALSE(app.OnBackPressed());
    EXPECT_TRUE(RunUntil(app, [&] { return !app.GetLayerStack()->Contains(pause); }, 100))
        << "the pause screen's resume took the key and the screen left";
}

class ScriptedMultiplayer : public velmor::multiplayer::VLMMultiplayer
{
public:
    // No session data is needed, since the test compares only the facade's address.
    velmor::multiplayer::VLMSessionData* GetSessionData() override { return nullptr; }
};

TEST_F(GameApplicationTest, TheTwoDeviceFacadeIsPublishedWhileTheApplicationHoldsIt)
{
    Application& app = Start();
    auto facade = std::make_shared<ScriptedMultiplayer>();
    app.SetMultiplayer(facade);
    EXPECT_EQ(velmor::multiplayer::VLMMultiplayer::GetInstance(), facade.get());
    app.SetMultiplayer(nullptr);
    EXPECT_EQ(velmor::multiplayer::VLMMultiplayer::GetInstance(), nullptr);
    // Another's facade stays published when the application lets go of its own.
    ScriptedMultiplayer other;
    app.SetMultiplayer(facade);
    // Another facade is published over the application's own. Letting go must withdraw the
    // published pointer only if it is still the application's, or it would take down the other
    // one.
    velmor::multiplayer::VLMMultiplayer::SetInstance(&other);
    app.SetMultiplayer(nullptr);
    EXPECT_EQ(velmor::multiplayer::VLMMultiplayer::GetInstance(), &other);
    // The other facade is a local object, so the static pointer is cleared before it can outlive
    // it.
    velmor::multiplayer::VLMMultiplayer::SetInstance(nullptr);
    // The application withdraws its facade when it goes.
    app.SetMultiplayer(facade);
    zo::IApplication::Finish();
    EXPECT_EQ(velmor::multiplayer::VLMMultiplayer::GetInstance(), nullptr);
}

TEST_F(GameApplicationTest, ClearingTheGameLayersLeavesAFreshUnpushedGameUILayer)
{
    Application& app = Start();
    app.PreInit();
    ASSERT_TRUE(app.Init());
    // Holding this pointer keeps the old layer alive, so the new one cannot get the same address
    // and the inequality below means what it says.
    const auto first = app.GetGameUILayer();
    ASSERT_TRUE(first);
    app.ClearGameLayers();
    ASSERT_TRUE(app.GetGameUILayer());
    EXPECT_NE(app.GetGameUILayer(), first);
    // A layer without a stack has not been pushed; showing it is left to whoever needs it next.
    EXPECT_FALSE(app.GetGameUILayer()->GetStack());
    EXPECT_FALSE(app.GetRaceLayer());
}

} // namespace

namespace {

// A message that counts what reaches it and never ends.
class CountingMessage : public velmor::floatymessages::FloatyMessage
{
public:
    void Update(const zo::Timestep&) override { ++updates; }
    void Draw(zo::SpriteGraphics&, const Vectormath::Aos::Matrix4&) override { ++draws; }
    // Staying unfinished keeps the message in play for both passes of the loop, so its counters
    // can be compared across them.
    bool IsFinished() const override { return false; }

    int updates = 0;
    int draws = 0;
};

TEST_F(GameApplicationTest, AHiddenGameUILayerDrawsNothingYetUpdatesItsMessagesAndNeverStopsTheLayersBelow)
{
    Application& app = Start();
    // The layer is updated and drawn by hand and never pushed, so the counts come from these calls
    // and not from the application's frames.
    auto layer = std::make_shared<velmor::layers::GameUILayer>();
    layer->SetOrientation(app.GetView()->GetOrientation());
    auto message = std::make_shared<CountingMessage>();
    layer->GetFloatyMessageManager().Add(message);
    const auto& renderer = zo::M3GApplication::GetRenderer();
    zo::Timestep step;
    step.m_Milliseconds = 16;
    for (const bool shown : {true, false})
    {
        SCOPED_TRACE(shown);
        layer->SetVisible(shown);
        EXPECT_TRUE(layer->IsVisible()) << "the base layer's visibility stays";
        // The counters run on across both passes, so each pass compares against the values it
        // began with.
        const int updates = message->updates, draws = message->draws;
        // False lets the layers below go on updating, and it has to be the answer even while the
        // UI is shown.
        EXPECT_FALSE(layer->OnUpdate(step));
        EXPECT_EQ(message->updates, updates + 1);
        // Drawing needs a bound renderer, and each Bind is paired with a Release before the next
        // pass binds again.
        renderer->Bind(nullptr);
        layer->OnDraw(renderer);
        renderer->Release();
        // One more draw when shown and none when hidden, while the update count above rises by one
        // in both cases. Messages therefore keep running behind a hidden UI.
        EXPECT_EQ(message->draws, draws + (shown ? 1 : 0));
    }
}

} // namespace
