/*
 * Draws a text at a point or inside a rectangle, with the font, shadow and case of its font
 * description. Draw takes the cached display text, sets up the transform, then either draws one
 * line at the anchor or asks FitScale for a shrink factor and lets DrawInRectangle wrap, clip or
 * scroll the text. Update only moves the scroll phase; the drawing step turns that phase into an
 * offset and decides when a one-shot scroll has ended. When text recording is enabled, each text
 * that is drawn also leaves a record of its box, its fit and its ink.
 */
#include "zo/layout/AbstractText.h"

#include "zo/ClipRegion.h"
#include "zo/Glyph.h"
#include "zo/IFont.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/TextRecord.h"
#include "zo/Platform.h"
#include "zo/SpriteGraphics.h"
#include "zo/TextLayout.h"

#include "microedition/m3g/Fixed.h"

#include <algorithm>
#include <cmath>

namespace zo {
namespace layout {

namespace {

int Trunc(float value)
{
    return ::m3g::TruncateToInt(value);
}

// Whether the text, wrapped to the width, is taller than the height or has a word wider than
// the width (a word with soft hyphens breaks at them, so its parts count).
bool Overflows(SpriteGraphics& graphics, const IFont& font, const String& text, float width, float height)
{
    // Lines may reach a quarter of a line past the box (the space under the last line's
    // baseline that no glyph but a descender fills).
    const TextLayout lines(graphics.GetGlyphs(text, font), width);
    // With a line height of 20 and a box 40 high, a wrapped height of up to 46 still passes.
    if (lines.GetHeight() > height + 0.25f * font.GetLineHeight() + 1.0f)
        return true;
    size_t start = 0;
    // The start may equal the size, as after a trailing separator: the piece is then empty and the
    // loop ends on the next test.
    while (start <= text.size())
    {
        size_t end = text.find_first_of(u" \n\u00AD", start);
        if (end == String::npos)
            end = text.size();
        // Two separators in a row give an empty piece, which is not measured.
        if (end > start && font.MeasureStringAdvance(text.substr(start, end - start)) > width)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

const FontDescription& AbstractText::GetDescription() const
{
    // After the shutdown pass there is no layout data: such a text has no font.
    static const FontDescription none;
    // Returning a reference is sound in both cases only because the fallback is static and
    // outlives the call.
    LayoutData* data = LayoutData::GetInstance();
    return data ? data->GetFontDescription(fontDescriptionId) : none;
}

std::shared_ptr<IFont> AbstractText::GetFont() const
{
    return GetDescription().font;
}

const String& AbstractText::GetCaseTransformedString()
{
    // The returned reference is to the cache itself, so its contents change at the next rebuild.
    if (displayTextStale)
    {
        displayText = GetString();
        ApplyCaseTransform(displayText);
        displayTextStale = false;
    }
    return displayText;
}

void AbstractText::ApplyCaseTransform(String& text) const
{
    // A nonzero override replaces the description's choice. A value that is neither LowerCase nor
    // UpperCase leaves the text alone, so an override can also switch the description's transform
    // off.
    const int32_t transform = caseTransformOverride != 0 ? caseTransformOverride : GetDescription().caseTransform;
    if (transform == LayoutData::LowerCase)
        text = Platform::StringToLowerCase(text);
    else if (transform == LayoutData::UpperCase)
        text = Platform::StringToUpperCase(text);
}

BaseRectangle<float> AbstractText::GetTextBoundingBox()
{
    const std::shared_ptr<IFont> font = GetFont();
    if (!font)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const BaseRectangle<int> box = font->MeasureStringBoundingBox(GetCaseTransformedString());
    return {float(box.x), float(box.y), float(box.width), float(box.height)};
}

void AbstractText::ResetScrolling()
{
    // A marquee restarts at phase 0, its resting place, and waits again. A one-shot restarts at
    // phase 1, a full rectangle size from its corner, and a finished one returns to its running
    // mode. An unscrolled text leaves early, without asking for a measurement.
    switch (scrollMode)
    {
    case ScrollLoop:
        scrollPhase = 0.0f;
        scrollDelay = 0.0f;
        break;
    case ScrollLeft:
    case ScrollLeftDone:
        scrollPhase = 1.0f;
        scrollMode = ScrollLeft;
        break;
    case ScrollUp:
    case ScrollUpDone:
        scrollPhase = 1.0f;
        scrollMode = ScrollUp;
        break;
    default:
        return;
    }
    measurePending = true;
}

void AbstractText::Update(float seconds)
{
    if (scrollMode == ScrollNone)
        return;
    if (scrollMode == ScrollLoop)
    {
        // The update that completes the wait does not move the text yet; scrolling begins with the
        // following one.
        if (scrollDelay < kMarqueeDelay)
        {
            scrollDelay += seconds;
            return;
        }
        scrollPhase -= kScrollRate * seconds;
        // Back above -1 by whole periods.
        if (scrollPhase <= -1.0f)
            scrollPhase = std::fmod(scrollPhase, 1.0f);
        // The fmod above keeps the sign, so -1.03 becomes about -0.03 and the overshoot is carried
        // into the next period.
        return;
    }
    // A one-shot phase has no lower bound here, because its end depends on the measured extent,
    // which DrawInRectangle compares.
    scrollPhase -= kScrollRate * seconds;
}

void AbstractText::Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>&, float x, float y, float w, float h,
                        int passMask)
{
    if ((passMask & kPassTexts) == 0)
        return;
    const String& text = GetCaseTransformedString();
    if (text.empty() || (vertices.size() != 1 && vertices.size() != 2))
        return;
    const std::shared_ptr<IFont> font = GetFont();
    if (!font)
        return; // a description without a font: the text is not drawn
    // The early returns all lie above this point, so both pushes are always matched by the pops
    // below.
    graphics.PushAppearance();
    graphics.SetFont(font);
    const Point p = GetVertexPosition(0, x, y, w, h);
    graphics.Push();
    if (transformed)
    {
        // Texts turn and scale about their anchor point, not about the rotation centre.
        graphics.Translate(p.x, p.y, 0.0f);
        graphics.Scale(scaleX, scaleY, 1.0f);
        graphics.Rotate(rotation);
        graphics.Translate(-p.x, -p.y, 0.0f);
    }
    // Read once, so that the ink measurement and the record agree for the whole draw.
    const bool recording = textrecord::IsEnabled();
    Ink ink;
    if (vertices.size() == 1)
    {
        DrawString(graphics, text, p.x, p.y);
        // Ink is measured before the Pop, while the transform that the glyphs were drawn with is
        // still in force.
        if (recording)
            ink = MeasureInk(graphics, *font, text, p.x, p.y, nullptr);
    }
    float fit = 1.0f;
    if (vertices.size() == 2)
    {
        const Point q = GetVertexPosition(1, x, y, w, h);
        fit = FitScale(graphics, *font, text, q.x - p.x, q.y - p.y);
        if (fit < 1.0f)
        {
            // Drawn into a box larger by the inverse, scaled down about its corner onto the
            // entity's own box.
            graphics.Translate(p.x, p.y, 0.0f);
            graphics.Scale(fit, fit, 1.0f);
            graphics.Translate(-p.x, -p.y, 0.0f);
        }
        // Dividing by the fit undoes the scale just applied: at 0.8, a box of 100 by 40 is laid
        // out as 125 by 50 and lands on 100 by 40 again.
        DrawInRectangle(graphics, *font, text, p.x, p.y, (q.x - p.x) / fit, (q.y - p.y) / fit);
        // A scrolling or clipped text shows a part of itself: its whole is not what is seen.
        if (recording && scrollMode == ScrollNone && !clipEnabled && !clipRegion)
        {
            const float size[2] = {(q.x - p.x) / fit, (q.y - p.y) / fit};
            ink = MeasureInk(graphics, *font, text, p.x, p.y, size);
        }
    }
    graphics.Pop();
    graphics.PopAppearance();
    // A text with one vertex passes its anchor twice; Record reads the second point only for a
    // text with two.
    if (recording)
        Record(graphics, *font, text, p, vertices.size() == 2 ? GetVertexPosition(1, x, y, w, h) : p, fit, ink);
}

AbstractText::Ink AbstractText::MeasureInk(SpriteGraphics& graphics, const IFont& font, const String& text, float x,
                                           float y, const float* size) const
{
    // The glyphs' boxes where DrawString puts them: one line from the point, or the lines of
    // the rectangle, each placed by the alignment.
    Ink ink;
    const TextAlignment alignment = Alignment();
    const auto add = [&ink](const Glyph* glyph, float penX, float penY) {
        // Glyphs without a visible box, such as a space, add no ink, but the callers still advance
        // the pen past them.
        if (glyph->bounds.width <= 0 || glyph->bounds.height <= 0)
            return;
        const float x0 = penX + float(glyph->bounds.x);
        const float y0 = penY + float(glyph->bounds.y);
        const float x1 = x0 + float(glyph->bounds.width);
        const float y1 = y0 + float(glyph->bounds.height);
        // The first box replaces the initial zeros; a plain minimum would stretch the ink to the
        // origin.
        ink.x0 = ink.found ? std::min(ink.x0, x0) : x0;
        ink.y0 = ink.found ? std::min(ink.y0, y0) : y0;
        ink.x1 = ink.found ? std::max(ink.x1, x1) : x1;
        ink.y1 = ink.found ? std::max(ink.y1, y1) : y1;
        ink.found = true;
    };
    if (!size)
    {
        const korvstl::vector<Glyph*> glyphs = graphics.GetGlyphs(text, font);
        float penX = alignment.GetX(TextLayout::GetGlyphsWidth(glyphs), x);
        const float penY = alignment.GetY(font, y);
        for (const Glyph* glyph : glyphs)
        {
            add(glyph, penX, penY);
            penX += glyph->advance;
        }
    }
    else
    {
        // Truncated as in the rectangle form of DrawString, so that lines break and align on the
        // same whole numbers as the drawn text.
        const BaseRectangle<int> rect{Trunc(x), Trunc(y), Trunc(size[0]), Trunc(size[1])};
        const TextLayout layout(graphics.GetGlyphs(text, font), static_cast<float>(rect.width));
        float penY = alignment.GetY(font, static_cast<int>(layout.lines.size()), rect);
        for (const TextLayout::Line& line : layout.lines)
        {
            float penX = alignment.GetX(line.lineWidth, rect);
            for (const Glyph* glyph : line.glyphs)
            {
                add(glyph, penX, penY);
                penX += glyph->advance;
            }
            penY += font.GetLineHeight();
        }
    }
    // The corners are converted in place. Without ink they stay zero and found stays false.
    if (ink.found)
        textrecord::ToScreen(graphics, ink.x0, ink.y0, ink.x1, ink.y1);
    return ink;
}

float AbstractText::FitScale(SpriteGraphics& graphics, const IFont& font, const String& text, float width,
                             float height)
{
    // Scrolling and clipped texts show a part of themselves by design.
    if (scrollMode != ScrollNone || clipEnabled || clipRegion || width <= 0.0f || height <= 0.0f)
        return 1.0f;
    // One fit is kept: a different text, font or size measures again and replaces it. The font is
    // compared by address.
    if (&font == fitFont && width == fitWidth && height == fitHeight && text == fitText)
        return fitScale;
    float widest = 0.0f;
    for (size_t start = 0; start <= text.size();)
    {
        size_t end = text.find_first_of(u" \n\u00AD", start);
        if (end == String::npos)
            end = text.size();
        // Split at the same separators as in Overflows, so both judge the same pieces. A widest
        // piece of 125 in a width of 100 starts the scale at 0.7992, which gives it a line of
        // about 125.1.
        if (end > start)
            widest = std::max(widest, font.MeasureStringAdvance(text.substr(start, end - start)));
        start = end + 1;
    }
    // The line breaker breaks a word as soon as it is any wider than its line, so a word a
    // fraction of a pixel too wide shrinks too (with a hair to spare against rounding) rather
    // than losing its last letter to a second line.
    float scale = widest > width ? 0.999f * width / widest : 1.0f;
    // Then smaller in steps while the wrapped lines are taller than the box.
    while (scale > kMinFitScale && Overflows(graphics, font, text, width / scale, height / scale))
        scale *= 0.95f;
    // The last step can pass the floor, as 0.72 * 0.95 = 0.684 does, and is raised to 0.7 here.
    // From 1 the loop lays the text out at most seven times. At the floor the text may still not
    // fit.
    scale = std::max(scale, kMinFitScale);
    fitText = text;
    fitFont = &font;
    fitWidth = width;
    fitHeight = height;
    fitScale = scale;
    return scale;
}

void AbstractText::Record(SpriteGraphics& graphics, const IFont& font, const String& text, const Point& p,
                          const Point& q, float fit, const Ink& ink)
{
    // The scale fields count only while the entity is transformed, just as in Draw.
    const float sx = transformed ? scaleX : 1.0f;
    const float sy = transformed ? scaleY : 1.0f;
    textrecord::Record record;
    record.entity = GetId();
    record.text = text;
    record.glyphHeight = font.GetAscent() * sy * fit;
    const Color c = GetColor();
    // Each channel is widened to unsigned 32 bits before its shift, so a high alpha cannot run
    // into a sign bit. Opaque red becomes 0xFFFF0000.
    record.argb = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
    if (vertices.size() == 2)
    {
        record.inBox = true;
        record.x0 = p.x;
        record.y0 = p.y;
        // Scaling is about the first vertex, so that corner stays put: from 10 to 110 at a scale
        // of 0.5, the box ends at 60.
        record.x1 = p.x + (q.x - p.x) * sx;
        // Tested in the enlarged box that the text was laid out in, so this is true only when
        // shrinking was not enough.
        record.y1 = p.y + (q.y - p.y) * sy;
        // Scrolling texts are clipped to their box by design.
        record.overflows =
            scrollMode == ScrollNone && Overflows(graphics, font, text, (q.x - p.x) / fit, (q.y - p.y) / fit);
    }
    else
    {
        const float width = font.MeasureStringAdvance(text) * sx;
        const float height = font.GetLineHeight() * sy;
        // The anchor is turned into a left edge: a width of 80 centred on 200 spans 160 to 240.
        const float left = horizontalAlignment == TextAlignment::HCenter ? p.x - width * 0.5f
                         : horizontalAlignment == TextAlignment::Right   ? p.x - width
                                                                         : p.x;
        // For a baseline anchor the top lies one scaled ascent above the point; for other values
        // the anchor is itself the top.
        const float top = verticalAlignment == TextAlignment::VCenter  ? p.y - height * 0.5f
                        : verticalAlignment == TextAlignment::Bottom   ? p.y - height
                        : verticalAlignment == TextAlignment::Baseline ? p.y - font.GetAscent() * sy
                                                                       : p.y;
        record.x0 = left;
        record.y0 = top;
        record.x1 = left + width;
        record.y1 = top + height;
    }
    record.hasInk = ink.found;
    record.inkX0 = ink.x0;
    record.inkY0 = ink.y0;
    record.inkX1 = ink.x1;
    record.inkY1 = ink.y1;
    textrecord::Add(std::move(record));
}

// The sideways modes need the width of the text as one line, the upward mode its height once
// wrapped to the rectangle. Other modes leave the old extent alone.
void AbstractText::Measure(SpriteGraphics& graphics, const IFont& font, const String& text, float width)
{
    measurePending = false;
    if (scrollMode == ScrollLoop || scrollMode == ScrollLeft)
    {
        textExtent = float(font.MeasureStringBoundingBox(text).width);
    }
    else if (scrollMode == ScrollUp)
    {
        const TextLayout lines(graphics.GetGlyphs(text, font), width);
        textExtent = lines.GetHeight();
    }
}

void AbstractText::DrawInRectangle(SpriteGraphics& graphics, const IFont& font, const String& text, float px, float py,
                                   float sw, float sh)
{
    // This must come before the switch, which compares the extent to place the text and to end a
    // scroll. It waits until drawing because the wrapped height depends on the rectangle's width.
    if (measurePending)
        Measure(graphics, font, text, sw);
    switch (scrollMode)
    {
    case ScrollNone:
        if (clipRegion)
            graphics.SetClipRegion(clipRegion);
        DrawString(graphics, text, px, py, sw, sh);
        if (clipEnabled || clipRegion)
            graphics.SetClipRegion(nullptr);
        break;
    case ScrollLoop:
    {
        // In a rectangle 200 wide, a text of 171 stands still in the centre, while one of 172
        // scrolls.
        if (textExtent + kMarqueeGap < sw)
        {
            // The scrolling cases write the alignment into the entity itself, so it persists after
            // this draw and is carried into duplicates.
            horizontalAlignment = TextAlignment::HCenter;
            DrawString(graphics, text, px, py, sw, sh);
            break;
        }
        horizontalAlignment = TextAlignment::Left;
        verticalAlignment = TextAlignment::VCenter;
        graphics.SetClip({px, py, sw, sh});
        // Two copies one period apart make a seamless loop.
        const float period = 0.25f * sw + (textExtent + kMarqueeGap);
        // With a width of 200 and an extent of 172 the period is 250. At phase 0 the copies start
        // at 0 and 250, at -0.5 at -125 and 125; near -1 the second reaches the place of the
        // first, so the wrap in Update does not show.
        const float lineY = 0.5f * sh + py;
        DrawString(graphics, text, period * scrollPhase + px, lineY);
        DrawString(graphics, text, period * (scrollPhase + 1.0f) + px, lineY);
        graphics.SetClipRegion(nullptr);
        break;
    }
    case ScrollLeft:
    {
        // Phase 1 puts the text's start at the right edge, phase 0 at the left. With a width of
        // 200 and an extent of 300 it has left after phase -1.5, about 25 seconds from the
        // restart.
        const float offset = scrollPhase * sw;
        if (offset < -textExtent)
            scrollMode = ScrollLeftDone; // this frame still draws
        horizontalAlignment = TextAlignment::Left;
        verticalAlignment = TextAlignment::VCenter;
        graphics.SetClip({px, py, sw, sh});
        DrawString(graphics, text, offset + px, 0.5f * sh + py);
        graphics.SetClipRegion(nullptr);
        break;
    }
    case ScrollUp:
    {
        const float offset = scrollPhase * sh;
        if (offset < -textExtent)
            scrollMode = ScrollUpDone;
        graphics.SetClip({px, py, sw, sh});
        // The height shrinks by as much as the top moves down, so the bottom edge stays at py + sh
        // throughout the roll.
        DrawString(graphics, text, px, py + offset, sw, sh - offset);
        graphics.SetClipRegion(nullptr);
        break;
    }
    default:
        break; // a finished one-shot scroll is not drawn
    }
}

void AbstractText::DrawString(SpriteGraphics& graphics, const String& text, float x, float y)
{
    const FontDescription& description = GetDescription();
    if (description.HasDropShadow())
    {
        // Faded once, by the factor, and by the entity's own alpha.
        Color shadow = description.GetDropShadowColor();
        // A shadow alpha of 200, an entity alpha of 128 and a factor of 0.5 give 50.2, so 50.
        shadow.a = ToAlpha(alphaFactor * float(shadow.a) * float(color.a) / 255.0f);
        graphics.SetColor(shadow);
        graphics.DrawString(text, x + description.GetDropShadowOffsetX(), y + description.GetDropShadowOffsetY(),
                            Alignment());
    }
    // Set again after the shadow, which left its own colour in the graphics; drawing the text
    // second puts it on top.
    graphics.SetColor(GetColor());
    graphics.DrawString(text, x, y, Alignment());
}

void AbstractText::DrawString(SpriteGraphics& graphics, const String& text, float x, float y, float width,
                              float height)
{
    const FontDescription& description = GetDescription();
    if (description.HasDropShadow())
    {
        // The rectangle form fades its shadow by the factor alone.
        Color shadow = description.GetDropShadowColor();
        // The same shadow alpha of 200 at a factor of 0.5 gives 100 here, whatever the entity's
        // alpha.
        shadow.a = ToAlpha(alphaFactor * float(shadow.a));
        graphics.SetColor(shadow);
        // The offset is added before truncation: 10.6 with an offset of 1.5 puts the shadow at 12
        // and the text at 10.
        graphics.DrawString(text,
                            BaseRectangle<int>{Trunc(x + description.GetDropShadowOffsetX()),
                                               Trunc(y + description.GetDropShadowOffsetY()), Trunc(width), Trunc(height)},
                            Alignment());
    }
    graphics.SetColor(GetColor());
    graphics.DrawString(text, BaseRectangle<int>{Trunc(x), Trunc(y), Trunc(width), Trunc(height)}, Alignment());
}

void AbstractText::DuplicateTo(const std::shared_ptr<AbstractText>& target) const
{
    AbstractColoredEntity::DuplicateTo(target);
    target->fontDescriptionId = fontDescriptionId;
    target->horizontalAlignment = horizontalAlignment;
    target->verticalAlignment = verticalAlignment;
    target->caseTransformOverride = caseTransformOverride;
    target->scrollMode = scrollMode;
    target->scrollPhase = scrollPhase;
    target->scrollDelay = scrollDelay;
    // The pending flag and the extent travel with the phase, so a copy made in mid-scroll
    // continues from there without measuring again. The cached fit is not copied; a new target's
    // null font matches no real one, so its first fit is measured.
    target->measurePending = measurePending;
    target->textExtent = textExtent;
}

} // namespace layout
} // namespace zo
