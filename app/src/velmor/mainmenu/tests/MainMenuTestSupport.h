#pragma once
// The main menu on the sample data: the game data started as at start-up with the tutorial
// done and a cop and a racer car selected, every component type registered, the loader task
// run on its own thread while this thread serves its render hand-offs, and the layer on a
// stack.

#include "GameDataFixture.h"
#include "SampleSceneTypes.h"

#include "velmor/gamedata/GameData.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/mainmenu/MainMenuLayer.h"
#include "velmor/mainmenu/MainMenuLoaderTask.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "zo/LayerStack.h"
#include "zo/Timer.h"

#include <chrono>
#include <thread>

namespace velmor::mainmenu::test {

constexpr const char16_t* kCopCar = u"cop_car_01";
constexpr const char16_t* kRacerCar = u"racer_car_02";

class MainMenuFixture : public velmortest::GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        velmortest::RegisterSampleSceneTypes();
        Start();
        ui::FrontEnd::Attach(*data);
        Progression().SetTutorialComplete(true);
        Progression().SetSelectedCar(kCopCar);
        Progression().SetSelectedCar(kRacerCar);
        MainMenuLayer::SetMainMenuShown(false);
    }

    void TearDown() override
    {
        stack.Clear();
        layer.reset();
        task.reset();
        ui::LayoutLayerFactory::GetInstance()->ClearEventListeners();
        ui::LayoutLayerFactory::GetInstance()->SetUICamera(nullptr);
        ui::FrontEnd::Detach();
        GameDataTest::TearDown();
    }

    // Runs the task as a loading screen would; the layer goes on the stack.
    void Load(int32_t entryPoint, ::m3g::Renderer* renderer = nullptr)
    {
        task = std::make_shared<MainMenuLoaderTask>(entryPoint);
        ASSERT_TRUE(task->Start());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (task->GetProgress() < 1.0f && !task->HasFailed() && std::chrono::steady_clock::now() < deadline)
            task->UpdateRender(renderer);
        ASSERT_FALSE(task->HasFailed()) << zo::StringToStdString(task->GetFailureMessage());
        ASSERT_EQ(task->GetProgress(), 1.0f);
        layer = task->GetMainMenuLayer();
        ASSERT_TRUE(layer);
        listenersBeforePush = ui::LayoutLayerFactory::GetInstance()->GetEventListenerCount();
        stack.Push(layer);
    }

    void Update(int milliseconds)
    {
        zo::Timestep step;
        step.m_Milliseconds = milliseconds;
        layer->OnUpdate(step);
    }

    // Frames of 16 ms until the condition holds (at most ten seconds of them).
    template <class Condition>
    bool UpdateUntil(Condition condition)
    {
        for (int i = 0; i < 2000 && !condition(); ++i)
        {
            Update(16);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    std::shared_ptr<MainMenuLoaderTask> task;
    std::shared_ptr<MainMenuLayer> layer;
    size_t listenersBeforePush = 0;
    zo::LayerStack stack;
};

} // namespace velmor::mainmenu::test
