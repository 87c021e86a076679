// The help, about and legal screen: dragging the help text at the edges of its pages, the page
// buttons, one page per tap on the pages that share a layout, the usage-sharing switch, the
// web pages with a missing address or browser, the version in the about text and the help page
// over a paused race.

#include "OptionsTestSupport.h"

#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/menus/FrontEnd.h"

#include <algorithm>
#include <cmath>

#include <plat/Bundle.h>

namespace {

using optionstest::OptionsTest;
using velmor::ui::HelpLegalLayoutLayer;
using velmor::ui::ScreenState;

class HelpScreenTest : public OptionsTest
{
protected:
    // The help page of the front end's instance, entered from the information menu.
    std::shared_ptr<HelpLegalLayoutLayer> OpenHelp()
    {
        auto help = Open<HelpLegalLayoutLayer>(30, 16);
        help->TransitionToScreen(HelpLegalLayoutLayer::kHelpScreen);
        EXPECT_TRUE(Settle(HelpLegalLayoutLayer::kHelpScreen));
        return help;
    }
    // A drag of the text by dy pixels, in steps of at most 40 pixels.
    void Drag(float dy, int pointer = 1)
    {
        const auto& c = help->GetClipRect();
        const int x = int(c.x + c.width / 2);
        float y = c.y + c.height / 2;
        stack.OnEvent(zo::PointerPressEvent(x, int(y), pointer));
        for (float left = dy; std::abs(left) > 0.5f;)
        {
            const float step = std::clamp(left, -40.0f, 40.0f);
            y += step;
            left -= step;
            stack.OnEvent(zo::PointerMoveEvent(x, int(std::lround(y)), pointer));
        }
        stack.OnEvent(zo::PointerReleaseEvent(x, int(std::lround(y)), pointer));
    }
    int Page() const { return help->GetTextPager().currentPage; }
    float ViewHeight() const { return help->GetClipRect().height / 640.0f; }

    std::shared_ptr<HelpLegalLayoutLayer> help;
};

TEST_F(HelpScreenTest, TheHelpTextRunsOverThreePagesWithTheNextOneUnderTheFirst)
{
    help = OpenHelp();
    const int n = help->GetTextPager().GetPageCount();
    EXPECT_GE(n, 3);
    EXPECT_EQ(help->GetShownText(false), help->GetTextPager().GetPage(0));
    EXPECT_EQ(help->GetShownText(true), help->GetTextPager().GetPage(1));
    EXPECT_TRUE(help->GetCurrentLayout()->GetEntity(u"ARROW_DOWN")->visible);
}

TEST_F(HelpScreenTest, DragsStopAtTheEdgesOfTheText)
{
    help = OpenHelp();
    const int n = help->GetTextPager().GetPageCount();
    ASSERT_GE(n, 3);
    const float h = ViewHeight();

    // The first page cannot be pulled down.
    Drag(120.0f);
    EXPECT_EQ(Page(), 0);
    EXPECT_FLOAT_EQ(help->GetTextOffset(), 0.0f);

    // Up within the page: the text moves with the finger, on the same page.
    Drag(-100.0f);
    EXPECT_EQ(Page(), 0);
    EXPECT_NEAR(help->GetTextOffset(), -100.0f / 640.0f, 2.0f / 640.0f);

    // Up past the page's end: the pager turns and the offset comes back by one view height.
    Drag(-(h * 640.0f));
    EXPECT_EQ(Page(), 1);
    EXPECT_NEAR(help->GetTextOffset(), -100.0f / 640.0f, 2.0f / 640.0f);
    EXPECT_EQ(help->GetShownText(false), help->GetTextPager().GetPage(1));
    EXPECT_EQ(help->GetShownText(true), help->GetTextPager().GetPage(2));

    // Far up: the end of the text stops at the bottom of the area.
    Drag(-float(n) * h * 640.0f);
    EXPECT_EQ(Page(), n - 2);
    EXPECT_TRUE(help->IsEndReachedByDrag());
    EXPECT_NEAR(help->GetTextOffset(), help->GetEndGap() - h, 1e-5f);

    // Back down past the page's top turns back (a view height and a little more: the end view
    // stands the last page's free space below the top, none when the text fills it).
    Drag(h * 640.0f + 40.0f);
    EXPECT_EQ(Page(), n - 3);
    EXPECT_TRUE(help->IsEndReachedByDrag()) << "kept until a page button";

    // After a clamp at the end, page down goes two pages on and wraps to the start.
    const int before = Page();
    EXPECT_TRUE(help->OnNextPagePressed());
    EXPECT_EQ(Page(), (before + 2) % n);
    EXPECT_FALSE(help->IsEndReachedByDrag());
}

TEST_F(HelpScreenTest, OtherPointersAndFarMovesAreIgnored)
{
    help = OpenHelp();
    const auto& c = help->GetClipRect();
    const int x = int(c.x + c.width / 2);
    const int y = int(c.y + c.height / 2);
    stack.OnEvent(zo::PointerPressEvent(x, y, 1));
    stack.OnEvent(zo::PointerMoveEvent(x, y - 50, 2));
    EXPECT_FLOAT_EQ(help->GetTextOffset(), 0.0f) << "another finger";
    stack.OnEvent(zo::PointerMoveEvent(x, 10001, 1));
    EXPECT_FLOAT_EQ(help->GetTextOffset(), 0.0f) << "beyond 9999";
    stack.OnEvent(zo::PointerReleaseEvent(x, y, 2));
    EXPECT_TRUE(help->IsDragging()) << "another finger's release";
    stack.OnEvent(zo::PointerReleaseEvent(x, y, 1));
    EXPECT_FALSE(help->IsDragging());
}

TEST_F(HelpScreenTest, PageButtonsTurnOnePagePerTapAndWrapAtTheEnds)
{
    help = OpenHelp();
    const int n = help->GetTextPager().GetPageCount();
    // The about and help pages show one layout: its page buttons are bound once.
    const auto down = help->GetLayout(HelpLegalLayoutLayer::kHelpScreen)->GetEntity(u"HLP_DOWN");
    size_t downButtons = 0;
    for (const auto& button : help->GetLayoutButtons())
        downButtons += button->mEntity == down ? 1 : 0;
    EXPECT_EQ(downButtons, 1u);
    Tap(u"HLP_DOWN");
    EXPECT_EQ(Page(), 1) << "one tap, one page";
    for (int p = 1; p < n - 1; ++p)
        Tap(u"HLP_DOWN");
    EXPECT_EQ(Page(), n - 1);
    EXPECT_TRUE(help->IsEndShownByButtons()) << "the end view";
    EXPECT_EQ(help->GetShownText(false), help->GetTextPager().GetPage(n - 2));
    Tap(u"HLP_DOWN");
    EXPECT_EQ(Page(), 0) << "wraps to the first page";
    EXPECT_FLOAT_EQ(help->GetTextOffset(), 0.0f);
    EXPECT_TRUE(help->OnPrevPagePressed());
    EXPECT_EQ(Page(), n - 1) << "page up on the first page shows the end";
    EXPECT_NEAR(help->GetTextOffset(), 0.001f - ViewHeight() + help->GetEndGap(), 1e-5f);
    // The first drag step after a button's end view turns the pager back first.
    Drag(-10.0f);
    EXPECT_EQ(Page(), n - 2);
    EXPECT_FALSE(help->IsEndShownByButtons());
}

TEST_F(HelpScreenTest, UsageSharingShowsWhatTheButtonWillDoAndSwitches)
{
    bool enabled = true;
    std::vector<int32_t> logged;
    HelpLegalLayoutLayer::SetUsageSharing({[&] { return enabled; }, [&](bool on) { enabled = on; },
                                           [&](int32_t type) { logged.push_back(type); }});
    help = Open<HelpLegalLayoutLayer>(30, 16);
    const auto label = [&] {
        const auto sub = help->GetCurrentLayout()->GetSubLayout(u"BTN_USAGE");
        auto text = sub->referencedLayout->GetTextEntity(u"BTN_TEXT");
        return zo::StringToStdString(text->GetString());
    };
    EXPECT_TRUE(help->OnUsagePressed());
    ASSERT_TRUE(Settle(34));
    EXPECT_EQ(logged, std::vector<int32_t>{30024});
    EXPECT_EQ(label(), "Stop sharing");
    EXPECT_TRUE(help->OnUsageSharingPressed());
    EXPECT_FALSE(enabled);
    ASSERT_TRUE(Settle(30));
    EXPECT_TRUE(help->OnUsagePressed());
    ASSERT_TRUE(Settle(34));
    EXPECT_EQ(logged, std::vector<int32_t>{30024}) << "nothing logged while sharing is off";
    EXPECT_EQ(label(), "Share usage");
}

TEST_F(HelpScreenTest, WebPagesOpenInTheBrowserAndMissingAddressesOrBrowsersAreSkipped)
{
    help = Open<HelpLegalLayoutLayer>(30, 16);
    Options().Locale.SetValue(3);
    Tap(u"BTN_LICENSE");
    Tap(u"BTN_PRIVACY");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://legal.velmor.example/de/terms.html",
                                                "https://legal.velmor.example/de/privacy.html"}));
    // The bundle settings name the pages.
    std::string error;
    plat::Bundle::setInfoOverride(
        general::ui::LocaleUtilities::kLegalPagesKey,
        plat::Bundle::fromJson(R"({"TermsOfService": {"de": "https://example.org/agb"},
                                   "Imprint": "https://example.org/impressum"})",
                               error));
    opened.clear();
    Tap(u"BTN_LICENSE");
    EXPECT_TRUE(help->OnImpressumPressed());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/agb", "https://example.org/impressum"}));
    // A language the settings leave out has no address: nothing is opened.
    opened.clear();
    Options().Locale.SetValue(1);
    Tap(u"BTN_LICENSE");
    EXPECT_TRUE(opened.empty());
    plat::Bundle::setInfoOverride(general::ui::LocaleUtilities::kLegalPagesKey, plat::Value());
    // Without a browser the page is skipped; the screen stays.
    velmor::ui::FrontEnd::SetLaunchUrlFunction(nullptr);
    EXPECT_FALSE(help->LaunchUrl(u"https://legal.velmor.example/en/terms.html"));
    EXPECT_EQ(help->GetScreenState(), ScreenState::Active);
}

TEST_F(HelpScreenTest, TheAboutTextCarriesTheVersion)
{
    help = Open<HelpLegalLayoutLayer>(30, 16);
    help->OnAboutPressed();
    ASSERT_TRUE(Settle(31));
    const std::string shown = zo::StringToStdString(help->GetShownText(false));
    EXPECT_NE(shown.find("Version 1.0"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("{0}"), std::string::npos);
    help->OnBackPressed();
    EXPECT_EQ(help->GetTargetScreenId(), 30);
}

TEST_F(HelpScreenTest, TheHelpOverAPausedRaceHoldsItAndGoesBackToThePause)
{
    help = Open<HelpLegalLayoutLayer>(50, 43);
    EXPECT_GE(help->GetTextPager().GetPageCount(), 3);
    EXPECT_TRUE(help->OnEvent(zo::PointerPressEvent(5, 5, 2)));
    EXPECT_TRUE(help->OnUpdate(zo::Timestep{}));
    Tap(u"BTN_BACK");
    Run(600); // the back button's press animation runs first
    EXPECT_EQ(help->GetTargetScreenId(), 43);
}

} // namespace
