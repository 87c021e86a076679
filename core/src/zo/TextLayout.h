#pragma once
// Lines of a run of glyphs no wider than a given width: breaks after spaces and soft hyphens
// (a soft hyphen shows only where the line breaks at it), at line feeds, and where a word
// without either overflows. Unit by unit: no kerning, ligatures or right-to-left runs.

#include "zo/KorvSTL.h"

namespace zo {

struct Glyph;

class TextLayout
{
public:
    struct Line
    {
        float lineWidth = 0.0f; // the advances of its glyphs
        korvstl::vector<Glyph*> glyphs; // not owned: valid while the glyph cache keeps them
    };

    TextLayout() = default;
    TextLayout(const korvstl::vector<Glyph*>& glyphs, float maxWidth) { Layout(glyphs, maxWidth); }

    void Layout(const korvstl::vector<Glyph*>& glyphs, float maxWidth);
    // Lines times the line height of the first glyph's font; 0 without lines.
    float GetHeight() const;

    static float GetGlyphsWidth(const korvstl::vector<Glyph*>& glyphs);

    korvstl::vector<Line> lines;
};

} // namespace zo
