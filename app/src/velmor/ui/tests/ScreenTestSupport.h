#pragma once
// What the screen tests share: the sample data mounted and its layout data loaded into the
// factory, a layer stack the screens live on, frames of 16 ms, and a UI listener that keeps
// the screen events (1095, 1096) and the dialog events (1101, 1103) as they are posted.

#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/UIEvents.h"

#include "zo/FreeTypeFont.h"
#include "zo/IEventListener.h"
#include "zo/LayerStack.h"
#include "zo/PosixFileSystem.h"
#include "zo/Timer.h"
#include "zo/VFS.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/SubLayout.h"
#include "zo/Orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screentest {

using namespace velmor::ui;

// "1095 16>17", "1096 16:3", "1101", "1103".
class EventLog : public zo::IEventListener
{
public:
    bool OnEvent(const zo::Event& event) override
    {
        if (const auto* t = dynamic_cast<const ScreenTransitionEventType*>(&event))
            lines.push_back("1095 " + std::to_string(t->mFromScreenId) + ">" + std::to_string(t->mToScreenId));
        else if (const auto* s = dynamic_cast<const ScreenStateEventType*>(&event))
            lines.push_back("1096 " + std::to_string(s->mScreenId) + ":" + std::to_string(s->mState));
        else if (event.GetId() == kDialogOpenedEventId || event.GetId() == kDialogClosedEventId)
            lines.push_back(std::to_string(event.GetId()));
        return false;
    }
    std::string Joined() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += (all.empty() ? "" : ", ") + line;
        return all;
    }

    std::vector<std::string> lines;
};

// A screen with nothing of its own: the id's layouts, the shared entities' entrance and exit,
// and Esc back to the screen it came from. The tests of the framework register it for the ids
// whose real screens live in other libraries.
class PlainScreen : public LayoutLayer
{
public:
    static constexpr int kBackKey = 27;

    explicit PlainScreen(int32_t screenId) : LayoutLayer(screenId) {}

    bool OnLayoutEvent(const zo::Event& event) override
    {
        const auto* key = dynamic_cast<const zo::KeyPressEvent*>(&event);
        if (key && key->GetKey() == kBackKey && GetScreenState() == ScreenState::Active && mPreviousScreenId != 0)
        {
            TransitionToScreen(mPreviousScreenId);
            return true;
        }
        return false;
    }
    void InitializeAnimations() override
    {
        LayoutLayer::InitializeAnimations();
        InitializeCommonAnimations(true, GetScreenState(), 0.0f);
    }
};

// Every id of the screen table that has no class registered gets the plain screen.
inline void RegisterPlainScreens()
{
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    for (int32_t id = 1; id <= kHighestScreenId; ++id)
        if (!factory.HasScreenMaker(id))
            factory.SetScreenMaker(id, [](int32_t screenId) { return std::make_shared<PlainScreen>(screenId); });
}

// A layer stack the screens live on, 16 ms frames of the factory and the stack, and taps at
// named entities of the top screen; for fixtures of their own set-up.
class ScreenDriver
{
public:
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
    // A screen made by the factory and pushed.
    std::shared_ptr<LayoutLayer> Show(int32_t screenId)
    {
        auto screen = factory.CreateLayoutLayer(screenId);
        if (screen)
            stack.Push(screen);
        return screen;
    }
    // The top layer as a screen.
    LayoutLayer* Top() const
    {
        return stack.GetLayers().empty() ? nullptr : dynamic_cast<LayoutLayer*>(stack.GetLayers().back().get());
    }
    // A tap (press and release) at the centre of the named entity of the top screen's layout,
    // laid out on the screen size the screens read.
    void Tap(const char16_t* name)
    {
        const auto layout = Top()->GetCurrentLayout();
        const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
        const zo::BaseRectangle<float> r = layout->GetEntityRect(name, 0, 0, screen.width, screen.height);
        const int x = int(r.x + r.width / 2);
        const int y = int(r.y + r.height / 2);
        stack.OnEvent(zo::PointerPressEvent(x, y, 1));
        stack.OnEvent(zo::PointerReleaseEvent(x, y, 1));
    }

    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    zo::LayerStack stack;
};

class ScreenTest : public ::testing::Test, public ScreenDriver
{
protected:
    using ScreenDriver::Run; // not the test's own
    void SetUp() override
    {
        static const bool loaded = [] {
            EXPECT_EQ(zo::InitFreeType(), 0);
            zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_DATA_DIR),
                                     u"/");
            return LayoutLayerFactory::GetInstance()->LoadLayoutData(u"/published/layoutdata/layouts.xml.sb");
        }();
        ASSERT_TRUE(loaded);
        RegisterPlainScreens();
        ScreenContext::SetScreenSize(1136, 640);
        factory.ClearScreenStack();
        factory.ClearEventListeners();
        factory.AddEventListener(&log);
        stack.SetOrientation(std::make_shared<zo::Orientation>(1136, 640, 0));
    }
    void TearDown() override
    {
        stack.Clear();
        factory.ClearEventListeners();
        factory.ClearScreenStack();
    }

    EventLog log;
};

} // namespace screentest
