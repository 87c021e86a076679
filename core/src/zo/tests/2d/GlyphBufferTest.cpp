// The box allocator and the glyph cache's page choice, recycling and fallbacks, with a font
// that records what it is asked to draw.

#include "FakeFont.h"

#include "microedition/m3g/Image2D.h"
#include "zo/BoxAllocator.h"
#include "zo/Glyph.h"
#include "zo/GlyphBuffer.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

using Rect = BaseRectangle<int>;
using test::FakeFont;

TEST(BoxAllocator, SplitsAlongTheLongerLeftover)
{
    BoxAllocator boxes(512, 512);
    Rect r;
    ASSERT_TRUE(boxes.Alloc(100, 20, r));
    EXPECT_EQ(r, (Rect{0, 0, 100, 20}));
    ASSERT_TRUE(boxes.Alloc(100, 20, r));
    EXPECT_EQ(r, (Rect{100, 0, 100, 20}));
    ASSERT_TRUE(boxes.Alloc(100, 20, r));
    EXPECT_EQ(r, (Rect{200, 0, 100, 20}));
    ASSERT_TRUE(boxes.Alloc(500, 30, r)); // below the first strip
    EXPECT_EQ(r, (Rect{0, 20, 500, 30}));

    const Rect untouched{1, 2, 3, 4};
    r = untouched;
    EXPECT_FALSE(boxes.Alloc(600, 10, r));
    EXPECT_EQ(r, untouched);
    EXPECT_FALSE(boxes.Alloc(-1, 10, r));

    BoxAllocator whole(512, 512);
    ASSERT_TRUE(whole.Alloc(512, 512, r));
    EXPECT_EQ(r, (Rect{0, 0, 512, 512}));
    EXPECT_FALSE(whole.Alloc(1, 1, r));
    whole.Clear();
    EXPECT_TRUE(whole.Alloc(1, 1, r));
}

class GlyphBufferTest : public ::testing::Test
{
protected:
    GlyphBufferTest() { glyphs.AddTexturePage(96, 512, 512, 1); }

    Glyph* One(const IFont& f, char16_t c)
    {
        korvstl::vector<Glyph*> out;
        glyphs.GetGlyphs(f, std::u16string(1, c).c_str(), out);
        return out.at(0);
    }

    GlyphBuffer glyphs;
    FakeFont font;
};

TEST_F(GlyphBufferTest, AGlyphIsRenderedOnceAndPlacedOnItsBox)
{
    ::m3g::Image2D* page = glyphs.GetPage(0)->texture->GetImage();
    page->Validate(); // as after an upload
    korvstl::vector<Glyph*> out;
    glyphs.GetGlyphs(font, u"aba", out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], out[2]);
    ASSERT_EQ(font.draws.size(), 2u);
    // Box (0, -8, 6, 10) with its empty row below: reserved at (0, 0, 6, 11); the pen goes to
    // (0, 8) so that the glyph's top lands on the box's top.
    EXPECT_EQ(font.draws[0].character, u'a');
    EXPECT_EQ(font.draws[0].x, 0.0f);
    EXPECT_EQ(font.draws[0].y, 8.0f);
    const Glyph& a = *out[0];
    EXPECT_EQ(a.font, &font);
    EXPECT_EQ(a.bounds, (Rect{0, -8, 6, 10}));
    EXPECT_EQ(a.advance, 10.0f);
    EXPECT_FLOAT_EQ(a.texLeft, 0.0f);
    EXPECT_FLOAT_EQ(a.texTop, 1.0f);
    EXPECT_FLOAT_EQ(a.texRight, 6.0f / 512.0f);
    EXPECT_FLOAT_EQ(a.texBottom, 1.0f - 10.0f / 512.0f);
    // b: the first split left a column as wide as a's box; b's box is below a's.
    EXPECT_EQ(font.draws[1].x, 0.0f);
    EXPECT_EQ(font.draws[1].y, 19.0f);
    // Only the two boxes are marked for upload.
    EXPECT_EQ(page->GetInvalidRegion(), (Rect{0, 0, 6, 21}));
}

TEST_F(GlyphBufferTest, FullPagesInUseGrowAndReleasedPagesAreRecycled)
{
    font.box = Rect{0, -200, 200, 200}; // two columns by two rows per 512 x 512 page
    font.advance = 200.0f;
    korvstl::vector<Glyph*> out;
    glyphs.GetGlyphs(font, u"abcd", out);
    EXPECT_EQ(glyphs.GetPageCount(), 1u);
    glyphs.GetGlyphs(font, u"e", out);
    ASSERT_EQ(glyphs.GetPageCount(), 2u);
    EXPECT_NE(out[4]->texture, out[0]->texture);

    // A new pass: only "e" is used; the next new glyph that does not fit takes the first page
    // back, and every glyph that lived there is rendered again when next used.
    glyphs.ReleaseAllGlyphs();
    glyphs.GetGlyphs(font, u"efgh", out); // f, g, h fill page 2 beside e
    glyphs.GetGlyphs(font, u"i", out);    // no room: page 1 is recycled
    EXPECT_EQ(glyphs.GetPageCount(), 2u);
    const size_t drawn = font.draws.size();
    One(font, u'a');
    EXPECT_EQ(font.draws.size(), drawn + 1);
    One(font, u'e');
    EXPECT_EQ(font.draws.size(), drawn + 1); // still cached on page 2
}

TEST_F(GlyphBufferTest, TallGlyphsGetALargerPage)
{
    font.box = Rect{0, -700, 20, 700};
    font.advance = 20.0f;
    One(font, u'a'); // does not fit 512 high: a page of 512 x 1024
    ASSERT_EQ(glyphs.GetPageCount(), 2u);
    const ::m3g::Image2D* image = glyphs.GetPage(1)->texture->GetImage();
    EXPECT_EQ(image->GetWidth(), 512);
    EXPECT_EQ(image->GetHeight(), 1024);
    EXPECT_EQ(image->GetFormat(), 96 | ::m3g::Image2D::NO_MIPMAPS);

    // Too large for any texture: no page, no rendering, the advance kept.
    font.box = Rect{0, -5000, 20, 5000};
    const Glyph* huge = One(font, u'b');
    EXPECT_EQ(huge->bounds, (Rect{0, 0, 0, 0}));
    EXPECT_EQ(huge->advance, 20.0f);
    EXPECT_EQ(glyphs.GetPageCount(), 2u);
}

TEST_F(GlyphBufferTest, MissingCharactersComeFromTheFallback)
{
    auto fallback = std::shared_ptr<FakeFont>(new FakeFont());
    font.missing = {u'x'};
    EXPECT_EQ(One(font, u'x')->font, &font); // no fallback: the font's own missing glyph
    font.SetFallback(fallback);
    glyphs.ClearAllGlyphs();
    const Glyph* x = One(font, u'x');
    EXPECT_EQ(x->font, fallback.get());
    ASSERT_EQ(fallback->draws.size(), 1u);
    EXPECT_EQ(One(*fallback, u'x'), x); // the fallback's own map holds it

    // A font that is its own fallback: one pass, and the font's missing glyph.
    auto self = std::shared_ptr<FakeFont>(new FakeFont());
    self->missing = {u'q'};
    self->SetFallback(self);
    EXPECT_EQ(One(*self, u'q')->font, self.get());
    self->SetFallback(nullptr);
}

TEST(GlyphBuffer, PagesAtHigherDensity)
{
    GlyphBuffer glyphs;
    glyphs.AddTexturePage(96, 512, 512, 2);
    glyphs.GetPage(0)->texture->GetImage()->Validate();
    FakeFont font;
    korvstl::vector<Glyph*> out;
    glyphs.GetGlyphs(font, u"a", out);
    ::m3g::Image2D* image = out[0]->texture->GetImage();
    EXPECT_EQ(image->GetWidth(), 1024);
    EXPECT_FLOAT_EQ(out[0]->texRight, 12.0f / 1024.0f); // the box in image pixels
    EXPECT_EQ(image->GetInvalidRegion(), (Rect{0, 0, 12, 20}));
}

} // namespace
} // namespace zo
