/*
 * Breaks glyphs into lines greedily: Layout asks FindLineEnd where the current line stops, stores
 * the glyph pointers up to there and starts the next line at that index. GetHeight reads the lines
 * stored by the last Layout.
 */
#include "zo/TextLayout.h"

#include "zo/Glyph.h"
#include "zo/IFont.h"

namespace zo {

namespace {

constexpr char16_t kSpace = 0x20;
constexpr char16_t kSoftHyphen = 0xAD;
constexpr char16_t kLineFeed = 0x0A;

// The end (exclusive) of the line that starts at glyph start.
size_t FindLineEnd(const korvstl::vector<Glyph*>& glyphs, size_t start, float maxWidth)
{
    float width = 0.0f;
    size_t lastSpace = 0;
    size_t lastHyphen = 0;
    bool haveSpace = false;
    bool haveHyphen = false;
    for (size_t i = start; i < glyphs.size(); ++i)
    {
        const Glyph& glyph = *glyphs[i];
        if (glyph.character == kLineFeed)
            return i + 1;
        // Noted before the width test, so a space that itself overflows stays on this line and the
        // word before it does not move down.
        if (i > start && glyph.character == kSpace)
        {
            lastSpace = i;
            haveSpace = true;
        }
        if (i > start && glyph.character == kSoftHyphen)
        {
            lastHyphen = i;
            haveHyphen = true;
        }
        width += glyph.advance;
        if (width > maxWidth)
        {
            // A space wins even over a later soft hyphen. With advances of 10 and a limit of 35,
            // "ab cd" overflows at c (40) and the line ends after the space, 30 wide.
            if (haveSpace)
                return lastSpace + 1;
            if (haveHyphen)
                return lastHyphen + 1;
            // A glyph wider than the limit still gets its own line; returning start would keep
            // Layout looping for ever.
            return i == start ? start + 1 : i;
        }
    }
    return glyphs.size();
}

} // namespace

void TextLayout::Layout(const korvstl::vector<Glyph*>& glyphs, float maxWidth)
{
    lines.clear();
    size_t start = 0;
    while (start < glyphs.size())
    {
        const size_t end = FindLineEnd(glyphs, start, maxWidth);
        Line& line = lines.emplace_back();
        for (size_t i = start; i < end; ++i)
        {
            Glyph* glyph = glyphs[i];
            // A soft hyphen shows only at the end of the line it breaks.
            if (glyph->character == kSoftHyphen && i + 1 != end)
                continue;
            line.glyphs.push_back(glyph);
            line.lineWidth += glyph->advance;
        }
        start = end;
    }
}

float TextLayout::GetHeight() const
{
    if (lines.empty() || lines.front().glyphs.empty() || !lines.front().glyphs.front()->font)
        return 0.0f;
    // The first glyph's font sets the height of every line, whatever fonts the others use.
    return static_cast<float>(lines.size()) * lines.front().glyphs.front()->font->GetLineHeight();
}

float TextLayout::GetGlyphsWidth(const korvstl::vector<Glyph*>& glyphs)
{
    float width = 0.0f;
    for (const Glyph* glyph : glyphs)
        width += glyph->advance;
    return width;
}

} // namespace zo
