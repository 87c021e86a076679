// A returning player's walk by timeline, as the host would script it: the main menu, the
// career hub, the racer career, its first tier, the second event, its details, and OK, which
// saves and loads that event.

#include "MenuTestSupport.h"
#include "ScreenHostDelegate.h"

#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"

#include <thread>

namespace menutest {
namespace {

TEST_F(MenuTest, AReturningPlayerStartsAnEventByTimeline)
{
    // The save of a player who finished the tutorial and raced the racer's first event.
    Progression().SetTutorialComplete(true);
    Progression().SetSelectedCareer(velmor::gamedata::kCareerCop);
    Progression().SetEventRating(u"racer_e01_coast_roadrace", velmor::event::Rating::Bronze);
    Options().AASAccepted.SetValue(true);
    ASSERT_TRUE(SaveFile());
    Restart();
    FrontEnd::Attach(*data);
    ASSERT_FALSE(Options().CareerChoicePending);

    std::vector<std::string> started;
    velmor::gamedata::TierDescriptionComponent::SetLoadEventFunction(
        [&](const velmor::gamedata::TierDescriptionComponent::RaceHandle& race, bool) {
            started.push_back(zo::StringToStdString(race->EventID));
        });
    // The main-menu loader builds the event pages on its own thread.
    std::thread loader([] { LayoutLayerFactory::GetInstance()->PreloadEventSelect(); });
    loader.join();

    screentest::ScreensDelegate delegate(stack, [this] { Frame(); }, [this] { Show(16); });
    plat::AppHost host(delegate);
    plat::HostConfig config;
    config.browserMode = plat::BrowserOpener::Mode::Record;
    config.handleSignals = false;
    config.frameLimit = 3000;
    std::string error;
    ASSERT_TRUE(config.timeline.parse("0 wait screen 16\n"
                                      "0 tap RADIAL_CENTRE\n"
                                      "0 wait screen 17\n"
                                      "0 tap DISC_RACER\n"
                                      "0 wait screen 12\n"
                                      "0 tap BTN_TIER_1\n"
                                      "20 tap EVENT_02\n"
                                      "50 tap BTN_OK\n"
                                      "50 wait screen 7\n"
                                      "50 tap BTN_OK\n"
                                      "90 quit 7\n",
                                      error))
        << error;
    EXPECT_EQ(host.run(config), 7);
    velmor::gamedata::TierDescriptionComponent::SetLoadEventFunction(nullptr);

    EXPECT_EQ(started, std::vector<std::string>{"racer_e02_desert_timeattack"});
    auto* page = TopAs<EventSelectLayoutLayer>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->IsEventLoading());
    // What the page wrote before the event loads: the choice, and that an event is under way
    // (written by the save game's writer thread).
    SaveGame().WaitForBackgroundSaves();
    Restart();
    EXPECT_EQ(zo::StringToStdString(Progression().GetSelectedEventID()), "racer_e02_desert_timeattack");
    EXPECT_TRUE(Progression().HasUnfinishedEvent());
}

} // namespace
} // namespace menutest
