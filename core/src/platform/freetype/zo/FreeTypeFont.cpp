#include "zo/FreeTypeFont.h"

#include "zo/IGraphicsContext.h"
#include "zo/Path.h"
#include "zo/Platform.h"
#include "zo/VFS.h"
#include "zo/log/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zo {

namespace {

log::LogBuffer s_FreeTypeLog(u"freetype", &log::trace, true, false);
log::LogBuffer s_FreeTypeWarn(u"freetype", &log::warn, true, false);

FT_Library s_Library = nullptr;

// Fonts are created by loader threads and by HUDs and overlays on the main thread, so the
// id counter and the file cache are shared between threads.
std::atomic<int> s_LastID{0};

// A font file's bytes: mapped where the file allows it, so that only the tables and glyphs in
// use are ever read (the fallback font covers whole scripts in megabytes, of which a race
// shows a few hundred glyphs); else read whole.
struct FontFile
{
    std::shared_ptr<const MappedBytes> mapped;
    IInputStream::ByteVector bytes;
    std::string damage; // why the file cannot be a font; empty for a sound one

    const uint8_t* Data() const { return mapped ? mapped->Data() : bytes.data(); }
    size_t Size() const { return mapped ? mapped->Size() : bytes.size(); }
};

// Path (exactly as opened) -> the file's bytes, kept until the process ends: faces read them
// in place. Map nodes never move, so a font's bytes stay where they are. A pure cache of
// files, not a part of a process context: a face of any context may still read its bytes.
struct FontFileCache
{
    std::mutex lock; // guards files
    std::map<String, FontFile> files;
};

FontFileCache& Files()
{
    static FontFileCache* cache = new FontFileCache(); // outlives every font, never freed
    return *cache;
}

constexpr const char16_t* kFontFolder = u"published/fonts";
constexpr const char16_t* kDefaultFontName = u"DroidSans.ttf";
// The system font the game asks for by name, and the font file of ours that serves it.
constexpr const char16_t* kSystemFontName = u"hirakakupron-w6";
constexpr const char16_t* kSystemFontFile = u"Ascender_Uni_210.ttf";

bool IsSystemFontName(const String& name)
{
    const String wanted(kSystemFontName);
    if (name.size() != wanted.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
    {
        char16_t unit = name[i];
        if (unit <= 255)
            unit = static_cast<char16_t>(std::tolower(static_cast<int>(unit)));
        if (unit != wanted[i])
            return false;
    }
    return true;
}

// The fonts whose measuring call is running on this thread, innermost last. A font that is
// asked again while it is on the stack has been reached round a fallback chain: it answers
// from its own face instead of asking its fallback once more. Chains deeper than the stack
// end there too.
class MeasuringScope
{
public:
    explicit MeasuringScope(const IFont* font)
    {
        for (int i = 0; i < s_Depth; ++i)
            m_Reentered = m_Reentered || s_Fonts[i] == font;
        if (s_Depth >= kMaxDepth)
            m_Reentered = true;
        else
            s_Fonts[s_Depth] = font;
        ++s_Depth;
    }
    ~MeasuringScope() { --s_Depth; }

    MeasuringScope(const MeasuringScope&) = delete;
    MeasuringScope& operator=(const MeasuringScope&) = delete;

    // True when the font must not consult its fallback.
    bool Reentered() const { return m_Reentered; }

private:
    static constexpr int kMaxDepth = 16;
    static thread_local const IFont* s_Fonts[kMaxDepth];
    static thread_local int s_Depth;
    bool m_Reentered = false;
};

thread_local const IFont* MeasuringScope::s_Fonts[MeasuringScope::kMaxDepth];
thread_local int MeasuringScope::s_Depth = 0;

uint32_t BigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// Why the bytes are not a sound font file, or empty when they are: the table directory fits
// the file, and every table but the outlines matches the checksum the directory gives it (a
// flipped bit in the character map or the glyph locations turns every text into boxes). The
// outlines are left alone, since the fallback font's run to megabytes of which a race draws a
// few hundred glyphs; a damaged outline shows when its glyph does not load. A collection of
// fonts ("ttcf") is taken as it is.
std::string SfntDamage(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return "it is empty";
    if (size < 12)
        return "it is too short to be a font";
    const uint32_t version = BigEndian32(bytes);
    if (version == 0x74746366u) // "ttcf"
        return {};
    if (version != 0x00010000u && version != 0x74727565u && version != 0x4F54544Fu) // 1.0, "true", "OTTO"
        return "it is not a TrueType or OpenType font";
    const size_t tables = size_t(bytes[4]) << 8 | bytes[5];
    if (12 + 16 * tables > size)
        return "its table directory runs past the end of the file";
    for (size_t i = 0; i < tables; ++i)
    {
        const uint8_t* entry = bytes + 12 + 16 * i;
        const std::string tag(reinterpret_cast<const char*>(entry), 4);
        const uint32_t checksum = BigEndian32(entry + 4);
        const size_t offset = BigEndian32(entry + 8);
        const size_t length = BigEndian32(entry + 12);
        if (offset > size || length > size - offset)
            return "its table '" + tag + "' lies past the end of the file (cut?)";
        if (tag == "glyf" || tag == "CFF " || tag == "CFF2")
            continue;
        uint32_t sum = 0;
        for (size_t at = 0; at < length; at += 4)
        {
            uint8_t word[4] = {};
            std::copy_n(bytes + offset + at, std::min<size_t>(4, length - at), word);
            // The font header's own checksum adjustment is counted as zero.
            if (!(tag == "head" && at == 8))
                sum += BigEndian32(word);
        }
        if (sum != checksum)
            return "its table '" + tag + "' does not match its checksum";
    }
    return {};
}

int ContentScale()
{
    Platform* platform = Platform::GetPlatform();
    return platform ? platform->GetDefaultContentScale() : 1;
}

} // namespace

int InitFreeType()
{
    if (s_Library)
        return 0;
    return FT_Init_FreeType(&s_Library);
}

void ShutdownFreeType()
{
    if (s_Library)
        FT_Done_FreeType(s_Library);
    s_Library = nullptr;
}

int IFont::CreateID()
{
    return ++s_LastID;
}

std::shared_ptr<IFont> IFont::CreateDefaultFont(float size)
{
    return CreatePlatformFont(kDefaultFontName, size);
}

std::shared_ptr<IFont> IFont::CreatePlatformFont(const String& requested, float size)
{
    const String name = IsSystemFontName(requested) ? String(kSystemFontFile) : requested;
    VFS* vfs = VFS::GetVFS();
    if (!vfs)
        return {};
    const String path = Path::Join(kFontFolder, name);
    if (std::unique_ptr<IInputStream> stream = vfs->OpenInputStream(path))
        return CreateFontFromStream(path, *stream, size);
    if (std::unique_ptr<IInputStream> stream = vfs->OpenInputStream(name))
        return CreateFontFromStream(name, *stream, size);
    if (s_FreeTypeWarn.enabled)
        s_FreeTypeWarn.stream << "font " << StringToStdString(name) << " not found\n";
    return {};
}

std::shared_ptr<IFont> IFont::CreateFontFromStream(const String& key, IInputStream& stream, float size)
{
    FontFileCache& cache = Files();
    const FontFile* file = nullptr;
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        auto found = cache.files.find(key);
        if (found == cache.files.end())
        {
            found = cache.files.emplace(key, FontFile()).first;
            if (stream.GetPosition() != 0 || !(found->second.mapped = stream.Map()))
                stream.Read(found->second.bytes);
            found->second.damage = SfntDamage(found->second.Data(), found->second.Size());
            if (!found->second.damage.empty() && s_FreeTypeWarn.enabled)
                s_FreeTypeWarn.stream << "font " << VFS::RealPath(key) << " is damaged (" << found->second.damage
                                      << "); its text is not drawn\n";
        }
        file = &found->second;
    }
    if (!file->damage.empty())
        return std::shared_ptr<FreeTypeFont>(new FreeTypeFont(nullptr, 0, size));
    std::shared_ptr<FreeTypeFont> font(new FreeTypeFont(file->Data(), file->Size(), size));
    // The font's own line gives FreeType's reason; this one names the file.
    if (!font->HasFace() && s_FreeTypeWarn.enabled)
        s_FreeTypeWarn.stream << "font " << VFS::RealPath(key) << " is empty or damaged; its text is not drawn\n";
    return font;
}

FreeTypeFont::FreeTypeFont(const uint8_t* fileBytes, size_t byteCount, float size) : m_ID(CreateID()), m_Size(size)
{
    ThreadLockGuard guard(m_Lock);
    FT_Face face = nullptr;
    const FT_Error error = s_Library && fileBytes && byteCount > 0
                               ? FT_New_Memory_Face(s_Library, fileBytes, static_cast<FT_Long>(byteCount), 0, &face)
                               : FT_Err_Invalid_Argument;
    if (error != 0 || face == nullptr)
    {
        // No bytes at all: the caller has said why.
        if (s_FreeTypeWarn.enabled && fileBytes && byteCount > 0)
            s_FreeTypeWarn.stream << "font data refused (FreeType error " << error << "); its text is not drawn\n";
        return;
    }
    m_Face = face;
    SetCharSize(72);
}

FreeTypeFont::~FreeTypeFont()
{
    ThreadLockGuard guard(m_Lock);
    if (m_Face)
        FT_Done_Face(m_Face);
    m_Face = nullptr;
}

void FreeTypeFont::SetCharSize(int dpi) const
{
    FT_Set_Char_Size(m_Face, 0, static_cast<FT_F26Dot6>(m_Size * 64.0f), static_cast<FT_UInt>(dpi),
                     static_cast<FT_UInt>(dpi));
}

void FreeTypeFont::SetFallback(std::shared_ptr<IFont> fallback)
{
    ThreadLockGuard guard(m_Lock);
    m_Fallback = std::move(fallback);
}

std::shared_ptr<IFont> FreeTypeFont::GetFallback() const
{
    ThreadLockGuard guard(m_Lock);
    return m_Fallback;
}

bool FreeTypeFont::IsCharPresent(char16_t character) const
{
    ThreadLockGuard guard(m_Lock);
    return m_Face && FT_Get_Char_Index(m_Face, character) != 0;
}

float FreeTypeFont::GetAscent() const
{
    return m_Face ? static_cast<float>(m_Face->size->metrics.ascender >> 6) : 0.0f;
}

float FreeTypeFont::GetDescent() const
{
    return m_Face ? static_cast<float>(m_Face->size->metrics.descender >> 6) : 0.0f;
}

float FreeTypeFont::GetLineHeight() const
{
    return m_Face ? static_cast<float>(m_Face->size->metrics.height >> 6) : 0.0f;
}

FreeTypeFont::Measure* FreeTypeFont::MeasureOf(char16_t character) const
{
    const auto found = m_Measures.find(character);
    if (found != m_Measures.end())
        return &found->second;
    const FT_UInt index = FT_Get_Char_Index(m_Face, character);
    if (index == 0)
        return nullptr;
    Measure& made = m_Measures[character];
    made.index = index;
    return &made;
}

float FreeTypeFont::MeasureCharAdvance(char16_t character) const
{
    const MeasuringScope scope(this);
    std::shared_ptr<IFont> fallback;
    {
        ThreadLockGuard guard(m_Lock);
        if (!m_Face)
            return 0.0f;
        if (!scope.Reentered())
            fallback = m_Fallback;
        Measure* measure = MeasureOf(character);
        if (measure && measure->hasAdvance)
            return measure->advance;
        if (measure || !fallback)
        {
            if (FT_Load_Char(m_Face, character, FT_LOAD_ADVANCE_ONLY) == 0)
            {
                const float advance = static_cast<float>(m_Face->glyph->advance.x >> 6);
                if (measure)
                {
                    measure->advance = advance;
                    measure->hasAdvance = true;
                }
                return advance;
            }
            if (!fallback)
                return 0.0f; // nothing to measure: the glyph takes no room
        }
    }
    return fallback->MeasureCharAdvance(character);
}

float FreeTypeFont::MeasureStringAdvance(const String& text) const
{
    // Each character takes the lock itself, and leaves it while it asks the fallback.
    float sum = 0.0f;
    for (char16_t unit : text)
        sum += MeasureCharAdvance(unit);
    return sum;
}

BaseRectangle<int> FreeTypeFont::MeasureCharBoundingBox(char16_t character) const
{
    const MeasuringScope scope(this);
    std::shared_ptr<IFont> fallback;
    BaseRectangle<int> box;
    {
        ThreadLockGuard guard(m_Lock);
        if (!m_Face)
            return box;
        Measure* measure = MeasureOf(character);
        if (!measure && !scope.Reentered())
            fallback = m_Fallback;
        if (!fallback)
        {
            if (measure && measure->hasBox)
                box = measure->box;
            else
            {
                FT_Glyph glyph = nullptr;
                if (FT_Load_Glyph(m_Face, measure ? measure->index : 0, FT_LOAD_DEFAULT) != 0 ||
                    FT_Get_Glyph(m_Face->glyph, &glyph) != 0)
                    return box; // a glyph that does not load is an empty box
                FT_BBox cbox;
                FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &cbox);
                FT_Done_Glyph(glyph);
                box.x = static_cast<int>(cbox.xMin);
                box.y = static_cast<int>(-cbox.yMax);
                box.width = static_cast<int>(cbox.xMax - cbox.xMin);
                box.height = static_cast<int>(cbox.yMax - cbox.yMin);
                if (measure)
                {
                    measure->box = box;
                    measure->hasBox = true;
                }
            }
            // Rendered at a higher density a glyph can spill a pixel past its box at 72 dpi:
            // the box keeps a margin round it.
            if (ContentScale() > 1)
            {
                box.x -= 2;
                box.y -= 2;
                box.width += 4;
                box.height += 4;
            }
            return box;
        }
    }
    return fallback->MeasureCharBoundingBox(character);
}

BaseRectangle<int> FreeTypeFont::MeasureStringBoundingBox(const String& text) const
{
    int top = 0;
    int bottom = 0;
    for (char16_t unit : text)
    {
        const BaseRectangle<int> box = MeasureCharBoundingBox(unit);
        top = std::min(top, box.y);
        bottom = std::max(bottom, box.y + box.height);
    }
    BaseRectangle<int> result;
    result.y = top;
    result.width = static_cast<int>(MeasureStringAdvance(text));
    result.height = bottom - top;
    return result;
}

void FreeTypeFont::DrawChar(IGraphicsContext& context, char16_t character, float x, float y)
{
    if (character == u'\n' || character == u'\r')
        return;
    ThreadLockGuard guard(m_Lock);
    if (!m_Face)
        return;
    GraphicsContextHandle& handle = context.GetGraphicsContextHandle();
    uint8_t* pixels = handle.GetData();
    const int format = handle.GetFormat();
    if (!pixels || (format != ::m3g::Image2D::ALPHA && format != ::m3g::Image2D::RGBA))
        return;

    const int scale = context.GetContentScale();
    if (scale != 1)
    {
        SetCharSize(72 * scale);
        x *= static_cast<float>(scale);
        y *= static_cast<float>(scale);
    }
    if (FT_Load_Char(m_Face, character, FT_LOAD_RENDER) == 0 &&
        m_Face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
    {
        const FT_Bitmap& bitmap = m_Face->glyph->bitmap;
        const int width = handle.GetWidth();
        const int height = handle.GetHeight();
        const int bytesPerPixel = handle.GetBytesPerPixel();
        const int bytesPerRow = handle.GetBytesPerRow();
        const int column0 = static_cast<int>(x) + m_Face->glyph->bitmap_left;
        // Image rows are stored bottom-up: the glyph's top row lands on this memory row and
        // each following glyph row one memory row lower.
        const int row0 = static_cast<int>(static_cast<float>(height) - y - 1.0f) + m_Face->glyph->bitmap_top;
        const int rows = static_cast<int>(bitmap.rows);
        const int columns = static_cast<int>(bitmap.width);
        const int pitch = bitmap.pitch;
        for (int r = 0; r < rows; ++r)
        {
            const int memoryRow = row0 - r;
            if (memoryRow < 0 || memoryRow >= height)
                continue; // never outside the image, whatever the glyph's size
            const unsigned char* source =
                pitch >= 0 ? bitmap.buffer + r * pitch : bitmap.buffer + (rows - 1 - r) * -pitch;
            uint8_t* target = pixels + static_cast<size_t>(memoryRow) * bytesPerRow;
            for (int c = 0; c < columns; ++c)
            {
                const int column = column0 + c;
                if (column < 0 || column >= width)
                    continue;
                uint8_t* pixel = target + static_cast<size_t>(column) * bytesPerPixel;
                if (bytesPerPixel == 1)
                {
                    pixel[0] = source[c];
                }
                else
                {
                    pixel[0] = pixel[1] = pixel[2] = 255;
                    pixel[3] = source[c];
                }
            }
        }
    }
    if (scale != 1)
        SetCharSize(72);
}

} // namespace zo
