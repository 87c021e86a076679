// The developer's track preview on the sample circuit: the loader's five steps and their
// progress, the player's racer car at the start of the first spline with its editor under
// "Cars/track" and the cameras under "Camera", files that are no track, the preview layer on a
// stack and in a frame, and the debug menu's "Track/Load/<file>" bringing it in through the
// fade and the loading screen.

#include "EditorTestSupport.h"
#include "HeadlessFrame.h"
#include "GameDataFixture.h"
#include "SampleSceneTypes.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/layers/DrivingPointerInputLayer.h"
#include "general/ui/FadeLayer.h"
#include "velmor/layers/HUDLayer.h"
#include "velmor/layers/LoadingScreenLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/layers/debug/TrackPreviewLayer.h"
#include "velmor/layers/debug/TrackPreviewLayerEditor.h"
#include "velmor/layers/debug/TrackPreviewLayerLoaderTask.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "zo/LayerStack.h"
#include "zo/Timer.h"
#include "zo/componentsold/Scene.h"
#include "zo/debug/DebugMenuNavigator.h"


#include <algorithm>
#include <chrono>
#include <thread>

namespace velmor::layers::debug::test {
namespace {

constexpr const char16_t* kCircuit = u"/published/tracks/coast/coast.scene.sb";

class TrackPreviewTest : public velmortest::GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        velmortest::RegisterSampleSceneTypes();
        Start();
        ui::FrontEnd::Attach(*data);
        Progression().SetSelectedCar(u"racer_car_02");
    }
    void TearDown() override
    {
        stack.Clear();
        if (auto* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
            editors->Clear();
        ui::FrontEnd::Detach();
        GameDataTest::TearDown();
    }

    void Update(int milliseconds)
    {
        zo::Timestep step;
        step.m_Milliseconds = milliseconds;
        stack.OnUpdate(step);
    }

    zo::LayerStack stack;
};

TEST_F(TrackPreviewTest, FiveStepsBuildTheCircuitWithThePlayersCarAtTheStart)
{
    TrackPreviewLayerLoaderTask task(kCircuit);
    const float expected[] = {1.0f / 7.0f, 2.0f / 7.0f, 3.0f / 7.0f, 4.0f / 7.0f};
    float progress = 0.0f;
    for (float fraction : expected)
    {
        ASSERT_TRUE(task.LoadNext());
        progress += 1.0f / 7.0f;
        EXPECT_FLOAT_EQ(task.GetProgress(), fraction);
        EXPECT_EQ(task.GetProgress(), progress) << "added in single precision";
        EXPECT_EQ(bool(task.GetGameLayer()), task.GetStep() == 4) << "the layer comes with the fourth step";
    }
    ASSERT_TRUE(task.LoadNext());
    EXPECT_EQ(task.GetProgress(), 1.0f);

    const auto& scene = task.GetScene();
    ASSERT_TRUE(scene->GetPlayer());
    EXPECT_EQ(scene->GetDrivers().size(), 1u);
    EXPECT_TRUE(scene->GetScene()->camera);
    EXPECT_EQ(scene->GetCameraControllerManager()->GetCameraComponent(), scene->GetScene()->camera);
    // At the start of the circuit: the start line sits at (0, 0) of the first spline.
    const Vectormath::Aos::Vector3 at = scene->GetPlayer()->GetCarPosition();
    EXPECT_NEAR(at.getX(), 0.0f, 8.0f);
    EXPECT_NEAR(at.getZ(), 0.0f, 8.0f);
    // Its editors: the car, the cameras and (with the layer) the physics world.
    EXPECT_FALSE(velmortest::Items("Cars/track").empty());
    EXPECT_EQ(velmortest::Items("Camera").size(), 3u);
    EXPECT_FALSE(velmortest::Items("Physics").empty());
}

TEST_F(TrackPreviewTest, AFileThatIsNoTrackFailsTheLoad)
{
    for (const char16_t* path : {u"/published/tracks/none.scene.sb", u"/published/scenes/main_menu.scene.sb"})
    {
        auto task = std::make_shared<TrackPreviewLayerLoaderTask>(path);
        task->Run();
        EXPECT_TRUE(task->HasFailed()) << zo::StringToStdString(path);
        EXPECT_LT(task->GetProgress(), 1.0f);
        EXPECT_FALSE(task->GetGameLayer());
    }
}

TEST_F(TrackPreviewTest, InsertedThePreviewPutsItsInputOnTopAndDrivesOn)
{
    auto task = std::make_shared<TrackPreviewLayerLoaderTask>(kCircuit);
    task->Run();
    ASSERT_EQ(task->GetProgress(), 1.0f);
    const auto preview = task->GetPreviewLayer();
    stack.Push(preview);
    // The input on top (its swipe layer below it); no HUD and no game UI.
    EXPECT_EQ(stack.GetLayers().front(), preview);
    EXPECT_EQ(stack.GetLayers().back(), preview->GetInputLayer());
    for (const auto& layer : stack.GetLayers())
        EXPECT_FALSE(std::dynamic_pointer_cast<HUDLayer>(layer));
    EXPECT_FALSE(preview->GetHUD());
    const Vectormath::Aos::Vector3 before = preview->GetScene()->GetPlayer()->GetCarPosition();
    for (int i = 0; i < 30; ++i)
        Update(33);
    // The car settles on its suspension: the scene runs without a race.
    EXPECT_NE(preview->GetScene()->GetPlayer()->GetCarPosition().getY(), before.getY());
}

TEST_F(TrackPreviewTest, AFrameShowsTheTrackThroughTheChaseCamera)
{
    constexpr int kSize = 96;
    velmortest::HeadlessFrame frame;
    ASSERT_TRUE(frame.Start(kSize, kSize));
    auto task = std::make_shared<TrackPreviewLayerLoaderTask>(kCircuit);
    task->Run();
    ASSERT_EQ(task->GetProgress(), 1.0f);
    const auto preview = task->GetPreviewLayer();
    stack.Push(preview);
    for (int i = 0; i < 10; ++i)
        Update(33);
    constexpr uint32_t kMagenta = 0xFFFF00FFu; // a colour nothing of the circuit has
    ASSERT_TRUE(frame.Draw(*preview, kMagenta));
    EXPECT_LT(frame.Count(0xFF, 0x00, 0xFF), kSize * kSize / 4) << "the world covers most of the frame";
    stack.Clear();
}

TEST_F(TrackPreviewTest, TheMenuListsTracksAndLoadingOneFadesToTheLoadingScreenThenThePreview)
{
    auto editor = std::make_shared<velmor::debug::TrackPreviewLayerEditor>(stack, velmor::debug::TrackPreviewLayerEditor::kTrackFolder);
    velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager();
    ASSERT_NE(editors, nullptr);
    editors->Add(velmor::debug::TrackPreviewLayerEditor::kMenuPath, editor);
    // The folder lists in the file system's order; the tutorial's track stands beside the three places.
    std::vector<std::string> tracks = velmortest::Items("Track/Load");
    std::sort(tracks.begin(), tracks.end());
    EXPECT_EQ(tracks, (std::vector<std::string>{"Track/Load/coast/coast.scene.sb", "Track/Load/desert/desert.scene.sb",
                                                "Track/Load/mountain/mountain.scene.sb",
                                                "Track/Load/mountain_07.scene.sb"}));

    std::string error;
    ASSERT_TRUE(zo::debug::DebugMenuNavigator::RunCommand("Track/Load/coast/coast.scene.sb", error)) << error;
    ASSERT_EQ(stack.GetLayers().size(), 1u);
    const auto fade = std::dynamic_pointer_cast<general::ui::FadeLayer>(stack.GetLayers().back());
    ASSERT_TRUE(fade) << "a fade first";
    // The fade covers, then the loading screen takes the stack and runs the task.
    std::shared_ptr<LoadingScreenLayer> screen;
    for (int i = 0; i < 200 && !screen; ++i)
    {
        Update(33);
        for (const auto& layer : stack.GetLayers())
            if (auto s = std::dynamic_pointer_cast<LoadingScreenLayer>(layer))
                screen = s;
    }
    ASSERT_TRUE(screen);
    // The screen runs the task and, the track loaded, fades to the preview by itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (screen->GetState() == LoadingScreenLayer::Loading && std::chrono::steady_clock::now() < deadline)
    {
        Update(33);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(screen->GetState(), LoadingScreenLayer::Finished);
    std::shared_ptr<TrackPreviewLayer> preview;
    for (int i = 0; i < 300 && !preview; ++i)
    {
        Update(33);
        for (const auto& layer : stack.GetLayers())
            if (auto p = std::dynamic_pointer_cast<TrackPreviewLayer>(layer))
                preview = p;
    }
    ASSERT_TRUE(preview) << "the preview replaced the loading screen";

    // Out of the menu: no track command is left; added again, the folder is listed again.
    editors->Remove(std::shared_ptr<velmor::debug::TypeEditor>(editor));
    EXPECT_TRUE(velmortest::Items("Track/Load").empty());
    editors->Add(velmor::debug::TrackPreviewLayerEditor::kMenuPath, editor);
    EXPECT_EQ(velmortest::Items("Track/Load").size(), 4u);
}

} // namespace
} // namespace velmor::layers::debug::test
