// A layout file with every entity kind drawn headless on Mesa at 480 x 320 and read back:
// the fill colour, the trimmed image at its offset, the text inside its rectangle with its
// shadow offset, and the invisible entity absent.

#include "LayoutTestSupport.h"
#include "SpriteRenderFixture.h"

#include "zo/TextManager.h"
#include "zo/TexturePack.h"
#include "zo/layout/Layout.h"
#include "zo/m3g/ObjectCache.h"

namespace zo {
namespace layout {
namespace {

using rendertest::ColourNear;

class LayoutDrawTest : public zo::test::SpriteRenderFixture
{
protected:
    void SetUp() override
    {
        StartScreen(kWidth, kHeight);
        ASSERT_TRUE(test::LoadFixture("every_kind"));
        TextManager::GetInstance()->LoadStringTable(u"/published/stringdata/ENG_US/vlm_quor_vane_iphone.bin");
        pack = TexturePack::Load(u"/published/texturepacks_ui/loading.m3g", cache);
        ASSERT_GT(pack->GetImageCount(), 0u);
    }

    void DrawLayout(Layout& layout, int passMask = 255)
    {
        Draw([&](SpriteGraphics& g) { layout.Draw(g, pack, 0, 0, kWidth, kHeight, passMask); });
    }

    // The box of the pixels that pass the test, as left, top, right, bottom (inclusive);
    // left > right when none does.
    template <class Test>
    std::array<int, 4> Box(int x0, int y0, int x1, int y1, Test test)
    {
        std::array<int, 4> box{x1, y1, x0 - 1, y0 - 1};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(Pixel(x, y)))
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        return box;
    }

    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;
    m3g::ObjectCache cache;
    std::shared_ptr<TexturePack> pack;
};

TEST_F(LayoutDrawTest, EveryKindDrawnIntoTheScreen)
{
    const std::shared_ptr<Layout> layout = LayoutData::GetInstance()->GetLayout(u"EVERY_KIND");
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->GetEntities().size(), 11u);
    layout->SetMutableText(u"score", u"1234");
    DrawLayout(*layout);

    // The fill rectangle in its colour, exactly over its vertices.
    EXPECT_TRUE(ColourNear(Pixel(20, 20), {255, 140, 30, 255}));
    EXPECT_TRUE(ColourNear(Pixel(139, 99), {255, 140, 30, 255}));
    EXPECT_TRUE(ColourNear(Pixel(140, 60), {0, 0, 0, 255}));
    // The stretched white box tinted green.
    EXPECT_TRUE(ColourNear(Pixel(80, 150), {0, 255, 0, 255}));
    // The sub-layout's button face fills the sub-layout's rectangle in the cop blue.
    EXPECT_TRUE(ColourNear(Pixel(25, 185), {30, 90, 255, 255}));
    // The invisible fill draws nothing.
    EXPECT_TRUE(ColourNear(Pixel(380, 60), {0, 0, 0, 255}));

    // The spinner's stored pixels start one pixel into its 32 x 32 frame at (200, 40): the
    // trimmed margin stays black, and the ring is there one pixel in.
    const auto lit = [](const std::array<int, 4>& p) { return p[0] + p[1] + p[2] > 60; };
    const auto ring = Box(196, 36, 236, 76, lit);
    EXPECT_EQ(ring[0], 201);
    EXPECT_EQ(ring[1], 41);
    EXPECT_EQ(ring[2], 230);
    EXPECT_EQ(ring[3], 70);

    // The title "BACK": white glyphs inside its rectangle, centred, with the blue shadow 3
    // pixels right and down.
    const auto white = [](const std::array<int, 4>& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    const auto blue = [](const std::array<int, 4>& p) { return p[2] > 120 && p[0] < 60; };
    const auto text = Box(230, 100, 480, 215, white);
    const auto shadow = Box(230, 100, 480, 215, blue);
    ASSERT_LE(text[0], text[2]);
    ASSERT_LE(shadow[0], shadow[2]);
    EXPECT_GE(text[0], 260);
    EXPECT_LT(text[2], 460);
    EXPECT_GE(text[1], 120);
    EXPECT_LT(text[3], 200);
    EXPECT_NEAR((text[0] + text[2]) / 2.0, 360.0, 3.0);
    EXPECT_NEAR(shadow[2] - text[2], 3, 1);
    EXPECT_NEAR(shadow[3] - text[3], 3, 1);

    // Texts only: no fill, no image.
    DrawLayout(*layout, kPassTexts);
    EXPECT_TRUE(ColourNear(Pixel(20, 20), {0, 0, 0, 255}));
    EXPECT_LE(Box(230, 100, 480, 215, white)[0], text[0]);
}

TEST_F(LayoutDrawTest, HelpersAndHitTestsUseTheSameArea)
{
    const std::shared_ptr<Layout> layout = LayoutData::GetInstance()->GetLayout(u"EVERY_KIND");
    const Point centre = layout->GetHelperPointPosition(u"centre", 0, 0, kWidth, kHeight);
    EXPECT_EQ(centre.x, 240.0f);
    EXPECT_EQ(centre.y, 160.0f);
    const BaseRectangle<float> minimap = layout->GetEntityRect(u"minimap", 0, 0, kWidth, kHeight);
    EXPECT_EQ((std::array<float, 4>{minimap.x, minimap.y, minimap.width, minimap.height}),
              (std::array<float, 4>{380, 20, 80, 80}));
    int taps = 0;
    ASSERT_TRUE(layout->RegisterOnTapCallback(u"face", [&] { ++taps; }));
    layout->OnPointerPressed(0, 0, kWidth, kHeight, 30, 190, 1);
    EXPECT_TRUE(layout->OnPointerReleased(0, 0, kWidth, kHeight, 30, 190, 1));
    EXPECT_EQ(taps, 1);
    layout->Reset();
}

} // namespace
} // namespace layout
} // namespace zo
