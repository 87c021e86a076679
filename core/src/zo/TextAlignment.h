#pragma once
// Where a line of text goes: the x of its left end and the y of its baseline, from a
// horizontal and a vertical alignment and a point or a rectangle. Logical pixels, y down.

#include "zo/BaseRectangle.h"

#include <cstdint>

namespace zo {

class IFont;

class TextAlignment
{
public:
    enum HorizontalAlignment : int32_t
    {
        Left = 0,
        HCenter = 1,
        Right = 2,
    };
    enum VerticalAlignment : int32_t
    {
        Top = 0,
        Baseline = 1,
        VCenter = 2,
        Bottom = 3,
    };

    TextAlignment(HorizontalAlignment horizontal = Left, VerticalAlignment vertical = Top)
        : horizontal(horizontal), vertical(vertical)
    {
    }

    // Left end of a line of that width aligned at x.
    float GetX(float textWidth, float x) const;
    // Left end of a line of that width aligned in the rectangle.
    float GetX(float textWidth, const BaseRectangle<int>& rect) const;
    // Baseline of one line aligned at y.
    float GetY(const IFont& font, float y) const;
    // Baseline of the first of lineCount lines aligned in the rectangle; each further line's
    // baseline lies one line height lower.
    float GetY(const IFont& font, int lineCount, const BaseRectangle<int>& rect) const;

    HorizontalAlignment horizontal;
    VerticalAlignment vertical;
};

} // namespace zo
