// The car select screens on the sample game data: browsing waits for the backdrop's car-loaded
// answer, the lock text, accept and paint written to the save (and read back after a restart),
// the unsaved-car prompt, a career without cars, the paint colour rule, the hue bar's pixels
// and the German texts of every screen.

#include "ResultsTestSupport.h"
#include "SpriteRenderFixture.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/debug/Cheats.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/ui/DialogLayoutLayer.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/Slider.h"
#include "velmor/ui/carselect/CarSelectLayoutLayer.h"
#include "velmor/ui/pause/MultiplayerPauseLayoutLayer.h"
#include "zo/Format.h"
#include "zo/layout/SubLayout.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/MutableText.h"

#include <functional>

namespace {

using velmor::ui::CarSelectLayoutLayer;
using velmor::ui::ScreenState;

// Ten characters and the terminator fit the 16-byte buffer. Comparing paints as this text makes a
// failed check print 0xFFFF7F00 instead of a decimal number.
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// The expected numbers pin the rounding as well as the hue order: fractions are dropped, not
// rounded. Hue 30 is half way from red to yellow, so green is 255 * 30 / 60 = 127.5 and must come
// out as 7F; hue 359 leaves blue at 255 / 60 = 4.25, so 04.
TEST(PaintColourTest, HueSaturationAndValueGiveTheOpaquePaint)
{
    const struct
    {
        int h, s, v;
        uint32_t argb;
    } cases[] = {
        {30, 100, 100, 0xFFFF7F00u},  {0, 50, 100, 0xFFFF7F7Fu},    {359, 100, 100, 0xFFFF0004u},
        {360, 100, 100, 0xFFFF0000u}, // 360 is red, like 0
        {0, 100, 100, 0xFFFF0000u},   {120, 100, 100, 0xFF00FF00u}, {240, 100, 100, 0xFF0000FFu},
        {77, 0, 50, 0xFF7F7F7Fu}, // no saturation: a grey of the value, whatever the hue
        {300, 0, 100, 0xFFFFFFFFu},   {200, 80, 0, 0xFF000000u},
    };
    for (const auto& c : cases)
    {
        const zo::Color paint = CarSelectLayoutLayer::PaintColour(c.h, c.s, c.v);
        EXPECT_EQ(Hex(paint.GetARGB()), Hex(c.argb)) << c.h << "," << c.s << "," << c.v;
        // Each channel in its own byte: the number stored raw would put blue where red goes.
        EXPECT_EQ(paint.r, uint8_t(c.argb >> 16)) << c.h << "," << c.s << "," << c.v;
        // The cast keeps only the lowest byte, which is blue in ARGB order; red needs the shift by
        // 16 first.
        EXPECT_EQ(paint.b, uint8_t(c.argb)) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(paint.a, 0xFF);
    }
}

// The hue bar drawn by GL and read back: six bands of ceil(length / 6), each a gradient from
// one primary or secondary colour to the next, running past the end rather than short.
class HueBarPixelTest : public zo::test::SpriteRenderFixture
{
protected:
    // The 256-pixel target leaves black space around the bars: the longest one starts at 10 and is
    // 204 long, so it stops before 214 and the pixels past its end can be read too.
    void SetUp() override { StartScreen(kSize, kSize); }
    static constexpr int kSize = 256;

    // Compares red, green and blue only; alpha is not looked at. A channel may be off by 12. In a
    // 34-pixel band a channel moves about 7.5 per pixel (255 / 34), so the tolerance absorbs
    // sampling at pixel centres but is worth less than two pixels of the gradient.
    static ::testing::AssertionResult Near(const std::array<int, 4>& p, uint32_t argb)
    {
        const int expected[3] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[c] - expected[c]) > 12)
                return ::testing::AssertionFailure()
                       << "pixel " << p[0] << "," << p[1] << "," << p[2] << " expected " << Hex(argb);
        return ::testing::AssertionSuccess();
    }
};

// A sixth of 200 is 33.3, rounded up to 34, and six of those make 204. The positions below all
// follow from that 34, so a change to the band rule moves every one of them.
TEST_F(HueBarPixelTest, SixBandsOfTheRoundedUpSixthRunPastTheEnd)
{
    CarSelectLayoutLayer screen(CarSelectLayoutLayer::kPaintScreen);
    // 200 pixels: bands of 34, 204 pixels drawn.
    Draw([&](zo::SpriteGraphics& g) { screen.DrawHueSlider(g, 10, 20, 200, 16, velmor::ui::Slider::Horizontal); });
    // Each entry is both the start of its band and the end of the one before, so checking the six
    // starts also checks that neighbouring bands meet without a jump.
    const uint32_t starts[] = {0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u, 0xFF00FFFFu, 0xFF0000FFu, 0xFFFF00FFu};
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(Near(Pixel(10 + k * 34, 28), starts[k])) << "band " << k;
    // 213 is the last column drawn and 214 the first left black; the pair fixes the bar's end to
    // the exact pixel.
    EXPECT_TRUE(Near(Pixel(10 + 203, 28), 0xFFFF0000u)) << "the last band ends in red, 4 pixels past the width";
    EXPECT_TRUE(Near(Pixel(10 + 204, 28), 0xFF000000u)) << "nothing after the six bands";
    // 17 of 34 pixels from red to yellow puts green at about 127, which shows the band is a
    // gradient and not a flat block.
    EXPECT_TRUE(Near(Pixel(10 + 17, 28), 0xFFFF7F00u)) << "half way through the first band";
    // Column 100 lies well inside the bar's width, so only the row, one above the top edge at 20,
    // can make this pixel black.
    EXPECT_TRUE(Near(Pixel(100, 19), 0xFF000000u)) << "nothing above the bar";

    // Vertical: the bands stack downwards, each from top to bottom.
    Draw([&](zo::SpriteGraphics& g) { screen.DrawHueSlider(g, 20, 10, 16, 200, velmor::ui::Slider::Vertical); });
    // Column 28 is the middle of the 16-pixel wide bar; the offsets of the horizontal case now run
    // along y.
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(Near(Pixel(28, 10 + k * 34), starts[k])) << "band " << k;
    EXPECT_TRUE(Near(Pixel(28, 10 + 204), 0xFF000000u));
}

TEST_F(HueBarPixelTest, SaturationBarEndsInTheHueAndValueBarRunsBlackToWhite)
{
    // The layer is built directly and never shown, so its hue is still the initial 0. That is why
    // the saturation bar has to end in red.
    CarSelectLayoutLayer screen(CarSelectLayoutLayer::kPaintScreen);
    Draw([&](zo::SpriteGraphics& g) {
        screen.DrawSatSlider(g, 0, 0, 200, 10, velmor::ui::Slider::Horizontal);
        screen.DrawValueSlider(g, 0, 20, 200, 10, velmor::ui::Slider::Horizontal);
    });
    EXPECT_TRUE(Near(Pixel(0, 5), 0xFFFFFFFFu));
    // Unlike the hue bar, these bars end at their given width, so column 199 of 200 already
    // carries the end colour within the tolerance.
    EXPECT_TRUE(Near(Pixel(199, 5), 0xFFFF0000u)) << "hue 0 at full saturation";
    EXPECT_TRUE(Near(Pixel(0, 25), 0xFF000000u));
    EXPECT_TRUE(Near(Pixel(199, 25), 0xFFFFFFFFu));
}

// ---- the screens on the sample data -------------------------------------------------------------

class CarSelectTest : public resultstest::ResultsTest
{
protected:
    // Registration has to come before any Show of ids 25, 26, 36 or 37. The cheats are shared by
    // the whole process, so they are reset before and after each test: one test switches
    // ProgressionIgnoreLocked on and leaves it to TearDown to switch it off.
    void SetUp() override
    {
        ResultsTest::SetUp();
        CarSelectLayoutLayer::RegisterScreens();
        velmor::debug::Cheats::Reset();
    }
    void TearDown() override
    {
        // The screens leave the stack while the base fixture they were shown through is still up.
        stack.Clear();
        velmor::debug::Cheats::Reset();
        ResultsTest::TearDown();
    }
    // The car select of a career, settled. The main menu below it is stood for by its id on
    // the screen stack, so accept and back have a screen to return to.
    CarSelectLayoutLayer* Open(velmor::gamedata::CareerType career)
    {
        // The career is selected before the layer is created, so the progression and the screen id
        // agree from the start.
        Progression().SetSelectedCareer(career);
        factory.ChangedToScreen(16);
        // The cast gives null when Show returned nothing or some other layer; Open then returns
        // null, which the callers assert on.
        screen = std::dynamic_pointer_cast<CarSelectLayoutLayer>(
            Show(career == velmor::gamedata::kCareerCop ? CarSelectLayoutLayer::kCopScreen
                                                        : CarSelectLayoutLayer::kRacerScreen));
        if (screen)
            Settle(screen->GetCurrentScreenId());
        return screen.get();
    }
    // The backdrop's answer once a car has loaded.
    void CarLoaded() { factory.PostEvent(velmor::ui::PlayerRacerCarLoadedEvent()); }
    // Neither the pointer from GetCar nor the handle behind it is checked, so a screen must be
    // open and the index must lie between 0 and GetCarCount() - 1.
    zo::String CarID(int index) const { return (*screen->GetCar(index))->CarIdentifier; }
    // A missing entity, or one that is not mutable text, gives an empty string. The searches in
    // the lock test then find nothing and fail, so the absence is not hidden.
    zo::String LockText() const
    {
        const auto* text = dynamic_cast<zo::layout::MutableText*>(screen->GetCurrentLayout()->GetEntity(u"TEXT_LOCKED").get());
        return text ? text->GetText() : zo::String();
    }

    std::shared_ptr<CarSelectLayoutLayer> screen;
};

// Each accepted press posts one request and puts the screen into kLoading; only the backdrop's
// answer makes it take another press. Any test that browses in a loop must therefore call
// CarLoaded after every step.
TEST_F(CarSelectTest, BrowsingWaitsForTheBackdropAndWrapsRound)
{
    ASSERT_NE(Open(velmor::gamedata::kCareerRacer), nullptr);
    ASSERT_GE(screen->GetCarCount(), 2);
    const int count = screen->GetCarCount();
    const int first = screen->GetCurrentCarIndex();
    events.ids.clear();
    EXPECT_TRUE(screen->OnNextCarPressed());
    EXPECT_EQ(events.Count(1106), 1u) << "the racer's car is asked for";
    EXPECT_EQ(screen->GetCarLoadState(), CarSelectLayoutLayer::kLoading);
    // A refused press leaves its trace: the state moves on to kLoadingPressDropped, though no
    // second 1106 goes out. One answer still brings it back to idle.
    EXPECT_FALSE(screen->OnNextCarPressed()) << "refused while the car loads";
    EXPECT_FALSE(screen->OnAcceptPressed());
    EXPECT_FALSE(screen->OnBackPressed());
    EXPECT_EQ(events.Count(1106), 1u);
    EXPECT_EQ(screen->GetCarLoadState(), CarSelectLayoutLayer::kLoadingPressDropped);
    CarLoaded();
    EXPECT_EQ(screen->GetCarLoadState(), CarSelectLayoutLayer::kLoadIdle) << "the shown car is the one asked for";
    // The remainder handles the last car: with five cars, index 4 leads to 0.
    EXPECT_EQ(screen->GetCurrentCarIndex(), (first + 1) % count);

    // Round the list back to the start, both ways.
    for (int i = 1; i < count; ++i)
    {
        ASSERT_TRUE(screen->OnNextCarPressed());
        CarLoaded();
    }
    EXPECT_EQ(screen->GetCurrentCarIndex(), first) << "next on the last car shows car 0";
    screen->OnPreviousCarPressed();
    CarLoaded();
    // Adding count first keeps the left side from going negative, as % in C++ keeps the sign: from
    // car 0 of five, (0 + 5 - 1) % 5 is 4, while -1 % 5 would be -1.
    EXPECT_EQ(screen->GetCurrentCarIndex(), (first + count - 1) % count);
    // A swipe browses too, and is refused like a press while a car loads.
    factory.PostEvent(velmor::ui::SwipeLeftStartedEvent(0, 500, 300));
    // The index has moved although no CarLoaded was sent yet: it changes with the request, not
    // with the answer. A swipe to the left means next, from the car before the first one back to
    // it.
    EXPECT_EQ(screen->GetCurrentCarIndex(), first);
    factory.PostEvent(velmor::ui::SwipeLeftStartedEvent(0, 500, 300));
    EXPECT_EQ(screen->GetCurrentCarIndex(), first);
    CarLoaded();
    Frame();
    EXPECT_EQ(screen->GetCarLoadState(), CarSelectLayoutLayer::kLoadIdle);
}

TEST_F(CarSelectTest, LockTextShowsTheGapToTheRequiredRank)
{
    ASSERT_NE(Open(velmor::gamedata::kCareerRacer), nullptr);
    // Ends as the index of the last locked car, or -1 when there is none, which the assertion
    // below catches.
    int locked = -1;
    for (int i = 0; i < screen->GetCarCount(); ++i)
        if (!Progression().IsCarUnlocked(CarID(i)))
            locked = i;
    ASSERT_GE(locked, 0) << "the sample racer career has a locked car";
    const auto rank = Description().GetRankDescription((*screen->GetCar(locked))->RequiredRankPrefabFilename);
    ASSERT_TRUE(rank);
    // The gap either side of the requirement: a car still locked past it shows how far past.
    for (const int gap : {180, -100})
    {
        // For a rank that needs 1000 points, the gap of 180 sets 820 and the gap of -100 sets
        // 1100. The requirement must be at least 180, or the unsigned conversion would turn a
        // negative result into a huge score.
        Progression().SetCareerPoints(uint32_t(rank->CareerPointsRequired - gap), velmor::gamedata::kCareerRacer);
        while (screen->GetCurrentCarIndex() != locked)
        {
            ASSERT_TRUE(screen->OnNextCarPressed());
            CarLoaded();
        }
        // In the second round the locked car is already on show, so the loop above does not run
        // and nothing else would rebuild the text from the new points.
        screen->PlayerCarChanged(locked, false); // refresh with the new points
        EXPECT_TRUE(screen->IsCarLocked());
        const zo::String text = LockText();
        // The text is searched for the distance without its sign, 180 or 100, formatted the same
        // way for the current language, so the wording around it may differ.
        const zo::String amount = general::ui::LocaleUtilities::GetBountyString(std::abs(gap));
        EXPECT_NE(text.find(amount), zo::String::npos) << zo::StringToStdString(text);
        EXPECT_NE(text.find(zo::TextManager::GetInstance()->GetString(rank->RankTitle)), zo::String::npos);
        events.ids.clear();
        // True here says only that the press was dealt with. Whether the car was chosen shows in
        // event 1100, which must be absent.
        EXPECT_TRUE(screen->OnAcceptPressed()) << "taken, but a locked car is not chosen";
        EXPECT_EQ(events.Count(1100), 0u);
        EXPECT_FALSE(screen->OnCarColourPressed()) << "a locked car is not painted";
    }
    // The developer switch lifts the refusal.
    velmor::debug::Cheats::GetInstance()->ProgressionIgnoreLocked = true;
    EXPECT_TRUE(screen->OnAcceptPressed());
    EXPECT_EQ(events.Count(1100), 1u);
    EXPECT_EQ(Progression().GetSelectedCar(velmor::gamedata::kCareerRacer), CarID(locked));
}

// Confirming does not leave at once. The screen hides its content, asks for the car it was entered
// with and goes only when that car has loaded, so the backdrop is not left showing the car that
// was turned down.
TEST_F(CarSelectTest, BackAfterBrowsingAsksAndConfirmRequestsTheEntryCarAgain)
{
    ASSERT_NE(Open(velmor::gamedata::kCareerRacer), nullptr);
    const int entry = screen->GetCurrentCarIndex();
    ASSERT_TRUE(screen->OnNextCarPressed());
    CarLoaded();
    EXPECT_TRUE(screen->OnBackPressed());
    // Gives the prompt time to become the top layer before it is looked up.
    Run(1500);
    auto* dialog = TopAs<velmor::ui::DialogLayoutLayer>();
    ASSERT_NE(dialog, nullptr) << "the unsaved-car prompt";
    ASSERT_TRUE(Settle(dialog->GetCurrentScreenId()));
    // Emptied after the browsing, so the counts below hold only what confirming posts.
    events.ids.clear();
    EXPECT_TRUE(dialog->OnConfirmPressed());
    EXPECT_EQ(events.Count(1106), 1u) << "the entry car is asked for again";
    EXPECT_EQ(events.Count(1100), 1u);
    Run(1500);
    EXPECT_EQ(Top(), screen.get()) << "the screen waits for the car before it leaves";
    EXPECT_FALSE(screen->IsContentVisible());
    CarLoaded();
    Run(1500);
    EXPECT_EQ(screen->GetCurrentCarIndex(), entry);
    EXPECT_NE(Top(), screen.get()) << "left for the screen below once the car had loaded";
}

TEST_F(CarSelectTest, AcceptedCarAndPaintSurviveARestart)
{
    ASSERT_NE(Open(velmor::gamedata::kCareerRacer), nullptr);
    // The car has to be unlocked, since paint and accept are both refused for a locked one.
    int unlocked = -1;
    for (int i = 0; i < screen->GetCarCount(); ++i)
        if (Progression().IsCarUnlocked(CarID(i)))
            unlocked = i;
    ASSERT_GE(unlocked, 0);
    // Next wraps round, so every index is reached in the end; the assertion ends the test if a
    // press is refused, which would otherwise keep this loop running for ever.
    while (screen->GetCurrentCarIndex() != unlocked)
    {
        ASSERT_TRUE(screen->OnNextCarPressed());
        CarLoaded();
    }
    // Copied now because CarID reads through the screen, which is gone by the time the save is
    // checked.
    const zo::String car = CarID(unlocked);

    // Paint: a random colour, accepted.
    ASSERT_TRUE(screen->OnCarColourPressed());
    ASSERT_TRUE(Settle(CarSelectLayoutLayer::kPaintScreen));
    // A fixed seed gives the same colour in every run.
    screen->SeedRandom(12345);
    events.ids.clear();
    EXPECT_TRUE(screen->OnRandomColourPressed());
    EXPECT_EQ(events.Count(1109), 1u) << "the backdrop's car is repainted at once";
    const zo::Color paint = screen->GetColour();
    const int h = screen->GetHue(), s = screen->GetSaturation(), v = screen->GetValue();
    EXPECT_EQ(paint, CarSelectLayoutLayer::PaintColour(h, s, v));
    // The slider has to follow the random colour; its position is the hue over 360, so hue 90 sits
    // at 0.25.
    EXPECT_NEAR(screen->GetHueSlider()->GetNormalisedPosition(), h / 360.0f, 1e-6);
    // Accept means two things here: on the paint screen it stores the paint and returns to the
    // car, and the second press further down stores the car itself.
    EXPECT_TRUE(screen->OnAcceptPressed());
    ASSERT_TRUE(Settle(CarSelectLayoutLayer::kRacerScreen));

    // The car itself.
    EXPECT_TRUE(screen->OnAcceptPressed());
    // The stack and the test both hold the layer, so both let go before the restart. What is read
    // afterwards comes from the save and not from the old screen.
    stack.Clear();
    screen.reset();

    Restart();
    velmor::ui::FrontEnd::Attach(*data);
    EXPECT_EQ(Progression().GetSelectedCar(velmor::gamedata::kCareerRacer), car);
    EXPECT_EQ(Progression().GetCarColor(car), paint);
    // The three numbers are saved beside the colour because the colour cannot give them back: at
    // value 0 every hue and saturation is the same black.
    int32_t hsv[3] = {};
    Progression().GetCarColorHSV(car, hsv);
    EXPECT_EQ(hsv[0], h);
    EXPECT_EQ(hsv[1], s);
    EXPECT_EQ(hsv[2], v);
}

TEST_F(CarSelectTest, PaintBackWithAChangedColourAsksAndConfirmRestoresTheStoredPaint)
{
    ASSERT_NE(Open(velmor::gamedata::kCareerRacer), nullptr);
    ASSERT_TRUE(screen->OnCarColourPressed());
    ASSERT_TRUE(Settle(CarSelectLayoutLayer::kPaintScreen));
    const zo::Color stored = Progression().GetCarColor(CarID(screen->GetCurrentCarIndex()));
    // Unchanged: back leaves at once.
    events.ids.clear();
    // With the colour as stored, back posts 1098 and returns to the car without a prompt.
    EXPECT_TRUE(screen->OnBackPressed());
    EXPECT_EQ(events.Count(1098), 1u);
    ASSERT_TRUE(Settle(CarSelectLayoutLayer::kRacerScreen));

    ASSERT_TRUE(screen->OnCarColourPressed());
    ASSERT_TRUE(Settle(CarSelectLayoutLayer::kPaintScreen));
    screen->SeedRandom(7);
    screen->OnRandomColourPressed();
    // Guards the steps below: if the random colour were the stored one, back would leave at once
    // and no prompt would come.
    ASSERT_NE(screen->GetColour(), stored);
    EXPECT_TRUE(screen->OnBackPressed());
    Run(1500);
    auto* dialog = TopAs<velmor::ui::DialogLayoutLayer>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Settle(dialog->GetCurrentScreenId()));
    events.ids.clear();
    EXPECT_TRUE(dialog->OnConfirmPressed());
    EXPECT_EQ(events.Count(1109), 1u) << "the stored paint goes back on the car";
    EXPECT_TRUE(Settle(CarSelectLayoutLayer::kRacerScreen));
    // The random colour was only ever on the backdrop's car; the save still holds the old paint.
    EXPECT_EQ(Progression().GetCarColor(CarID(screen->GetCurrentCarIndex())), stored);
}

// Taps where the buttons are drawn, as a player makes them: each button of a panel answers
// whatever was tapped before it, and OK takes the car from the screen after every way back.
TEST_F(CarSelectTest, EveryButtonAnswersATapWhateverWasTappedBefore)
{
    constexpr int32_t kStays = 0; // the tap changes something on the same screen
    struct Step
    {
        const char16_t* button;
        int32_t screen; // where the tap leads; kStays, or the main menu's 16 for the way out
    };
    // The same name can lead to different places: BTN_OK goes to 26 from the paint screen but to
    // 16 from the car screen. The arrows come in pairs, so the car taken by the final OK is the
    // one the screen opened with.
    const struct
    {
        velmor::gamedata::CareerType career;
        std::vector<Step> steps;
    } cases[] = {
        {velmor::gamedata::kCareerRacer, {{u"BTN_OK", 16}}},
        {velmor::gamedata::kCareerRacer, {{u"BTN_FREELOOK", 36}, {u"BTN_BACK", 26}, {u"BTN_OK", 16}}},
        {velmor::gamedata::kCareerRacer, {{u"BTN_CAR_COLOUR", 37}, {u"BTN_BACK", 26}, {u"BTN_OK", 16}}},
        {velmor::gamedata::kCareerRacer,
         {{u"BTN_CAR_COLOUR", 37}, {u"BTN_RANDOM", kStays}, {u"BTN_OK", 26}, {u"BTN_FREELOOK", 36}, {u"BTN_BACK", 26},
          {u"HLP_RIGHT", kStays}, {u"HLP_LEFT", kStays}, {u"BTN_OK", 16}}},
        {velmor::gamedata::kCareerCop, {{u"BTN_FREELOOK", 36}, {u"BTN_BACK", 25}, {u"HLP_LEFT", kStays}, {u"HLP_RIGHT", kStays}, {u"BTN_OK", 16}}},
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(Open(c.career), nullptr);
        std::string path;
        for (const Step& step : c.steps)
        {
            path += (path.empty() ? "" : ", ") + zo::StringToStdString(step.button);
            // Noted before the tap, which may change all three at once.
            const int car = screen->GetCurrentCarIndex();
            const zo::Color paint = screen->GetColour();
            const int32_t from = screen->GetCurrentScreenId();
            Tap(step.button);
            if (step.screen == 16)
            {
                // 16 is only an id on the screen stack with no layer behind it here, so there is
                // nothing to settle on; the target and the state of the leaving screen are checked
                // instead.
                Run(1000);
                EXPECT_EQ(screen->GetTargetScreenId(), 16) << path << ": OK leaves for the screen below";
                EXPECT_NE(screen->GetScreenState(), ScreenState::Active) << path;
                break;
            }
            if (step.screen == kStays)
            {
                Run(600);
                // Answers the request an arrow has posted, or the next arrow would be refused.
                // After BTN_RANDOM it is sent too, though no car was asked for.
                CarLoaded();
                Frame();
                EXPECT_EQ(screen->GetCurrentScreenId(), from) << path;
                // An arrow changes the car and BTN_RANDOM the paint, so one test serves both.
                EXPECT_TRUE(screen->GetCurrentCarIndex() != car || screen->GetColour() != paint)
                    << path << ": the tap changed nothing";
                continue;
            }
            ASSERT_TRUE(Settle(step.screen)) << path;
        }
        // The layers and the factory's list of ids are separate; both are emptied, as Open puts 16
        // on the list again for the next case.
        stack.Clear();
        factory.ClearScreenStack();
    }
}

TEST_F(CarSelectTest, ACareerWithoutCarsPostsNothingAndLeavesBrowsingAndAcceptOff)
{
    // Without the game the screen has no cars at all.
    velmor::ui::FrontEnd::Detach();
    // The steps of Open, without its selecting a career.
    factory.ChangedToScreen(16);
    screen = std::dynamic_pointer_cast<CarSelectLayoutLayer>(Show(CarSelectLayoutLayer::kRacerScreen));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Settle(CarSelectLayoutLayer::kRacerScreen));
    EXPECT_EQ(screen->GetCarCount(), 0);
    events.ids.clear();
    EXPECT_FALSE(screen->OnNextCarPressed());
    EXPECT_FALSE(screen->OnPreviousCarPressed());
    EXPECT_FALSE(screen->OnAcceptPressed());
    EXPECT_FALSE(screen->OnCarColourPressed());
    // A swipe does not go through a button, so disabling the buttons would not stop it; the screen
    // itself has to refuse.
    factory.PostEvent(velmor::ui::SwipeRightStartedEvent(0, 500, 300));
    EXPECT_EQ(events.Count(1105) + events.Count(1106), 0u) << "nothing asked for a car that does not exist";
    int disabled = 0;
    for (const auto& button : screen->GetLayoutButtons())
        disabled += button->mDisabled ? 1 : 0;
    // A lower bound, so further disabled buttons do not break the test.
    EXPECT_GE(disabled, 4) << "previous, next, accept and paint";
    EXPECT_TRUE(screen->OnBackPressed()) << "the way out stays";
    // The later tests and the teardown find the game attached again.
    velmor::ui::FrontEnd::Attach(*data);
}

// Every text entity the screen draws, sub-layouts included, as it reads now.
void CollectTexts(const std::shared_ptr<zo::layout::Layout>& layout, std::vector<zo::String>& out)
{
    if (!layout)
        return;
    for (const auto& entity : layout->GetEntities())
    {
        if (!entity->visible)
            continue;
        if (auto* sub = dynamic_cast<zo::layout::SubLayout*>(entity.get()))
            CollectTexts(sub->referencedLayout, out);
        else if (auto* text = dynamic_cast<zo::layout::AbstractText*>(entity.get()))
            out.push_back(text->GetString());
    }
}

TEST_F(CarSelectTest, GermanLeavesNoMissingTextOnAnyScreen)
{
    Mount(std::string(VELMOR_DATA_DIR) + "/published/stringdata/GER_DE", general::ui::LocaleUtilities::kStringDataFolder);
    // The defaults are global to the process; this copy lets the last line put them back after the
    // German load.
    const zo::FormatOptions english = zo::FormatOptions::Default;
    general::ui::LocaleUtilities::LoadStrings(3);
    // Without this, strings still in English would pass every check below.
    ASSERT_EQ(zo::TextManager::GetInstance()->GetString(u"UI_PAUSED"), u"Pause") << "the German strings are read";
    velmor::ui::MultiplayerPauseLayoutLayer::RegisterScreen();
    const auto check = [&](const char* what) {
        std::vector<zo::String> texts;
        CollectTexts(Top()->GetCurrentLayout(), texts);
        // An empty list would let the loop pass without having looked at anything.
        EXPECT_FALSE(texts.empty()) << what;
        for (const zo::String& text : texts)
            EXPECT_EQ(text.find(u"XXXXXX"), zo::String::npos) << what << ": " << zo::StringToStdString(text);
        if (const auto* dialog = TopAs<velmor::ui::DialogLayoutLayer>())
        {
            EXPECT_EQ(dialog->GetOptions()->mText.find(u"XXXXXX"), zo::String::npos) << what;
        }
    };
    for (const auto career : {velmor::gamedata::kCareerCop, velmor::gamedata::kCareerRacer})
    {
        ASSERT_NE(Open(career), nullptr);
        int locked = -1;
        for (int i = 0; i < screen->GetCarCount(); ++i)
            if (!Progression().IsCarUnlocked(CarID(i)))
                locked = i;
        // With no locked car the index stays -1, the loop is skipped and the entry car is checked
        // instead.
        while (locked >= 0 && screen->GetCurrentCarIndex() != locked)
        {
            ASSERT_TRUE(screen->OnNextCarPressed());
            CarLoaded();
        }
        Frame();
        check("car select with a locked car");
        ASSERT_TRUE(screen->OnFreelookPressed());
        ASSERT_TRUE(Settle(CarSelectLayoutLayer::kFreelookScreen));
        check("free look");
        stack.Clear();
    }
    // Opened afresh because the locked car shown in the loop cannot be painted, and because only
    // the racer's screen has the paint button. Browsing saved nothing, so this starts on the
    // selected car again.
    ASSERT_NE(Open(velmor::gamedata::kCareerRacer), nullptr);
    ASSERT_TRUE(screen->OnCarColourPressed());
    ASSERT_TRUE(Settle(CarSelectLayoutLayer::kPaintScreen));
    check("paint");
    screen->OnRandomColourPressed();
    screen->OnBackPressed();
    Run(1500);
    check("unsaved paint prompt");
    stack.Clear();

    ASSERT_NE(Show(velmor::ui::MultiplayerPauseLayoutLayer::kScreenId), nullptr);
    Run(1500);
    check("two-player pause");
    zo::FormatOptions::Default = english;
}

} // namespace
