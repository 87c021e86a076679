/*
 * Turns an alignment and an anchor into the start of a text line, with x and baseline worked out
 * separately. Only centred results are rounded to whole pixels; the others keep any fraction from
 * the text width or font metrics. An alignment value outside the enums gives 0.
 */
#include "zo/TextAlignment.h"

#include "zo/IFont.h"

#include <cmath>

namespace zo {

namespace {

// Halves away from zero.
float Nearest(float value)
{
    return std::round(value);
}

// Cuts towards zero: 2.7 becomes 2 and -2.7 becomes -2. The value must fit an int.
float Truncated(float value)
{
    return static_cast<float>(static_cast<int>(value));
}

} // namespace

float TextAlignment::GetX(float textWidth, float x) const
{
    const float xi = Truncated(x);
    switch (horizontal)
    {
    case Left: return xi;
    case HCenter: return Nearest(xi - textWidth * 0.5f);
    case Right: return xi - textWidth;
    default: return 0.0f;
    }
}

float TextAlignment::GetX(float textWidth, const BaseRectangle<int>& rect) const
{
    switch (horizontal)
    {
    case Left: return static_cast<float>(rect.x);
    // The integer halving drops the half pixel of an odd width.
    case HCenter: return Nearest(static_cast<float>(rect.x + rect.width / 2) - textWidth * 0.5f);
    case Right: return static_cast<float>(rect.x + rect.width) - textWidth;
    default: return 0.0f;
    }
}

float TextAlignment::GetY(const IFont& font, float y) const
{
    const float yi = Truncated(y);
    switch (vertical)
    {
    case Top: return yi + font.GetAscent();
    case Baseline: return yi;
    case VCenter: return Nearest(yi + font.GetAscent() / 3.0f);
    case Bottom: return yi + font.GetDescent();
    default: return 0.0f;
    }
}

float TextAlignment::GetY(const IFont& font, int lineCount, const BaseRectangle<int>& rect) const
{
    const float lineHeight = font.GetLineHeight();
    const float bottom = static_cast<float>(rect.y + rect.height);
    switch (vertical)
    {
    case Top: return static_cast<float>(rect.y) + font.GetAscent();
    case Baseline: return bottom - lineHeight * static_cast<float>(lineCount - 1);
    case VCenter:
        if (lineCount == 1)
            return Nearest(static_cast<float>(rect.y + rect.height / 2) + font.GetAscent() / 3.0f);
        return Nearest((lineHeight + font.GetDescent()) +
                       (static_cast<float>(rect.y + rect.height / 2) - (lineHeight * static_cast<float>(lineCount)) * 0.5f));
    case Bottom: return bottom + font.GetDescent() - lineHeight * static_cast<float>(lineCount - 1);
    default: return 0.0f;
    }
}

} // namespace zo
