#pragma once
// What the front-end screen tests share: the game data started on the sample data with a
// fresh save (GameDataTest), the layout data and the English strings loaded, the menu screens
// registered with the factory and attached to the game, a layer stack with the tip manager on
// it (the screen driver's), and the UI events posted.

#include "GameDataFixture.h"
#include "ScreenTestSupport.h"

#include "velmor/debug/DebugOptions.h"
#include "velmor/tips/PopUpTipManager.h"
#include "general/ui/LocaleUtilities.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/menus/MenuScreens.h"
#include "zo/TextManager.h"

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

class MenuTest : public velmortest::GameDataTest, public screentest::ScreenDriver
{
protected:
    using ScreenDriver::Run; // not the test's own
    void SetUp() override
    {
        velmortest::GameDataTest::SetUp();
        static const bool loaded = [] {
            EXPECT_EQ(zo::InitFreeType(), 0);
            return LayoutLayerFactory::GetInstance()->LoadLayoutData(u"/published/layoutdata/layouts.xml.sb");
        }();
        ASSERT_TRUE(loaded);
        Mount(std::string(VELMOR_DATA_DIR) + "/published/stringdata/ENG_US", general::ui::LocaleUtilities::kStringDataFolder);
        zo::TextManager::GetInstance()->LoadStringTable(general::ui::LocaleUtilities::kStringTableIPhone);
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

    template <class Screen>
    Screen* TopAs() const
    {
        return dynamic_cast<Screen*>(Top());
    }
    // Frames until the top screen is `screenId` and active (at most ten seconds: a page change
    // with unlock flips on both pages takes about five).
    bool Settle(int32_t screenId)
    {
        for (int i = 0; i < 625; ++i)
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

    UIEventLog events;
    std::vector<std::string> opened;
};

} // namespace menutest
