/*
 * Lets a test set up a font's answers through public fields and read back what was drawn. Apart
 * from newline, measuring ignores which character is asked about, so expected positions can be
 * worked out by hand from `advance` and `box`. DrawChar only appends to `draws`, in call order,
 * and DrawString records nothing.
 */
#pragma once
// A font for tests: every character is a box of fixed size and advance, metrics are given,
// characters can be made missing, and DrawChar calls are recorded.

#include "zo/IFont.h"
#include "zo/IGraphicsContext.h"

#include <set>
#include <vector>

namespace zo {
namespace test {

class FakeFont : public IFont
{
public:
    struct Draw
    {
        char16_t character;
        float x;
        float y;
    };

    FakeFont() : m_ID(CreateID()) {}

    int GetID() const override { return m_ID; }
    void DrawChar(IGraphicsContext&, char16_t character, float x, float y) override { draws.push_back({character, x, y}); }
    void DrawString(IGraphicsContext&, const String&, float, float) override {}
    std::shared_ptr<Glyph> GetGlyph(char16_t) override { return {}; }
    // A newline has no advance here, yet MeasureStringAdvance counts it like the rest: "a\nb"
    // measures 30, its characters singly add up to 20.
    float MeasureCharAdvance(char16_t c) const override { return c == u'\n' ? 0.0f : advance; }
    float MeasureStringAdvance(const String& text) const override { return advance * float(text.size()); }
    BaseRectangle<int> MeasureCharBoundingBox(char16_t) const override { return box; }
    BaseRectangle<int> MeasureStringBoundingBox(const String&) const override { return box; }
    float GetAscent() const override { return ascent; }
    float GetDescent() const override { return descent; }
    float GetLineHeight() const override { return lineHeight; }
    int GetTextureFormat() const override { return 96; }
    int GetBlending() const override { return 64; }
    void SetFallback(std::shared_ptr<IFont> f) override { fallback = std::move(f); }
    std::shared_ptr<IFont> GetFallback() const override { return fallback; }
    bool IsCharPresent(char16_t c) const override { return missing.count(c) == 0; }

    float advance = 10.0f;
    // Reaches from 8 above the baseline to 2 below it (-8 + 10), which agrees with `ascent` and
    // `descent`.
    BaseRectangle<int> box{0, -8, 6, 10};
    float ascent = 8.0f;
    float descent = -2.0f;
    float lineHeight = 12.0f;
    std::set<char16_t> missing;
    // Owning pointer: a font set as its own fallback stays alive until SetFallback(nullptr) breaks
    // the cycle.
    std::shared_ptr<IFont> fallback;
    std::vector<Draw> draws;

private:
    int m_ID;
};

} // namespace test
} // namespace zo
