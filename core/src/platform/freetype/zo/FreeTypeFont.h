#pragma once
// The engine's font over FreeType: a TrueType file read from memory (the process-wide font
// file cache keeps each file's bytes once per path, for every font made from it), one face
// per font at one size. Every use of the face runs under the font's own recursive lock, since
// fonts are made and measured on loader threads and rendered on the main thread. A call never
// holds its lock while it asks its fallback, so fonts that fall back on each other cannot
// deadlock two threads.

#include "zo/IFont.h"
#include "zo/IInputStream.h"
#include "zo/ThreadLock.h"

#include <unordered_map>

struct FT_FaceRec_;

namespace zo {

// Creates the one FreeType library all faces use; the application module calls it once at
// start-up, before any font exists. Returns FreeType's error code (0 on success).
int InitFreeType();
// Releases the library, after every font is gone.
void ShutdownFreeType();

class FreeTypeFont : public IFont
{
public:
    // JSR-184 ALPHA: glyphs are coverage only.
    static constexpr int kTextureFormat = 96;
    // Glyphs blend with their source alpha over what is drawn.
    static constexpr int kBlending = 64;

    // The bytes must stay alive and unchanged for the font's life (the font file cache holds
    // them). A face that FreeType refuses leaves a font that measures 0 and draws nothing.
    FreeTypeFont(const uint8_t* fileBytes, size_t byteCount, float size);
    FreeTypeFont(const IInputStream::ByteVector& fileBytes, float size)
        : FreeTypeFont(fileBytes.data(), fileBytes.size(), size)
    {
    }
    ~FreeTypeFont() override;

    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    int GetID() const override { return m_ID; }
    void DrawChar(IGraphicsContext& context, char16_t character, float x, float y) override;
    void DrawString(IGraphicsContext&, const String&, float, float) override {}
    std::shared_ptr<Glyph> GetGlyph(char16_t) override { return {}; }
    float MeasureCharAdvance(char16_t character) const override;
    float MeasureStringAdvance(const String& text) const override;
    BaseRectangle<int> MeasureCharBoundingBox(char16_t character) const override;
    BaseRectangle<int> MeasureStringBoundingBox(const String& text) const override;
    float GetAscent() const override;
    float GetDescent() const override;
    float GetLineHeight() const override;
    int GetTextureFormat() const override { return kTextureFormat; }
    int GetBlending() const override { return kBlending; }
    void SetFallback(std::shared_ptr<IFont> fallback) override;
    std::shared_ptr<IFont> GetFallback() const override;
    bool IsCharPresent(char16_t character) const override;

    float GetSize() const { return m_Size; }
    bool HasFace() const override { return m_Face != nullptr; }

private:
    // FreeType's char size in 26.6 points at the given resolution.
    void SetCharSize(int dpi) const;

    // What the face itself says of one character at the measuring size. The HUD measures the
    // same strings every frame, and loading a glyph (its hinting program run) costs far more
    // than the lookup; the face and its measuring size never change, so an answer holds for
    // the font's life. Characters the face lacks are not kept: they may go to the fallback.
    struct Measure
    {
        unsigned int index = 0; // the face's glyph index, never 0 here
        bool hasAdvance = false;
        bool hasBox = false;
        float advance = 0.0f;
        BaseRectangle<int> box; // without the margin of a high-density screen
    };
    // The character's entry, made with its glyph index; null when the face lacks it. Called
    // under m_Lock.
    Measure* MeasureOf(char16_t character) const;

    int m_ID;
    float m_Size;                      // logical pixels
    std::shared_ptr<IFont> m_Fallback; // guarded by m_Lock
    FT_FaceRec_* m_Face = nullptr;     // guarded by m_Lock (metrics read without it)
    mutable ThreadLock m_Lock;
    mutable std::unordered_map<char16_t, Measure> m_Measures; // guarded by m_Lock
};

} // namespace zo
