#pragma once
// The glyph cache: each character of each font is rendered once, through the font, into a
// free box of a texture page, and handed out as a zo::Glyph for the sprite context to draw.
// When a glyph does not fit, a page whose glyphs were not used since the start of the current
// drawing pass is wiped and reused; a page is added only when one pass needs more glyphs than
// the pages of that format hold.
//
// A Glyph* stays valid until its page is cleared, which happens only to pages not used since
// the last ReleaseAllGlyphs (the start of a drawing pass) or in ClearAllGlyphs: callers keep
// glyph pointers no longer than the current pass.
//
// Main thread only.

#include "zo/BaseRectangle.h"
#include "zo/BoxAllocator.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include "microedition/m3g/Texture2D.h"

#include <boost/intrusive_ptr.hpp>
#include <memory>

#include <unordered_map>

namespace zo {

class IFont;
class IGraphicsContext;
class SpriteGraphics;
struct Glyph;

class GlyphBuffer
{
public:
    struct BufferedGlyphPage
    {
        BufferedGlyphPage(int width, int height) : allocator(width, height) {}

        int format = 0; // 96 ALPHA or 100 RGBA
        boost::intrusive_ptr<::m3g::Texture2D> texture;
        std::shared_ptr<IGraphicsContext> context;
        BoxAllocator allocator; // logical size, not scaled
        bool inUse = false;     // a glyph on it was prepared or handed out since the last release
    };

    struct BufferedGlyph
    {
        BufferedGlyphPage* page = nullptr;
        std::shared_ptr<Glyph> glyph;
    };

    using GlyphMap = std::unordered_map<char16_t, std::shared_ptr<BufferedGlyph>>;

    GlyphBuffer();
    ~GlyphBuffer();

    GlyphBuffer(const GlyphBuffer&) = delete;
    GlyphBuffer& operator=(const GlyphBuffer&) = delete;

    // Appends a page; contentScale 0 means the platform's default content scale.
    void AddTexturePage(int format, int width, int height, int contentScale);
    // Appends one glyph per text unit to out (not cleared first), preparing those not cached.
    void GetGlyphs(const IFont& font, const String& text, korvstl::vector<Glyph*>& out);
    // Every page may be recycled again: the start of a drawing pass.
    void ReleaseAllGlyphs();
    // Wipes every page: every glyph is rendered again on its next use (a language change).
    void ClearAllGlyphs();
    void DebugRender(SpriteGraphics&) {}

    size_t GetPageCount() const { return m_Pages.size(); }
    const std::shared_ptr<BufferedGlyphPage>& GetPage(size_t i) const { return m_Pages[i]; }

    // The least size of a page the cache adds by itself.
    static constexpr int kDefaultPageSize = 512;
    // The largest glyph side (logical pixels) the cache renders.
    static constexpr int kMaxGlyphSide = 1024;

private:
    BufferedGlyph* PrepareGlyph(GlyphMap& map, const IFont& font, char16_t character);
    BufferedGlyphPage* Alloc(int format, int width, int height, BaseRectangle<int>& out);
    void ClearBufferedGlyphPage(BufferedGlyphPage& page);

    korvstl::vector<std::shared_ptr<BufferedGlyphPage>> m_Pages; // creation order; never removed
    std::unordered_map<int, GlyphMap> m_GlyphsByFont;            // font id -> character -> glyph
    int m_DefaultPageWidth = kDefaultPageSize;
    int m_DefaultPageHeight = kDefaultPageSize;
};

} // namespace zo
