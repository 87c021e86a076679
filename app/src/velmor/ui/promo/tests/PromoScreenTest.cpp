/*
 * Drives the promotional screen frame by frame with a scripted video view, a settable connection
 * and a recording event log in place of the platform's own. The fixture installs these through the
 * screen's three hooks and takes them out again, so the tests decide when the trailer ends and can
 * read which events were tracked. Tests that loop over cases clear the layer stack and the
 * factory's screen stack after each case, so that the next one starts without the screens of the
 * last.
 */
#include "MenuTestSupport.h"

#include "general/video/IViewVideo.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/DialogLayoutLayer.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/promo/UpsellLayoutLayer.h"
#include "zo/Platform.h"
#include "zo/layout/AbstractImageEntity.h"

#include <plat/Reachability.h>

#include <memory>
#include <vector>

using namespace velmor::ui;

namespace {

// A trailer whose state the test sets; it leaves the platform's views when it ends.
class ScriptedTrailer : public zo::IViewVideo
{
public:
    int GetUntransformedWidth() const override { return 1136; }
    int GetUntransformedHeight() const override { return 640; }
    int GetContentScale() const override { return 1; }
    void ClearInput() override {}
    const std::shared_ptr<zo::Orientation>& GetOrientation() const override { return orientation; }
    bool SetOrientation(const std::shared_ptr<zo::Orientation>& o) override
    {
        orientation = o;
        return true;
    }
    zo::IEventListener* GetListener() const override { return nullptr; }
    // Keeps each path in order, so a test can count the loads as well as check the file.
    void InitURL(const zo::String& path) override { opened.push_back(path); }
    // Playing a finished trailer leaves it stopped.
    void Play() override { playing = !finished; }
    void Pause() override { playing = false; }
    void Stop() override { playing = false; }
    void EnableControls() override { controls = true; }
    void DisableControls() override { controls = false; }
    // Preloaded as soon as a path has been opened, so the screen can start playing on the update
    // after its load.
    bool IsPreloaded() override { return !opened.empty(); }
    bool IsPlaying() override { return playing; }
    bool IsFinished() override { return finished; }
    bool ControlsEnabled() override { return controls; }
    bool IsSkipped() override { return skipped; }
    // A tap with the controls on, or the end of the movie.
    void End(bool bySkip)
    {
        // Finished is set for either ending; skipped alone tells a tap from the movie's end, the
        // way VideoEnded reads them.
        finished = true;
        skipped = bySkip;
        playing = false;
    }

    std::shared_ptr<zo::Orientation> orientation;
    std::vector<zo::String> opened;
    bool playing = false;
    bool finished = false;
    bool skipped = false;
    bool controls = false;
};

// The hooks capture the fixture and read its members when called, so a test changes the outcome by
// assigning to trailer or connected.
class PromoTest : public menutest::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // No stack function is passed, so no developers' menu entries are added.
        UpsellLayoutLayer::RegisterScreen();
        UpsellLayoutLayer::SetVideoViewMaker([this] { return trailer; });
        UpsellLayoutLayer::SetConnectionTest([this] { return connected; });
        UpsellLayoutLayer::SetTrackingLog([this](int32_t event) { logged.push_back(event); });
        // The number of platform views before the test, down to which TearDown pops.
        views = zo::Platform::GetPlatform()->GetViewCount();
    }
    void TearDown() override
    {
        // A test may end while its trailer is still among the platform's views, which would shift
        // the count for the next test.
        while (zo::Platform::GetPlatform()->GetViewCount() > views)
            zo::Platform::GetPlatform()->PopView();
        // The hooks hold a pointer to this fixture and would outlive it in the process context.
        UpsellLayoutLayer::SetVideoViewMaker(nullptr);
        UpsellLayoutLayer::SetConnectionTest(nullptr);
        UpsellLayoutLayer::SetTrackingLog(nullptr);
        // The language test installs a function that refers to its own local cases, so it must not
        // stay behind.
        ScreenContext::SetPlayerChoices(nullptr, nullptr);
        MenuTest::TearDown();
    }
    UpsellLayoutLayer* Page() const { return TopAs<UpsellLayoutLayer>(); }
    // The trailer loaded and playing.
    UpsellLayoutLayer* StartTrailer()
    {
        Show(UpsellLayoutLayer::kTrailerScreen);
        UpsellLayoutLayer* screen = Page();
        // The screen advances one video state per update, so a few frames are enough; 60 is a
        // limit that ends the loop if playing is never reached. The caller has to check the state,
        // and null comes back when no such screen is on top.
        for (int i = 0; screen && i < 60 && screen->GetVideoState() != UpsellLayoutLayer::VideoState::Playing; ++i)
            Frame();
        return screen;
    }
    zo::String PictureName() const
    {
        const auto* picture = dynamic_cast<zo::layout::AbstractImageEntity*>(
            Page()->GetCurrentLayout()->GetEntity(u"UPSELL_BG").get());
        // An empty name stands for a missing picture, so the comparison fails instead of the test
        // crashing on it.
        return picture ? picture->imageName : zo::String();
    }

    std::shared_ptr<ScriptedTrailer> trailer = std::make_shared<ScriptedTrailer>();
    bool connected = false;
    std::vector<int32_t> logged;
    size_t views = 0;
};

} // namespace

// A screen built for the trailer asks for its load by itself, plays it with the skip control
// on, and becomes the page at once when the trailer ends.
TEST_F(PromoTest, TheTrailerPlaysThenThePageShowsAtOnce)
{
    struct Case
    {
        const char* name;
        bool skip;
        std::vector<int32_t> logged;
    } cases[] = {{"skipped by a tap", true, {UpsellLayoutLayer::kTrackingTrailerSkipped}},
                 {"watched to its end", false, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Replaced before the screen is built, because the screen takes its view in its
        // constructor. Reusing the old one would start with a trailer that is already finished.
        trailer = std::make_shared<ScriptedTrailer>();
        logged.clear();
        UpsellLayoutLayer* screen = StartTrailer();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->GetVideoState(), UpsellLayoutLayer::VideoState::Playing);
        ASSERT_EQ(trailer->opened.size(), 1u);
        // Searched for and not compared whole, since the screen puts the platform's resource path
        // in front.
        EXPECT_NE(trailer->opened[0].find(UpsellLayoutLayer::kTrailerFile), zo::String::npos);
        EXPECT_TRUE(trailer->playing);
        // The unskipped case runs for the full 40 s of kTrailerSeconds, so that the played time
        // leaves nothing to count as cut short.
        Run(c.skip ? 3000 : 40000);
        EXPECT_TRUE(trailer->controls);
        trailer->End(c.skip);
        // One update is enough to see the finished view, end the trailer and change the screen id.
        Frame();
        EXPECT_EQ(screen->GetVideoState(), UpsellLayoutLayer::VideoState::Ended);
        EXPECT_EQ(screen->GetCurrentScreenId(), UpsellLayoutLayer::kPageScreen);
        // No entrance animation after the trailer: the page is taking input next frame.
        Frame();
        EXPECT_EQ(screen->GetScreenState(), ScreenState::Active);
        // Below version 3.2 the played time can also cause the skipped event, so the log is
        // compared only on later systems.
        if (zo::Platform::GetPlatform()->CompareDeviceVersion(u"3.2") != -1)
        {
            EXPECT_EQ(logged, c.logged);
        }
        stack.Clear();
        factory.ClearScreenStack();
    }
}

// The page entered from the main menu is counted; its picture follows the language.
TEST_F(PromoTest, ThePageFromTheMenuIsCountedAndShowsTheLanguagesPicture)
{
    struct Case
    {
        int32_t locale;
        const char16_t* picture;
    } cases[] = {{1, u"upsell/upsell_en.png"}, {3, u"upsell/upsell_de.png"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale);
        logged.clear();
        ScreenContext::SetPlayerChoices([&c] { return c.locale; }, nullptr);
        // Makes the main menu the previous screen, which is what OnTransitionIn checks before it
        // counts the entry.
        factory.ChangedToScreen(16);
        Show(UpsellLayoutLayer::kPageScreen);
        ASSERT_TRUE(Settle(UpsellLayoutLayer::kPageScreen));
        EXPECT_EQ(logged, std::vector<int32_t>{UpsellLayoutLayer::kTrackingPageFromMenu});
        EXPECT_EQ(zo::StringToStdString(PictureName()), zo::StringToStdString(c.picture));
        // A screen built as the page stays in the Idle video state and never asks for a load.
        EXPECT_TRUE(trailer->opened.empty());
        stack.Clear();
        factory.ClearScreenStack();
    }
}

// Buy reports the press with a network and otherwise explains that there is none; confirming
// the notice leaves the page as it was.
TEST_F(PromoTest, BuyReportsWithANetworkElseTellsThereIsNone)
{
    struct Case
    {
        bool connected;
        bool handled;
        std::vector<int32_t> logged;
        bool dialog;
    } cases[] = {{true, true, {UpsellLayoutLayer::kTrackingBuyPressed}, false}, {false, false, {}, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.connected);
        connected = c.connected;
        Show(UpsellLayoutLayer::kPageScreen);
        ASSERT_TRUE(Settle(UpsellLayoutLayer::kPageScreen));
        // Cleared after the page has settled, so that what follows holds only events of the press.
        logged.clear();
        UpsellLayoutLayer* page = Page();
        ASSERT_NE(page->GetBuyButton(), nullptr);
        // Called directly because the button's callback drops the result.
        EXPECT_EQ(page->OnBuyPressed(), c.handled);
        EXPECT_EQ(logged, c.logged);
        // Gives the notice time to open, or shows that none does.
        Run(2000);
        auto* dialog = dynamic_cast<DialogLayoutLayer*>(Top());
        EXPECT_EQ(dialog != nullptr, c.dialog);
        if (dialog)
        {
            EXPECT_EQ(dialog->GetCurrentScreenId(), 51);
            // A press and release on the notice confirm it; the page has to come back with nothing
            // logged.
            stack.OnEvent(zo::PointerPressEvent(500, 300, 1));
            stack.OnEvent(zo::PointerReleaseEvent(500, 300, 1));
            EXPECT_TRUE(Settle(UpsellLayoutLayer::kPageScreen));
            EXPECT_TRUE(logged.empty());
        }
        stack.Clear();
        factory.ClearScreenStack();
    }
}

// Without a test of its own the page asks the platform's network reachability.
TEST_F(PromoTest, BuyAsksThePlatformForTheConnection)
{
    UpsellLayoutLayer::SetConnectionTest(nullptr);
    Show(UpsellLayoutLayer::kPageScreen);
    ASSERT_TRUE(Settle(UpsellLayoutLayer::kPageScreen));
    logged.clear();
    // The same call the page falls back to, so the test holds with or without a network.
    const bool connected = plat::Reachability::isConnected();
    EXPECT_EQ(Page()->OnBuyPressed(), connected);
    EXPECT_EQ(logged.size(), connected ? 1u : 0u);
}

TEST_F(PromoTest, BackAlwaysLeadsToTheMainMenu)
{
    // Reaches the page through the trailer and not from the menu, which shows that back has a
    // fixed target and does not return to the previous screen.
    StartTrailer();
    trailer->End(true);
    Frame();
    ASSERT_TRUE(Settle(UpsellLayoutLayer::kPageScreen));
    EXPECT_TRUE(Page()->OnBackPressed());
    EXPECT_TRUE(Settle(16));
}

// A page layout without the buy button still plays the trailer into the page, takes taps and
// leaves; nothing reaches a button that is not there.
TEST_F(PromoTest, APageWithoutTheBuyButtonStillWorks)
{
    auto screen = std::make_shared<UpsellLayoutLayer>(UpsellLayoutLayer::kTrailerScreen);
    // Borrows another screen's layout, which has no buy button, for both ids. The factory's maker
    // is passed by, so the layouts are added and OnConstruction is called by hand.
    for (int32_t id : {UpsellLayoutLayer::kTrailerScreen, UpsellLayoutLayer::kPageScreen})
        screen->AddLayout(id, factory.CreateLayoutContainer(u"UI_CAREER_SELECT_COP", std::vector<zo::String>{},
                                                            factory.GetCopUIEntityColour(), 0));
    screen->OnConstruction();
    stack.Push(screen);
    for (int i = 0; i < 10; ++i)
        Frame();
    ASSERT_EQ(screen->GetVideoState(), UpsellLayoutLayer::VideoState::Playing);
    trailer->End(false);
    ASSERT_TRUE(Settle(UpsellLayoutLayer::kPageScreen));
    EXPECT_EQ(screen->GetBuyButton(), nullptr);
    // The tap reaches OnLayoutEvent while m_buyButton is null and has to be dropped there.
    stack.OnEvent(zo::PointerPressEvent(900, 560, 1));
    stack.OnEvent(zo::PointerReleaseEvent(900, 560, 1));
    Frame();
    EXPECT_TRUE(screen->OnBackPressed());
    EXPECT_TRUE(Settle(16));
}
