// The loading screen with a real worker thread: a race load waits for a tap after completion
// and fades to the task's layer; a front-end load goes on by itself; a load that fails shows
// its message and goes back to the front end instead of eating input for ever. The tip list.

#include "velmor/event/RaceServices.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/QuickRaceEventsDescriptionComponent.h"
#include "general/ui/FadeLayer.h"
#include "general/ui/LayerLoaderTask.h"
#include "velmor/layers/LoadingScreenLayer.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/save/SaveGame.h"
#include "velmor/tests/LanguageTables.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "zo/BackgroundLayer.h"
#include "zo/Event.h"
#include "zo/FreeTypeFont.h"
#include "zo/Glyph.h"
#include "zo/IFont.h"
#include "zo/LayerStack.h"
#include "zo/PosixFileSystem.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/VFS.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <set>
#include <thread>

namespace velmor::layers {
namespace {

class World : public zo::Layer
{
public:
    World() : zo::Layer("World") {}
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>&) override {}
};

// Builds a plain layer, or fails as a loader whose file is missing does.
class ProbeTask : public LayerLoaderTask
{
public:
    explicit ProbeTask(bool succeed) : LayerLoaderTask(0.0f), m_Succeed(succeed) {}
    std::shared_ptr<zo::Layer> GetGameLayer() const override { return m_World; }
    std::shared_ptr<World> m_World = std::make_shared<World>();

protected:
    bool Load() override
    {
        ReportProgress(1.0f); // a loader's own report never completes the load
        if (!m_Succeed)
        {
            Fail(u"ERROR_TRACK_MISSING");
            return false;
        }
        return true;
    }

private:
    bool m_Succeed;
};

// Bounded generously: a loaded machine can hold the loader thread back for seconds.
bool WaitForWorker(LayerLoaderTask& task)
{
    for (int i = 0; i < 60000 && task.GetProgress() < 1.0f && !task.HasFailed(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return zo::IThread::WaitForThreads(60000);
}

bool Contains(const zo::LayerStack& stack, const zo::Layer* layer)
{
    const auto& layers = stack.GetLayers();
    return std::any_of(layers.begin(), layers.end(), [&](const auto& l) { return l.get() == layer; });
}

// A two-player interceptor race in session, the local player on the side the test sets.
struct TwoPlayerChase : multiplayer::VLMMultiplayer
{
    using RaceHandle = zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>;
    struct Session : multiplayer::VLMSessionData
    {
        const multiplayer::Opponent& GetHostOpponentData() const override { return local; }
        const multiplayer::Opponent& GetClientOpponentData() const override { return local; }
        const multiplayer::Opponent& GetLocalOpponentData() const override { return local; }
        RaceHandle GetChosenRace() const override { return race; }
        multiplayer::Opponent local;
        RaceHandle race;
    };
    TwoPlayerChase()
    {
        session.race = RaceHandle(event::description::RaceDescriptionComponent::Create());
        session.race->RaceTypeFilename = u"/published/racetypes/interceptor.prefabs.sb";
    }
    multiplayer::VLMSessionData* GetSessionData() override { return &session; }
    Session session;
};

// The sample data mounted at the root, the English strings and the layouts with their fonts
// loaded; once per process (the HUD tests may have loaded the layouts already).
bool LoadSampleData()
{
    static const bool loaded = [] {
        EXPECT_EQ(zo::InitFreeType(), 0);
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_DATA_DIR), u"/");
        zo::TextManager::GetInstance()->LoadStringTable(u"/published/stringdata/ENG_US/vlm_quor_vane_iphone.bin");
        return ui::LayoutLayerFactory::GetInstance()->LoadLayoutData(u"/published/layoutdata/layouts.xml.sb") ||
               zo::layout::LayoutData::GetInstance()->GetLayoutCount() > 0;
    }();
    return loaded;
}

TEST(LoadingScreen, RaceLoadWaitsForATapThenFadesToTheBuiltLayer)
{
    auto task = std::make_shared<ProbeTask>(true);
    auto screen = std::make_shared<LoadingScreenLayer>(task, false);
    zo::LayerStack stack;
    stack.Push(std::make_shared<zo::BackgroundLayer>(0xFF000000u, "Background"));
    stack.Push(screen);
    ASSERT_EQ(screen->GetState(), LoadingScreenLayer::Loading);
    ASSERT_TRUE(WaitForWorker(*task));
    ASSERT_GE(task->GetProgress(), 1.0f);
    EXPECT_FALSE(screen->GetTips().empty());

    // Completed: nothing goes on without a tap.
    for (int i = 0; i < 60; ++i)
        stack.OnUpdate(zo::Timestep{33});
    EXPECT_EQ(screen->GetState(), LoadingScreenLayer::Loading);
    EXPECT_FALSE(stack.OnEvent(zo::PointerReleaseEvent(5, 5, 0))) << "a finished screen consumes nothing";
    EXPECT_EQ(screen->GetState(), LoadingScreenLayer::Finished);
    stack.OnEvent(zo::PointerReleaseEvent(5, 5, 0));
    int fades = 0;
    for (const auto& l : stack.GetLayers())
        fades += dynamic_cast<general::ui::FadeLayer*>(l.get()) != nullptr;
    EXPECT_EQ(fades, 1) << "a second tap starts nothing";

    for (int i = 0; i < 200 && Contains(stack, screen.get()); ++i)
        stack.OnUpdate(zo::Timestep{33});
    EXPECT_FALSE(Contains(stack, screen.get()));
    EXPECT_TRUE(Contains(stack, task->m_World.get()));
}

TEST(LoadingScreen, FrontEndLoadGoesOnByItself)
{
    auto task = std::make_shared<ProbeTask>(true);
    auto screen = std::make_shared<LoadingScreenLayer>(task, true);
    zo::LayerStack stack;
    stack.Push(screen);
    EXPECT_TRUE(stack.OnEvent(zo::PointerReleaseEvent(5, 5, 0)) || task->GetProgress() >= 1.0f);
    ASSERT_TRUE(WaitForWorker(*task));
    EXPECT_TRUE(screen->GetTips().empty());
    stack.OnUpdate(zo::Timestep{33});
    EXPECT_EQ(screen->GetState(), LoadingScreenLayer::Finished);
}

TEST(LoadingScreen, FailedLoadShowsItsMessageAndGoesBackToTheFrontEnd)
{
    auto task = std::make_shared<ProbeTask>(false);
    auto screen = std::make_shared<LoadingScreenLayer>(task, false);
    zo::String shown;
    LoadingScreenLayer::SetReturnToFrontEnd([&](LoadingScreenLayer& s, const zo::String& message) {
        shown = message;
        s.GetStack()->Remove(s);
    });
    zo::LayerStack stack;
    stack.Push(screen);
    ASSERT_TRUE(WaitForWorker(*task));
    EXPECT_LT(task->GetProgress(), 1.0f) << "a failed load never reports completion";
    stack.OnUpdate(zo::Timestep{33});
    LoadingScreenLayer::SetReturnToFrontEnd({});
    EXPECT_EQ(screen->GetState(), LoadingScreenLayer::Failed);
    EXPECT_EQ(shown, u"ERROR_TRACK_MISSING");
    EXPECT_EQ(screen->GetShownText(), u"ERROR_TRACK_MISSING");
    EXPECT_FALSE(Contains(stack, screen.get()));
    EXPECT_FALSE(screen->OnEvent(zo::PointerReleaseEvent(5, 5, 0))) << "no longer eats input";

    // Without an action the screen leaves its stack by itself.
    auto second = std::make_shared<ProbeTask>(false);
    auto other = std::make_shared<LoadingScreenLayer>(second, true);
    stack.Push(other);
    ASSERT_TRUE(WaitForWorker(*second));
    stack.OnUpdate(zo::Timestep{33});
    EXPECT_FALSE(Contains(stack, other.get()));
}

TEST(LoadingScreen, TipsOfAnEventType)
{
    auto screen = std::make_shared<LoadingScreenLayer>(std::make_shared<ProbeTask>(true), true);
    screen->InitializeLoadingTips(6, {});
    const auto& tips = screen->GetTips();
    ASSERT_EQ(tips.size(), 41u + 5u) << "40 general tips, the nitro tip, the road race's five";
    for (int n = 34; n <= 37; ++n)
    {
        char id[32];
        std::snprintf(id, sizeof id, "GEN_LOADING_TIP_%.2d", n);
        EXPECT_EQ(std::count(tips.begin(), tips.end(), zo::StringFromCString(id)), 0) << id;
    }
    EXPECT_EQ(tips[40], u"GEN_LOADING_TIP_NITRO");
    EXPECT_EQ(tips[41], u"SPEC_LOADING_TIP_15");
    EXPECT_EQ(tips.back(), u"SPEC_LOADING_TIP_32");
}

// A quick race's loading screen shows the tips of the chosen event; without a chosen event (and
// no career event) only the control tip.
TEST(LoadingScreen, AQuickRaceShowsItsEventsTips)
{
    using zo::componentsold::component_ptr;
    auto& services = event::RaceServices::Get();
    const auto saved = services.quickRace;
    services.quickRace = component_ptr<gamedata::QuickRaceEventsDescriptionComponent>(
        gamedata::QuickRaceEventsDescriptionComponent::Create());
    auto race = component_ptr<event::description::RaceDescriptionComponent>(
        event::description::RaceDescriptionComponent::Create());
    race->RaceTypeFilename = u"/published/racetypes/speedtrap.prefabs.sb";
    for (const bool chosen : {true, false})
    {
        services.quickRace->SelectedRace = chosen ? race : component_ptr<event::description::RaceDescriptionComponent>();
        const auto screen = std::make_shared<LoadingScreenLayer>(std::make_shared<ProbeTask>(true), false);
        const auto& tips = screen->GetTips();
        EXPECT_EQ(std::count(tips.begin(), tips.end(), zo::String(u"GEN_LOADING_TIP_NITRO")), chosen ? 1 : 0);
        EXPECT_EQ(std::count(tips.begin(), tips.end(), zo::String(u"SPEC_LOADING_TIP_02")), 1) << "the control tip";
        EXPECT_EQ(tips.size() > 41u, chosen) << "the speed trap's own tips";
    }
    services.quickRace = saved;
}

// A two-player race's tips come from the session's race and the local player's side: the two
// two-player tips, and the racer's interceptor tip when the racer is chased.
TEST(LoadingScreen, ATwoPlayerRaceShowsItsSessionsTips)
{
    TwoPlayerChase facade;
    multiplayer::VLMMultiplayer::SetInstance(&facade);
    for (const bool cop : {false, true})
    {
        facade.session.local.isCop = cop;
        const auto screen = std::make_shared<LoadingScreenLayer>(std::make_shared<ProbeTask>(true), false);
        const auto& tips = screen->GetTips();
        const auto count = [&](const char16_t* id) { return std::count(tips.begin(), tips.end(), zo::String(id)); };
        EXPECT_EQ(count(u"LOADING_TIP_MP_01"), 1) << cop;
        EXPECT_EQ(count(u"LOADING_TIP_MP_02"), 1) << cop;
        EXPECT_EQ(count(u"SPEC_LOADING_TIP_05") >= 1, !cop) << "the chased racer's tip";
        EXPECT_EQ(count(u"GEN_LOADING_TIP_NITRO"), 1) << "the session's race gives the general tips";
    }
    multiplayer::VLMMultiplayer::SetInstance(nullptr);
}

// The sample data's loading layouts hold what the screens set and draw: the spinner and its dot,
// the mask, the tap-to-continue text, the tip line, which a race load fills with its tip, and
// the power-up pictures' lines.
TEST(LoadingScreen, TheSampleLayoutsHoldWhatTheScreensDraw)
{
    ASSERT_TRUE(LoadSampleData());
    zo::layout::LayoutData& data = *zo::layout::LayoutData::GetInstance();
    struct Case
    {
        const char16_t* layout;
        std::vector<const char16_t*> coloured;
    };
    const Case cases[] = {{u"UI_LOADING_INTRO", {u"LOADING_CARS"}},
                          {u"UI_LOADING", {u"LOADING_CARS", u"DOT", u"MASK", u"STRING_TAP_TO_CONTINUE"}},
                          {u"UI_LOADING_PU_RACER", {}},
                          {u"UI_LOADING_PU_COP", {}}};
    for (const Case& c : cases)
    {
        const auto layout = data.GetLayout(c.layout);
        ASSERT_TRUE(layout) << zo::StringToStdString(c.layout);
        for (const char16_t* name : c.coloured)
            EXPECT_TRUE(layout->GetColoredEntity(name)) << zo::StringToStdString(c.layout) << " " << zo::StringToStdString(name);
    }
    // The power-up pictures are panels with their side's line, not empty panels.
    for (const char16_t* picture : {u"UI_LOADING_PU_RACER", u"UI_LOADING_PU_COP"})
    {
        const auto line = data.GetLayout(picture)->GetTextEntity(u"PU_TEXT");
        ASSERT_TRUE(line) << zo::StringToStdString(picture);
        const std::string text = zo::StringToStdString(line->GetString());
        EXPECT_FALSE(text.empty()) << zo::StringToStdString(picture);
        EXPECT_EQ(text.find("XXXXXX"), std::string::npos) << text;
    }
    // No event: the control tip alone, shown in the tip line.
    const auto screen = std::make_shared<LoadingScreenLayer>(std::make_shared<ProbeTask>(true), false);
    ASSERT_EQ(screen->GetTips().size(), 1u);
    const auto tip = data.GetLayout(u"UI_LOADING")->GetTextEntity(u"LOADING");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->GetString(), zo::TextManager::GetInstance()->GetString(u"SPEC_LOADING_TIP_02"));
}

// Every tip a loading screen can ask for, gathered by the screen's own rules: the control tip
// with either acceleration setting, the tutorial's tip, each event type's tips from a cop event
// and a racer event with every power-up on, and a chased racer's two-player tips.
std::set<zo::String> TipsTheScreenCanShow()
{
    auto& services = event::RaceServices::Get();
    const auto savedOptions = services.options;
    services.options = std::make_shared<gamedata::Options>(std::make_shared<save::SaveGame>());
    std::set<zo::String> tips;
    const auto gather = [&](const LoadingScreenLayer& screen) {
        tips.insert(screen.GetTips().begin(), screen.GetTips().end());
    };
    const auto raceLoad = [] { return std::make_shared<LoadingScreenLayer>(std::make_shared<ProbeTask>(true), false); };
    for (const bool automatic : {true, false})
    {
        services.options->AutoAccelerate.SetValue(automatic);
        gather(*raceLoad());
    }
    const auto screen = std::make_shared<LoadingScreenLayer>(std::make_shared<ProbeTask>(true), true);
    const auto race = LoadingScreenLayer::RaceHandle(event::description::RaceDescriptionComponent::Create());
    services.options->TutorialActive = true;
    screen->InitializeLoadingTips(event::EventStringDescription::kNone, race);
    services.options->TutorialActive = false;
    for (const bool copEvent : {true, false})
    {
        race->IsCopEvent = copEvent;
        for (event::EventStringDescription::EventType type = event::EventStringDescription::kNone;
             type <= event::EventStringDescription::kQuorvane; ++type)
            screen->InitializeLoadingTips(type, race);
    }
    gather(*screen);
    TwoPlayerChase facade;
    multiplayer::VLMMultiplayer::SetInstance(&facade);
    gather(*raceLoad());
    multiplayer::VLMMultiplayer::SetInstance(nullptr);
    services.options = savedOptions;
    return tips;
}

// A tip without a text shows its id between markers; one that is longer than the tip line
// spills out of its panel. Each language's table has its own text for every tip, and it fits.
TEST(LoadingScreen, EveryTipItCanShowHasATextThatFitsInEveryLanguage)
{
    ASSERT_TRUE(LoadSampleData());
    const std::set<zo::String> tips = TipsTheScreenCanShow();
    ASSERT_GT(tips.size(), 60u);
    EXPECT_EQ(tips.count(u"FIRST_PLAY_LOADING_TIP"), 1u);
    EXPECT_EQ(tips.count(u"LOADING_TIP_MP_01"), 1u);

    const auto line = zo::layout::LayoutData::GetInstance()->GetLayout(u"UI_LOADING")->GetTextEntity(u"LOADING");
    ASSERT_TRUE(line);
    const std::shared_ptr<zo::IFont> font = line->GetFont();
    ASSERT_TRUE(font);
    const zo::BaseRectangle<float> box = line->GetRect(0.0f, 0.0f, 480.0f, 320.0f);
    const size_t maxLines = static_cast<size_t>(box.height / font->GetLineHeight());
    ASSERT_GE(maxLines, 2u);

    const auto tables = velmortest::LoadLanguageTables();
    ASSERT_GE(tables.size(), 2u);
    ASSERT_EQ(tables.count("ENG_US"), 1u);
    const zo::StringTable& english = *tables.at("ENG_US");
    for (const auto& [language, table] : tables)
    {
        for (const zo::String& tip : tips)
        {
            const std::string where = language + " " + zo::StringToStdString(tip);
            zo::String text, inEnglish;
            if (!table->GetStringIfExists(tip, text))
            {
                ADD_FAILURE() << where << ": no text";
                continue;
            }
            EXPECT_LE(velmortest::WrappedLines(*font, text, box.width), maxLines) << where << ": longer than the tip line";
            if (language != "ENG_US" && english.GetStringIfExists(tip, inEnglish))
            {
                EXPECT_NE(zo::StringToStdString(text), zo::StringToStdString(inEnglish))
                    << where << ": still the English text";
            }
        }
    }
}

// While the renderer restores its context the screen stays and steps the restoration; once it
// is done the screen leaves and the application hears it is resumed, once.
TEST(LoadingScreen, TheRestoreScreenStepsTheRestorationThenResumesTheApplication)
{
    int steps = 3; // restoration steps left
    int progressCalls = 0;
    LoadingScreenLayerRestoreGL::Restorer restorer{[&] { return steps > 0; },
                                                   [&] {
                                                       ++progressCalls;
                                                       return --steps > 0;
                                                   }};
    struct Resumes : zo::Layer
    {
        Resumes() : zo::Layer("Resumes") {}
        void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>&) override {}
        bool OnEvent(const zo::Event& event) override
        {
            count += event.GetId() == zo::AppResumeEvent::kId;
            return false;
        }
        int count = 0;
    };
    auto below = std::make_shared<Resumes>();
    auto screen = std::make_shared<LoadingScreenLayerRestoreGL>(restorer);
    zo::LayerStack stack;
    stack.Push(below);
    stack.Push(screen);
    EXPECT_FALSE(stack.OnEvent(zo::PointerReleaseEvent(5, 5, 0))) << "it takes no events";
    for (int i = 0; i < 2; ++i)
        stack.OnUpdate(zo::Timestep{33});
    EXPECT_TRUE(Contains(stack, screen.get())) << "still restoring";
    EXPECT_EQ(below->count, 0);
    stack.OnUpdate(zo::Timestep{33}); // the last step
    EXPECT_FALSE(Contains(stack, screen.get()));
    EXPECT_EQ(below->count, 1);
    EXPECT_EQ(progressCalls, 3);
    EXPECT_LT(screen->GetSpinnerAngle(), 0.0f);
    for (int i = 0; i < 3; ++i)
        stack.OnUpdate(zo::Timestep{33});
    EXPECT_EQ(below->count, 1);
}

} // namespace
} // namespace velmor::layers
