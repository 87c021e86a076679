/*
 * Looks each character up in its font's map and, when it is absent, measures it, takes a box on a
 * page, has the font draw it there and stores the glyph with its texture coordinates. Alloc tries
 * free space first, then wipes a page not in use, then adds one. The inUse marks protect glyphs
 * already handed out: PrepareGlyph sets them and ReleaseAllGlyphs drops them. Boxes and bounds are
 * in logical pixels; the images are larger by the content scale.
 */
#include "zo/GlyphBuffer.h"

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"
#include "zo/Glyph.h"
#include "zo/IFont.h"
#include "zo/IGraphicsContext.h"
#include "zo/Platform.h"
#include "zo/log/Log.h"
#include "zo/math/MathFunctions.h"

#include <algorithm>

namespace zo {

namespace {

log::LogBuffer s_GlyphBufferLog(u"glyphbuffer", &log::trace, true, false);

int DefaultContentScale()
{
    Platform* platform = Platform::GetPlatform();
    const int scale = platform ? platform->GetDefaultContentScale() : 1;
    return scale > 0 ? scale : 1;
}

} // namespace

GlyphBuffer::GlyphBuffer() = default;
GlyphBuffer::~GlyphBuffer() = default;

void GlyphBuffer::AddTexturePage(int format, int width, int height, int contentScale)
{
    const int scale = contentScale > 0 ? contentScale : DefaultContentScale();
    // The image has scale times the page's logical size each way: a 512 x 512 page at scale 2 is
    // 1024 x 1024 pixels.
    boost::intrusive_ptr<::m3g::Image2D> image(
        new ::m3g::Image2D(format | ::m3g::Image2D::NO_MIPMAPS, width * scale, height * scale));
    boost::intrusive_ptr<::m3g::Texture2D> texture(new ::m3g::Texture2D(image.get()));
    texture->SetWrapping(::m3g::Texture2D::WRAP_CLAMP, ::m3g::Texture2D::WRAP_CLAMP);
    texture->SetFiltering(::m3g::Texture2D::FILTER_BASE_LEVEL, ::m3g::Texture2D::FILTER_LINEAR);

    auto page = std::shared_ptr<BufferedGlyphPage>(new BufferedGlyphPage(width, height));
    page->format = format & ~::m3g::Image2D::NO_MIPMAPS;
    page->texture = texture;
    page->context = IGraphicsContext::Create(image, scale);
    page->context->Clear();
    m_Pages.push_back(std::move(page));
}

void GlyphBuffer::GetGlyphs(const IFont& font, const String& text, korvstl::vector<Glyph*>& out)
{
    // References into the map of maps stay valid while other fonts' maps are added.
    GlyphMap& map = m_GlyphsByFont[font.GetID()];
    std::shared_ptr<IFont> fallback;
    bool fallbackLooked = false;
    for (char16_t character : text)
    {
        BufferedGlyph* glyph = nullptr;
        if (font.IsCharPresent(character))
        {
            glyph = PrepareGlyph(map, font, character);
        }
        else
        {
            // The fallback is asked for at most once per text, and only when a character is
            // missing.
            if (!fallbackLooked)
            {
                fallback = font.GetFallback();
                fallbackLooked = true;
            }
            // A fallback glyph goes into the fallback font's own map, so text set directly in that
            // font finds it too. Without a fallback the font itself prepares the character, which
            // keeps one glyph per text unit.
            glyph = fallback ? PrepareGlyph(m_GlyphsByFont[fallback->GetID()], *fallback, character)
                             : PrepareGlyph(map, font, character);
        }
        out.push_back(glyph->glyph.get());
    }
}

GlyphBuffer::BufferedGlyph* GlyphBuffer::PrepareGlyph(GlyphMap& map, const IFont& font, char16_t character)
{
    const auto found = map.find(character);
    if (found != map.end())
    {
        // A hit must mark the page as well, or a later miss in this pass could wipe it under
        // pointers already handed out.
        found->second->page->inUse = true;
        return found->second.get();
    }

    BaseRectangle<int> bounds = font.MeasureCharBoundingBox(character);
    if (bounds.width < 0 || bounds.height < 0 || bounds.width > kMaxGlyphSide || bounds.height > kMaxGlyphSide)
    {
        // No page could hold it (the renderer uploads no texture above 2048 pixels): the
        // character keeps its advance and shows nothing.
        if (s_GlyphBufferLog.enabled)
            s_GlyphBufferLog.stream << "glyph " << int(character) << " of " << bounds.width << " x " << bounds.height
                                    << " pixels not cached\n";
        bounds = BaseRectangle<int>{};
    }
    // Every glyph keeps one empty pixel row below it on its page.
    BaseRectangle<int> rect{0, 0, 0, 0};
    BufferedGlyphPage* page = Alloc(font.GetTextureFormat(), bounds.width, bounds.height + 1, rect);
    rect.height -= 1;
    page->inUse = true;
    page->context->Reset();
    // The pen is shifted so that the glyph's bounds land on the page box: with bounds at (-2, -15)
    // and a box at (10, 20) it stands at (12, 35). Blank characters skip the drawing but still get
    // an entry with their advance.
    if (bounds.width > 0 && bounds.height > 0)
        const_cast<IFont&>(font).DrawChar(*page->context, character, static_cast<float>(rect.x - bounds.x),
                                      static_cast<float>(rect.y - bounds.y));

    const int scale = page->context->GetContentScale();
    const BaseRectangle<int> scaled{rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
    ::m3g::Image2D* image = page->texture->GetImage();
    image->Invalidate(scaled);

    auto glyph = std::shared_ptr<Glyph>(new Glyph());
    glyph->font = &font;
    glyph->texture = page->texture;
    glyph->bounds = bounds;
    glyph->advance = font.MeasureCharAdvance(character);
    glyph->character = character;
    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    glyph->texLeft = static_cast<float>(scaled.x) / w;
    // v grows upwards while image rows go down: in an image 1024 high, a box at y 256 and 128 high
    // gets top 0.75 and bottom 0.625.
    glyph->texTop = 1.0f - static_cast<float>(scaled.y) / h;
    glyph->texRight = glyph->texLeft + static_cast<float>(scaled.width) / w;
    glyph->texBottom = glyph->texTop - static_cast<float>(scaled.height) / h;

    auto buffered = std::shared_ptr<BufferedGlyph>(new BufferedGlyph{page, std::move(glyph)});
    BufferedGlyph* result = buffered.get();
    map[character] = std::move(buffered);
    return result;
}

GlyphBuffer::BufferedGlyphPage* GlyphBuffer::Alloc(int format, int width, int height, BaseRectangle<int>& out)
{
    for (const auto& page : m_Pages)
    {
        if (page->format == format && page->allocator.Alloc(width, height, out))
            return page.get();
    }
    for (const auto& page : m_Pages)
    {
        if (page->format == format && !page->inUse)
        {
            ClearBufferedGlyphPage(*page);
            if (page->allocator.Alloc(width, height, out))
                return page.get();
            break; // too large even for an empty page of this size: a larger page follows
        }
    }
    // A glyph wider or higher than the default makes a larger page: 600 wide leads to 1024. The
    // final 0 picks the platform's scale.
    AddTexturePage(format, static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(std::max(m_DefaultPageWidth, width)))),
                   static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(std::max(m_DefaultPageHeight, height)))), 0);
    BufferedGlyphPage* page = m_Pages.back().get();
    page->allocator.Alloc(width, height, out);
    return page;
}

void GlyphBuffer::ClearBufferedGlyphPage(BufferedGlyphPage& page)
{
    page.context->Clear();
    page.allocator.Clear();
    // A page can hold glyphs of several fonts, so every map is searched; an entry left behind
    // would point at a box now free for others.
    for (auto& [id, map] : m_GlyphsByFont)
    {
        for (auto it = map.begin(); it != map.end();)
        {
            if (it->second->page == &page)
                it = map.erase(it);
            else
                ++it;
        }
    }
}

void GlyphBuffer::ReleaseAllGlyphs()
{
    // Only the marks go: glyphs stay cached and are found again until their page is wiped.
    for (const auto& page : m_Pages)
        page->inUse = false;
}

void GlyphBuffer::ClearAllGlyphs()
{
    // The pages stay, empty, with their textures; glyph pointers handed out before this are no
    // longer valid, even those of the current pass.
    for (const auto& page : m_Pages)
    {
        page->inUse = false;
        ClearBufferedGlyphPage(*page);
    }
}

} // namespace zo
