// The HUD drawn by GL on a headless Mesa surface of 480 x 320 and read back, checked at the
// rectangles its layout gives: 3.3 s into a 6.3 s intro the disc shows the figure 3 (its bowls
// open on the left, clear of the rim), the health ring at half health is yellow on its lower half
// only, and the minimap shows an opponent ahead in red above its centre, drawn directly and
// from its off-screen texture through the circle, which is drawn again only when its picture
// changes by half a pixel or more. The tutorial's brake hint is a picture over the brake's touch
// area, not a block of white, and its steering hint a wheel turning on its hub, not a ring.
//
// The 2D pass blends as colour + destination x (1 - alpha) over the clear colour.

#include "HUDTestSupport.h"

#include "velmor/car/HealthComponent.h"
#include "velmor/layers/TutorialHUD.h"
#include "velmor/minimap/Minimap.h"

#include "RenderTestSupport.h"
#include "microedition/m3g/Background.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace velmor::layers::hudtest {
namespace {

constexpr uint32_t kClear = 0xFF404040u; // mid grey

class HUDPixelTest : public rendertest::RenderFixture, protected HUDSandbox
{
protected:
    void SetUp() override
    {
        SetUpRace();
        Start(kHUDWidth, kHUDHeight);
        ReadPacksForThisContext();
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
        clear->SetColor(int(kClear));
        renderer->Bind(nullptr);
        renderer->Clear(clear.get());
        hud->zo::SpriteGraphicsLayer::OnDraw(renderer);
        renderer->Release();
        Reread();
    }
    std::array<int, 4> At(float x, float y) { return Pixel(int(x), int(y)); }
    static bool IsWhite(const std::array<int, 4>& p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }
    static bool IsClear(const std::array<int, 4>& p)
    {
        return std::abs(p[0] - 0x40) <= 3 && std::abs(p[1] - 0x40) <= 3 && std::abs(p[2] - 0x40) <= 3;
    }
};

TEST_F(HUDPixelTest, AFrameInTheIntroShowsTheCountdownDigitTheHealthRingAndTheMinimapRedrawnWhenItChanges)
{
    auto opponent = AddOpponent(u"ahead");
    MakeHUD();
    auto* health = new car::HealthComponent();
    health->SetMaxHealth(100.0f);
    hud->SetPlayerHealthBar(component_ptr<car::HealthComponent>(health));
    health->SetHealth(50.0f);
    local->PlaceAt(0.0f, 0.0f);
    opponent->PlaceAt(0.0f, -100.0f);

    // 3.3 s into an intro of 6.3 s: 3.0 s left.
    for (int elapsed = 0; elapsed <= 3300; elapsed += 100)
    {
        race->introLeft = 6300 - elapsed;
        Frame(100);
    }
    zo::Timestep step;
    step.m_Milliseconds = 16;
    hud->GetMinimap()->UpdateView(Vectormath::Aos::Matrix4::identity(), Vectormath::Aos::Vector3(0.0f), step);
    DrawFrame(); // the health bar takes its colour and wedge at the end of a draw
    DrawFrame();

    // The figure 3 in the middle of the disc, clear of its rim: lit on the right of both bowls
    // and at the middle, dark on their left, where an 8, a mirrored 3 or an E would be lit.
    const auto counter = zo::layout::LayoutData::GetInstance()->GetLayout(u"HUD_COUNTER_RACER");
    const auto three = counter->GetEntityRect(u"count_3", 0, 0, kHUDWidth, kHUDHeight);
    ASSERT_GT(three.width, 0.0f);
    const auto figure = [&](float x, float y) { return At(three.x + x, three.y + y); };
    EXPECT_TRUE(IsWhite(figure(28, 19))) << "upper bowl, right";
    EXPECT_TRUE(IsWhite(figure(29, 36))) << "lower bowl, right";
    EXPECT_TRUE(IsWhite(figure(18, 27))) << "middle";
    EXPECT_FALSE(IsWhite(figure(12, 19))) << "upper bowl open on the left";
    EXPECT_FALSE(IsWhite(figure(11, 36))) << "lower bowl open on the left";
    // Between the figure and the rim, 24 pixels out from the disc's middle towards each corner.
    for (const auto& [x, y] : {std::pair{3, 11}, std::pair{37, 11}, std::pair{3, 45}, std::pair{37, 45}})
        EXPECT_FALSE(IsWhite(figure(float(x), float(y)))) << "clear at " << x << "," << y;

    // The health ring round the minimap centre (56, 56), radius 46-52: fraction 0 lies low on
    // the left, 1 high on the left; at half health the low half is yellow, the high half bare.
    const auto ring = [&](float degreesFromDown) {
        const float a = degreesFromDown * 3.14159265f / 180.0f;
        return At(56.0f - 49.0f * std::sin(a), 56.0f + 49.0f * std::cos(a));
    };
    const auto low = ring(45.0f);
    EXPECT_GT(low[0], 200);
    EXPECT_GT(low[1], 200);
    EXPECT_LT(low[2], 60) << "yellow at half health";
    EXPECT_TRUE(IsClear(ring(135.0f))) << "the lost half is clipped away";

    // The minimap: an opponent 100 units ahead is an icon in "UI_RED" above the centre.
    const auto& map = *hud->GetMinimap();
    const float y = map.GetCentreY() - 100.0f * map.GetDiameter() / map.GetViewHeight();
    const auto icon = At(map.GetCentreX(), y);
    EXPECT_GT(icon[0], 150);
    EXPECT_LT(icon[1], 120) << "red";
    const auto disc = At(map.GetCentreX() + 30.0f, map.GetCentreY() + 20.0f);
    EXPECT_FALSE(IsClear(disc)) << "the map's disc covers the clear colour";

    // The same map rendered off screen first (as the race layer does before the world), then
    // shown through its circle: the same picture, nothing in the square's corners.
    hud->RenderMinimapTexture(renderer);
    ASSERT_TRUE(map.HasTexture());
    DrawFrame();
    const auto iconFromTexture = At(map.GetCentreX(), y);
    EXPECT_GT(iconFromTexture[0], 150);
    EXPECT_LT(iconFromTexture[1], 120) << "red, from the texture";
    EXPECT_FALSE(IsClear(At(map.GetCentreX() + 30.0f, map.GetCentreY() + 20.0f))) << "disc, from the texture";
    const float r = map.GetDiameter() * 0.5f;
    EXPECT_TRUE(IsClear(At(map.GetCentreX() + 0.9f * r, map.GetCentreY() + 0.9f * r))) << "masked corner";

    // The texture is drawn again only when its picture changes where a player could see it; in
    // order, each against what the texture last showed. A pixel of the map in world units,
    // and the turn that moves the rim by a pixel.
    const float pixel = map.GetViewHeight() / map.GetDiameter();
    const float rimPixel = 2.0f / map.GetDiameter();
    struct Case
    {
        const char* what;
        float yaw;         // the camera's turn about the up axis
        float x, z;        // the player's car
        float opponentX, opponentZ;
        bool redrawn;
    };
    const Case cases[] = {
        {"nothing moved", 0.0f, 0.0f, 0.0f, 0.0f, -100.0f, false},
        {"the player's car moved a fifth of a pixel", 0.0f, 0.2f * pixel, 0.0f, 0.0f, -100.0f, false},
        {"the camera turned a fifth of a pixel at the rim", 0.2f * rimPixel, 0.2f * pixel, 0.0f, 0.0f, -100.0f, false},
        {"the player's car moved two pixels", 0.2f * rimPixel, 2.0f * pixel, 0.0f, 0.0f, -100.0f, true},
        {"the camera turned two pixels at the rim", 2.0f * rimPixel, 2.0f * pixel, 0.0f, 0.0f, -100.0f, true},
        {"the opponent moved a fifth of a pixel", 2.0f * rimPixel, 2.0f * pixel, 0.0f, 0.2f * pixel, -100.0f, false},
        {"the opponent moved to the side", 2.0f * rimPixel, 2.0f * pixel, 0.0f, 40.0f, -80.0f, true},
    };
    int renders = map.GetTextureRenders();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        local->PlaceAt(c.x, c.z);
        opponent->PlaceAt(c.opponentX, c.opponentZ);
        hud->GetMinimap()->UpdateView(Vectormath::Aos::Matrix4::rotationY(c.yaw), Vectormath::Aos::Vector3(c.x, 0.0f, c.z), step);
        hud->RenderMinimapTexture(renderer);
        EXPECT_EQ(map.GetTextureRenders() - renders, c.redrawn ? 1 : 0);
        EXPECT_TRUE(map.IsTextureCurrent());
        renders = map.GetTextureRenders();
    }

    // What the HUD shows is the latest picture: the opponent's red icon where it is now, the
    // place it left bare.
    DrawFrame();
    const Vectormath::Aos::Vector3 now = map.MapPoint(Vectormath::Aos::Vector3(40.0f, 0.0f, -80.0f));
    const auto moved = At(now.getX(), now.getY());
    EXPECT_GT(moved[0], 150);
    EXPECT_LT(moved[1], 120) << "red where the opponent is now";
    const Vectormath::Aos::Vector3 before = map.MapPoint(Vectormath::Aos::Vector3(0.0f, 0.0f, -100.0f));
    EXPECT_LT(At(before.getX(), before.getY())[0], 150) << "no icon where the opponent was";
}

// The brake prompt's hint pulses a brake pedal over the brake's touch area: at its brightest the
// picture lights part of its box (the pad's bars and the arm), with the clear colour showing
// between them. A plain block, as the hint once was, lights all of it.
TEST_F(HUDPixelTest, TheTutorialsBrakeHintIsAPictureNotABlock)
{
    MakeHUD();
    TutorialHUD* tutorial = hud->GetTutorialHUD();
    ASSERT_NE(tutorial, nullptr);
    tutorial->ShowTutorialText(u"TUTORIAL_PRESS_TO_BRAKE");
    tutorial->ShowTutorialBrakeAnimation();
    const auto popup = zo::layout::LayoutData::GetInstance()->GetLayout(u"HUD_TUTORIAL_POPUP");
    ASSERT_NE(popup, nullptr);
    const auto hint = popup->GetEntityRect(u"BTN_BRAKE", 0, 0, kHUDWidth, kHUDHeight);
    ASSERT_GE(hint.width, 8.0f);
    ASSERT_GE(hint.height, 8.0f);
    // The pulse's cycle is about 0.8 s and the fade in 0.5 s: two seconds of frames hold its peak.
    float brightest = 0.0f;
    for (int elapsed = 0; elapsed < 2000; elapsed += 40)
    {
        Frame(40);
        DrawFrame();
        int lit = 0, all = 0;
        for (int y = int(hint.y); y < int(hint.y + hint.height); ++y)
            for (int x = int(hint.x); x < int(hint.x + hint.width); ++x)
            {
                const auto p = Pixel(x, y);
                lit += std::max({p[0], p[1], p[2]}) > 0x40 + 80 ? 1 : 0;
                ++all;
            }
        brightest = std::max(brightest, float(lit) / float(all));
    }
    EXPECT_GT(brightest, 0.1f) << "the hint never shows";
    EXPECT_LT(brightest, 0.6f) << "the hint lights its whole box: a block, not a picture";
}

// The steering prompt's hint turns a steering wheel to and fro: in the middle of the picture as
// drawn (the bounds of its lit pixels: the rim's, whichever way the wheel is turned) its hub,
// where the spokes meet, is lit, and half way up to the rim, above the side spokes, the clear
// colour shows. The minimap's rim, which the hint once was, leaves the middle dark.
TEST_F(HUDPixelTest, TheTutorialsSteeringHintIsAWheelOnItsHub)
{
    MakeHUD();
    TutorialHUD* tutorial = hud->GetTutorialHUD();
    ASSERT_NE(tutorial, nullptr);
    tutorial->ShowTutorialText(u"TUTORIAL_TILT_TO_STEER");
    tutorial->ShowTutorialSteeringAnimation();
    const auto popup = zo::layout::LayoutData::GetInstance()->GetLayout(u"HUD_TUTORIAL_POPUP");
    ASSERT_NE(popup, nullptr);
    const auto hint = popup->GetEntityRect(u"STEERING", 0, 0, kHUDWidth, kHUDHeight);
    ASSERT_GE(hint.width, 16.0f);
    ASSERT_GE(hint.height, 16.0f);
    const auto lit = [&](int x, int y) {
        const auto p = Pixel(x, y);
        return std::max({p[0], p[1], p[2]}) > 0x40 + 80;
    };
    // The fade in takes about half a second: two seconds of frames hold the wheel at full alpha.
    int drawnFrames = 0, hubLit = 0, gapLit = 0;
    for (int elapsed = 0; elapsed < 2000; elapsed += 40)
    {
        Frame(40);
        DrawFrame();
        int x0 = kHUDWidth, y0 = kHUDHeight, x1 = -1, y1 = -1;
        for (int y = int(hint.y); y < int(hint.y + hint.height); ++y)
            for (int x = int(hint.x); x < int(hint.x + hint.width); ++x)
                if (lit(x, y))
                {
                    x0 = std::min(x0, x), y0 = std::min(y0, y);
                    x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        if (x1 - x0 < 12 || y1 - y0 < 12)
            continue; // not faded in yet
        ++drawnFrames;
        const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        hubLit += lit(cx, cy) ? 1 : 0;
        gapLit += lit(cx, (y0 + cy) / 2 + 1) ? 1 : 0;
    }
    ASSERT_GT(drawnFrames, 0) << "the hint never shows";
    EXPECT_EQ(hubLit, drawnFrames) << "the hint's middle is dark: no hub, no wheel";
    EXPECT_EQ(gapLit, 0) << "the hint is lit between its hub and its rim: a disc or a block, not a wheel";
}

} // namespace
} // namespace velmor::layers::hudtest
