// The text pager: pages that fit a mutable text's rectangle, the space a page leaves, cycling,
// and a text set before the entity is bound. Measured with a fake font of 10-pixel characters
// and 12-pixel lines.

#include "general/ui/TextPager.h"

#include "FakeFont.h"

#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/MutableText.h"

#include <gtest/gtest.h>

namespace general {
namespace ui {
namespace {

using zo::String;

class TextPagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zo::layout::FontDescription& description = zo::layout::LayoutData::GetInstance()->GetFontDescription(u"PAGER");
        description = zo::layout::FontDescription();
        description.font.reset(new zo::test::FakeFont());
        layout.reset(new zo::layout::Layout());
        body.reset(new zo::layout::MutableText());
        body->SetId(u"body");
        body->SetFontDescriptionId(u"PAGER");
        layout->GetEntities().push_back(body);
    }

    // The body text spans width x height at (10, 20): wrapped at width - 1.
    void Place(float width, float height)
    {
        body->GetVertices() = {{10, 20, 0, 0, 0, 0}, {10 + width, 20 + height, 0, 0, 0, 0}};
    }

    std::vector<String> Pages() const
    {
        std::vector<String> pages;
        for (int i = 0; i < pager.GetPageCount(); ++i)
            pages.push_back(pager.GetPage(i));
        return pages;
    }

    std::shared_ptr<zo::layout::Layout> layout;
    std::shared_ptr<zo::layout::MutableText> body;
    TextPager pager;
};

TEST_F(TextPagerTest, PagesFitTheRectangleAndTellTheSpaceLeft)
{
    Place(101, 40); // 3 lines of 12 a page, 4 pixels to spare
    pager.SetTextEntity(layout, u"body", 0, 0, 480, 320);
    struct
    {
        const char16_t* text;
        std::vector<String> pages;
        float lastPageSpace;
    } cases[] = {
        {u"1\n2\n3\n4\n5\n6\n7", {u"1\n2\n3\n", u"4\n5\n6\n", u"7"}, 24.0f},
        {u"1\n2\n3\n4\n5\n6", {u"1\n2\n3\n", u"4\n5\n6"}, 0.0f}, // exactly two full pages
        {u"aaaa bbbb cccc dddd eeee", {u"aaaa bbbb cccc dddd eeee"}, 0.0f}, // wrapped at 100: three lines
        {u"", {}, 0.0f},
    };
    for (const auto& c : cases)
    {
        pager.SetText(c.text);
        EXPECT_EQ(Pages(), c.pages) << zo::StringToStdString(c.text);
        EXPECT_EQ(pager.fullPageSpace, 4.0f);
        EXPECT_EQ(pager.lastPageSpace, c.lastPageSpace) << zo::StringToStdString(c.text);
        EXPECT_EQ(pager.currentPage, 0);
        EXPECT_EQ(pager.GetPage(-1), u"");
        EXPECT_EQ(pager.GetPage(pager.GetPageCount()), u"");
    }
    EXPECT_EQ(body->GetText(), u"aaaa bbbb cccc dddd eeee"); // the empty text showed nothing new

    // A page cut falls on characters even where a line leaves a soft hyphen out.
    const String hyphenated = u"ab\u00ADcd ef\u00ADgh ij kl mn op qr st uv wx yz ab cd ef gh";
    pager.SetText(hyphenated);
    String joined;
    for (const String& page : Pages())
        joined += page;
    EXPECT_EQ(joined, hyphenated);
}

TEST_F(TextPagerTest, ShortRectanglesAndCycling)
{
    Place(101, 10); // lower than one line: every line a page of its own
    pager.SetText(u"1\n2\n3"); // set before binding: paginated when bound
    EXPECT_EQ(pager.GetPageCount(), 0);
    pager.SetTextEntity(layout, u"body", 0, 0, 480, 320);
    ASSERT_EQ(Pages(), (std::vector<String>{u"1\n", u"2\n", u"3"}));
    EXPECT_EQ(body->GetText(), u"1\n");

    pager.NextPage();
    pager.NextPage();
    pager.NextPage(); // from the last back to the first
    EXPECT_EQ(pager.currentPage, 0);
    pager.PreviousPage(); // from the first to the last
    EXPECT_EQ(pager.currentPage, 2);
    EXPECT_EQ(body->GetText(), u"3");

    pager.SetText(u"one");
    pager.NextPage();
    pager.PreviousPage();
    EXPECT_EQ(pager.currentPage, 0);
    EXPECT_EQ(body->GetText(), u"one");

    TextPager unbound; // a name that names no mutable text
    unbound.SetTextEntity(layout, u"nothing", 0, 0, 480, 320);
    unbound.SetText(u"1\n2");
    unbound.NextPage();
    EXPECT_EQ(unbound.GetPageCount(), 0);
    EXPECT_EQ(unbound.GetPage(0), u"");
}

} // namespace
} // namespace ui
} // namespace general
