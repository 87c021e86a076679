// The options screen: what OK reports, how the rows move on a flip, the volumes heard while
// the sliders move, the stored choices, the language switch, the pause variant, the page flips
// by arrows and swipes, and the data reset.

#include "OptionsTestSupport.h"

#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/ui/ArrowBox.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/DialogLayoutLayer.h"
#include "velmor/ui/LayoutContainer.h"
#include "general/ui/LocaleUtilities.h"
#include "velmor/ui/Slider.h"

#include <cmath>

namespace {

using optionstest::OptionsTest;
using velmor::ui::OptionsLayoutLayer;
using Values = OptionsLayoutLayer::Values;
using velmor::ui::ScreenState;
using velmor::ui::TransitionType;

// ChangeReports is static and works from its arguments alone, so these cases need no screen,
// options or save file. The tilt range passed below is 0.4 to 1.4, which puts the borders of its
// thirds near 0.733 and 1.067: 1.2 reads High, 0.8 Med and 0.5 Low.
TEST(OptionsRulesTest, OkReportsEachChangeOverTheThreshold)
{
    // Filled by position: horizon tilt, automatic acceleration, km/h, tilt, sound, music, master.
    // The last four are all floats, so reordering those fields in Values would still compile and
    // silently shift the numbers here.
    const Values stored{false, true, true, 0.9f, 1.0f, 0.75f, 1.0f};
    // Works on a copy of the stored values, so a case built with it differs from them in the one
    // field its lambda sets.
    const auto with = [&](auto change) {
        Values v = stored;
        change(v);
        return v;
    };
    const struct
    {
        const char* what;
        Values after;
        // False stands for an OK that leaves the stored music volume alone; a slider that differs
        // from it then yields no report, even for a change from 0.75 to 0.2.
        bool musicWritten;
        std::vector<std::string> reports;
    } cases[] = {
        {"nothing changed", stored, true, {}},
        {"tilt up to the top third", with([](Values& v) { v.tiltSensitivity = 1.2f; }), true, {"TiltSensitivity:High"}},
        {"tilt down to the bottom third", with([](Values& v) { v.tiltSensitivity = 0.5f; }), true,
         {"TiltSensitivity:Low"}},
        {"tilt to the middle third", with([](Values& v) { v.tiltSensitivity = 0.8f; }), true, {"TiltSensitivity:Med"}},
        {"a tilt change of 0.04", with([](Values& v) { v.tiltSensitivity = 0.94f; }), true, {}},
        {"a sound change of 0.04", with([](Values& v) { v.soundVolume = 0.96f; }), true, {}},
        {"a sound change of 0.1", with([](Values& v) { v.soundVolume = 0.9f; }), true, {"Sound Vol. Changed"}},
        {"music while it is written", with([](Values& v) { v.musicVolume = 0.2f; }), true, {"Music Vol. Changed"}},
        {"music while it is not written", with([](Values& v) { v.musicVolume = 0.2f; }), false, {}},
        {"kilometres to miles", with([](Values& v) { v.useKph = false; }), true, {"Units:MpH"}},
        {"everything, in report order",
         Values{true, false, false, 1.3f, 0.5f, 0.2f, 0.3f}, true,
         {"HorizonTilt:On", "Acceleration:Manual", "Units:MpH", "TiltSensitivity:High", "Sound Vol. Changed",
          "Music Vol. Changed", "Master Vol. Changed"}},
    };
    // The stored tilt of 0.9 already lies in the middle third, and moving it to 0.8 still reports
    // Med: what counts is the distance, 0.1 against the threshold of 0.05, not whether the third
    // changed. A move to 0.94 is 0.04 and stays silent.
    for (const auto& c : cases)
        EXPECT_EQ(OptionsLayoutLayer::ChangeReports(stored, c.after, c.musicWritten, 0.4f, 1.4f), c.reports) << c.what;
}

// The direction and the state together pick the side: rightward leaves to the right and arrives
// from the left, leftward mirrors that, and no direction enters from the left. Rows follow one
// another by 0.05 on top of the base delay.
TEST(OptionsRulesTest, RowsMoveByThePageDirectionWithAStagger)
{
    const ScreenState in = ScreenState::TransitionIn;
    const ScreenState out = ScreenState::TransitionOut;
    const struct
    {
        const char* what;
        int32_t page, direction, previous;
        ScreenState state;
        TransitionType type;
        // Also fixes the number of rows: three on page 48, four on the other pages. When a flip
        // turns back against the previous one, the second page starts from the bottom, so its four
        // rows get 0.15, 0.1, 0.05 and 0.
        std::vector<float> delays;
    } cases[] = {
        {"first entrance", 28, 0, 0, in, TransitionType::InFromLeft, {0.3f, 0.35f, 0.4f, 0.45f}},
        {"right arrow, leaving", 28, 1, 0, out, TransitionType::OutToRight, {0.0f, 0.05f, 0.1f, 0.15f}},
        {"right arrow, arriving", 29, 1, 0, in, TransitionType::InFromLeft, {0.0f, 0.05f, 0.1f, 0.15f}},
        {"left arrow, leaving", 28, 2, 0, out, TransitionType::OutToLeft, {0.0f, 0.05f, 0.1f, 0.15f}},
        {"left arrow, arriving", 29, 2, 0, in, TransitionType::InFromRight, {0.0f, 0.05f, 0.1f, 0.15f}},
        {"right after left: bottom row first", 29, 1, 2, out, TransitionType::OutToRight, {0.15f, 0.1f, 0.05f, 0.0f}},
        {"left after right: bottom row first", 29, 2, 1, out, TransitionType::OutToLeft, {0.15f, 0.1f, 0.05f, 0.0f}},
        {"left twice: top row first", 29, 2, 2, out, TransitionType::OutToLeft, {0.0f, 0.05f, 0.1f, 0.15f}},
        {"pause page, always top first", 48, 1, 2, out, TransitionType::OutToRight, {0.0f, 0.05f, 0.1f}},
        {"second pause page", 49, 1, 2, out, TransitionType::OutToRight, {0.15f, 0.1f, 0.05f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        // The base delay is picked by the case's name, so renaming "first entrance" in the table
        // must be matched here. Making one side a std::string compares the characters rather than
        // two pointers.
        const float base = c.what == std::string("first entrance") ? 0.3f : 0.0f;
        const auto rows = OptionsLayoutLayer::GetRowAnimation(c.page, c.direction, c.previous, c.state, base);
        EXPECT_EQ(rows.type, c.type) << c.what;
        EXPECT_EQ(rows.flags, c.state == out ? velmor::ui::kTransitionFadeOut : velmor::ui::kTransitionFadeIn) << c.what;
        // Has to stop the test, because the loop below indexes both vectors by the expected count.
        ASSERT_EQ(rows.delays.size(), c.delays.size()) << c.what;
        for (size_t i = 0; i < c.delays.size(); ++i)
            EXPECT_NEAR(rows.delays[i], c.delays[i], 1e-6f) << c.what << " row " << i + 1;
    }
}

// The position is the value's share of the range: (0.9 - 0.4) / (1.4 - 0.4) = 0.5, and 0.4 + 0.5 *
// 1.0 leads back to 0.9.
TEST(OptionsRulesTest, TheTiltSliderSpansTheTuningRange)
{
    EXPECT_FLOAT_EQ(OptionsLayoutLayer::TiltToSlider(0.9f, 0.4f, 1.4f), 0.5f);
    EXPECT_FLOAT_EQ(OptionsLayoutLayer::SliderToTilt(0.5f, 0.4f, 1.4f), 0.9f);
    EXPECT_FLOAT_EQ(OptionsLayoutLayer::TiltToSlider(3.0f, 0.4f, 1.4f), 1.0f) << "shown clamped";
    EXPECT_FLOAT_EQ(OptionsLayoutLayer::TiltToSlider(0.0f, 0.4f, 1.4f), 0.0f) << "shown clamped";
    // With minimum and maximum equal there is no span to divide by, so the position is fixed at
    // the end, even for 0.7, which lies below the range. On the way back any position times a zero
    // span adds nothing to 0.8.
    EXPECT_FLOAT_EQ(OptionsLayoutLayer::TiltToSlider(0.7f, 0.8f, 0.8f), 1.0f) << "an empty range shows the end";
    EXPECT_FLOAT_EQ(OptionsLayoutLayer::SliderToTilt(1.0f, 0.8f, 0.8f), 0.8f) << "and stores its minimum";
}

class OptionsScreenTest : public OptionsTest
{
protected:
    // Page 28 is the front end's first page; 16 is the screen the options are opened from and go
    // back to.
    std::shared_ptr<OptionsLayoutLayer> OpenFrontEnd() { return Open<OptionsLayoutLayer>(28, 16); }
};

TEST_F(OptionsScreenTest, OkWithoutChangesStoresAndReportsNothing)
{
    // Kilometres differ from the screen's initial m_MilesPerHour of true, so an OK that wrote the
    // member without first loading the option would be caught.
    Options().UseKPH.SetValue(true);
    Options().TiltSensitivity.SetValue(0.9f);
    ASSERT_TRUE(SaveFile());
    const auto screen = OpenFrontEnd();
    EXPECT_EQ(screen->GetReturnScreen(), 16);
    EXPECT_TRUE(screen->OnAcceptPressed());
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_TRUE(Options().UseKPH.GetValue());
    // Compared with a tolerance because the value is turned into a slider position and back, which
    // may round it.
    EXPECT_NEAR(Options().TiltSensitivity.GetValue(), 0.9f, 1e-5f);
    EXPECT_EQ(screen->GetTargetScreenId(), 16) << "back to the screen that opened the options";
}

TEST_F(OptionsScreenTest, OkStoresThePendingChoicesSavesAndReportsThem)
{
    Options().UseKPH.SetValue(true);
    Options().TiltSensitivity.SetValue(0.9f);
    const auto screen = OpenFrontEnd();
    EXPECT_FALSE(screen->IsMilesPerHour());
    // The choices wait on the screen: nothing is stored before OK.
    screen->OnSpeedPressed(true);
    // The argument means manual while the option stores automatic, so true here ends as
    // AutoAccelerate false. The speed button is inverted in the same way: miles per hour against
    // UseKPH.
    screen->OnAccelPressed(true);
    screen->GetTiltSlider()->SetNormalisedSliderPosition(0.8f, true); // 1.2
    screen->GetMasterSlider()->SetNormalisedSliderPosition(0.5f, true);
    EXPECT_TRUE(Options().UseKPH.GetValue());
    EXPECT_TRUE(Options().AutoAccelerate.GetValue());
    EXPECT_TRUE(screen->OnAcceptPressed());
    EXPECT_FALSE(Options().UseKPH.GetValue());
    EXPECT_FALSE(Options().AutoAccelerate.GetValue());
    EXPECT_NEAR(Options().TiltSensitivity.GetValue(), 1.2f, 1e-5f);
    EXPECT_NEAR(Options().MasterVolume.GetValue(), 0.5f, 1e-5f);
    EXPECT_FALSE(Options().AreAnyValuesUnsaved()) << "OK writes the save file";
    // The order is that of ChangeReports, not of the presses: speed was pressed before
    // acceleration but is reported after it. The sound and music volumes were not touched and so
    // are absent.
    const std::vector<std::string> expected = {
        "50014 Options Menu|Acceleration:Manual", "50014 Options Menu|Units:MpH",
        "50014 Options Menu|TiltSensitivity:High", "50014 Options Menu|Master Vol. Changed"};
    EXPECT_EQ(reports, expected);
    // Reads the options anew, so a choice that was merely set in memory would not pass the check
    // below.
    Restart();
    EXPECT_FALSE(Options().UseKPH.GetValue()) << "the save file holds the choices";
}

TEST_F(OptionsScreenTest, VolumesAreHeardWhileTheSlidersMoveAndBackPutsTheStoredOnesBack)
{
    Options().MusicVolume.SetValue(1.0f);
    Options().MasterVolume.SetValue(1.0f);
    const auto screen = OpenFrontEnd();
    // The music slider depends on whether the game's own music may play; without it the music
    // checks below would say nothing about the slider.
    ASSERT_TRUE(sound->IsMusicOn());
    screen->GetMusicSlider()->SetNormalisedSliderPosition(0.5f, true);
    EXPECT_NEAR(CategoryVolume(velmor::sound::kCategoryMusic), 0.35f, 1e-5f) << "at once, at 0.7 of the slider";

    // A drag along the master bar: the category follows the finger.
    const auto layout = screen->GetCurrentLayout();
    // The bar sits in a nested layout, so its rectangle takes two steps: the row within the 1136 x
    // 640 screen, then BAR_FILL within that row.
    const auto row = layout->GetEntityRect(u"UI_BUTTON_LEFT_RIGHT_FILL_3", 0, 0, 1136, 640);
    const auto sub = layout->GetSubLayout(u"UI_BUTTON_LEFT_RIGHT_FILL_3");
    const auto bar = sub->referencedLayout->GetEntityRect(u"BAR_FILL", row.x, row.y, row.width, row.height);
    const int y = int(bar.y + bar.height / 2);
    // The press lands at 0.9 and the move goes to 0.25, so the level checked next can only come
    // from following the move. The tolerance of 0.01 covers cutting the position to a whole pixel.
    stack.OnEvent(zo::PointerPressEvent(int(bar.x + bar.width * 0.9f), y, 1));
    stack.OnEvent(zo::PointerMoveEvent(int(bar.x + bar.width * 0.25f), y, 1));
    EXPECT_NEAR(CategoryVolume(velmor::sound::kCategoryMaster), 0.25f, 0.01f);
    stack.OnEvent(zo::PointerReleaseEvent(int(bar.x + bar.width * 0.25f), y, 1));

    EXPECT_TRUE(screen->OnBackPressed());
    // The stored music volume of 1.0 times the music share of 0.7.
    EXPECT_NEAR(CategoryVolume(velmor::sound::kCategoryMusic), 0.7f, 1e-5f);
    EXPECT_NEAR(CategoryVolume(velmor::sound::kCategoryMaster), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Options().MasterVolume.GetValue(), 1.0f) << "Back stores nothing";
    EXPECT_TRUE(reports.empty());
}

TEST_F(OptionsScreenTest, GermanIsStoredAsLocaleThreeAndNoScreenShowsAMissingText)
{
    Options().Locale.SetValue(general::ui::LocaleUtilities::kLocaleEnglish);
    const auto screen = OpenFrontEnd();
    // The language already stored reloads and reports nothing.
    screen->GetLanguageBox()->SetCurrentItem(0);
    screen->OnAcceptPressed();
    EXPECT_TRUE(reports.empty());

    const auto again = OpenFrontEnd();
    // The stored locale is the index plus one, so item 2 becomes locale 3, and item 0 above was
    // locale 1, the one already stored.
    again->GetLanguageBox()->SetCurrentItem(2);
    again->OnAcceptPressed();
    EXPECT_EQ(Options().Locale.GetValue(), 3);
    EXPECT_EQ(reports, std::vector<std::string>{"50012 de|"});
    EXPECT_EQ(zo::StringToStdString(zo::TextManager::GetInstance()->GetString(u"UI_OPTIONS")), "Optionen");
    // Clears the screens made before the switch, so the texts gathered below come from screens
    // opened in German.
    stack.Clear();

    // Every page of the options and help screens, front end and pause, in German.
    std::vector<std::string> texts;
    const auto collect = [&](velmor::ui::LayoutLayer& layer) {
        for (int32_t id : {28, 29, 30, 31, 32, 34, 48, 49, 50})
            optionstest::CollectTexts(layer.GetLayout(id), texts);
    };
    for (const int32_t page : {28, 48})
    {
        const auto options = Open<OptionsLayoutLayer>(page, page == 28 ? 16 : 43);
        collect(*options);
        // Collecting again after the flip also takes in texts that are set when the second page
        // comes up.
        options->OnArrowPressed(OptionsLayoutLayer::kDirectionRightward);
        ASSERT_TRUE(Settle(page + 1));
        collect(*options);
        stack.Clear();
    }
    const auto help = Open<velmor::ui::HelpLegalLayoutLayer>(30, 16);
    collect(*help);
    for (const int32_t page : {31, 32, 34})
    {
        help->TransitionToScreen(page);
        ASSERT_TRUE(Settle(page));
        collect(*help);
        help->OnBackPressed();
        ASSERT_TRUE(Settle(30));
    }
    stack.Clear();
    const auto pauseHelp = Open<velmor::ui::HelpLegalLayoutLayer>(50, 43);
    collect(*pauseHelp);
    stack.Clear();
    // Without a fair number of texts the loop below would pass by having nothing to look at.
    ASSERT_GT(texts.size(), 40u);
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("XXXXXX"), std::string::npos) << text;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Optionen"), texts.end()) << "the title is German";
    // The string table is shared by the whole process, so English is loaded again for the tests
    // that follow.
    general::ui::LocaleUtilities::ReloadStrings(general::ui::LocaleUtilities::kLocaleEnglish);
}

TEST_F(OptionsScreenTest, ArrowsAndSwipesFromOutsideThePanelFlipThePage)
{
    const auto screen = OpenFrontEnd();
    Tap(u"HLP_RIGHT");
    EXPECT_EQ(screen->GetPageDirection(), OptionsLayoutLayer::kDirectionRightward);
    ASSERT_TRUE(Settle(29));
    EXPECT_EQ(Top(), screen.get()) << "a flip stays inside the layer";
    Tap(u"HLP_LEFT");
    // The flip back keeps the earlier direction as the previous one, which GetRowAnimation needs
    // to choose between top row and bottom row first.
    EXPECT_EQ(screen->GetPreviousPageDirection(), OptionsLayoutLayer::kDirectionRightward);
    ASSERT_TRUE(Settle(28));

    // A swipe that starts on the panel belongs to the widgets there.
    stack.OnEvent(zo::PointerPressEvent(568, 300, 1));
    EXPECT_FALSE(screen->IsSwipeArmed());
    // The swipe is posted straight to the factory, so the press before it decides whether the page
    // flips. That press was on the panel, nothing was armed, and the screen stays Active.
    factory.PostEvent(velmor::ui::SwipeRightStartedEvent(1, 600.0f, 300.0f));
    EXPECT_EQ(screen->GetScreenState(), ScreenState::Active);
    stack.OnEvent(zo::PointerReleaseEvent(568, 300, 1));

    // One started above the panel flips once; the next needs a new press outside.
    stack.OnEvent(zo::PointerPressEvent(568, 60, 1));
    EXPECT_TRUE(screen->IsSwipeArmed());
    factory.PostEvent(velmor::ui::SwipeLeftStartedEvent(1, 500.0f, 60.0f));
    // With two pages a swipe in either direction leads to the other one; the direction decides
    // just how the rows move.
    EXPECT_EQ(screen->GetTargetScreenId(), 29);
    EXPECT_EQ(screen->GetPageDirection(), OptionsLayoutLayer::kDirectionLeftward);
    EXPECT_FALSE(screen->IsSwipeArmed());
    // The flip must be finished first, or the Active state checked below could not tell an ignored
    // swipe from one still running.
    ASSERT_TRUE(Settle(29));
    factory.PostEvent(velmor::ui::SwipeLeftStartedEvent(1, 500.0f, 60.0f));
    EXPECT_EQ(screen->GetScreenState(), ScreenState::Active);
}

// A two-player facade with no session behind it: that one is registered is enough for the pause to
// return to 42.
struct FakeFacade : velmor::multiplayer::VLMMultiplayer
{
    velmor::multiplayer::VLMSessionData* GetSessionData() override { return nullptr; }
};

TEST_F(OptionsScreenTest, ThePauseVariantHoldsTheRaceAndReturnsToItsPauseMenu)
{
    for (const bool twoPlayers : {false, true})
    {
        FakeFacade facade;
        velmor::multiplayer::VLMMultiplayer::SetInstance(twoPlayers ? &facade : nullptr);
        // Both passes open from 43, so the 42 expected with two players must come from the
        // registered facade and not from the opening screen.
        const auto screen = Open<OptionsLayoutLayer>(48, 43);
        EXPECT_TRUE(screen->IsPauseVariant());
        EXPECT_EQ(screen->GetLanguageBox()->GetCurrentIndex(), 0);
        EXPECT_TRUE(screen->OnEvent(zo::PointerPressEvent(5, 5, 2))) << "nothing reaches the race";
        EXPECT_TRUE(screen->OnEvent(zo::PointerReleaseEvent(5, 5, 2)));
        EXPECT_TRUE(screen->OnUpdate(zo::Timestep{})) << "nothing below updates";

        // The panel takes the other page's height while the rows leave.
        screen->OnArrowPressed(OptionsLayoutLayer::kDirectionRightward);
        const auto panel = screen->GetLayout(48)->GetEntity(u"BG");
        const auto animated = screen->GetContainer(48)->GetAnimatedEntity(panel);
        ASSERT_NE(animated, nullptr);
        const float h48 = screen->GetLayout(48)->GetEntityRect(u"BG", 0, 0, 1136, 640).height;
        const float h49 = screen->GetLayout(49)->GetEntityRect(u"BG", 0, 0, 1136, 640).height;
        // Equal heights would make the target scale 1, which an unanimated panel could also show.
        // With heights of, say, 400 and 500 the panel would grow to 1.25.
        ASSERT_NE(h48, h49);
        EXPECT_FLOAT_EQ(animated->mScaleY.mTarget, h49 / h48);
        ASSERT_TRUE(Settle(49));

        screen->OnAcceptPressed();
        EXPECT_EQ(screen->GetTargetScreenId(), twoPlayers ? 42 : 43);
        EXPECT_EQ(reports, std::vector<std::string>{}) << "the pause's OK reports only changes";
        stack.Clear();
    }
    // The last pass registered the address of a facade local to the loop body, so the pointer must
    // not stay behind for later tests.
    velmor::multiplayer::VLMMultiplayer::SetInstance(nullptr);
}

TEST_F(OptionsScreenTest, AConfirmedResetKeepsTheOptionsAndStartsTheCopTutorial)
{
    Options().SoundVolume.SetValue(0.3f);
    Options().Locale.SetValue(3);
    Progression().SetTutorialComplete(true);
    ASSERT_TRUE(SaveFile());
    const auto screen = OpenFrontEnd();
    EXPECT_TRUE(screen->OnResetPressed());
    // Gives the prompt time to come up; until it is confirmed, no tutorial may start.
    StepFor(1500);
    auto* dialog = TopAs<velmor::ui::DialogLayoutLayer>();
    ASSERT_NE(dialog, nullptr) << "the reset asks first";
    EXPECT_TRUE(tutorials.empty());
    // Calls the confirm handler directly instead of tapping the dialog's button. Progress is
    // wiped, but the sound volume and the language set above must survive the reset.
    screen->OnResetConfirm();
    EXPECT_FALSE(Progression().IsTutorialComplete()) << "progress is gone";
    EXPECT_FLOAT_EQ(Options().SoundVolume.GetValue(), 0.3f);
    EXPECT_EQ(Options().Locale.GetValue(), 3);
    EXPECT_TRUE(Options().TutorialActive);
    EXPECT_TRUE(Options().CareerChoicePending);
    // Exactly one start, with career 1; a second call would add another entry to the list.
    EXPECT_EQ(tutorials, std::vector<int32_t>{1});
}

} // namespace
