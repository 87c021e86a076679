#pragma once
// Cuts a long text into pages that each fit the rectangle of one mutable text entity of a
// screen layout, shows one page at a time in that entity and steps through them cyclically.
// It also tells how much height a full page and the last page leave free below their last
// line, which the help screen uses to place the text. Main thread only.

#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <memory>

namespace zo {
namespace layout {
class Layout;
class MutableText;
} // namespace layout
} // namespace zo

namespace general {
namespace ui {

class TextPager
{
public:
    // Binds the pager to the layout's mutable text of that name, placed for the layout area
    // (x, y, width, height), and paginates a text set before. A name that names no mutable
    // text leaves the pager unbound: texts are only stored, and pages stay empty.
    void SetTextEntity(const std::shared_ptr<zo::layout::Layout>& layout, const zo::String& entityName, float x,
                       float y, float width, float height);
    // Stores the text, paginates it and shows page 0.
    void SetText(const zo::String& newText);
    // A copy of the page; empty for an index outside the pages.
    zo::String GetPage(int index) const;
    int GetPageCount() const { return int(pages.size()); }
    // Cyclic; nothing with fewer than two pages.
    void NextPage();
    void PreviousPage();

    int currentPage = 0;
    float fullPageSpace = 0.0f; // height below the last line of a full page
    float lastPageSpace = 0.0f; // height below the last line of the last page; 0 when it is full

private:
    void ShowPage();

    zo::String text;
    korvstl::vector<zo::String> pages;
    float entityRect[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // x, y, wrapping width (width - 1), height
    std::shared_ptr<zo::layout::MutableText> textEntity;
};

} // namespace ui
} // namespace general
