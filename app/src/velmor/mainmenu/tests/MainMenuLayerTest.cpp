// The 3D main menu on the sample data: the loader builds it and the layer draws the road and
// both cars; the camera clips follow the screen transitions, a stored clip plays when the
// running one ends; a car change slides the car out and in around its load and is answered
// once; the road pieces wrap.

#include "HeadlessFrame.h"
#include "MainMenuTestSupport.h"

#include "general/rendering/AnimPlayer3D.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/CameraControllerState.h"
#include "velmor/cameras/CutscenePlayer.h"
#include "velmor/cameras/FreelookCameraController.h"
#include "velmor/cameras/TrackPositionCameraController.h"
#include "velmor/mainmenu/MainMenuCameraChoreography.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/ui/UIEvents.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace velmor::mainmenu::test {
namespace {

using namespace CameraClips;

AnimPlayer3D& Camera(const MainMenuLayer& layer)
{
    return layer.GetLoaded().cutscene->GetAnimPlayer();
}

bool InScene(const MainMenuLayer& layer, const MainMenuScene::ActorPtr& actor)
{
    const auto& roots = layer.GetLoaded().scene->GetRootActors();
    return std::find(roots.begin(), roots.end(), actor) != roots.end();
}

// Counts the arrival events the layer posts to the screens after it.
struct ArrivalCounter : zo::IEventListener
{
    bool OnEvent(const zo::Event& event) override
    {
        cop += event.GetId() == ui::PlayerCopCarLoadedEvent::kId;
        racer += event.GetId() == ui::PlayerRacerCarLoadedEvent::kId;
        return false;
    }
    int cop = 0, racer = 0;
};

TEST_F(MainMenuFixture, TheLoaderBuildsTheMenuWithBothCarsOnTheRoad)
{
    Load(MainMenuLayer::MainMenu);
    const MainMenuScene& loaded = layer->GetLoaded();
    ASSERT_EQ(loaded.roads.size(), 3u);
    ASSERT_TRUE(loaded.copCar && loaded.racerCar);
    EXPECT_TRUE(loaded.copBody && loaded.racerBody);
    EXPECT_TRUE(InScene(*layer, loaded.copCar) && InScene(*layer, loaded.racerCar));
    EXPECT_EQ(layer->GetEntryPoint(), MainMenuLayer::MainMenu);
    // The layer joins the screen factory only on the main thread, once it is on a stack.
    ui::LayoutLayerFactory& factory = *ui::LayoutLayerFactory::GetInstance();
    EXPECT_EQ(listenersBeforePush, 0u) << "built on the worker: not yet with the factory";
    EXPECT_EQ(factory.GetEventListenerCount(), 1u);
    EXPECT_TRUE(factory.IsUICameraLooping()) << "the main menu's loop";

    // The cars follow their joints: the cop on the left, the racer on the right as seen.
    Update(16);
    const float copX = loaded.copCar->GetTransformComponent()->GetLocalPosition().getX();
    const float racerX = loaded.racerCar->GetTransformComponent()->GetLocalPosition().getX();
    EXPECT_NEAR(copX, 2.2f, 0.5f);
    EXPECT_NEAR(racerX, -2.2f, 0.5f);
}

TEST_F(MainMenuFixture, AFreshSaveOpensOnTheCareerChoice)
{
    Progression().SetTutorialComplete(false);
    Load(MainMenuLayer::MainMenu);
    EXPECT_EQ(layer->GetEntryPoint(), MainMenuLayer::CareerChoice);
}

// Leaving a two-player race for the event map leads to the two-player screens instead.
TEST_F(MainMenuFixture, BackFromATwoPlayerRaceTheWayLeadsToTheTwoPlayerScreens)
{
    struct Session : multiplayer::VLMMultiplayer
    {
        multiplayer::VLMSessionData* GetSessionData() override { return nullptr; }
    } session;
    multiplayer::VLMMultiplayer::SetInstance(&session);
    Load(MainMenuLayer::EventMap);
    EXPECT_EQ(layer->GetEntryPoint(), MainMenuLayer::Multiplayer);
    multiplayer::VLMMultiplayer::SetInstance(nullptr);
}

TEST_F(MainMenuFixture, AStoredClipFollowsWhenTheRunningOneEnds)
{
    Load(MainMenuLayer::MainMenu);
    ui::LayoutLayerFactory& factory = *ui::LayoutLayerFactory::GetInstance();
    // Main menu to the cop career select: the menu's move, then the cop's by itself.
    factory.PostEvent(ui::ScreenTransitionEventType(16, 18));
    EXPECT_EQ(Camera(*layer).currentAnim, zo::String(kMainMenuToCareerSelect));
    EXPECT_EQ(layer->GetPendingCameraClip(), zo::String(kCareerSelectToCop));
    EXPECT_TRUE(factory.IsUICameraAnimating()) << "the screens wait for it";
    Update(500);
    EXPECT_EQ(Camera(*layer).currentAnim, zo::String(kMainMenuToCareerSelect));
    ASSERT_TRUE(UpdateUntil([&] { return layer->GetPendingCameraClip().empty(); }));
    EXPECT_EQ(Camera(*layer).currentAnim, zo::String(kCareerSelectToCop));

    // Back before the next stored clip started: the new move replaces the running one and
    // stores its own follower.
    factory.PostEvent(ui::ScreenTransitionEventType(18, 16));
    EXPECT_EQ(Camera(*layer).currentAnim, zo::String(kCopToCareerSelect));
    factory.PostEvent(ui::ScreenTransitionEventType(40, 41));
    EXPECT_EQ(layer->GetPendingCameraClip(), zo::String(kCareerSelectToMainMenu)) << "an ignored pair keeps it";
    ASSERT_TRUE(UpdateUntil([&] { return layer->GetPendingCameraClip().empty(); }));
    EXPECT_EQ(Camera(*layer).currentAnim, zo::String(kCareerSelectToMainMenu));

    // Behind a loop a stored clip waits.
    factory.PostEvent(ui::TransitionToCareerEvent());
    factory.PostEvent(ui::ScreenTransitionEventType(16, 18));
    factory.PostEvent(ui::TransitionToCareerEvent());
    for (int i = 0; i < 100; ++i)
        Update(40);
    EXPECT_EQ(Camera(*layer).currentAnim, zo::String(kCareerSelectLoop));
    EXPECT_EQ(layer->GetPendingCameraClip(), zo::String(kCareerSelectToCop));
}

TEST_F(MainMenuFixture, ThreeQuickTapsStopTheClipOnce)
{
    Load(MainMenuLayer::MainMenu);
    ui::LayoutLayerFactory::GetInstance()->PostEvent(ui::ScreenTransitionEventType(16, 17));
    auto tap = [&] { layer->OnEvent(zo::PointerPressEvent(0, 0.0f, 0.0f)); };
    for (int i = 0; i < 3; ++i)
    {
        tap();
        Update(100);
    }
    EXPECT_FALSE(Camera(*layer).stateFlags & AnimPlayer3D::kPlaying);
    ui::LayoutLayerFactory::GetInstance()->PostEvent(ui::ScreenTransitionEventType(17, 16));
    for (int i = 0; i < 3; ++i)
    {
        tap();
        Update(100);
    }
    EXPECT_TRUE(Camera(*layer).stateFlags & AnimPlayer3D::kPlaying) << "the skip works once";
}

TEST_F(MainMenuFixture, FreeLookTurnsRoundTheCarOfTheCarSelectOnTheStack)
{
    Load(MainMenuLayer::CopCarSelect);
    ui::LayoutLayerFactory& factory = *ui::LayoutLayerFactory::GetInstance();
    factory.ClearScreenStack();
    factory.ChangedToScreen(MenuScreens::kCopCarSelect);
    const auto& cameras = layer->GetLoaded().cameras;
    factory.PostEvent(ui::TransitionToFreelookEvent());
    ASSERT_TRUE(cameras->GetActiveState());
    EXPECT_EQ(cameras->GetActiveState()->m_Controller, layer->GetLoaded().freelook);
    for (int i = 0; i < 10; ++i)
        Update(16);
    const Vectormath::Aos::Vector3 cop = layer->GetLoaded().copCar->GetTransformComponent()->GetLocalPosition();
    const Vectormath::Aos::Vector3 aim = layer->GetLoaded().freelook->GetLookAtPoint();
    EXPECT_NEAR(aim.getX(), cop.getX(), 1.5f) << "the cop car, not the racer";

    factory.PostEvent(ui::TransitionFromFreelookEvent());
    EXPECT_EQ(cameras->GetActiveState()->m_Controller, layer->GetLoaded().cutscene->GetCamera());
    factory.ClearScreenStack();
}

TEST_F(MainMenuFixture, ACarChangeSlidesOutLoadsSlidesInAndIsAnsweredOnce)
{
    Load(MainMenuLayer::CopCarSelect);
    ui::LayoutLayerFactory& factory = *ui::LayoutLayerFactory::GetInstance();
    ArrivalCounter arrivals;
    factory.AddEventListener(&arrivals);
    const MainMenuScene::ActorPtr oldCop = layer->GetLoaded().copCar;
    const float restZ = [&] {
        Update(16);
        return oldCop->GetTransformComponent()->GetLocalPosition().getZ();
    }();

    factory.PostEvent(ui::PlayerCopCarChangedEvent(u"cop_car_02", 1)); // stepped back: out towards +z
    EXPECT_EQ(layer->GetCarSwap().GetState(), MainMenuCarSwap::Leaving);
    Update(200);
    EXPECT_NEAR(oldCop->GetTransformComponent()->GetLocalPosition().getZ() - restZ, 4.0f, 1.5f) << "wobble aside";
    Update(200);
    ASSERT_EQ(layer->GetCarSwap().GetState(), MainMenuCarSwap::Loading);
    // Another change while the car loads would free the task under its thread: ignored.
    factory.PostEvent(ui::PlayerCopCarChangedEvent(u"cop_car_01", 0));
    factory.PostEvent(ui::PlayerRacerCarChangedEvent(u"racer_car_01", 0));
    ASSERT_TRUE(UpdateUntil([&] { return layer->GetCarSwap().GetState() == MainMenuCarSwap::Arriving; }));
    const MainMenuScene::ActorPtr newCop = layer->GetLoaded().copCar;
    ASSERT_TRUE(newCop);
    EXPECT_NE(newCop, oldCop);
    EXPECT_TRUE(InScene(*layer, newCop));
    EXPECT_FALSE(InScene(*layer, oldCop));
    EXPECT_EQ(zo::m3g::Loader::GetDefaultObjectCache()->GetFileCount(), 0u) << "the models cached are dropped";
    EXPECT_EQ(arrivals.cop, 0);
    ASSERT_TRUE(UpdateUntil([&] { return layer->GetCarSwap().GetState() == MainMenuCarSwap::Idle; }));
    for (int i = 0; i < 20; ++i)
        Update(16);
    EXPECT_EQ(arrivals.cop, 1);
    EXPECT_EQ(arrivals.racer, 0);
    EXPECT_FALSE(layer->IsCarLoadPending());
    factory.RemoveEventListener(&arrivals);
}

TEST_F(MainMenuFixture, RoadPiecesScrollAndWrapAhead)
{
    Load(MainMenuLayer::MainMenu);
    const MainMenuScene::ActorPtr road = layer->GetLoaded().roads[0];
    auto* transform = road->GetTransformComponent();
    transform->SetLocalPosition(Vectormath::Aos::Vector3(0.0f, 0.0f, -250.0f));
    Update(200); // 40 m/s: -258 is past -256, so the piece jumps 768 m ahead
    EXPECT_NEAR(transform->GetLocalPosition().getZ(), 510.0f, 1e-3f);
}

// Drawn on a headless Mesa surface over black (what the game has under the menu): the road
// and its verge, the scene's own sky above the horizon, and each car in its own half of the
// frame (the pixels that change when the cars are taken away).
TEST_F(MainMenuFixture, AFrameShowsTheRoadTheSkyAndBothCars)
{
    constexpr int kSize = 128;
    velmortest::HeadlessFrame frame;
    ASSERT_TRUE(frame.Start(kSize, kSize));
    Load(MainMenuLayer::MainMenu, frame.renderer.get());
    layer->GetLoaded().scene->camera->GetCamera()->SetAspectRatio(1.0f);
    for (int i = 0; i < 5; ++i)
        Update(16);
    constexpr uint32_t kSky = 0xFF000000u;
    ASSERT_TRUE(frame.Draw(*layer, kSky));
    EXPECT_GT(frame.Count(0x50, 0x54, 0x58), kSize * 8) << "the road";
    EXPECT_GT(frame.Count(0x3C, 0x7A, 0x32), kSize * 4) << "the verge";
    // The top eighth of the frame lies above the horizon: all of it sky, blue more than red,
    // none of it the black below.
    int black = 0, blue = 0;
    for (int y = 0; y < kSize / 8; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = frame.pixels.data() + (size_t(y) * kSize + size_t(x)) * 4;
            black += std::max({p[0], p[1], p[2]}) < 40;
            blue += p[2] > p[0] + 20;
        }
    EXPECT_EQ(black, 0) << "black above the horizon: the sky is missing";
    EXPECT_GT(blue, kSize * kSize / 8 * 3 / 4) << "the sky above the horizon is not blue";
    const std::vector<uint8_t> withCars = frame.pixels;

    layer->GetLoaded().scene->RemoveRootActor(layer->GetLoaded().copCar);
    layer->GetLoaded().scene->RemoveRootActor(layer->GetLoaded().racerCar);
    ASSERT_TRUE(frame.Draw(*layer, kSky));
    // Counts the pixels of each half (left, right) that the frame now drawn changes against before.
    const auto changedHalves = [&](const std::vector<uint8_t>& before, int& left, int& right) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const size_t i = (size_t(y) * kSize + size_t(x)) * 4;
                int difference = 0;
                for (int c = 0; c < 3; ++c)
                    difference += std::abs(int(before[i + size_t(c)]) - int(frame.pixels[i + size_t(c)]));
                (x < kSize / 2 ? left : right) += difference > 24;
            }
    };
    int changed[2] = {0, 0};
    changedHalves(withCars, changed[1], changed[0]);
    EXPECT_GT(changed[1], kSize) << "a car in the left half";
    EXPECT_GT(changed[0], kSize) << "a car in the right half";

    // The cop car stands on the left, under the career choice's "COP"; the racer's on the
    // right, under "RACER" (the camera looks along +z, so the world's +x is the left).
    int copLeft = 0, copRight = 0;
    layer->GetLoaded().scene->AddRootActor(layer->GetLoaded().copCar);
    const std::vector<uint8_t> withoutCars = frame.pixels;
    ASSERT_TRUE(frame.Draw(*layer, kSky));
    changedHalves(withoutCars, copLeft, copRight);
    EXPECT_GT(copLeft, copRight) << "the cop car is not on the left, under \"COP\"";
}

} // namespace
} // namespace velmor::mainmenu::test
