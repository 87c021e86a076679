// Text alignment and line breaking.

#include "FakeFont.h"

#include "zo/Glyph.h"
#include "zo/TextAlignment.h"
#include "zo/TextLayout.h"

#include <gtest/gtest.h>

#include <deque>

namespace zo {
namespace {

using test::FakeFont;

// Glyphs of a text where each unit advances by its own width (given per character).
class GlyphRun
{
public:
    GlyphRun(const std::u16string& text, float width, const IFont* font = nullptr)
    {
        for (char16_t c : text)
        {
            Glyph& g = m_Glyphs.emplace_back();
            g.character = c;
            g.advance = width;
            g.font = font;
            glyphs.push_back(&g);
        }
    }

    static std::u16string Text(const TextLayout::Line& line)
    {
        std::u16string text;
        for (const Glyph* g : line.glyphs)
            text.push_back(g->character);
        return text;
    }

    korvstl::vector<Glyph*> glyphs;

private:
    std::deque<Glyph> m_Glyphs;
};

std::vector<std::u16string> Lines(const TextLayout& layout)
{
    std::vector<std::u16string> lines;
    for (const auto& line : layout.lines)
        lines.push_back(GlyphRun::Text(line));
    return lines;
}

TEST(TextAlignment, PointsAndRectangles)
{
    FakeFont font;
    font.ascent = 9.0f;
    font.descent = -5.0f;
    font.lineHeight = 20.0f;
    using A = TextAlignment;
    EXPECT_EQ(A(A::HCenter).GetX(101.0f, 10.9f), -41.0f); // halves away from zero
    EXPECT_EQ(A(A::Right).GetX(101.0f, 10.9f), -91.0f);
    EXPECT_EQ(A(A::Left).GetX(101.0f, 10.9f), 10.0f);
    EXPECT_EQ(A(A::HCenter).GetX(50.0f, BaseRectangle<int>{0, 0, 101, 20}), 25.0f);
    EXPECT_EQ(A(A::Right).GetX(50.0f, BaseRectangle<int>{10, 0, 100, 20}), 60.0f);

    const BaseRectangle<int> box{0, 0, 100, 100};
    EXPECT_EQ(A(A::Left, A::Baseline).GetY(font, 3, box), 60.0f);
    EXPECT_EQ(A(A::Left, A::Bottom).GetY(font, 3, box), 55.0f);
    EXPECT_EQ(A(A::Left, A::Top).GetY(font, 3, box), 9.0f);
    font.descent = -4.0f;
    EXPECT_EQ(A(A::Left, A::VCenter).GetY(font, 2, box), 46.0f);
    EXPECT_EQ(A(A::Left, A::VCenter).GetY(font, 1, box), 53.0f);
    EXPECT_EQ(A(A::Left, A::Top).GetY(font, 10.7f), 19.0f);
    EXPECT_EQ(A(A::Left, A::Bottom).GetY(font, 10.7f), 6.0f);
    EXPECT_EQ(A(A::Left, A::VCenter).GetY(font, 10.0f), 13.0f);
}

TEST(TextLayout, BreaksAtSpacesHyphensLineFeedsAndOverflow)
{
    struct Case
    {
        std::u16string text;
        float maxWidth;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {u"abcd", 40.0f, {u"abcd"}},                     // exactly the width stays one line
        {u"ab cd", 35.0f, {u"ab ", u"cd"}},              // the space ends the first line
        {u"abc de", 30.0f, {u"abc ", u"de"}},            // an overflowing space goes with its line
        {u"abcdef", 25.0f, {u"ab", u"cd", u"ef"}},       // a word cut where it overflows
        {u"a", 5.0f, {u"a"}},                            // a glyph wider than the line
        {u"a\n\nb", 100.0f, {u"a\n", u"\n", u"b"}},
        {u"a\n", 100.0f, {u"a\n"}},
        {u"ab\u00adcd", 100.0f, {u"abcd"}},               // a soft hyphen that does not break is hidden
        {u"ab\u00adcd", 30.0f, {u"ab\u00ad", u"cd"}},     // where it breaks, it ends the line
        {u" ab", 25.0f, {u" a", u"b"}},                   // a space at the start is no break
        {u"", 10.0f, {}},
    };
    for (const Case& c : cases)
    {
        GlyphRun run(c.text, 10.0f);
        EXPECT_EQ(Lines(TextLayout(run.glyphs, c.maxWidth)), c.lines) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(TextLayout, WidthsAndHeight)
{
    FakeFont font;
    GlyphRun run(u"ab cd", 10.0f, &font);
    const TextLayout layout(run.glyphs, 35.0f);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].lineWidth, 30.0f); // the space that ends it counts
    EXPECT_EQ(layout.lines[1].lineWidth, 20.0f);
    EXPECT_EQ(layout.GetHeight(), 24.0f);
    EXPECT_EQ(TextLayout::GetGlyphsWidth(run.glyphs), 50.0f);
    EXPECT_EQ(TextLayout().GetHeight(), 0.0f);
}

} // namespace
} // namespace zo
