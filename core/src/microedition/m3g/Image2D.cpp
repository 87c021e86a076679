/*
 * Keeps an image as an array of level buffers, together with the region the renderer still has to
 * upload. Set fixes the format, size and level count and installs the buffers; Commit then fills
 * them from source bytes, ends mutability and marks the whole image for upload. The size helpers
 * at the top serve allocation, copying and GetCommitSourceSize alike, so a change to one format's
 * layout reaches all three. Discard can drop owned buffers while format and size stay known.
 */
#include "microedition/m3g/Image2D.h"

#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Image2DPixels.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace m3g {

namespace {

// How the byte size of one level follows from its width and height.
enum class Layout
{
    None,   // unknown format: no bytes
    Pixels, // bytes per pixel * w * h
    Blocks, // 4 x 4 blocks: (max(w, 4) * max(h, 4) * bits + 7) / 8
    Pvrtc,  // max(32, (max(w, 2) * max(h, 2) * bits + 7) / 8)
};

// bytesPerPixel enters the size only for Pixels; the block layouts compute from bitsPerPixel, and
// those below 8 bits have 0 here.
struct FormatInfo
{
    int bitsPerPixel;
    int bytesPerPixel;
    Layout layout;
};

FormatInfo InfoOf(int format)
{
    // Only the low byte selects the format, so flag bits above it do not affect sizes.
    switch (format & 0xFF)
    {
    case Image2D::ALPHA:
    case Image2D::LUMINANCE: return {8, 1, Layout::Pixels};
    case Image2D::LUMINANCE_ALPHA: return {16, 2, Layout::Pixels};
    case Image2D::RGB: return {24, 3, Layout::Pixels};
    case Image2D::RGBA: return {32, 4, Layout::Pixels};
    case Image2D::RGB565:
    case Image2D::RGBA5551:
    case Image2D::RGBA4444: return {16, 2, Layout::Pixels};
    case 110:
    case 111:
    case 116:
    case Image2D::ATC_RGB: return {4, 0, Layout::Blocks};
    case 113:
    case 115:
    case Image2D::ATC_RGBA_EXPLICIT_ALPHA: return {8, 1, Layout::Blocks};
    case Image2D::PVRTC_RGB_2BPP:
    case Image2D::PVRTC_RGBA_2BPP: return {2, 0, Layout::Pvrtc};
    case Image2D::PVRTC_RGB_4BPP:
    case Image2D::PVRTC_RGBA_4BPP: return {4, 0, Layout::Pvrtc};
    default: return {0, 0, Layout::None};
    }
}

// Works in 64 bits so that ClampToInt sees a size past the int range: 40000 x 40000 RGBA gives
// 6400000000. Small levels are rounded up: a 2 x 2 level at 4 bits in Blocks takes (4 * 4 * 4 + 7)
// / 8 = 8 bytes.
int64_t LevelSize(int format, int width, int height)
{
    FormatInfo info = InfoOf(format);
    int64_t w = width, h = height;
    switch (info.layout)
    {
    case Layout::Pixels: return info.bytesPerPixel * w * h;
    case Layout::Blocks: return (std::max<int64_t>(w, 4) * std::max<int64_t>(h, 4) * info.bitsPerPixel + 7) / 8;
    case Layout::Pvrtc:
        return std::max<int64_t>(32, (std::max<int64_t>(w, 2) * std::max<int64_t>(h, 2) * info.bitsPerPixel + 7) / 8);
    case Layout::None: break;
    }
    return 0;
}

// An unusable size becomes 0 instead of the largest int, so the buffers made from it are empty and
// the copies move nothing.
int ClampToInt(int64_t bytes)
{
    return bytes < 0 || bytes > INT_MAX ? 0 : static_cast<int>(bytes);
}

// max(1, size >> level); levels past 31 are 1 pixel.
int LevelExtent(int size, int level)
{
    return std::max(1, level >= 31 ? 0 : size >> std::max(level, 0));
}

bool IsPvrtc4(int format)
{
    int low = format & 0xFF;
    return low == Image2D::PVRTC_RGB_4BPP || low == Image2D::PVRTC_RGBA_4BPP;
}

} // namespace

Image2D::Image2D() : m_PlatformData(std::make_unique<Image2DPlatformData>())
{
    // The back pointer leads from the renderer's record to its image. The other constructor
    // delegates here, so the record exists before Set runs.
    m_PlatformData->m_Image = this;
}

Image2D::Image2D(int format, int width, int height) : Image2D()
{
    Set(format, width, height, false);
}

Image2D::~Image2D()
{
    FreeLevels();
    // The record is still alive here, since m_PlatformData is destroyed after this body. Without a
    // renderer there is nothing to release.
    if (m_PlatformData->m_Renderer)
        m_PlatformData->m_Renderer->DeleteImage2DPlatformData(*m_PlatformData);
}

Object3D* Image2D::NewInstance() const
{
    return new Image2D();
}

int Image2D::GetM3GUniqueClassID() const
{
    return classid::IMAGE_2D;
}

void Image2D::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    Object3D::DuplicateTo(copy, context);
    auto* target = static_cast<Image2D*>(copy);
    // Only the description is copied; the copy's level array, level count and invalid region are
    // left as they were.
    target->m_Format = m_Format;
    target->m_Width = m_Width;
    target->m_Height = m_Height;
    target->m_Mutable = m_Mutable;
    target->m_BitsPerPixel = m_BitsPerPixel;
}

signed char* Image2D::AllocateLevel(int bytes)
{
    // A length of 0 still yields a non-null pointer, so EnsureLevel treats an empty level as
    // present. The bytes are not initialised.
    return new signed char[static_cast<size_t>(std::max(bytes, 0))];
}

void Image2D::FreeLevel(signed char* level)
{
    delete[] level;
}

int Image2D::GetDataSizeForFormat(int format, int width, int height)
{
    return ClampToInt(LevelSize(format, width, height));
}

int Image2D::GetMipMapChainLength(int width, int height)
{
    int levels = 0;
    // Counts the halvings down to one pixel of the larger side: 8 x 2 gives 4 levels, 5 x 5 gives
    // 3 (5, 2, 1) and 0 x 0 gives none.
    while (levels < 31 && ((int64_t{1} << levels) <= width || (int64_t{1} << levels) <= height))
        ++levels;
    return levels;
}

bool Image2D::IsCompressedFormat(int format) const
{
    Layout layout = InfoOf(format).layout;
    return layout == Layout::Blocks || layout == Layout::Pvrtc;
}

void Image2D::Set(int format, int width, int height, bool adoptLevel0)
{
    bool compressed = IsCompressedFormat(format);
    int count = compressed && !(format & NO_MIPMAPS) ? GetMipMapChainLength(width, height) : 1;
    auto** levels = new signed char*[static_cast<size_t>(count)];
    for (int i = 0; i < count; ++i)
    {
        // The slot stays null because Commit will put the caller's buffer there. Compressed
        // formats get buffers regardless, since Commit copies their data.
        if (i == 0 && adoptLevel0 && !compressed)
            levels[i] = nullptr;
        else
            levels[i] = AllocateLevel(GetDataSizeForFormat(format, LevelExtent(width, i), LevelExtent(height, i)));
    }
    Set(format, width, height, levels, true);
    // The overload called above leaves m_Mutable alone, so it is set here.
    m_Mutable = true;
}

void Image2D::Set(int format, int width, int height, signed char** levels, bool ownsLevels)
{
    // Passing the array already held must not free it before it is stored again.
    if (levels != m_Levels)
        FreeLevels();
    bool chain = IsCompressedFormat(format) && !(format & NO_MIPMAPS);
    // Without a chain the stored format carries NO_MIPMAPS, so it can differ from the argument.
    m_Format = chain ? format : format | NO_MIPMAPS;
    m_Width = width;
    m_Height = height;
    m_LevelCount = chain ? GetMipMapChainLength(width, height) : 1;
    // This counts the buffers in the array, which must hold that many entries, and drops to 0 in
    // FreeLevels; m_LevelCount survives that.
    m_LevelBufferCount = m_LevelCount;
    m_BitsPerPixel = InfoOf(format).bitsPerPixel;
    m_Levels = levels;
    m_OwnsLevels = ownsLevels;
    m_InvalidRegion = {0, 0, width, height};
}

bool Image2D::EnsureLevel(int level)
{
    if (!m_Levels || level < 0 || level >= m_LevelBufferCount)
        return false;
    if (m_Levels[level])
        return true;
    // Storage the image does not own would never be freed.
    if (!m_OwnsLevels)
        return false;
    m_Levels[level] = AllocateLevel(GetMipMapDataSize(level));
    return true;
}

bool Image2D::Commit(const unsigned char* source, bool adoptLevel0)
{
    bool adopted = false;
    if (source && m_Levels)
    {
        switch (m_Format & 0xFF)
        {
        case RGB:
        case RGBA:
            // When this returns true the image owns source and later frees it with delete[], so it
            // has to come from AllocateLevel or a matching new[], and the caller must let go of
            // it. When Commit returns false the caller still owns it.
            if (adoptLevel0 && m_OwnsLevels)
            {
                FreeLevel(m_Levels[0]);
                m_Levels[0] = reinterpret_cast<signed char*>(const_cast<unsigned char*>(source));
                adopted = true;
            }
            else if (EnsureLevel(0))
            {
                std::memcpy(m_Levels[0], source, static_cast<size_t>(GetMipMapDataSize(0)));
            }
            break;
        case RGB565:
            // 8-bit red, green, blue to 5-6-5 in one 16-bit value.
            if (EnsureLevel(0))
            {
                // Counted from the destination at 2 bytes a pixel, while the source supplies 3.
                int64_t pixels = static_cast<int64_t>(GetMipMapDataSize(0)) / 2;
                for (int64_t p = 0; p < pixels; ++p)
                {
                    const unsigned char* rgb = source + 3 * p;
                    // The low bits are dropped: 255, 128, 8 become 31, 32, 1 and pack to 0xFC01.
                    uint16_t packed = static_cast<uint16_t>(((rgb[0] >> 3) << 11) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3));
                    // memcpy writes the value in the machine's byte order without needing an
                    // aligned uint16_t address.
                    std::memcpy(m_Levels[0] + 2 * p, &packed, 2);
                }
            }
            break;
        default:
            // Formats that fail this test take no source bytes, in line with the 0 that
            // GetCommitSourceSize returns for them.
            if (IsCompressedFormat(m_Format) && (m_Format & 0xFF) != PVRTC_RGB_2BPP &&
                (m_Format & 0xFF) != PVRTC_RGBA_2BPP)
            {
                int64_t offset = 0;
                // The source holds the levels back to back, largest first. The offset moves on
                // even when a level has no buffer, so the later ones still find their data.
                for (int i = 0; i < m_LevelBufferCount; ++i)
                {
                    int size = GetMipMapDataSize(i);
                    if (EnsureLevel(i))
                        std::memcpy(m_Levels[i], source + offset, static_cast<size_t>(size));
                    // PVRTC at 4 bits a pixel stores one chunk for all levels of 8 pixels or
                    // less across; the offset stops at it.
                    if (!IsPvrtc4(m_Format) || GetMipMapWidth(i) > 8)
                        offset += size;
                }
            }
            break;
        }
    }
    m_Mutable = false;
    m_InvalidRegion = {0, 0, m_Width, m_Height};
    return adopted;
}

void Image2D::Commit(const midp::array<signed char>& palette, const signed char* indices)
{
    int low = m_Format & 0xFF;
    int bytes = low == RGBA ? 4 : low == RGB ? 3 : 0;
    if (bytes && indices && EnsureLevel(0))
    {
        int64_t pixels = GetMipMapDataSize(0) / bytes;
        signed char* out = m_Levels[0];
        for (int64_t p = 0; p < pixels; ++p)
        {
            // The index byte is read as unsigned, so -1 means entry 255, at byte 765 of an RGB
            // palette. Components beyond the palette's end are written as 0.
            int entry = bytes * static_cast<unsigned char>(indices[p]);
            for (int k = 0; k < bytes; ++k)
                out[bytes * p + k] = entry + k < palette.Length() ? palette[entry + k] : 0;
        }
    }
    m_Mutable = false;
    m_InvalidRegion = {0, 0, m_Width, m_Height};
}

int Image2D::GetCommitSourceSize(bool withPalette) const
{
    int low = m_Format & 0xFF;
    // Level 0 is never narrower than one pixel, also for an image of width or height 0, and
    // Commit fills all of it.
    const int64_t width = GetMipMapWidth(0);
    const int64_t height = GetMipMapHeight(0);
    // One index byte per pixel, whichever of the two formats it expands to.
    if (withPalette)
        return low == RGB || low == RGBA ? ClampToInt(width * height) : 0;
    switch (low)
    {
    case RGB:
    case RGBA: return GetDataSizeForFormat(m_Format, static_cast<int>(width), static_cast<int>(height));
    case RGB565: return ClampToInt(3 * width * height);
    case PVRTC_RGB_2BPP:
    case PVRTC_RGBA_2BPP: return 0;
    default: break;
    }
    if (!IsCompressedFormat(m_Format))
        return 0;
    // Has to match the offsets in Commit. A 32 x 32 PVRTC image at 4 bits needs 512 + 128 + 32 =
    // 672 bytes, the last 32 serving the levels 8, 4, 2 and 1. Levels are summed unclamped, so an
    // oversized one cannot slip in as 0.
    int64_t total = 0;
    for (int i = 0; i < m_LevelCount; ++i)
    {
        total += LevelSize(m_Format, GetMipMapWidth(i), GetMipMapHeight(i));
        // The shared chunk of the small PVRTC levels counts once.
        if (IsPvrtc4(m_Format) && GetMipMapWidth(i) <= 8)
            break;
    }
    return ClampToInt(total);
}

int Image2D::GetBytesPerPixel() const
{
    return InfoOf(m_Format).bytesPerPixel;
}

int Image2D::GetMipMapWidth(int level) const
{
    return LevelExtent(m_Width, level);
}

int Image2D::GetMipMapHeight(int level) const
{
    return LevelExtent(m_Height, level);
}

signed char* Image2D::GetMipMapData(int level) const
{
    if (!m_Levels || m_LevelBufferCount <= 0)
        return nullptr;
    // An out-of-range level gives the nearest one held. The result can be null while an adopted
    // level 0 is awaited.
    return m_Levels[std::clamp(level, 0, m_LevelBufferCount - 1)];
}

int Image2D::GetMipMapDataSize(int level) const
{
    if (!m_Levels || m_LevelBufferCount <= 0)
        return 0;
    int j = std::clamp(level, 0, m_LevelBufferCount - 1);
    return GetDataSizeForFormat(m_Format, GetMipMapWidth(j), GetMipMapHeight(j));
}

void Image2D::Invalidate(const BaseRectangle<int>& r)
{
    BaseRectangle<int>& region = m_InvalidRegion;
    // Grows the region to the box around both rectangles; the edges are added in 64 bits so that x
    // + width cannot overflow.
    int64_t x = std::min(region.x, r.x);
    int64_t y = std::min(region.y, r.y);
    int64_t right = std::max(int64_t{region.x} + region.width, int64_t{r.x} + r.width);
    int64_t bottom = std::max(int64_t{region.y} + region.height, int64_t{r.y} + r.height);
    region = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(right - x), static_cast<int>(bottom - y)};
}

void Image2D::Validate()
{
    // An inside-out region that any rectangle within the image replaces entirely. For 64 x 64 it
    // is {64, 64, -64, -64}, with right and bottom edges at 0, so invalidating {8, 4, 16, 10}
    // leaves exactly that rectangle.
    m_InvalidRegion = {m_Width, m_Height, -m_Width, -m_Height};
}

bool Image2D::IsInvalid() const
{
    return m_InvalidRegion.width > 0 && m_InvalidRegion.height > 0;
}

namespace {

// Held by every Discard and by ReadMipMapData around the read: one for all images, since the
// reads are few (texture packs scanning their pages as they load) and short.
std::mutex& DiscardLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

void Image2D::Discard()
{
    // Keeps the buffers in place while ReadMipMapData is reading. Set, Commit and the destructor
    // do not take this lock, so they must not overlap a read of the same image.
    std::lock_guard<std::mutex> guard(DiscardLock());
    if (m_OwnsLevels)
        FreeLevels();
}

void ReadMipMapData(const Image2D& image, int level, const std::function<void(const signed char*, int)>& read)
{
    std::lock_guard<std::mutex> guard(DiscardLock());
    // The callback runs with the lock held, so it must not call Discard or ReadMipMapData on any
    // image, and it must not keep the pointer. After a discard it receives null and 0.
    read(image.GetMipMapData(level), image.GetMipMapDataSize(level));
}

void Image2D::FreeLevels()
{
    // Borrowed levels are only forgotten, not freed. Clearing the pointer and the count afterwards
    // makes a second call do nothing.
    if (m_Levels && m_OwnsLevels)
    {
        for (int i = 0; i < m_LevelBufferCount; ++i)
            FreeLevel(m_Levels[i]);
        delete[] m_Levels;
    }
    m_Levels = nullptr;
    m_LevelBufferCount = 0;
}

} // namespace m3g
