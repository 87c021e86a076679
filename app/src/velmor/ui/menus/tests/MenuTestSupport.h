#pragma once
// What the front-end screen tests share: the game data started on the sample data with a
// fresh save (GameDataTest), the layout data and the English strings loaded, the menu screens
// registered with the factory and attached to the game, a layer stack with the tip manager on
// it, 16 ms frames, and taps at named entities of the top screen.

#include "GameDataFixture.h"

#include "velmor/debug/DebugOptions.h"
#include "velmor/tips/PopUpTipManager.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/LocaleUtilities.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/menus/MenuScreens.h"
#include "zo/Event.h"
#include "zo/FreeTypeFont.h"
#include "zo/IEventListener.h"
#include "zo/LayerStack.h"
#include "zo/Orientation.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/layout/Layout.h"

#include <string>
#include <vector>

namespace menutest {

using namespace velmor::ui;

// The ids of the UI events posted, in order.
class UIEventLog : public zo::IEventListener
{
public:
    bool OnEvent(const zo::Event& event) override
    {
        ids.push_back(event.GetId());
        return false;
    }
    size_t Count(int id) const { return size_t(std::count(ids.begin(), ids.end(), id)); }
    std::vector<int> ids;
};

class MenuTest : public velmortest::GameDataTest
{
protected:
    void SetUp() override
    {
        velmortest::GameDataTest::SetUp();
        static const bool loaded = [] {
            EXPECT_EQ(zo::InitFreeType(), 0);
            return factory.LoadLayoutData(u"/published/layoutdata/layouts.xml.sb");
        }();
        ASSERT_TRUE(loaded);
        Mount(std::string(VELMOR_DATA_DIR) + "/published/stringdata/ENG_US", LocaleUtilities::kStringDataFolder);
        zo::TextManager::GetInstance()->LoadStringTable(LocaleUtilities::kStringTableIPhone);
        Start();
        FrontEnd::Attach(*data);
        FrontEnd::SetLaunchUrlFunction([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        RegisterMenuScreens();
        ScreenContext::SetScreenSize(1136, 640);
        stack.SetOrientation(std::make_shared<zo::Orientation>(1136, 640, 0));
        factory.ClearScreenStack();
        factory.ClearEventListeners();
        factory.AddEventListener(&events);
        factory.mPreviousScreen = 0;
        velmor::tips::PopUpTipManager* tips = velmor::tips::PopUpTipManager::GetInstance();
        tips->SetLayerStack(&stack);
        // Each test asks for tips afresh; tips are off unless a test is about them.
        for (velmor::tips::PopUpTip* tip : tips->GetRegisteredTips())
            tip->IsQueued = false;
        ShowTips(false);
    }
    static void ShowTips(bool on) { velmor::debug::DebugOptions::GetInstance()->TutorialShowTips = on; }
    void TearDown() override
    {
        stack.Clear();
        velmor::tips::PopUpTipManager* tips = velmor::tips::PopUpTipManager::GetInstance();
        while (tips->CurrentTip)
            tips->OnCurrentTipDismissed();
        tips->SetLayerStack(nullptr);
        ShowTips(true);
        factory.ReleaseEventSelect();
        factory.ClearEventListeners();
        factory.ClearScreenStack();
        FrontEnd::SetLaunchUrlFunction(nullptr);
        FrontEnd::Detach();
        velmortest::GameDataTest::TearDown();
    }

    void Frame(int milliseconds = 16)
    {
        zo::Timestep step;
        step.m_Milliseconds = milliseconds;
        factory.OnUpdate(step);
        stack.OnUpdate(step);
    }
    void Run(int milliseconds)
    {
        for (int done = 0; done < milliseconds; done += 16)
            Frame();
    }
    std::shared_ptr<LayoutLayer> Show(int32_t screenId)
    {
        auto screen = factory.CreateLayoutLayer(screenId);
        if (screen)
            stack.Push(screen);
        return screen;
    }
    LayoutLayer* Top() const
    {
        const auto& layers = stack.GetLayers();
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
            if (auto* screen = dynamic_cast<LayoutLayer*>(layer->get()))
                return screen;
        return nullptr;
    }
    template <class Screen>
    Screen* TopAs() const
    {
        return dynamic_cast<Screen*>(Top());
    }
    // Press and release at the centre of the named entity of the top screen's layout.
    void Tap(const char16_t* name)
    {
        const auto layout = Top()->GetCurrentLayout();
        ASSERT_TRUE(layout->GetEntity(name)) << zo::StringToStdString(name);
        const zo::BaseRectangle<float> r = layout->GetEntityRect(name, 0, 0, 1136, 640);
        const int x = int(r.x + r.width / 2);
        const int y = int(r.y + r.height / 2);
        stack.OnEvent(zo::PointerPressEvent(x, y, 1));
        Frame();
        stack.OnEvent(zo::PointerReleaseEvent(x, y, 1));
    }
    // Frames until the top screen is `screenId` and active (at most two seconds).
    bool Settle(int32_t screenId)
    {
        for (int i = 0; i < 125; ++i)
        {
            if (Top() && Top()->GetCurrentScreenId() == screenId && Top()->GetScreenState() == ScreenState::Active)
                return true;
            Frame();
        }
        if (Top())
            ADD_FAILURE() << "top screen " << Top()->GetCurrentScreenId() << " in state " << int(Top()->GetScreenState())
                          << ", target " << Top()->GetTargetScreenId();
        return false;
    }

    static inline LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    zo::LayerStack stack;
    UIEventLog events;
    std::vector<std::string> opened;
};

} // namespace menutest
