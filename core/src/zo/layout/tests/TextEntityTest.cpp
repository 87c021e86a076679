// Texts of layouts: case transforms and the display-text cache, shadows, the marquee and the
// one-shot tickers, and copies of scrolling texts. Drawn with a fake font whose glyphs are
// boxes, so that the recorded quads show where each glyph went.

#include "LayoutTestSupport.h"

#include "zo/TextManager.h"
#include "zo/layout/ImmutableText.h"
#include "zo/layout/MutableText.h"

#include <cmath>

namespace zo {
namespace layout {
namespace {

using test::Make;

// A text that counts how often its string was fetched.
class CountingText : public MutableText
{
public:
    String GetString() override
    {
        ++fetches;
        return MutableText::GetString();
    }
    int fetches = 0;
};

class TextEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        font = test::InstallFakeFont(u"FAKE");
        font->box = {0, -8, 60, 10}; // every glyph, and every string, 60 wide
        font->advance = 60.0f;
    }

    // The left edges of the quads drawn by one draw of the entity.
    std::vector<float> DrawLefts(Entity& entity, int mask = 255)
    {
        recorder.Clear();
        std::shared_ptr<TexturePack> noPack;
        entity.Draw(recorder.graphics, noPack, 0, 0, 480, 320, mask);
        std::vector<float> lefts;
        for (const test::Quad& q : recorder.Quads())
        {
            if (q.right > q.left) // a clip edge leaves empty quads behind
                lefts.push_back(q.left);
        }
        return lefts;
    }

    std::shared_ptr<zo::test::FakeFont> font;
    test::Recorder recorder;
};

TEST_F(TextEntityTest, CaseTransformsAndTheDisplayTextCache)
{
    LayoutData::GetInstance()->GetFontDescription(u"FAKE").caseTransform = LayoutData::UpperCase;
    auto text = Make<CountingText>({{0, 0}});
    text->SetFontDescriptionId(u"FAKE");
    text->SetText(u"Mixed Ünïcode");
    struct
    {
        int32_t override;
        const char16_t* shown;
    } cases[] = {{0, u"MIXED ÜNÏCODE"}, {1, u"Mixed Ünïcode"}, {2, u"MIXED ÜNÏCODE"}, {3, u"mixed ünïcode"}};
    for (const auto& c : cases)
    {
        text->caseTransformOverride = c.override;
        text->MarkStale();
        EXPECT_EQ(text->GetCaseTransformedString(), c.shown);
    }

    const int fetches = text->fetches;
    text->SetText(u"Mixed Ünïcode"); // the same text: nothing rebuilt
    DrawLefts(*text);
    DrawLefts(*text);
    EXPECT_EQ(text->fetches, fetches);
    text->SetText(u"new");
    DrawLefts(*text);
    EXPECT_EQ(text->fetches, fetches + 1);

    text->Reset();
    EXPECT_TRUE(DrawLefts(*text).empty()); // nothing until a new text is set
    EXPECT_TRUE(DrawLefts(*text, 1).empty());
}

TEST_F(TextEntityTest, ImmutableTextsShowTheirStringOrAMarkedId)
{
    ImmutableText text;
    text.caseTransformOverride = 1;
    text.SetStringId(u"NO_SUCH_ID_ANYWHERE");
    EXPECT_EQ(text.GetCaseTransformedString(), u"XXXXXXNO_SUCH_ID_ANYWHEREXXXXXX");
    text.SetStringId(u"NO_SUCH_ID_ANYWHERE");
    EXPECT_FALSE(text.IsStale());
    text.SetStringId(u"OTHER");
    EXPECT_TRUE(text.IsStale());
}

TEST_F(TextEntityTest, ShadowAlphaOfPointAndRectangleTexts)
{
    FontDescription& description = LayoutData::GetInstance()->GetFontDescription(u"FAKE");
    description.dropShadow = true;
    description.dropShadowColor = Color(0x800000FFu);
    description.dropShadowOffsetX = 2;
    description.dropShadowOffsetY = -1;
    struct
    {
        bool rectangle;
        uint8_t entityAlpha;
        int shadowAlpha;
    } cases[] = {{false, 255, 64}, {true, 255, 64}, {false, 51, 12}, {true, 51, 64}};
    for (const auto& c : cases)
    {
        auto text = c.rectangle ? Make<MutableText>({{100, 100}, {300, 200}}) : Make<MutableText>({{100, 100}});
        text->SetFontDescriptionId(u"FAKE");
        text->SetText(u"a");
        text->alphaFactor = 0.5f;
        text->SetAlpha(c.entityAlpha);
        DrawLefts(*text);
        const auto quads = recorder.Quads();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ(quads[0].color.a, c.shadowAlpha) << c.rectangle << " " << int(c.entityAlpha);
        EXPECT_EQ(quads[0].left - quads[1].left, 2.0f);
        EXPECT_EQ(quads[0].top - quads[1].top, -1.0f);
    }
}

TEST_F(TextEntityTest, AOneShotTickerMovesThirtyPixelsASecondAcrossThreeHundred)
{
    auto ticker = Make<MutableText>({{0, 0}, {300, 40}});
    ticker->SetFontDescriptionId(u"FAKE");
    ticker->scrollMode = AbstractText::ScrollLeft;
    ticker->SetText(u"a"); // a new text restarts the scroll at the right edge
    EXPECT_TRUE(DrawLefts(*ticker).empty()); // just outside the clip
    EXPECT_EQ(ticker->textExtent, 60.0f);
    ticker->Update(1.0f);
    EXPECT_NEAR(DrawLefts(*ticker).at(0), 270.0f, 1e-3);

    // The first frame whose offset lies beyond minus the text's width still draws (clipped
    // away by then), and turns the ticker done.
    for (int frames = 0; ticker->scrollMode == AbstractText::ScrollLeft && frames < 1000; ++frames)
    {
        ticker->Update(0.1f);
        DrawLefts(*ticker);
    }
    EXPECT_EQ(ticker->scrollMode, AbstractText::ScrollLeftDone);
    EXPECT_LT(ticker->scrollPhase * 300.0f, -60.0f);
    EXPECT_GT((ticker->scrollPhase + 0.01f) * 300.0f, -60.0f - 1e-3f);
    EXPECT_TRUE(DrawLefts(*ticker).empty());

    ticker->SetText(u"a"); // the same text restarts a finished ticker
    EXPECT_EQ(ticker->scrollMode, AbstractText::ScrollLeft);
    EXPECT_EQ(ticker->scrollPhase, 1.0f);
}

TEST_F(TextEntityTest, ARollRunsUpByItsWrappedHeightAndStops)
{
    auto roll = Make<MutableText>({{0, 0}, {300, 100}});
    roll->SetFontDescriptionId(u"FAKE");
    roll->scrollMode = AbstractText::ScrollUp;
    roll->SetText(u"a a a a a a a"); // 60-wide glyphs in a 300-wide rectangle: two lines
    recorder.Clear();
    DrawLefts(*roll);
    EXPECT_GE(roll->textExtent, 2 * font->lineHeight);
    EXPECT_EQ(std::fmod(roll->textExtent, font->lineHeight), 0.0f);
    for (int i = 0; i < 200 && roll->scrollMode == AbstractText::ScrollUp; ++i)
    {
        roll->Update(0.1f);
        DrawLefts(*roll);
    }
    EXPECT_EQ(roll->scrollMode, AbstractText::ScrollUpDone);
    EXPECT_LT(roll->scrollPhase * 100.0f, -roll->textExtent);
    EXPECT_TRUE(DrawLefts(*roll).empty());
}

TEST_F(TextEntityTest, AMarqueeWaitsThenLoopsTwoCopiesOnePeriodApart)
{
    font->box = {0, -8, 100, 10}; // the string measures 100
    auto wide = Make<MutableText>({{0, 0}, {200, 30}});
    wide->SetFontDescriptionId(u"FAKE");
    wide->SetScrolling(true);
    wide->SetText(u"a");
    DrawLefts(*wide);
    EXPECT_EQ(wide->horizontalAlignment, TextAlignment::HCenter); // 100 + 28 < 200: centred, still

    auto narrow = Make<MutableText>({{0, 0}, {120, 30}});
    narrow->SetFontDescriptionId(u"FAKE");
    narrow->SetScrolling(true);
    narrow->SetText(u"a");
    EXPECT_EQ(DrawLefts(*narrow), (std::vector<float>{0.0f})); // the second copy lies past the clip
    narrow->Update(0.4f);
    narrow->Update(0.2f); // half a second of waiting
    EXPECT_EQ(narrow->scrollPhase, 0.0f);
    narrow->Update(5.0f); // half a period of 0.25 * 120 + 128 = 158
    DrawLefts(*narrow);
    const auto quads = recorder.Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].right, -79.0f + 100.0f, 1e-3); // the first copy leaving at the left
    EXPECT_NEAR(quads[1].left, 79.0f, 1e-3);            // the second one period behind it
    narrow->Update(8.0f); // past a whole period: back above -1
    EXPECT_NEAR(narrow->scrollPhase, -0.3f, 1e-4);

    // A copy keeps the scroll but builds its own display text.
    const auto copy = std::dynamic_pointer_cast<MutableText>(narrow->Duplicate());
    EXPECT_EQ(copy->scrollMode, AbstractText::ScrollLoop);
    EXPECT_EQ(copy->scrollPhase, narrow->scrollPhase);
    EXPECT_EQ(copy->textExtent, 100.0f);
    EXPECT_TRUE(copy->IsStale());
}

// A word wider than its box (a label in a longer language) is drawn smaller so that it stays
// whole and inside the box rather than broken inside the word; a text that fits keeps its size;
// and no text shrinks below the smallest factor, however long.
TEST_F(TextEntityTest, AWordWiderThanItsBoxIsDrawnSmallerInsideIt)
{
    struct
    {
        const char16_t* text;
        float boxWidth;
        float glyphWidth; // of each drawn glyph
    } cases[] = {
        {u"ab", 150.0f, 60.0f},               // fits: as it is
        {u"ab", 119.5f, 60.0f * 119.5f / 120.0f}, // half a pixel too wide: a hair smaller, whole
        {u"abc", 150.0f, 50.0f},              // 180 wide in 150: five sixths
        {u"abcdefgh", 150.0f, 60.0f * 0.7f},  // 480 wide: no smaller than the floor
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(zo::StringToStdString(c.text));
        auto text = Make<MutableText>({{100, 100}, {100 + c.boxWidth, 160}});
        text->SetFontDescriptionId(u"FAKE");
        text->SetText(c.text);
        DrawLefts(*text);
        const auto quads = recorder.Quads();
        ASSERT_EQ(quads.size(), std::char_traits<char16_t>::length(c.text));
        for (const test::Quad& q : quads)
        {
            EXPECT_NEAR(q.right - q.left, c.glyphWidth, 0.5f);
            // A word that fits at the floor stays whole inside the box (one too long for it
            // still breaks).
            if (c.glyphWidth * float(quads.size()) <= c.boxWidth)
            {
                EXPECT_NEAR(q.top, quads.front().top, 0.5f) << "the word went onto a second line";
                EXPECT_GE(q.left, 100.0f - 0.5f);
                EXPECT_LE(q.right, 100.0f + c.boxWidth + 0.5f);
            }
        }
    }
}

TEST_F(TextEntityTest, ATextWithoutFontOrOutsideItsPassDrawsNothing)
{
    auto text = Make<MutableText>({{0, 0}});
    text->SetFontDescriptionId(u"NO_SUCH_DESCRIPTION");
    text->SetText(u"a");
    EXPECT_TRUE(DrawLefts(*text).empty());
    EXPECT_FALSE(text->GetFont());
    EXPECT_EQ(text->GetTextBoundingBox().width, 0.0f);
    EXPECT_EQ(recorder.graphics.GetAppearanceDepth(), 1u);
    text->SetFontDescriptionId(u"FAKE");
    EXPECT_TRUE(DrawLefts(*text, 1).empty());
    EXPECT_EQ(DrawLefts(*text, 2).size(), 1u);
}

} // namespace
} // namespace layout
} // namespace zo
