// The scripted race: the test-only event mode loaded from its event prefab runs on the sample
// circuit behind a race layer on a layer stack, with the sample game data and a save file:
// intro (the description at 2 s), in race, outro, result screen 47 closed by a tap, then the
// race results screen once and a frozen race; the reward lands in the save. A restart runs
// under one fade and starts the intro again.

#include "velmor/event/tests/RaceTestSupport.h"

#include "velmor/gamedata/tests/GameDataFixture.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/CameraControllerState.h"
#include "velmor/cameras/HorizonTilt.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/Achievements.h"
#include "general/ui/FadeLayer.h"
#include "velmor/layers/HUDLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/rendering/EffectsManager.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/PostRaceLayoutLayer.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/Timer.h"

namespace velmor::event::test {
namespace {

constexpr const char16_t* kScriptedEventID = u"racer_e01_coast_roadrace";

class ScriptedRace : public velmortest::GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
#ifndef VELMOR_EVENT_FIXTURES
        GTEST_SKIP() << "the event prefab was not built";
#else
        Mount(VELMOR_EVENT_FIXTURES, u"/racetest");
        RegisterTypes();
        ComponentType::RegisterComponentType(ScriptedRaceComponent::Type());
        Start();
        Progression().SetSelectedCareer(gamedata::kCareerRacer);
        RaceServices::Get() = {data->GetProgressionManager(), data->GetAchievementsObject(), data->GetSaveGameObject()};
        ui::LayoutLayerFactory::GetInstance()->SetLayoutDataLoaded(true);
        ui::PostRaceLayoutLayer::RegisterScreens();
        // The career results' class lives with the results screens, not linked here: the race
        // needs only a screen of that id after it.
        ui::LayoutLayerFactory::GetInstance()->SetScreenMaker(
            ui::PostRaceLayoutLayer::kRaceResultsScreen, [](int32_t id) { return std::make_shared<ui::LayoutLayer>(id); });

        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        ASSERT_TRUE(scene->GetTrackComponent());
        event = zo::componentsold::SceneDeserializer::DeserializePrefab(u"/racetest/scripted_event.prefabs.sb",
                                                                        u"scripted_event", coast.cache, {});
        ASSERT_TRUE(event);
        description = Get<description::RaceDescriptionComponent>(event);
        ASSERT_TRUE(description);
        description->EventID = kScriptedEventID;
        race = Get<ScriptedRaceComponent>(event->FindChild(u"rules"));
        ASSERT_TRUE(race);
        player = AddRacer(*scene, coast.cache, 30.0f, -2.0f);
        opponent = AddRacer(*scene, coast.cache, 30.0f, 2.0f);
        ASSERT_TRUE(player && opponent);
        scene->SetPlayer(player);
        scene->GetCameraControllerManager()->InitializeInGameCameras(player);
        task.SetScene(scene);
        task.SetRaceDescription(description);
        race->AddDriver(player);
        race->AddDriver(opponent);
        race->SetLocalDriver(player);
        race->Initialize(task);
        race->Prepare();
        layer = std::make_shared<layers::RaceLayer>(scene, nullptr, component_ptr<RaceComponent>(race));
        layer->LoadHUD(nullptr);
        layer->SetRaceDescription(description);
        pointsBefore = Progression().GetCareerPoints(gamedata::kCareerRacer);
        tracking.clear();
        stack.Push(layer);
#endif
    }

    void TearDown() override
    {
        stack.Clear();
        layer.reset();
        RaceServices::Get() = {};
        GameDataTest::TearDown();
    }

    template <class T>
    static component_ptr<T> Get(const std::shared_ptr<Actor>& actor)
    {
        return actor ? component_ptr<T>(actor->GetComponent(T::Type())) : component_ptr<T>();
    }

    // Frames of 33 ms until the predicate holds (at most limit frames); the frames run.
    template <class Pred>
    int RunUntil(Pred pred, int limit = 600)
    {
        int frames = 0;
        while (!pred() && frames < limit)
        {
            stack.OnUpdate(zo::Timestep{33});
            ++frames;
        }
        return frames;
    }

    int CountScreens(int32_t id) const
    {
        int n = 0;
        for (const auto& l : stack.GetLayers())
            if (auto* screen = dynamic_cast<ui::LayoutLayer*>(l.get()); screen && screen->GetCurrentScreenId() == id)
                ++n;
        return n;
    }

    int CountTracking(const std::string& type) const
    {
        int n = 0;
        for (const auto& record : tracking.records())
            n += record.parameters.count("eventType") && record.parameters.at("eventType") == type;
        return n;
    }

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    std::shared_ptr<Actor> event;
    component_ptr<description::RaceDescriptionComponent> description;
    component_ptr<ScriptedRaceComponent> race;
    std::shared_ptr<car::RaycastDriver> player, opponent;
    EventLoaderTask task;
    std::shared_ptr<layers::RaceLayer> layer;
    zo::LayerStack stack;
    uint32_t pointsBefore = 0;
};

TEST_F(ScriptedRace, IntroInRaceOutroResultThenResultsOnce)
{
    ASSERT_EQ(race->transitions, (std::vector<std::string>{"intro"})) << "the insertion starts the race";
    ASSERT_TRUE(layer->GetHUD()) << "a race kind without a HUD of its own gets the plain one";
    EXPECT_EQ(stack.GetLayers().back(), layer->GetHUD());

    // The description shows 2 s into the intro; the intro's 3.7 s wait counts whole seconds.
    RunUntil([&] { return !layer->GetHUD()->GetTutorialText().empty(); });
    EXPECT_NEAR(race->GetIntroState()->GetFrameTime(), 2.0f, 0.05f);
    EXPECT_EQ(layer->GetHUD()->GetTutorialText(), u"EVENT_DESC_RACER");
    EXPECT_FALSE(player->GetHealth()->m_CollisionDamageEnabled) << "no damage during the intro";
    RunUntil([&] { return race->IsInRaceState(); });
    EXPECT_NEAR(race->GetIntroState()->GetFrameTime(), 3.0f, 0.05f);
    EXPECT_TRUE(player->GetHealth()->m_CollisionDamageEnabled);

    // In race: the cars are released to their own controllers, the tilt is on.
    EXPECT_EQ(player->GetCurrentController(), player->m_DefaultController);
    EXPECT_TRUE(player->GetCurrentController()->IsActive());
    EXPECT_EQ(scene->GetCameraControllerManager()->GetHorizonTilt().m_TargetWeight, 1.0f);
    const auto& cameras = *scene->GetCameraControllerManager();
    ASSERT_FALSE(cameras.GetStates().empty());
    EXPECT_EQ(cameras.GetStates().back()->m_Controller, cameras.GetCurrentInGameCamera()) << "the in-game camera";
    EXPECT_TRUE(race->ShouldDrawHUD());

    RunUntil([&] { return CountScreens(47) == 1; });
    ASSERT_EQ(CountScreens(47), 1) << "a racer's result screen";
    EXPECT_NEAR(race->GetRacePlayingTime(), 4.0f, 0.1f);
    EXPECT_EQ(player->GetCurrentController(), player->m_AIController) << "parked under the autopilot";
    EXPECT_FALSE(player->GetCurrentController()->IsActive());
    EXPECT_FALSE(race->Completed());

    stack.OnEvent(zo::PointerReleaseEvent(10, 10, 0));
    RunUntil([&] { return race->Completed(); }, 120);
    ASSERT_TRUE(race->Completed());
    EXPECT_EQ(race->transitions, (std::vector<std::string>{"intro", "in-race", "outro", "result", "none"}));
    EXPECT_EQ(CountScreens(47), 0);

    // The results screen once, and the race frozen under it.
    const int32_t clock = layer->GetRaceClock();
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(CountScreens(44), 1);
    EXPECT_EQ(layer->GetRaceClock(), clock);
    EXPECT_EQ(CountTracking("30030"), 1);

    // First gold: the full gold reward, in the save.
    EXPECT_EQ(race->GetReward().GetRatingReward(), 100000);
    EXPECT_GE(race->GetReward().GetBountyEarned(), 100000);
    Restart();
    EXPECT_EQ(Progression().GetEventRating(kScriptedEventID), Rating::Gold);
    EXPECT_EQ(Progression().GetCareerPoints(gamedata::kCareerRacer),
              pointsBefore + uint32_t(race->GetReward().GetBountyEarned()));
}

TEST_F(ScriptedRace, RestartTwiceUnderOneFade)
{
    RunUntil([&] { return race->IsInRaceState(); });
    RunUntil([] { return false; }, 20);
    ASSERT_GT(layer->GetRaceClock(), 0);
    // A flash goes directly above the (plain) HUD, as the restart fade will.
    layer->PlayWhiteFlash(0.1f);
    ASSERT_TRUE(dynamic_cast<general::ui::SFXQuadLayer*>(stack.GetLayers().back().get()));
    RunUntil([&] { return !dynamic_cast<general::ui::SFXQuadLayer*>(stack.GetLayers().back().get()); }, 30);
    ASSERT_EQ(stack.GetLayers().back(), layer->GetHUD()) << "a flash that faded out has left";
    // Sparks still flying when the restart begins end with the attempt.
    const zo::String sparks = u"/published/particles/impact_sparks.bin";
    scene->GetEffectsManager()->AllocateEffect(sparks, 1);
    ASSERT_TRUE(scene->GetEffectsManager()->InstanceEffect(sparks, true));
    ASSERT_EQ(scene->GetEffectsManager()->GetActiveCount(), 1u);
    layer->BeginRestart();
    const auto fade = layer->GetRestartFade();
    layer->BeginRestart();
    ASSERT_TRUE(fade);
    EXPECT_EQ(layer->GetRestartFade(), fade);
    int fades = 0;
    for (const auto& l : stack.GetLayers())
        fades += dynamic_cast<general::ui::FadeLayer*>(l.get()) != nullptr;
    EXPECT_EQ(fades, 1);
    // Directly above the HUD.
    const auto& layers = stack.GetLayers();
    EXPECT_EQ(layers.back(), fade);
    EXPECT_EQ(layers[layers.size() - 2], layer->GetHUD());

    // Frozen while the screen is being covered.
    const int32_t clock = layer->GetRaceClock();
    stack.OnUpdate(zo::Timestep{33});
    EXPECT_EQ(layer->GetRaceClock(), clock);
    RunUntil([&] { return race->starts == 2; }, 120);
    ASSERT_EQ(race->starts, 2);
    EXPECT_LE(layer->GetRaceClock(), 33) << "0 at the restart, then the rest of that frame";
    EXPECT_TRUE(race->IsInIntro());
    EXPECT_TRUE(race->WasRestarted());
    EXPECT_EQ(layer->GetHUD()->GetResetCount(), 1);
    EXPECT_EQ(CountTracking("30026"), 1);
    EXPECT_EQ(static_cast<IdleController&>(*player->m_DefaultController).resets, 1);
    EXPECT_EQ(scene->GetEffectsManager()->GetActiveCount(), 0u) << "the effects of the first attempt are gone";

    // The fade uncovers the running race and leaves.
    RunUntil([&] { return !layer->GetRestartFade(); }, 120);
    EXPECT_FALSE(layer->GetRestartFade());
    EXPECT_GT(layer->GetRaceClock(), 0);
    EXPECT_EQ(race->transitions.back(), "intro");
}

} // namespace
} // namespace velmor::event::test
