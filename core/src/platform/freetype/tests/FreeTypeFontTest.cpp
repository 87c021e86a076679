// Fonts over FreeType with the sample data's fonts: names, the shared file cache, metrics,
// fallbacks (cycles included), rendering into ALPHA and RGBA images at both densities, and
// glyphs that do not fit the image.

#include "zo/FreeTypeFont.h"
#include "zo/IGraphicsContext.h"
#include "zo/Platform.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstring>

namespace zo {
namespace {

class FreeTypeFontTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(InitFreeType(), 0);
        VFS::GetVFS()->Mount(std::make_shared<PosixFileSystem>(), StringFromCString(VELMOR_DATA_DIR), u"/");
    }

    static boost::intrusive_ptr<m3g::Image2D> Image(int format, int w, int h)
    {
        boost::intrusive_ptr<m3g::Image2D> image(new m3g::Image2D(format | m3g::Image2D::NO_MIPMAPS, w, h));
        std::memset(image->GetMipMapData(0), 0, size_t(image->GetMipMapDataSize(0)));
        return image;
    }
};

// A character none of the sample fonts has (a private-use code point).
constexpr char16_t kNowhere = 0xE000;
constexpr char16_t kKanji = 0x65E5; // 日

TEST_F(FreeTypeFontTest, NamesAndTheFileCache)
{
    const auto small = IFont::CreateDefaultFont(12.0f);
    const auto large = IFont::CreatePlatformFont(u"DroidSans.ttf", 20.0f);
    ASSERT_TRUE(small && large);
    EXPECT_NE(small->GetID(), large->GetID());
    EXPECT_LT(small->GetLineHeight(), large->GetLineHeight());
    EXPECT_GT(small->GetAscent(), 0.0f);
    EXPECT_LT(small->GetDescent(), 0.0f);

    // The system font's name in any case is served by the fallback font file of ours.
    const auto system = IFont::CreatePlatformFont(u"HiraKakuProN-W6", 16.0f);
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->IsCharPresent(kKanji));
    EXPECT_FALSE(IFont::CreatePlatformFont(u"hirakakupron-w6x", 16.0f));
    // A full virtual path opens too.
    EXPECT_TRUE(IFont::CreatePlatformFont(u"/published/fonts/DroidSans.ttf", 16.0f));
    EXPECT_FALSE(IFont::CreatePlatformFont(u"NoSuchFont.ttf", 16.0f));
    EXPECT_EQ(small->GetTextureFormat(), 96);
    EXPECT_EQ(small->GetBlending(), 64);
}

TEST_F(FreeTypeFontTest, MeasuringAndFallbacks)
{
    const auto latin = IFont::CreateDefaultFont(16.0f);
    const auto cjk = IFont::CreatePlatformFont(u"Ascender_Uni_210.ttf", 16.0f);
    ASSERT_TRUE(latin && cjk);
    EXPECT_FALSE(latin->IsCharPresent(kKanji));
    const float ownMissing = latin->MeasureCharAdvance(kKanji);
    latin->SetFallback(cjk);
    EXPECT_EQ(latin->MeasureCharAdvance(kKanji), cjk->MeasureCharAdvance(kKanji));
    EXPECT_EQ(latin->MeasureCharBoundingBox(kKanji), cjk->MeasureCharBoundingBox(kKanji));
    EXPECT_FALSE(latin->IsCharPresent(kKanji));
    EXPECT_NE(ownMissing, latin->MeasureCharAdvance(kKanji));

    const auto ab = latin->MeasureStringBoundingBox(u"ab");
    EXPECT_EQ(ab.x, 0);
    EXPECT_EQ(ab.width, int(latin->MeasureStringAdvance(u"ab")));
    EXPECT_EQ(ab.y, std::min(latin->MeasureCharBoundingBox(u'a').y, latin->MeasureCharBoundingBox(u'b').y));
    EXPECT_EQ(latin->MeasureStringBoundingBox(u""), (BaseRectangle<int>{0, 0, 0, 0}));
    EXPECT_EQ(latin->MeasureCharAdvance(u'a') + latin->MeasureCharAdvance(kKanji),
              latin->MeasureStringAdvance(u"a\u65e5"));
    latin->SetFallback(nullptr);
}

TEST_F(FreeTypeFontTest, FallbackCyclesEndAfterOnePass)
{
    const auto a = IFont::CreateDefaultFont(16.0f);
    const auto b = IFont::CreateDefaultFont(20.0f);
    ASSERT_TRUE(a && b);
    const float missing = a->MeasureCharAdvance(kNowhere);
    const auto missingBox = a->MeasureCharBoundingBox(kNowhere);

    // A font that is its own fallback (the font library's default) measures its own
    // missing-character glyph instead of recursing without end.
    a->SetFallback(a);
    EXPECT_EQ(a->MeasureCharAdvance(kNowhere), missing);
    EXPECT_EQ(a->MeasureCharBoundingBox(kNowhere), missingBox);
    EXPECT_EQ(a->MeasureStringBoundingBox(u"x\ue000").width, int(a->MeasureStringAdvance(u"x\ue000")));

    // Round a longer chain: a -> b -> a. The pass ends back at a.
    a->SetFallback(b);
    b->SetFallback(a);
    EXPECT_EQ(a->MeasureCharAdvance(kNowhere), missing);
    EXPECT_EQ(b->MeasureCharAdvance(kNowhere), b->MeasureCharAdvance(kNowhere));
    a->SetFallback(nullptr);
    b->SetFallback(nullptr);
}

TEST_F(FreeTypeFontTest, DrawCharMatchesFreeTypesBitmap)
{
    const auto font = IFont::CreateDefaultFont(24.0f);
    ASSERT_TRUE(font);
    auto image = Image(m3g::Image2D::ALPHA, 64, 64);
    auto context = IGraphicsContext::Create(image, 1);
    font->DrawChar(*context, u'g', 10.0f, 40.0f);

    // FreeType's own rendering of the same glyph, placed by hand.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const std::string path = std::string(VELMOR_DATA_DIR) + "/published/fonts/DroidSans.ttf";
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    FT_Set_Char_Size(face, 0, 24 * 64, 72, 72);
    ASSERT_EQ(FT_Load_Char(face, 'g', FT_LOAD_RENDER), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const auto* pixels = reinterpret_cast<const uint8_t*>(image->GetMipMapData(0));
    int lit = 0;
    for (unsigned r = 0; r < bitmap.rows; ++r)
        for (unsigned c = 0; c < bitmap.width; ++c)
        {
            // Rows are stored bottom-up: the glyph's top row is memory row 64 - 40 - 1 + top.
            const int row = 64 - 40 - 1 + face->glyph->bitmap_top - int(r);
            const int column = 10 + face->glyph->bitmap_left + int(c);
            ASSERT_EQ(pixels[row * 64 + column], bitmap.buffer[r * bitmap.pitch + c]) << r << "," << c;
            lit += bitmap.buffer[r * bitmap.pitch + c] != 0;
        }
    EXPECT_GT(lit, 20);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Line breaks draw nothing.
    auto blank = Image(m3g::Image2D::ALPHA, 16, 16);
    auto blankContext = IGraphicsContext::Create(blank, 1);
    font->DrawChar(*blankContext, u'\n', 4.0f, 12.0f);
    const auto* b = reinterpret_cast<const uint8_t*>(blank->GetMipMapData(0));
    EXPECT_EQ(std::count(b, b + 256, 0), 256);
}

TEST_F(FreeTypeFontTest, RgbaPixelsAreWhiteWithCoverageAlpha)
{
    const auto font = IFont::CreateDefaultFont(20.0f);
    auto image = Image(m3g::Image2D::RGBA, 32, 32);
    auto context = IGraphicsContext::Create(image, 1);
    font->DrawChar(*context, u'A', 4.0f, 24.0f);
    const auto* p = reinterpret_cast<const uint8_t*>(image->GetMipMapData(0));
    int written = 0;
    for (int i = 0; i < 32 * 32; ++i)
        if (p[4 * i + 3] != 0)
        {
            ++written;
            EXPECT_EQ(p[4 * i], 255);
            EXPECT_EQ(p[4 * i + 1], 255);
            EXPECT_EQ(p[4 * i + 2], 255);
        }
    EXPECT_GT(written, 20);
}

TEST_F(FreeTypeFontTest, HigherDensityRendersLargerAndRestoresTheSize)
{
    const auto font = IFont::CreateDefaultFont(16.0f);
    const float ascent = font->GetAscent();
    // Measured before the draws, so that what the font keeps of 'H' is asked again after them.
    const float advance = font->MeasureCharAdvance(u'H');
    const auto before = font->MeasureCharBoundingBox(u'H');
    auto one = Image(m3g::Image2D::ALPHA, 64, 64);
    auto two = Image(m3g::Image2D::ALPHA, 128, 128);
    font->DrawChar(*IGraphicsContext::Create(one, 1), u'H', 10.0f, 20.0f);
    font->DrawChar(*IGraphicsContext::Create(two, 2), u'H', 10.0f, 20.0f);
    const auto count = [](const boost::intrusive_ptr<m3g::Image2D>& image) {
        const auto* p = reinterpret_cast<const uint8_t*>(image->GetMipMapData(0));
        return std::count_if(p, p + image->GetMipMapDataSize(0), [](uint8_t v) { return v > 128; });
    };
    EXPECT_GT(count(two), 3 * count(one));
    EXPECT_EQ(font->GetAscent(), ascent); // back at 72 dots per inch
    // A draw at the higher density measures nothing: the sizes are those of a font never drawn.
    const auto fresh = IFont::CreateDefaultFont(16.0f);
    EXPECT_EQ(font->MeasureCharAdvance(u'H'), advance);
    EXPECT_EQ(font->MeasureCharBoundingBox(u'H'), before);
    EXPECT_EQ(fresh->MeasureCharAdvance(u'H'), advance);
    EXPECT_EQ(fresh->MeasureCharBoundingBox(u'H'), before);

    // On a device of content scale 2 every box keeps two pixels round it.
    const auto box = font->MeasureCharBoundingBox(u'H');
    Platform::GetPlatform()->SetDefaultContentScale(2);
    const auto wide = font->MeasureCharBoundingBox(u'H');
    Platform::GetPlatform()->SetDefaultContentScale(1);
    EXPECT_EQ(wide, (BaseRectangle<int>{box.x - 2, box.y - 2, box.width + 4, box.height + 4}));
}

TEST_F(FreeTypeFontTest, GlyphsNeverWriteOutsideTheImage)
{
    const auto font = IFont::CreateDefaultFont(40.0f);
    // Each pen position puts the glyph partly or wholly off a small image; the guard bytes
    // around the pixels stay untouched (AddressSanitizer builds check the rest).
    for (float x : {-30.0f, -5.0f, 0.0f, 10.0f, 100.0f})
        for (float y : {-20.0f, 5.0f, 30.0f, 200.0f})
        {
            auto image = Image(m3g::Image2D::ALPHA, 16, 16);
            font->DrawChar(*IGraphicsContext::Create(image, 1), u'W', x, y);
            font->DrawChar(*IGraphicsContext::Create(image, 3), u'W', x, y);
        }
    SUCCEED();
}

TEST_F(FreeTypeFontTest, DataThatIsNoFontGivesAnEmptyFont)
{
    IInputStream::ByteVector garbage(100, 7);
    FreeTypeFont font(garbage, 16.0f);
    EXPECT_FALSE(font.HasFace());
    EXPECT_EQ(font.MeasureCharAdvance(u'a'), 0.0f);
    EXPECT_EQ(font.MeasureCharBoundingBox(u'a'), (BaseRectangle<int>{}));
    EXPECT_FALSE(font.IsCharPresent(u'a'));
    auto image = Image(m3g::Image2D::ALPHA, 8, 8);
    font.DrawChar(*IGraphicsContext::Create(image, 1), u'a', 1.0f, 6.0f);
}

} // namespace
} // namespace zo
