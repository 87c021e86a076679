// The HUD's texts read at every time of day, measured in the frames GL draws on a headless Mesa
// surface: over a backdrop of white (the sky at noon is never brighter) and of black (a night
// with no lamp), by day, at dusk and at night, on the racer's side and the cop's, every read-out
// of the race HUD stands out from what lies round its letters by 4.5 to 1 when it is small and
// 3 to 1 when it is large (the title font), the contrast ratio of relative luminances.
//
// A text's letters are the pixels of its box that change when it is drawn in black instead;
// what lies round them is every pixel of the box within four pixels of a letter that does not
// change, and the brightest tenth of those (the darkest, for a dark text) is what the letters
// are read against.

#include "HUDTestSupport.h"

#include "velmor/car/RaycastDriver.h"

#include "microedition/m3g/Background.h"
#include "RenderTestSupport.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/TextManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace velmor::layers::hudtest {
namespace {

// The relative luminance of an sRGB colour, 0 to 1.
float Luminance(int r, int g, int b)
{
    const auto linear = [](int c) {
        const float v = float(c) / 255.0f;
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

struct Case
{
    const char* name;
    bool cop;
    const char16_t* timeOfDay;
    uint32_t backdrop; // 0xAARRGGBB
};

class HUDContrast : public rendertest::RenderFixture, protected HUDSandbox, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        SetUpRace();
        Start(kHUDWidth, kHUDHeight);
        ReadPacksForThisContext();
        if (GetParam().cop)
        {
            // The cop's HUD: a police car of its own at the wheel.
            auto cop = std::make_shared<car::RaycastDriver>(u"cop", true);
            auto actor = std::make_shared<zo::componentsold::Actor>(zo::String(u"cop"));
            actor->AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
            cop->SetVehicleActor(actor);
            race->AddDriver(cop);
            race->SetLocalDriver(cop);
        }
        race->timeOfDay = GetParam().timeOfDay;
    }
    void TearDown() override
    {
        hud.reset();
        DropPacksOfThisContext();
        RenderFixture::TearDown();
    }

    void DrawFrame()
    {
        boost::intrusive_ptr<m3g::Background> clear(new m3g::Background());
        clear->SetColor(int(GetParam().backdrop));
        renderer->Bind(nullptr);
        renderer->Clear(clear.get());
        hud->zo::SpriteGraphicsLayer::OnDraw(renderer);
        renderer->Release();
        Reread();
    }

    // The contrast of a text of the HUD layout as drawn now; 0 when its letters are not found.
    // The frame is drawn once as it is and once with that text in black: the pixels that
    // change are its letters (their fully covered ones read for its colour), those that keep
    // their colour within four pixels of a letter what lies round them.
    float Contrast(const zo::layout::Layout& layout, const char16_t* name)
    {
        const auto text = layout.GetTextEntity(name);
        const auto slot = layout.GetEntityRect(name, 0, 0, float(kHUDWidth), float(kHUDHeight));
        DrawFrame();
        Pixel(0, 0);
        const std::vector<uint8_t> shown = pixels;
        // Through its tint, which the HUD does not touch while it draws (it sets the speed's
        // and the warning's colours there).
        const zo::Color tint = text->modulationColor;
        text->modulationColor = zo::Color::BLACK;
        DrawFrame();
        Pixel(0, 0);
        const std::vector<uint8_t> black = pixels;
        text->modulationColor = tint;
        const int x0 = std::max(0, int(slot.x)), y0 = std::max(0, int(slot.y));
        const int x1 = std::min(kHUDWidth, int(slot.x + slot.width)),
                  y1 = std::min(kHUDHeight, int(slot.y + slot.height));
        const auto at = [&](const std::vector<uint8_t>& frame, int x, int y) {
            return &frame[(size_t(y) * kHUDWidth + size_t(x)) * 4];
        };
        const auto change = [&](int x, int y) {
            const uint8_t *a = at(shown, x, y), *b = at(black, x, y);
            return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
        };
        int most = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                most = std::max(most, change(x, y));
        if (most < 32)
            return 0.0f;
        float letters = 0.0f;
        int covered = 0;
        std::vector<float> round;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint8_t* p = at(shown, x, y);
                if (change(x, y) * 4 >= most * 3)
                {
                    letters += Luminance(p[0], p[1], p[2]);
                    ++covered;
                    continue;
                }
                if (change(x, y) != 0)
                    continue; // a letter's edge
                bool near = false;
                for (int dy = -4; dy <= 4 && !near; ++dy)
                    for (int dx = -4; dx <= 4 && !near; ++dx)
                        near =
                            x + dx >= x0 && x + dx < x1 && y + dy >= y0 && y + dy < y1 && change(x + dx, y + dy) != 0;
                if (near)
                    round.push_back(Luminance(p[0], p[1], p[2]));
            }
        if (covered == 0 || round.empty())
            return 0.0f;
        letters /= float(covered);
        std::sort(round.begin(), round.end());
        // Read against the part of what lies round the letters nearest their own brightness.
        const float median = round[round.size() / 2];
        const float against = letters > median ? round[round.size() * 9 / 10] : round[round.size() / 10];
        return (std::max(letters, against) + 0.05f) / (std::min(letters, against) + 0.05f);
    }
};

TEST_P(HUDContrast, EveryReadOutStandsOutFromWhatLiesRoundIt)
{
    MakeHUD();
    const auto layout = HUDLayer::GetHUDLayout();
    ASSERT_TRUE(layout);
    // Every read-out filled as a race fills it: the timer, position and lap, bounty, speed and
    // the warning line.
    const auto localised = [](const char16_t* id) { return zo::TextManager::GetInstance()->GetString(id); };
    layout->SetMutableText(u"TIMER_GETAWAY", u"01:23.45");
    layout->SetMutableText(u"TEXT_INFO_TITLE", localised(u"RACE_POSITION"));
    layout->SetMutableText(u"TEXT_INFO", u"2/4");
    layout->SetEntityVisible(u"TEXT_INFO_2", true);
    layout->SetEntityVisible(u"TEXT_INFO_TITLE_2", true);
    layout->SetMutableText(u"TEXT_INFO_TITLE_2", localised(u"RACE_LAP"));
    layout->SetMutableText(u"TEXT_INFO_2", u"1/3");
    layout->SetMutableText(u"TEXT_BOUNTY", u"12,345");
    local->speed = 40.0f;
    RunFor(1200); // the HUD has faded in
    struct ReadOut
    {
        const char16_t* name;
        bool large;
    };
    const ReadOut readOuts[] = {{u"TIME", false},
                                {u"TIMER_GETAWAY", true},
                                {u"TEXT_INFO_TITLE", false},
                                {u"TEXT_INFO", false},
                                {u"TEXT_INFO_TITLE_2", false},
                                {u"TEXT_INFO_2", false},
                                {u"TEXT_BOUNTY_TITLE", false},
                                {u"TEXT_BOUNTY", false},
                                {u"SPEED", true},
                                {u"SPEED_UNITS", false}};
    for (const ReadOut& r : readOuts)
    {
        const float ratio = Contrast(*layout, r.name);
        EXPECT_GE(ratio, r.large ? 3.0f : 4.5f) << zo::StringToStdString(r.name);
    }
    // The warning texts in the HUD's red: the timer running out, the warning line.
    layout->GetTextEntity(u"TIMER_GETAWAY")->SetColor(HUDLayer::WarningTextColour());
    hud->SetWarningMessageString(u"WRONG WAY");
    hud->SetWarningMessageVisible(true);
    EXPECT_GE(Contrast(*layout, u"TIMER_GETAWAY"), 3.0f) << "the timer in red";
    EXPECT_GE(Contrast(*layout, u"WRONG_WAY"), 3.0f) << "the warning line";
}

INSTANTIATE_TEST_SUITE_P(TimesOfDay, HUDContrast,
                         ::testing::Values(Case{"RacerByDayOnWhite", false, u"", 0xFFFFFFFFu},
                                           Case{"RacerAtDuskOnWhite", false, u"UI_DUSK", 0xFFFFFFFFu},
                                           Case{"RacerAtNightOnBlack", false, u"UI_NIGHT", 0xFF000000u},
                                           Case{"RacerAtNightOnWhite", false, u"UI_NIGHT", 0xFFFFFFFFu},
                                           Case{"CopByDayOnWhite", true, u"", 0xFFFFFFFFu},
                                           Case{"CopAtNightOnBlack", true, u"UI_NIGHT", 0xFF000000u},
                                           Case{"CopAtDuskOnWhite", true, u"UI_DUSK", 0xFFFFFFFFu}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmor::layers::hudtest
