#pragma once
// A font: 16-bit text units turned into measurements (logical pixels, y down, 0 on the
// baseline) and into coverage pixels drawn into a graphics context. The glyph cache renders
// each character once through a font; text layout reads its metrics. The engine's one
// implementation is zo::FreeTypeFont.
//
// Fonts are made on loader threads and used on the main thread: creation is thread-safe, and
// each font serialises the use of its own face.

#include "zo/BaseRectangle.h"
#include "zo/String.h"

#include <memory>

namespace zo {

class IGraphicsContext;
class IInputStream;
struct Glyph;

class IFont
{
public:
    virtual ~IFont() = default;

    // The font's identity for the glyph cache.
    virtual int GetID() const = 0;
    // Renders one character with the pen at (x, y): y is the baseline, from the top of the
    // image, in logical pixels. Never writes outside the image.
    virtual void DrawChar(IGraphicsContext& context, char16_t character, float x, float y) = 0;
    // Strings are drawn glyph by glyph through the glyph cache; fonts may do nothing here.
    virtual void DrawString(IGraphicsContext& context, const String& text, float x, float y) = 0;
    // A ready-made glyph; fonts that render through the cache answer none.
    virtual std::shared_ptr<Glyph> GetGlyph(char16_t character) = 0;
    virtual float MeasureCharAdvance(char16_t character) const = 0;
    virtual float MeasureStringAdvance(const String& text) const = 0;
    virtual BaseRectangle<int> MeasureCharBoundingBox(char16_t character) const = 0;
    virtual BaseRectangle<int> MeasureStringBoundingBox(const String& text) const = 0;
    virtual float GetAscent() const = 0;
    // Negative below the baseline.
    virtual float GetDescent() const = 0;
    virtual float GetLineHeight() const = 0;
    // The image format of the glyph pages this font's glyphs go to.
    virtual int GetTextureFormat() const = 0;
    // The blending mode its glyphs are drawn with.
    virtual int GetBlending() const = 0;
    // A character the font lacks is measured by its fallback, which may have one of its own.
    // A chain that comes back to a font already measuring (a font that is its own fallback)
    // ends there, with that font's missing-character glyph.
    virtual void SetFallback(std::shared_ptr<IFont> fallback) = 0;
    virtual std::shared_ptr<IFont> GetFallback() const = 0;
    virtual bool IsCharPresent(char16_t character) const = 0;
    // False for a font whose file was refused (empty, cut, damaged): it has no characters of
    // its own, and its text comes out as its fallback's missing-character boxes.
    virtual bool HasFace() const { return true; }

    // "DroidSans.ttf" below "published/fonts".
    static std::shared_ptr<IFont> CreateDefaultFont(float size);
    // A font file of the application by name, below "published/fonts", else the name taken as
    // a path; empty when neither opens. The system font "hirakakupron-w6" is served by
    // "Ascender_Uni_210.ttf".
    static std::shared_ptr<IFont> CreatePlatformFont(const String& name, float size);
    // A font from the font-file cache entry key, reading the stream into it only when the
    // entry does not exist yet. The caller keeps the stream.
    static std::shared_ptr<IFont> CreateFontFromStream(const String& key, IInputStream& stream, float size);
    // A new font id: 1, 2, 3, ... never reused.
    static int CreateID();
};

} // namespace zo
