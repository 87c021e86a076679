#pragma once
// The drawing base of the texts of layouts. It takes its text from its subclass, converts its
// case, caches the result, and draws it with the font and drop shadow of a named font
// description of the layout data: at a point (one vertex, one line) or inside a rectangle
// (two vertices, wrapped lines), optionally as a looping marquee or a one-shot ticker or roll.
//
// The string lookup and the case transform run only when the display text is stale; a
// scrolling text is measured once after each restart. Main thread only.

#include "zo/BaseRectangle.h"
#include "zo/TextAlignment.h"
#include "zo/layout/AbstractColoredEntity.h"

namespace zo {

class IFont;

namespace layout {

struct FontDescription;

class AbstractText : public AbstractColoredEntity
{
public:
    // Scroll modes. Screens write 2 and 4 directly (the news ticker, the credits roll) and
    // watch for 3 and 5.
    enum ScrollMode : int32_t
    {
        ScrollNone = 0,
        ScrollLoop = 1,     // a marquee repeating while the text is wider than its rectangle
        ScrollLeft = 2,     // runs once from the right edge out at the left
        ScrollLeftDone = 3,
        ScrollUp = 4,       // the wrapped text rolls once from the bottom edge out at the top
        ScrollUpDone = 5,
    };

    // Text wider than its rectangle by less than this gap is not scrolled; it also separates
    // the two copies of a marquee. Pixels.
    static constexpr float kMarqueeGap = 28.0f;
    // A marquee waits this long after each restart. Seconds.
    static constexpr float kMarqueeDelay = 0.5f;
    // Scroll speed: one period or one rectangle size per ten seconds.
    static constexpr float kScrollRate = 0.1f;

    // Draws with bit 1 of the mask: texts lie above the images of a layout drawn in two passes.
    void Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>& pack, float x, float y, float w, float h,
              int passMask) override;
    void Update(float seconds) override;
    // The subclass's text before the case transform.
    virtual String GetString() = 0;

    // Does not mark the display text stale: the new description's case transform applies at
    // the next rebuild.
    void SetFontDescriptionId(const String& fontId) { fontDescriptionId = fontId; }
    const String& GetFontDescriptionId() const { return fontDescriptionId; }
    // The font of the description; empty when it has none.
    std::shared_ptr<IFont> GetFont() const;
    // The display text, rebuilt first when stale.
    const String& GetCaseTransformedString();
    void ApplyCaseTransform(String& text) const;
    // The font's bounding box of the display text, relative to the pen on the baseline; all
    // zero when the description has no font.
    BaseRectangle<float> GetTextBoundingBox();
    void SetScrolling(bool on) { scrollMode = on ? ScrollLoop : ScrollNone; }
    // Restarts the scroll of modes 1 to 5 and measures the text at the next draw.
    void ResetScrolling();
    // The layout data marks every text stale on a language change.
    void MarkStale() { displayTextStale = true; }
    bool IsStale() const { return displayTextStale; }

    // With the drop shadow first, when the description has one.
    void DrawString(SpriteGraphics& graphics, const String& text, float x, float y);
    void DrawString(SpriteGraphics& graphics, const String& text, float x, float y, float width, float height);

    // The coloured entity's copy, then the font, alignments, case override and scroll state;
    // the copy builds its own display text on first use.
    void DuplicateTo(const std::shared_ptr<AbstractText>& target) const;

    // Appearance.
    String fontDescriptionId; // looked up on every use
    TextAlignment::HorizontalAlignment horizontalAlignment = TextAlignment::Left;
    TextAlignment::VerticalAlignment verticalAlignment = TextAlignment::Baseline;
    int32_t caseTransformOverride = 0; // 0 follow the description, 1 as is, 2 upper, 3 lower
    // The cached display text.
    String displayText;
    bool displayTextStale = true;
    // Scrolling.
    int32_t scrollMode = ScrollNone;
    float scrollPhase = 0.0f; // fraction of a period (marquee) or of the rectangle (one-shot)
    float scrollDelay = 0.0f; // seconds waited since the marquee's restart
    bool measurePending = false;
    float textExtent = 0.0f; // measured width (modes 1, 2) or wrapped height (mode 4)

protected:
    const FontDescription& GetDescription() const;

    // A text in a rectangle whose longest word, or whose wrapped lines, do not fit it is drawn
    // smaller, down to this factor of its font's size, rather than broken inside a word or
    // spilling out of its box (a label in a longer language).
    static constexpr float kMinFitScale = 0.7f;

private:
    // The joined boxes of the glyphs as drawn, on the screen.
    struct Ink
    {
        bool found = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // The ink of the text drawn from the point (no size) or in the rectangle of the size, in
    // the drawing's current coordinates mapped to the screen.
    Ink MeasureInk(SpriteGraphics& graphics, const IFont& font, const String& text, float x, float y,
                   const float* size) const;
    // The gallery's record of this draw (KORV_TEXT_LOG).
    void Record(SpriteGraphics& graphics, const IFont& font, const String& text, const Point& p, const Point& q,
                float fit, const Ink& ink);
    // The factor the text is drawn at in a rectangle of that size: 1 when it fits; measured
    // once for each text, font and size.
    float FitScale(SpriteGraphics& graphics, const IFont& font, const String& text, float width, float height);
    // Steps 5 and 6 of drawing a rectangle text, from its corner and signed size.
    void DrawInRectangle(SpriteGraphics& graphics, const IFont& font, const String& text, float px, float py, float sw,
                         float sh);
    void Measure(SpriteGraphics& graphics, const IFont& font, const String& text, float width);
    TextAlignment Alignment() const { return TextAlignment(horizontalAlignment, verticalAlignment); }

    // The last fit measured.
    String fitText;
    const IFont* fitFont = nullptr;
    float fitWidth = -1.0f;
    float fitHeight = -1.0f;
    float fitScale = 1.0f;
};

} // namespace layout
} // namespace zo
