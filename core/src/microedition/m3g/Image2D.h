#pragma once
// The pixels of a texture image in one of the engine's formats: the five of the M3G model,
// three 16-bit formats, and block-compressed formats kept as ready-made mip-map chains. It
// knows the byte size of every level, builds its levels from model-file data, tracks the
// rectangle that needs uploading again, and drops its pixels once the renderer has a copy.

#include "microedition/m3g/BaseRectangle.h"
#include "microedition/m3g/Image2DPlatformData.h"
#include "microedition/m3g/Object3D.h"

#include <memory>

namespace m3g {

class Image2D : public Object3D
{
public:
    // Formats. All lookups use the low byte; bit 15 is the no-mip-map flag.
    static constexpr int ALPHA = 96;
    static constexpr int LUMINANCE = 97;
    static constexpr int LUMINANCE_ALPHA = 98;
    static constexpr int RGB = 99;
    static constexpr int RGBA = 100;
    static constexpr int RGB565 = 101;
    static constexpr int RGBA5551 = 102;
    static constexpr int RGBA4444 = 103;
    // Compressed in 4 x 4 blocks: 110, 111 and 116 at 4 bits a pixel, 113 and 115 at 8.
    static constexpr int ATC_RGB = 120;
    static constexpr int ATC_RGBA_EXPLICIT_ALPHA = 121;
    static constexpr int PVRTC_RGB_2BPP = 122;
    static constexpr int PVRTC_RGBA_2BPP = 123;
    static constexpr int PVRTC_RGB_4BPP = 124;
    static constexpr int PVRTC_RGBA_4BPP = 125;
    static constexpr int NO_MIPMAPS = 0x8000;

    // No format, no levels, mutable.
    Image2D();
    // A mutable image with storage for every level (Set(format, width, height, false)).
    Image2D(int format, int width, int height);
    ~Image2D() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    // Copies format, size, the mutable flag and the bits per pixel; no pixels or levels.
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;

    // Sizes the image: a compressed format without NO_MIPMAPS gets its full chain, any other
    // format one level. Every level gets fresh storage (contents not initialised), except
    // level 0 of an uncompressed format when adoptLevel0 is set: Commit takes the caller's
    // buffer for it. The image becomes mutable; levels it owned before are freed.
    void Set(int format, int width, int height, bool adoptLevel0);
    // Takes a ready level array (new signed char*[] of GetNumMipMapLevels() entries, each
    // from AllocateLevel) with the levels the format gives. Formats without a chain are
    // stored with NO_MIPMAPS added. With ownsLevels the image frees the array and the levels.
    // The whole image becomes invalid.
    void Set(int format, int width, int height, signed char** levels, bool ownsLevels);

    // Fills the levels from model-file data and makes the image immutable and wholly
    // invalid. RGB and RGBA: with adoptLevel0 the source itself becomes level 0 (it must
    // come from AllocateLevel), else it is copied. RGB565: 3 bytes a pixel converted to
    // 5-6-5. Compressed formats: the levels one after another (PVRTC at 4 bits a pixel
    // stores one chunk for every level of 8 pixels or less across). Other formats store
    // nothing. Levels that lack storage (prepared for adoption) get storage of their size
    // before anything is converted into them. Returns true when the image took the source
    // over; otherwise the caller still owns and frees it.
    bool Commit(const unsigned char* source, bool adoptLevel0);
    // Level 0 of an RGBA (RGB) image from 8-bit palette indices, a pixel taking the 4 (3)
    // palette bytes at that position; an index past the end of the palette gives zero
    // bytes. Other formats store nothing. The caller keeps the palette and the indices.
    void Commit(const midp::array<signed char>& palette, const signed char* indices);
    // Bytes Commit reads from its source for the current format and size: the index bytes
    // with a palette, else the pixel bytes of the levels. The model-file reader checks its
    // data against it.
    int GetCommitSourceSize(bool withPalette) const;

    // True for 110, 111, 113, 115, 116 and 120 to 125 (by the low byte).
    bool IsCompressedFormat(int format) const;
    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool IsMutable() const { return m_Mutable; }
    // 1 to 4 for the uncompressed formats; 0 or 1 for the compressed ones.
    int GetBytesPerPixel() const;
    int GetBitsPerPixel() const { return m_BitsPerPixel; }
    int GetNumMipMapLevels() const { return m_LevelCount; }
    int GetMipMapWidth(int level) const;
    int GetMipMapHeight(int level) const;
    // The storage of level min(level, last level); null when the image has no level storage.
    signed char* GetMipMapData(int level) const;
    // The byte size of that level; 0 without level storage.
    int GetMipMapDataSize(int level) const;
    bool HasMipMapData() const { return m_Levels != nullptr; }

    // The rectangle that needs uploading again; the renderer may change it.
    BaseRectangle<int>& GetInvalidRegion() { return m_InvalidRegion; }
    // Grows the region to the bounding box of itself and r.
    void Invalidate(const BaseRectangle<int>& r);
    // An empty box (width, height, -width, -height) that the next Invalidate replaces.
    void Validate();
    // True when the region's width and height are both above 0.
    bool IsInvalid() const;

    // Frees the owned levels after the renderer's upload: HasMipMapData() turns false; the
    // level count, format and size stay. Nothing for levels the image does not own.
    void Discard();

    Image2DPlatformData& GetPlatformData() { return *m_PlatformData; }

    // Level storage as the image frees it.
    static signed char* AllocateLevel(int bytes);
    static void FreeLevel(signed char* level);
    // The byte size of one level of width x height in the format (0 for unknown formats and
    // for sizes that do not fit an int).
    static int GetDataSizeForFormat(int format, int width, int height);
    // The levels of a full chain: the smallest L with 2^L above width and height.
    static int GetMipMapChainLength(int width, int height);

private:
    void FreeLevels();
    // Storage of its size for a level that has none; false when that cannot be given (no
    // level array, or levels that belong to the caller).
    bool EnsureLevel(int level);

    std::unique_ptr<Image2DPlatformData> m_PlatformData;
    int m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    bool m_Mutable = true;
    bool m_OwnsLevels = true;
    BaseRectangle<int> m_InvalidRegion;
    int m_BitsPerPixel = 0;
    int m_LevelCount = 0;
    signed char** m_Levels = nullptr;
    int m_LevelBufferCount = 0;
};

} // namespace m3g
