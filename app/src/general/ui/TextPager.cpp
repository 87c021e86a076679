/*
 * Splits a text into pages by laying it out at the entity's width and counting lines against its
 * height. SetTextEntity supplies the entity and its rectangle, SetText rebuilds the pages from
 * them, and the stepping methods only change currentPage and show that page. The two may be called
 * in either order, because binding paginates a text stored earlier.
 */
#include "general/ui/TextPager.h"

#include "zo/Glyph.h"
#include "zo/IFont.h"
#include "zo/SpriteGraphics.h"
#include "zo/TextLayout.h"
#include "zo/layout/Layout.h"
#include "zo/layout/MutableText.h"

#include "microedition/m3g/Fixed.h"

namespace general {
namespace ui {

void TextPager::SetTextEntity(const std::shared_ptr<zo::layout::Layout>& layout, const zo::String& entityName, float x,
                              float y, float width, float height)
{
    textEntity =
        layout ? std::dynamic_pointer_cast<zo::layout::MutableText>(layout->GetTextEntity(entityName)) : nullptr;
    if (textEntity)
    {
        const zo::BaseRectangle<float> rect = layout->GetEntityRect(entityName, x, y, width, height);
        entityRect[0] = rect.x;
        entityRect[1] = rect.y;
        entityRect[2] = rect.width - 1.0f;
        entityRect[3] = rect.height;
    }
    if (!text.empty())
        SetText(text);
}

void TextPager::SetText(const zo::String& newText)
{
    // SetTextEntity passes the member itself to paginate again, so there is nothing to copy then.
    if (&newText != &text)
        text = newText;
    pages.clear();
    currentPage = 0;
    if (!textEntity)
        return;
    const std::shared_ptr<zo::IFont> font = textEntity->GetFont();
    zo::SpriteGraphics* graphics = zo::SpriteGraphics::GetInstance();
    // Written as a negated comparison so that a NaN line height is refused along with zero and
    // negative ones, before the division below.
    if (!font || !graphics || !(font->GetLineHeight() > 0.0f))
        return; // nothing to measure the lines with
    const float lineHeight = font->GetLineHeight();
    const float height = entityRect[3];
    // A height of 100 with lines of 30 gives 3 lines and leaves 10 free. If not even one line fits
    // this is 0, and each line then gets a page of its own.
    const int linesPerPage = ::m3g::TruncateToInt(height / lineHeight);
    fullPageSpace = height - lineHeight * static_cast<float>(linesPerPage);

    const korvstl::vector<zo::Glyph*> glyphs = graphics->GetGlyphs(text, *font); // one per character
    const zo::TextLayout layout(glyphs, entityRect[2]);
    // Pages are cut at character positions: each line's glyphs are found in order in the
    // glyph list, so glyphs a line leaves out (soft hyphens inside it) still count.
    size_t position = 0;
    size_t pageStart = 0;
    int linesOnPage = 0;
    const auto closePage = [&] {
        const size_t end = std::min(position, text.size());
        pages.push_back(text.substr(pageStart, end - pageStart));
        pageStart = end;
        linesOnPage = 0;
    };
    for (const zo::TextLayout::Line& line : layout.lines)
    {
        for (const zo::Glyph* glyph : line.glyphs)
        {
            // Skips the glyphs that the layout left out. With glyphs A, B, C and a line holding
            // only A and C, position ends at 3, so B's character stays in the page text.
            while (position < glyphs.size() && glyphs[position] != glyph)
                ++position;
            position = std::min(position + 1, glyphs.size());
        }
        if (++linesOnPage >= linesPerPage)
            closePage();
    }
    lastPageSpace = 0.0f;
    // Lines left over form a shorter last page: 2 lines of 30 where 3 fit leave another 30 free,
    // not counting fullPageSpace.
    if (linesOnPage > 0)
    {
        lastPageSpace = lineHeight * static_cast<float>(linesPerPage - linesOnPage);
        closePage();
    }
    if (!pages.empty())
        ShowPage();
}

zo::String TextPager::GetPage(int index) const
{
    if (index < 0 || size_t(index) >= pages.size())
        return {};
    return pages[size_t(index)];
}

void TextPager::NextPage()
{
    if (pages.size() < 2)
        return;
    currentPage = (currentPage + 1) % int(pages.size());
    ShowPage();
}

void TextPager::PreviousPage()
{
    if (pages.size() < 2)
        return;
    // The page count is added first so that the remainder never sees a negative number: from page
    // 0 of 3, (0 + 3 - 1) % 3 gives 2.
    currentPage = (currentPage + int(pages.size()) - 1) % int(pages.size());
    ShowPage();
}

void TextPager::ShowPage()
{
    if (textEntity && currentPage >= 0 && size_t(currentPage) < pages.size())
        textEntity->SetText(pages[size_t(currentPage)]);
}

} // namespace ui
} // namespace general
