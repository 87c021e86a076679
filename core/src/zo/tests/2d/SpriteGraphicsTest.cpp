// The sprite context through a renderer that records its batches: colours, the flush rules,
// depth, the shapes' corners, transforms, images, strings and the contract breaches that
// must stay harmless.

#include "FakeFont.h"
#include "RecordingRenderer.h"

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"
#include "zo/SpriteGraphics.h"
#include "zo/TexturePack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zo {
namespace {

using test::FakeFont;
using test::RecordingRenderer;

TEST(Color, ArithmeticAndStorage)
{
    EXPECT_EQ(Color::Interpolate(Color::BLACK, Color::WHITE, 0.5f).GetARGB(), 0xFF7F7F7Fu);
    EXPECT_EQ(Color::Modulate(Color(0xFF808080u), Color(0xFF808080u)).GetARGB(), 0xFF404040u);
    const Color c(0x80FF0000u);
    EXPECT_EQ(c.GetARGB(), 0x80FF0000u);
    EXPECT_EQ(c.GetStoredWord(), 0x800000FFu);
    uint8_t a, r, g, b;
    c.GetARGB(a, r, g, b);
    EXPECT_EQ((std::array<int, 4>{a, r, g, b}), (std::array<int, 4>{0x80, 0xFF, 0, 0}));
    for (uint32_t argb : {0x12345678u, 0xFFFFFFFFu, 0u, 0x80808080u})
    {
        Color x(argb);
        x *= Color::WHITE;
        EXPECT_EQ(x.GetARGB(), argb);
        Color y(argb);
        y *= Color(0xC0406080u);
        EXPECT_EQ(y, Color::Modulate(Color(argb), Color(0xC0406080u)));
    }
    EXPECT_EQ(Color::RED.GetStoredWord(), 0xFF0000FFu);
}

class SpriteGraphicsTest : public ::testing::Test
{
protected:
    SpriteGraphicsTest() : renderer(new RecordingRenderer()) { graphics.Bind(renderer); }

    // The corners of quad q of all batches drawn so far (after Unbind or Flush).
    std::vector<std::pair<float, float>> Corners(int q)
    {
        const auto all = renderer->AllVertices();
        std::vector<std::pair<float, float>> corners;
        for (int i = 0; i < 4; ++i)
            corners.emplace_back(all.at(size_t(4 * q + i)).x, all.at(size_t(4 * q + i)).y);
        return corners;
    }

    using Corners4 = std::vector<std::pair<float, float>>;

    SpriteGraphics graphics;
    boost::intrusive_ptr<RecordingRenderer> renderer;
};

TEST_F(SpriteGraphicsTest, BatchesHold511QuadsAndStepInDepth)
{
    for (int i = 0; i < 512; ++i)
        graphics.FillRect(0, 0, 1, 1);
    ASSERT_EQ(renderer->batches.size(), 1u); // the 512th quad flushed the 511 before it
    EXPECT_EQ(renderer->batches[0].quads(), 511);
    graphics.Unbind();
    ASSERT_EQ(renderer->batches.size(), 2u);
    EXPECT_EQ(renderer->batches[1].quads(), 1);
    const auto all = renderer->AllVertices();
    EXPECT_EQ(all[0].z, 0.0f);
    EXPECT_FLOAT_EQ(all[4].z, 0.0001f);
    EXPECT_EQ(renderer->batches[0].blending, 71); // Bind's premultiplied alpha
}

TEST_F(SpriteGraphicsTest, FlushesOnlyWhenTheRendererSeesAChange)
{
    graphics.FillRect(0, 0, 1, 1);
    graphics.SetColor(Color::RED);
    graphics.SetColorArray({Color::RED, Color::GREEN, Color::BLUE, Color::WHITE});
    graphics.FillRect(0, 0, 1, 1);
    graphics.SetBlending(71); // marked, but equal: no flush
    graphics.FillRect(0, 0, 1, 1);
    EXPECT_TRUE(renderer->batches.empty());
    graphics.SetBlending(64);
    graphics.SetColor(Color::YELLOW);
    graphics.FillRect(0, 0, 1, 1);
    ASSERT_EQ(renderer->batches.size(), 1u);
    EXPECT_EQ(renderer->batches[0].quads(), 3);
    graphics.Unbind();
    ASSERT_EQ(renderer->batches.size(), 2u);
    EXPECT_EQ(renderer->batches[1].blending, 64);
    const auto v = renderer->AllVertices();
    EXPECT_EQ(v[0].color, Color::WHITE);
    EXPECT_EQ(v[4].color, Color::RED); // the colour array's corners in corner order
    EXPECT_EQ(v[5].color, Color::GREEN);
    EXPECT_EQ(v[6].color, Color::BLUE);
    EXPECT_EQ(v[7].color, Color::WHITE);
    EXPECT_EQ(v[12].color, Color::YELLOW);
}

TEST_F(SpriteGraphicsTest, InvisibleQuadsUnderAlphaModesAreSkipped)
{
    graphics.SetColor(Color(0x00FFFFFFu));
    for (int blending : {64, 65, 71})
    {
        graphics.SetBlending(blending);
        graphics.FillRect(0, 0, 1, 1);
    }
    graphics.Flush();
    EXPECT_TRUE(renderer->batches.empty());
    graphics.SetBlending(69); // additive: drawn
    graphics.FillRect(0, 0, 1, 1);
    graphics.Unbind();
    ASSERT_EQ(renderer->batches.size(), 1u);
    EXPECT_EQ(renderer->batches[0].blending, 69);
}

// A quad that covers no pixel is not drawn, and an untextured one of them between textured
// quads does not split their batch.
TEST_F(SpriteGraphicsTest, QuadsOfNoAreaAreSkipped)
{
    struct Case
    {
        const char* what;
        float x0, y0, x1, y1;
        int quads;
    };
    const Case cases[] = {
        {"zero width", 10, 10, 10, 30, 0},
        {"zero height", 10, 10, 30, 10, 0},
        {"a point", 5, 5, 5, 5, 0},
        {"a thin sliver is drawn", 10, 10, 10.25f, 30, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        renderer->batches.clear();
        graphics.Bind(renderer);
        graphics.FillRect(c.x0, c.y0, c.x1, c.y1);
        graphics.Unbind();
        int quads = 0;
        for (const auto& batch : renderer->batches)
            quads += batch.quads();
        EXPECT_EQ(quads, c.quads);
    }

    boost::intrusive_ptr<::m3g::Image2D> image(new ::m3g::Image2D(::m3g::Image2D::RGBA, 4, 4));
    boost::intrusive_ptr<::m3g::Texture2D> texture(new ::m3g::Texture2D(image.get()));
    renderer->batches.clear();
    graphics.Bind(renderer);
    graphics.DrawTexture(0, 0, 8, 8, texture.get());
    graphics.FillRect(0, 20, 100, 20); // an empty bar, untextured
    graphics.DrawTexture(8, 0, 16, 8, texture.get());
    graphics.Unbind();
    ASSERT_EQ(renderer->batches.size(), 1u);
    EXPECT_EQ(renderer->batches[0].quads(), 2);
}

TEST_F(SpriteGraphicsTest, LinesRectanglesAndArrows)
{
    graphics.DrawLine(0, 0, 10, 0);
    graphics.SetBlending(71);
    graphics.DrawRect(0, 0, 10, 10);
    graphics.PushAppearance();
    graphics.Unbind();
    EXPECT_EQ(Corners(0), (Corners4{{0.5f, 1.0f}, {0.5f, 0.0f}, {10.5f, 0.0f}, {10.5f, 1.0f}}));
    // The rectangle's top edge runs from x = 0 to 11.
    const auto top = Corners(4);
    EXPECT_EQ(top[0].first, 0.5f);
    EXPECT_EQ(top[2].first, 11.5f);

    renderer->batches.clear();
    graphics.Bind(renderer);
    graphics.PopAppearance();
    graphics.DrawArrow(0, 0, 20, 0);
    graphics.Unbind();
    const auto shaft = Corners(0);
    EXPECT_EQ(shaft[2].first, 14.5f); // six line widths short of the end
    const auto head = Corners(1);
    EXPECT_EQ(head[2], std::make_pair(20.5f, 0.5f));

    // Width 2: no half-pixel shift.
    renderer->batches.clear();
    graphics.Bind(renderer);
    graphics.PushAppearance();
    const_cast<SpriteGraphics::Attribute&>(graphics.GetAppearance()).lineWidth = 2.0f;
    graphics.DrawLine(0, 0, 10, 0);
    graphics.PopAppearance();
    graphics.Unbind();
    EXPECT_EQ(Corners(0), (Corners4{{0.0f, 1.0f}, {0.0f, -1.0f}, {10.0f, -1.0f}, {10.0f, 1.0f}}));
}

TEST_F(SpriteGraphicsTest, TransformsApplyToEveryCorner)
{
    graphics.Push();
    graphics.Rotate(float(M_PI / 2));
    graphics.FillRect(0, 0, 1, 1);
    graphics.Pop();
    graphics.Push();
    graphics.Translate(10, 20, 0);
    graphics.Scale(2, 3, 1);
    graphics.FillRect(0, 0, 1, 1);
    graphics.Pop();
    graphics.RotateAlongPoint(float(M_PI), 5, 5, 0);
    graphics.FillRect(0, 0, 1, 1);
    graphics.Unbind();
    const auto rotated = Corners(0);
    EXPECT_NEAR(rotated[3].first, 0.0f, 1e-6f); // the corner (1, 0) goes to (0, -1)
    EXPECT_NEAR(rotated[3].second, -1.0f, 1e-6f);
    EXPECT_EQ(Corners(1)[2], std::make_pair(12.0f, 23.0f));
    const auto turned = Corners(2);
    EXPECT_NEAR(turned[0].first, 10.0f, 1e-5f);
    EXPECT_NEAR(turned[0].second, 10.0f, 1e-5f);
}

TEST_F(SpriteGraphicsTest, ImagesRestoreTheirTrimmedMargins)
{
    boost::intrusive_ptr<::m3g::Image2D> pageImage(new ::m3g::Image2D(::m3g::Image2D::RGBA, 64, 64));
    boost::intrusive_ptr<::m3g::Texture2D> page(new ::m3g::Texture2D(pageImage.get()));
    auto image = std::make_shared<TextureImage>(page, 16, 16, BaseRectangle<int>{2, 3, 10, 10},
                                                BaseRectangle<int>{0, 0, 10, 10}, 1);
    graphics.DrawImage(image, 0, 0);
    graphics.DrawImage(image, 16, 0, 0, 16); // mirrored: the margins change sides
    graphics.DrawTexture(0, 0, 4, 4, page.get());
    graphics.Unbind();
    EXPECT_EQ(Corners(0), (Corners4{{2, 3}, {2, 13}, {12, 13}, {12, 3}}));
    EXPECT_EQ(Corners(1), (Corners4{{14, 3}, {14, 13}, {4, 13}, {4, 3}}));
    const auto v = renderer->AllVertices();
    EXPECT_EQ(renderer->batches[0].texture0, page.get());
    EXPECT_FLOAT_EQ(v[0].v0, 1.0f); // the image's top edge
    EXPECT_FLOAT_EQ(v[1].v0, 1.0f - 10.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[8].v0, 1.0f); // a whole texture: v = 1 at the top
    EXPECT_FLOAT_EQ(v[9].v0, 0.0f);
}

TEST_F(SpriteGraphicsTest, StringsUseTheFontsBlendingAndRestoreTheCallers)
{
    auto font = std::shared_ptr<FakeFont>(new FakeFont());
    graphics.SetFont(font);
    graphics.SetBlending(69);
    graphics.DrawString(u"ab", 100, 50, TextAlignment(TextAlignment::Right, TextAlignment::Baseline));
    EXPECT_EQ(graphics.GetAppearance().blending, 69);
    graphics.FillRect(0, 0, 1, 1);
    graphics.Unbind();
    ASSERT_EQ(renderer->batches.size(), 2u);
    EXPECT_EQ(renderer->batches[0].blending, 64);
    EXPECT_EQ(renderer->batches[0].quads(), 2);
    EXPECT_EQ(renderer->batches[1].blending, 69);
    // Right-aligned at x 100: the pen starts at 80; each glyph's box is (0, -8, 6, 10).
    EXPECT_EQ(Corners(0)[0], std::make_pair(80.0f, 42.0f));
    EXPECT_EQ(Corners(1)[2], std::make_pair(96.0f, 52.0f));

    // Wrapped into a rectangle: one line height between lines.
    renderer->batches.clear();
    graphics.Bind(renderer);
    graphics.DrawString(u"aa aa", BaseRectangle<int>{0, 0, 35, 100}, TextAlignment());
    graphics.Unbind();
    ASSERT_EQ(renderer->AllVertices().size(), 5u * 4);
    EXPECT_EQ(Corners(0)[0], std::make_pair(0.0f, 0.0f));   // first baseline at the ascent, 8
    EXPECT_EQ(Corners(3)[0], std::make_pair(0.0f, 12.0f));  // second line

    // A transparent string under an alpha font draws nothing.
    renderer->batches.clear();
    graphics.Bind(renderer);
    graphics.SetColor(Color(0x00FFFFFFu));
    graphics.DrawString(u"ab", 0, 0, TextAlignment());
    graphics.Unbind();
    EXPECT_TRUE(renderer->batches.empty());
}

TEST_F(SpriteGraphicsTest, ContractBreachesAreHarmless)
{
    graphics.Pop();            // the last transform stays
    graphics.PopAppearance();  // the last record stays
    EXPECT_EQ(graphics.GetTransformDepth(), 1u);
    EXPECT_EQ(graphics.GetAppearanceDepth(), 1u);
    graphics.DrawString(u"no font", 0, 0, TextAlignment());
    graphics.DrawString(u"no font", BaseRectangle<int>{0, 0, 50, 50}, TextAlignment());
    EXPECT_TRUE(graphics.GetGlyphs(u"no font").empty());
    graphics.DrawLine(3, 3, 3, 3); // no direction
    graphics.DrawImage(nullptr, 0, 0);
    EXPECT_EQ(graphics.GetVertexCount(), 0);

    graphics.SetColor(Color::RED);
    graphics.SetColorArray({Color::GREEN}); // short: the other corners take the colour
    graphics.FillRect(0, 0, 1, 1);
    graphics.Unbind();
    const auto v = renderer->AllVertices();
    EXPECT_EQ(v[0].color, Color::GREEN);
    EXPECT_EQ(v[1].color, Color::RED);

    // Drawing outside a pass drops the batch instead of drawing with no renderer.
    graphics.FillRect(0, 0, 1, 1);
    graphics.Flush();
    EXPECT_EQ(graphics.GetVertexCount(), 0);
    EXPECT_EQ(renderer->batches.size(), 1u);
}

} // namespace
} // namespace zo
