// The race scene's camera editor: three commands that switch the in-game camera, nothing for a
// scene that has gone, and its commands taken out again.

#include "EditorTestSupport.h"

#include "velmor/cameras/CameraController.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/debug/CameraControllerManagerEditor.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/layers/VLMScene.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/Actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using velmor::cameras::CameraType;
using velmor::debug::CameraControllerManagerEditor;
using velmor::debug::DebugMenuManager;
using velmor::layers::VLMScene;
using velmortest::Items;
using velmortest::WalkEveryEntry;

class CameraEditor : public ::testing::Test
{
protected:
    void SetUp() override { zo::debug::ActionList::Init(); }
    void TearDown() override
    {
        manager->Clear();
        zo::debug::ActionList::Shutdown();
    }

    static void Run(const std::string& path)
    {
        auto* command = velmortest::Item<zo::debug::FunctionAction>(zo::StringFromCString(path.c_str()));
        ASSERT_TRUE(command) << path;
        command->OnAction();
    }

    DebugMenuManager* manager = DebugMenuManager::GetDebugMenuManager();
};

TEST_F(CameraEditor, CommandsSwitchTheScenesInGameCamera)
{
    auto scene = std::make_shared<VLMScene>();
    manager->Add(u"Camera", std::make_shared<CameraControllerManagerEditor>(scene));
    EXPECT_EQ(Items("Camera"),
              (std::vector<std::string>{"Camera/Bumper Camera", "Camera/Bonnet Camera", "Camera/Chase Camera"}));

    const struct
    {
        const char* command;
        CameraType type;
    } cases[] = {
        {"Camera/Bonnet Camera", CameraType::Bonnet},
        {"Camera/Bumper Camera", CameraType::Bumper},
        {"Camera/Chase Camera", CameraType::Chase},
    };
    for (const auto& c : cases)
    {
        Run(c.command);
        EXPECT_EQ(scene->GetCameraControllerManager()->GetInGameCameraType(), c.type) << c.command;
    }
}

TEST_F(CameraEditor, NothingForAGoneSceneAndItsCommandsGoWithIt)
{
    // Added after its scene has gone: no commands.
    auto gone = std::make_shared<VLMScene>();
    auto late = std::make_shared<CameraControllerManagerEditor>(gone);
    gone.reset();
    manager->Add(u"Camera", late);
    EXPECT_TRUE(Items("Camera").empty());
    manager->Remove(u"Camera");

    // The scene goes while its commands are in the menu: they still reach the manager the
    // editor keeps; removed, re-added and destroyed, the editor leaves nothing behind.
    auto scene = std::make_shared<VLMScene>();
    std::weak_ptr<velmor::cameras::CameraControllerManager> cameras = scene->GetCameraControllerManager();
    auto editor = std::make_shared<CameraControllerManagerEditor>(scene);
    manager->Add(u"Race/Camera", editor);
    scene.reset();
    Run("Race/Camera/Bumper Camera");
    ASSERT_FALSE(cameras.expired());
    EXPECT_EQ(cameras.lock()->GetInGameCameraType(), CameraType::Bumper);
    WalkEveryEntry();

    manager->Remove(u"Race/Camera");
    EXPECT_TRUE(Items("Race/").empty());
    editor->AddToDebugMenu(u"Race/Camera"); // its scene is gone now: nothing
    EXPECT_TRUE(Items("Race/").empty());
    editor.reset();
    EXPECT_TRUE(cameras.expired());
    WalkEveryEntry();
}

} // namespace
