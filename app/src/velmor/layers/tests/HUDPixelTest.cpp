// The HUD drawn by GL on a headless Mesa surface of 480 x 320 and read back, checked at the
// rectangles its layout gives: 3.3 s into a 6.3 s intro the disc shows the digit 3 (its right
// strokes lit, its left ones dark), the health ring at half health is yellow on its lower half
// only, and the minimap shows an opponent ahead in red above its centre, drawn directly and
// from its off-screen texture through the circle.
//
// The 2D pass blends as colour + destination x (1 - alpha) over the clear colour.

#include "HUDTestSupport.h"

#include "velmor/car/HealthComponent.h"
#include "velmor/minimap/Minimap.h"

#include "RenderTestSupport.h"
#include "microedition/m3g/Background.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"

#include <array>
#include <cmath>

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
    }
    void TearDown() override
    {
        hud.reset();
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

TEST_F(HUDPixelTest, AFrameInTheIntroShowsTheCountdownDigitTheHealthRingAndTheMinimap)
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

    // The digit 3 in the middle of the disc: lit on its right strokes and the middle bar, dark
    // where only a 2 or a 1 would be lit on the left.
    const auto counter = zo::layout::LayoutData::GetInstance()->GetLayout(u"HUD_COUNTER_RACER");
    const auto three = counter->GetEntityRect(u"count_3", 0, 0, kHUDWidth, kHUDHeight);
    ASSERT_GT(three.width, 0.0f);
    EXPECT_TRUE(IsWhite(At(three.x + three.width - 4, three.y + 14))) << "upper right stroke";
    EXPECT_TRUE(IsWhite(At(three.x + three.width - 4, three.y + three.height - 14))) << "lower right stroke";
    EXPECT_TRUE(IsWhite(At(three.x + three.width / 2, three.y + three.height / 2))) << "middle bar";
    EXPECT_FALSE(IsWhite(At(three.x + 3, three.y + 14))) << "no upper left stroke";
    EXPECT_FALSE(IsWhite(At(three.x + 3, three.y + three.height - 14))) << "no lower left stroke";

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
}

} // namespace
} // namespace velmor::layers::hudtest
