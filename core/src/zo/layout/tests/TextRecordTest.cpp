// The gallery's record of a frame's texts: where a text's glyphs went as drawn, and which
// picture or fill it was drawn on (the last drawn before it under its glyphs' middle, not a
// line thinner than the glyphs, not a fill too faint to read on). Drawn with a fake font
// whose glyphs are boxes of 6 x 10 pixels, 10 apart.

#include "LayoutTestSupport.h"

#include "zo/layout/FillRect.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/TextRecord.h"

#include <vector>

namespace zo {
namespace layout {
namespace {

using test::Make;

struct Ground
{
    const char16_t* name;
    float x0, y0, x1, y1;
    uint8_t alpha;
    bool afterText; // drawn over the text, not under it
};

class TextRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::InstallFakeFont(u"FAKE");
        textrecord::SetRecording(true);
    }
    void TearDown() override { textrecord::SetRecording(false); }

    // The record of the text "ab" drawn from the left and top of the box (100, 100, 300, 160)
    // with the grounds drawn before it (or after, as each says).
    textrecord::Record DrawOn(const std::vector<Ground>& grounds)
    {
        std::shared_ptr<TexturePack> noPack;
        const auto draw = [&](bool afterText) {
            for (const Ground& g : grounds)
            {
                if (g.afterText != afterText)
                    continue;
                auto fill = Make<FillRect>({{g.x0, g.y0}, {g.x1, g.y1}});
                fill->SetId(g.name);
                fill->SetAlpha(g.alpha);
                fill->Draw(recorder.graphics, noPack, 0, 0, 480, 320, 255);
            }
        };
        draw(false);
        auto text = Make<MutableText>({{100, 100}, {300, 160}});
        text->SetId(u"LABEL");
        text->SetFontDescriptionId(u"FAKE");
        text->horizontalAlignment = TextAlignment::Left;
        text->verticalAlignment = TextAlignment::Top;
        text->SetText(u"ab");
        text->Draw(recorder.graphics, noPack, 0, 0, 480, 320, 255);
        draw(true);
        textrecord::EndFrame();
        const auto& frame = textrecord::LastFrame();
        EXPECT_EQ(frame.size(), 1u);
        return frame.empty() ? textrecord::Record() : frame.front();
    }

    test::Recorder recorder;
};

TEST_F(TextRecordTest, ATextIsMeasuredAsDrawnAndReadOnTheLastGroundDrawnUnderIt)
{
    const Ground panel{u"PANEL", 0, 0, 480, 320, 255, false};
    const struct
    {
        const char* name;
        std::vector<Ground> grounds;
        const char16_t* under; // empty: none
    } cases[] = {
        {"nothing under it", {}, u""},
        {"a panel", {panel}, u"PANEL"},
        {"a button's face on the panel", {panel, {u"FACE", 95, 95, 150, 120, 255, false}}, u"FACE"},
        {"a face too small for the middle of the glyphs", {panel, {u"DOT", 95, 95, 105, 104, 255, false}}, u"PANEL"},
        {"a line thinner than the glyphs through them", {panel, {u"LINE", 0, 104, 480, 107, 255, false}}, u"PANEL"},
        {"a fill too faint to read on", {panel, {u"FAINT", 95, 95, 150, 120, 60, false}}, u"PANEL"},
        {"a dialog's panel over a row of the page below", {{u"ROW", 0, 95, 480, 125, 255, false}, panel}, u"PANEL"},
        {"a fill drawn over the text", {panel, {u"COVER", 95, 95, 150, 120, 255, true}}, u"PANEL"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const textrecord::Record record = DrawOn(c.grounds);
        // The glyphs' boxes: "a" at 100..106 and "b" at 110..116, each 10 tall from the top.
        ASSERT_TRUE(record.hasInk);
        EXPECT_FLOAT_EQ(record.inkX0, 100.0f);
        EXPECT_FLOAT_EQ(record.inkY0, 100.0f);
        EXPECT_FLOAT_EQ(record.inkX1, 116.0f);
        EXPECT_FLOAT_EQ(record.inkY1, 110.0f);
        EXPECT_EQ(StringToStdString(record.under), StringToStdString(c.under));
        EXPECT_EQ(record.hasUnder, *c.under != 0);
    }
}

TEST_F(TextRecordTest, TheInkFollowsTheDrawingsTransform)
{
    // Half size about the origin, as a layout drawn scaled down onto a small screen.
    recorder.graphics.Push();
    recorder.graphics.Scale(0.5f, 0.5f, 1.0f);
    const textrecord::Record record = DrawOn({{u"PANEL", 0, 0, 480, 320, 255, false}});
    recorder.graphics.Pop();
    ASSERT_TRUE(record.hasInk);
    EXPECT_FLOAT_EQ(record.inkX0, 50.0f);
    EXPECT_FLOAT_EQ(record.inkY0, 50.0f);
    EXPECT_FLOAT_EQ(record.inkX1, 58.0f);
    EXPECT_FLOAT_EQ(record.inkY1, 55.0f);
    EXPECT_FLOAT_EQ(record.underX1, 240.0f);
    EXPECT_FLOAT_EQ(record.underY1, 160.0f);
}

} // namespace
} // namespace layout
} // namespace zo
