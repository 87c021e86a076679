// A sprite scene drawn headless on Mesa and read back: a glyph against FreeType's own bitmap,
// and filled and outlined rectangles, lines, a texture-pack image and clipped text.

#include "SpriteRenderFixture.h"

#include "zo/FreeTypeFont.h"
#include "zo/PosixFileSystem.h"
#include "zo/SpriteGraphics.h"
#include "zo/TexturePack.h"
#include "zo/VFS.h"
#include "zo/m3g/ObjectCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace zo {
namespace {

using rendertest::ColourNear;

class SpriteSceneTest : public test::SpriteRenderFixture
{
protected:
    void SetUp() override
    {
        StartScreen(kWidth, kHeight);
        ASSERT_EQ(InitFreeType(), 0);
        VFS::GetVFS()->Mount(std::make_shared<PosixFileSystem>(), StringFromCString(VELMOR_DATA_DIR), u"/");
    }

    static constexpr int kWidth = 128;
    static constexpr int kHeight = 64;
};

TEST_F(SpriteSceneTest, AGlyphShowsFreeTypesCoverage)
{
    const auto font = IFont::CreateDefaultFont(24.0f);
    ASSERT_TRUE(font);
    Draw([&](SpriteGraphics& g) {
        g.SetFont(font);
        g.DrawString(u"g", 10, 40, TextAlignment(TextAlignment::Left, TextAlignment::Baseline));
    });

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, (std::string(VELMOR_DATA_DIR) + "/published/fonts/DroidSans.ttf").c_str(), 0, &face), 0);
    FT_Set_Char_Size(face, 0, 24 * 64, 72, 72);
    ASSERT_EQ(FT_Load_Char(face, 'g', FT_LOAD_RENDER), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    int compared = 0;
    for (unsigned r = 0; r < bitmap.rows; ++r)
        for (unsigned c = 0; c < bitmap.width; ++c)
        {
            const int coverage = bitmap.buffer[r * bitmap.pitch + c];
            const int x = 10 + face->glyph->bitmap_left + int(c);
            const int y = 40 - face->glyph->bitmap_top + int(r);
            // White text over black with source-alpha blending: the coverage itself.
            ASSERT_TRUE(ColourNear(Pixel(x, y), {coverage, coverage, coverage, Pixel(x, y)[3]}, 3)) << x << "," << y;
            compared += coverage > 0;
        }
    EXPECT_GT(compared, 30);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_F(SpriteSceneTest, ShapesImagesAndClippedText)
{
    m3g::ObjectCache cache;
    const auto pack = TexturePack::Load(u"/published/texturepacks_ui/loading.m3g", cache);
    const auto white = pack->GetImage(u"common/white.tif");
    ASSERT_TRUE(white);
    const auto font = IFont::CreateDefaultFont(20.0f);
    ASSERT_TRUE(font);

    Draw([&](SpriteGraphics& g) {
        g.SetColor(Color::RED);
        g.FillRect(0, 0, 20, 20);
        g.SetColor(Color::GREEN);
        g.DrawLine(30, 5, 60, 5);
        g.SetColor(Color::BLUE);
        g.DrawRect(BaseRectangle<int>{70, 2, 20, 20});
        g.SetColor(Color::YELLOW);
        g.DrawImage(white, 100, 0, 120, 20); // the 4 x 4 white box, stretched and tinted
        g.SetColor(Color::WHITE);
        g.SetFont(font);
        g.PushAppearance();
        g.SetClip(BaseRectangle<float>{0, 30, 40, 34});
        g.DrawString(u"WWWWWWWW", 0, 55, TextAlignment(TextAlignment::Left, TextAlignment::Baseline));
        g.PopAppearance();
    });

    EXPECT_TRUE(ColourNear(Pixel(10, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(25, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(45, 5), {0, 255, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(45, 7), {0, 0, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(70, 12), {0, 0, 255, 255})); // the outline's left edge
    EXPECT_TRUE(ColourNear(Pixel(80, 12), {0, 0, 0, 255}));   // its inside
    EXPECT_TRUE(ColourNear(Pixel(110, 10), {255, 255, 0, 255}));

    int litInside = 0;
    int litOutside = 0;
    for (int y = 30; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            (x < 40 ? litInside : litOutside) += Pixel(x, y)[0] > 0;
    EXPECT_GT(litInside, 50);
    EXPECT_EQ(litOutside, 0); // the text runs on past 40 but is clipped there
}

// The HUD's rings (the minimap's rim, the health ring) are mostly clear: they draw only the
// squares where they show, and the screen comes out as when the whole quad was blended: the
// same to the pixel where the HUD draws them (whole pixels, unturned), at most one level off
// in a few pixels where a turned or stretched quad's texture coordinates round otherwise.
TEST_F(SpriteSceneTest, RingsDrawOnlyWhereTheyShowAndLookTheSame)
{
    m3g::ObjectCache cache;
    const auto pack = TexturePack::Load(u"/published/texturepacks_ui/in_game.m3g", cache);
    const auto area = [](const TextureImage& image) {
        float sum = 0.0f;
        for (const TextureImage::Piece& p : image.shownPieces)
            sum += (p.x1 - p.x0) * (p.y1 - p.y0);
        return sum;
    };
    struct Placement
    {
        float x0, y0, x1, y1, turn;
        bool exact;
    };
    const Placement placements[] = {{8, 4, 8 + 52, 4 + 52, 0.0f, true}, {3.3f, 1.6f, 63.8f, 62.1f, 0.0f, false},
                                    {70, 4, 122, 60, 0.4f, false}};
    for (const char16_t* name : {u"hud/minimap_base.tif", u"hud/health_ring.tif"})
    {
        const auto ring = pack->GetImage(name);
        ASSERT_TRUE(ring);
        const std::string label = StringToStdString(name);
        EXPECT_GT(area(*ring), 0.1f) << label << " is drawn as its whole quad";
        EXPECT_LT(area(*ring), 0.6f) << label << ": its pieces spare too little";
        auto whole = std::make_shared<TextureImage>(*ring);
        whole->shownPieces.clear();
        // Every blending that leaves the screen as it was where the texture is clear, over
        // coloured bars.
        for (int blending : {SpriteGraphics::kBlendAlpha, SpriteGraphics::kBlendAlphaAdd, SpriteGraphics::kBlendAdd,
                             SpriteGraphics::kBlendPremultipliedAlpha})
            for (const Placement& at : placements)
            {
                std::vector<std::array<int, 4>> screens[2];
                for (int pass = 0; pass < 2; ++pass)
                {
                    Draw([&](SpriteGraphics& g) {
                        for (uint32_t bar = 0; bar < 8; ++bar)
                        {
                            g.SetColor(Color(0xFF000000u | (30 * bar) << 16 | (255 - 30 * bar) << 8 | (90 + 20 * bar)));
                            g.FillRect(float(16 * bar), 0, float(16 * bar + 16), float(kHeight));
                        }
                        g.SetBlending(blending);
                        g.SetColor(Color(0xDCC8965Au));
                        g.RotateAlongPoint(at.turn, (at.x0 + at.x1) / 2, (at.y0 + at.y1) / 2, 0.0f);
                        g.DrawImage(pass ? ring : whole, at.x0, at.y0, at.x1, at.y1);
                    });
                    for (int y = 0; y < kHeight; ++y)
                        for (int x = 0; x < kWidth; ++x)
                            screens[pass].push_back(Pixel(x, y));
                }
                int differing = 0, most = 0;
                for (size_t i = 0; i < screens[0].size(); ++i)
                {
                    differing += screens[0][i] != screens[1][i];
                    for (int c = 0; c < 4; ++c)
                        most = std::max(most, std::abs(screens[0][i][c] - screens[1][i][c]));
                }
                const std::string what = label + " blending " + std::to_string(blending) + " at " + std::to_string(at.x0);
                EXPECT_LE(most, at.exact ? 0 : 1) << what;
                EXPECT_LE(differing, at.exact ? 0 : 8) << what;
            }
    }
    // A picture that shows all over keeps its one quad.
    const auto white = pack->GetImage(u"hud/white.tif");
    ASSERT_TRUE(white);
    EXPECT_TRUE(white->shownPieces.empty());
}

} // namespace
} // namespace zo
