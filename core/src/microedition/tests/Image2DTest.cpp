/*
 * Tests how Image2D lays out, fills, tracks and releases its pixel levels, and how Texture2D picks
 * its filters from the image it holds. An image is described by its constructor or Set(), filled
 * by Commit(), and from then on immutable. Ownership is the main thread: Commit() returns true
 * only when the image has adopted the caller's buffer, and otherwise the caller keeps it. Images
 * also record a bounding box of pixels awaiting upload, and on destruction they notify the
 * renderer that holds their texture. Many tests rely on exact byte sizes, so a changed layout rule
 * fails in several places.
 */
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

using m3g::BaseRectangle;
using m3g::Image2D;
using m3g::Texture2D;
using midp::ReferenceCountedPointer;

using Region = BaseRectangle<int>;

// Byte size of each level, from the base image down.
std::vector<int> LevelSizes(const Image2D& image)
{
    std::vector<int> sizes;
    for (int i = 0; i < image.GetNumMipMapLevels(); ++i)
        sizes.push_back(image.GetMipMapDataSize(i));
    return sizes;
}

TEST(Image2D, FormatsLevelsAndSizes)
{
    struct Case
    {
        int format, width, height;
        // Format as GetFormat() reports it. Bit 0x8000 is set on uncompressed and unknown formats
        // and on those given NO_MIPMAPS; for example, 50 = 0x32 becomes 0x8032. A compressed
        // format with a chain keeps its plain number.
        int storedFormat;
        // Compressed sizes are counted in whole blocks. Format 121 at 8 x 4 has two 16-byte
        // blocks, so 32, and its 4 x 2, 2 x 1 and 1 x 1 levels take one block of 16 each. PVRTC
        // levels never go below 32 bytes: 8 x 8 at 2 bits would be 16, yet 32 is expected.
        std::vector<int> levelSizes;
        // Bytes per pixel are the bits divided by 8 and rounded down, so formats of 4 or 2 bits
        // give 0. Sizes of compressed levels therefore cannot be worked out from this value.
        int bytesPerPixel, bitsPerPixel;
        bool compressed;
    };
    const Case cases[] = {
        {Image2D::RGB, 64, 32, 0x8063, {6144}, 3, 24, false},
        {Image2D::ALPHA, 5, 3, 0x8060, {15}, 1, 8, false},
        {Image2D::LUMINANCE, 5, 3, 0x8061, {15}, 1, 8, false},
        {Image2D::LUMINANCE_ALPHA, 5, 3, 0x8062, {30}, 2, 16, false},
        {Image2D::RGBA, 4, 2, 0x8064, {32}, 4, 32, false},
        {Image2D::RGB565, 4, 4, 0x8065, {32}, 2, 16, false},
        {Image2D::RGBA5551, 3, 1, 0x8066, {6}, 2, 16, false},
        {Image2D::RGBA4444, 1, 1, 0x8067, {2}, 2, 16, false},
        {Image2D::RGB | Image2D::NO_MIPMAPS, 2, 2, 0x8063, {12}, 3, 24, false},
        // Compressed chains: blocks of at least 4 x 4.
        {Image2D::ATC_RGB, 2, 2, 120, {8, 8}, 0, 4, true},
        {Image2D::ATC_RGBA_EXPLICIT_ALPHA, 8, 4, 121, {32, 16, 16, 16}, 1, 8, true},
        {113, 4, 4, 113, {16, 16, 16}, 1, 8, true},
        {116, 16, 8, 116, {64, 16, 8, 8, 8}, 0, 4, true},
        {Image2D::PVRTC_RGB_4BPP, 256, 256, 124, {32768, 8192, 2048, 512, 128, 32, 32, 32, 32}, 0, 4, true},
        {Image2D::PVRTC_RGBA_2BPP, 16, 16, 123, {64, 32, 32, 32, 32}, 0, 2, true},
        {Image2D::PVRTC_RGBA_4BPP, 1, 1, 125, {32}, 0, 4, true},
        // With the no-mip-map bit a compressed image has one level.
        {110 | Image2D::NO_MIPMAPS, 16, 16, 0x806E, {128}, 0, 4, true},
        // Unknown formats have no bytes.
        {50, 8, 8, 0x8032, {0}, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        ReferenceCountedPointer<Image2D> image(new Image2D(c.format, c.width, c.height));
        EXPECT_EQ(image->GetFormat(), c.storedFormat) << c.format;
        EXPECT_EQ(LevelSizes(*image), c.levelSizes) << c.format;
        EXPECT_EQ(image->GetBytesPerPixel(), c.bytesPerPixel) << c.format;
        EXPECT_EQ(image->GetBitsPerPixel(), c.bitsPerPixel) << c.format;
        EXPECT_EQ(image->IsCompressedFormat(image->GetFormat()), c.compressed) << c.format;
        EXPECT_TRUE(image->IsMutable()) << c.format;
        EXPECT_TRUE(image->HasMipMapData()) << c.format;
        // A new image starts out wholly invalid, so that its first upload covers every pixel.
        EXPECT_EQ(image->GetInvalidRegion(), (Region{0, 0, c.width, c.height})) << c.format;
        EXPECT_TRUE(image->IsInvalid() || c.width == 0) << c.format;
        for (int i = 0; i < image->GetNumMipMapLevels(); ++i)
        {
            EXPECT_NE(image->GetMipMapData(i), nullptr) << c.format << " level " << i;
            // Each side halves on its own and stops at 1: level 3 of an 8 x 4 image is 1 x 1,
            // although 4 >> 3 is 0.
            EXPECT_EQ(image->GetMipMapWidth(i), std::max(1, c.width >> i)) << c.format;
            EXPECT_EQ(image->GetMipMapHeight(i), std::max(1, c.height >> i)) << c.format;
        }
        // Level indices past the last read the last level.
        int last = image->GetNumMipMapLevels() - 1;
        EXPECT_EQ(image->GetMipMapData(last + 5), image->GetMipMapData(last)) << c.format;
        EXPECT_EQ(image->GetMipMapDataSize(last + 5), image->GetMipMapDataSize(last)) << c.format;
    }
    // The longer side sets the length: 256 needs eight halvings to reach 1, plus the base level.
    EXPECT_EQ(Image2D::GetMipMapChainLength(256, 128), 9);
    EXPECT_EQ(Image2D::GetMipMapChainLength(1, 1), 1);
    EXPECT_EQ(Image2D::GetDataSizeForFormat(Image2D::RGBA, -4, 4), 0);
    EXPECT_EQ(Image2D::GetDataSizeForFormat(Image2D::RGBA, 65536, 65536), 0); // does not fit an int
}

TEST(Image2D, AdoptedLevelZero)
{
    ReferenceCountedPointer<Image2D> image(new Image2D());
    EXPECT_EQ(image->GetM3GUniqueClassID(), m3g::classid::IMAGE_2D);
    EXPECT_FALSE(image->HasMipMapData());
    EXPECT_EQ(image->GetMipMapData(0), nullptr);
    EXPECT_EQ(image->GetMipMapDataSize(0), 0);

    // With the last argument true, level 0 is announced but gets no storage, because the buffer
    // given to Commit() is meant to become the level itself.
    image->Set(Image2D::RGBA, 2, 2, true);
    EXPECT_TRUE(image->HasMipMapData());
    EXPECT_EQ(image->GetMipMapData(0), nullptr); // left for the source
    // An adopted buffer is later freed by the image, so it has to come from the image class's own
    // allocator and not from a vector or the stack. The size is 2 * 2 pixels of 4 bytes.
    signed char* pixels = Image2D::AllocateLevel(16);
    std::iota(pixels, pixels + 16, 1);
    // True means the buffer now belongs to the image; the test must not free it after this.
    EXPECT_TRUE(image->Commit(reinterpret_cast<unsigned char*>(pixels), true));
    EXPECT_EQ(image->GetMipMapData(0), pixels);
    EXPECT_FALSE(image->IsMutable());
    EXPECT_EQ(image->GetInvalidRegion(), (Region{0, 0, 2, 2}));

    // Without adoption the source is copied and stays the caller's.
    ReferenceCountedPointer<Image2D> copied(new Image2D(Image2D::RGB, 2, 1));
    const unsigned char rgb[6] = {1, 2, 3, 4, 5, 6};
    // False leaves ownership with the caller, which matters here because rgb lies on the stack.
    EXPECT_FALSE(copied->Commit(rgb, false));
    EXPECT_EQ(0, std::memcmp(copied->GetMipMapData(0), rgb, 6));

    // Prepared for adoption but committed without: level 0 gets storage first.
    ReferenceCountedPointer<Image2D> late(new Image2D());
    late->Set(Image2D::RGB, 2, 1, true);
    EXPECT_FALSE(late->Commit(rgb, false));
    ASSERT_NE(late->GetMipMapData(0), nullptr);
    EXPECT_EQ(0, std::memcmp(late->GetMipMapData(0), rgb, 6));

    // Adoption into an image that already has level 0 frees the old level.
    ReferenceCountedPointer<Image2D> replaced(new Image2D(Image2D::RGB, 2, 1));
    signed char* source = Image2D::AllocateLevel(6);
    EXPECT_TRUE(replaced->Commit(reinterpret_cast<unsigned char*>(source), true));
    // The same pointer proves that the buffer was taken over and not copied.
    EXPECT_EQ(replaced->GetMipMapData(0), source);
}

TEST(Image2D, Rgb565ConvertsIntoLevelStorageOfItsOwn)
{
    // The model-file reader prepares every uncompressed image for adoption; 5-6-5 cannot
    // adopt its 3-byte source, so level 0 needs storage before the conversion.
    for (bool prepareForAdoption : {true, false})
    {
        ReferenceCountedPointer<Image2D> image(new Image2D());
        image->Set(Image2D::RGB565, 5, 1, prepareForAdoption);
        // The fourth pixel tests the bit reduction: 8 >> 3 = 1, 4 >> 2 = 1 and 8 >> 3 = 1 pack to
        // (1 << 11) | (1 << 5) | 1 = 0x0821. These are the smallest inputs that still leave a bit
        // in each channel.
        const unsigned char rgb[15] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 8, 4, 8, 255, 255, 255};
        EXPECT_FALSE(image->Commit(rgb, prepareForAdoption)); // never adopted
        ASSERT_NE(image->GetMipMapData(0), nullptr);
        uint16_t packed[5];
        // Copying the bytes out avoids reading char storage through a uint16_t pointer, with its
        // alignment and aliasing rules. The packed values are in the byte order of the host.
        std::memcpy(packed, image->GetMipMapData(0), sizeof packed);
        EXPECT_EQ(std::vector<uint16_t>(packed, packed + 5),
                  (std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0x0821, 0xFFFF}));
        EXPECT_FALSE(image->IsMutable());
        // The source is counted in 3-byte RGB pixels, 5 * 3 = 15, not in the 10 bytes that are
        // stored.
        EXPECT_EQ(image->GetCommitSourceSize(false), 15);
    }
}

TEST(Image2D, PaletteImages)
{
    midp::array<signed char> palette(9); // three RGB entries, or two RGBA entries and a byte
    // The palette holds 10 to 90 and no zero, so a zero in the output is a byte that did not come
    // from it.
    for (int i = 0; i < 9; ++i)
        palette[i] = static_cast<signed char>(10 * (i + 1));
    // Index 200 is -56 as a signed char and must be read as unsigned, or it would point before the
    // palette. It lies past the last entry, so its pixel comes out as zeros.
    const signed char indices[4] = {2, 0, 1, static_cast<signed char>(200)};
    struct Case
    {
        int format;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {Image2D::RGB, {70, 80, 90, 10, 20, 30, 40, 50, 60, 0, 0, 0}},
        // Entry 2 of RGBA starts at byte 8: one byte of it lies in the palette.
        {Image2D::RGBA, {90, 0, 0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        for (bool prepareForAdoption : {true, false})
        {
            ReferenceCountedPointer<Image2D> image(new Image2D());
            image->Set(c.format, 2, 2, prepareForAdoption);
            // Indices are expanded into new pixels, so there is no source buffer to adopt. Level 0
            // must therefore get storage here even when Set() left it empty for adoption.
            image->Commit(palette, indices);
            ASSERT_NE(image->GetMipMapData(0), nullptr) << c.format;
            const signed char* out = image->GetMipMapData(0);
            std::vector<int> pixels(out, out + c.expected.size());
            EXPECT_EQ(pixels, c.expected) << c.format;
            EXPECT_FALSE(image->IsMutable());
            EXPECT_EQ(image->GetInvalidRegion(), (Region{0, 0, 2, 2}));
            // A palette source is one index byte per pixel, 2 * 2 = 4, whatever the stored pixel
            // size.
            EXPECT_EQ(image->GetCommitSourceSize(true), 4);
        }
    }
    // Other formats take nothing from a palette.
    ReferenceCountedPointer<Image2D> luminance(new Image2D());
    luminance->Set(Image2D::LUMINANCE, 2, 2, true);
    luminance->Commit(palette, indices);
    // Nothing was stored, yet the commit still ends the mutable state; callers cannot take
    // "immutable" to mean that pixels exist.
    EXPECT_EQ(luminance->GetMipMapData(0), nullptr);
    EXPECT_FALSE(luminance->IsMutable());
    EXPECT_EQ(luminance->GetCommitSourceSize(true), 0);
}

TEST(Image2D, CompressedChainsFromOneSource)
{
    struct Case
    {
        int format, width, height;
        // Bytes that Commit() reads for the whole chain. This can be less than the sum of the
        // level sizes, because small PVRTC levels share one chunk: 16 x 16 at 4 bits reads 128 +
        // 32 = 160 bytes for five levels.
        int sourceSize;
        // Offset into the source of each level.
        std::vector<int> offsets;
    };
    const Case cases[] = {
        {Image2D::ATC_RGBA_EXPLICIT_ALPHA, 8, 4, 32 + 16 + 16 + 16, {0, 32, 48, 64}},
        // PVRTC at 4 bits: the chunk of the 8-pixel level serves every smaller level.
        {Image2D::PVRTC_RGB_4BPP, 256, 256, 32768 + 8192 + 2048 + 512 + 128 + 32,
         {0, 32768, 40960, 43008, 43520, 43648, 43648, 43648, 43648}},
        {Image2D::PVRTC_RGBA_4BPP, 16, 16, 128 + 32, {0, 128, 128, 128, 128}},
        {110 | Image2D::NO_MIPMAPS, 8, 8, 32, {0}},
    };
    for (const Case& c : cases)
    {
        ReferenceCountedPointer<Image2D> image(new Image2D());
        image->Set(c.format, c.width, c.height, false);
        // An assertion, because the source buffer gets its length from this table: if the image
        // expected more, Commit() would read past the end.
        ASSERT_EQ(image->GetCommitSourceSize(false), c.sourceSize) << c.format;
        std::vector<unsigned char> source(static_cast<size_t>(c.sourceSize));
        // i * 7 alone repeats every 256 bytes, so levels at offsets 32768 and 40960 would look
        // alike. Adding i / 251 (130 against 163 there) lets a wrong offset show up.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<unsigned char>(i * 7 + i / 251);
        EXPECT_FALSE(image->Commit(source.data(), false)) << c.format;
        // Must hold before the loop, which indexes c.offsets by level.
        ASSERT_EQ(image->GetNumMipMapLevels(), static_cast<int>(c.offsets.size())) << c.format;
        for (int i = 0; i < image->GetNumMipMapLevels(); ++i)
            EXPECT_EQ(0, std::memcmp(image->GetMipMapData(i), source.data() + c.offsets[i],
                                     static_cast<size_t>(image->GetMipMapDataSize(i))))
                << c.format << " level " << i;
    }
}

TEST(Image2D, FormatsThatStoreNothingLeaveTheSourceToTheCaller)
{
    for (int format : {Image2D::ALPHA, Image2D::LUMINANCE, Image2D::LUMINANCE_ALPHA, Image2D::RGBA5551,
                       Image2D::RGBA4444})
    {
        ReferenceCountedPointer<Image2D> image(new Image2D());
        image->Set(format, 4, 4, true);
        // 64 bytes cover 4 x 4 pixels at up to 4 bytes each, more than these formats need.
        std::vector<unsigned char> source(64, 1);
        // Even when adoption is both prepared and asked for, these formats refuse the buffer. A
        // caller that ignored the result would leak a heap buffer.
        EXPECT_FALSE(image->Commit(source.data(), true)) << format;
        EXPECT_EQ(image->GetMipMapData(0), nullptr) << format;
        EXPECT_FALSE(image->IsMutable()) << format;
        EXPECT_EQ(image->GetCommitSourceSize(false), 0) << format;
    }
}

TEST(Image2D, InvalidRegionGrowsToTheBoundingBox)
{
    ReferenceCountedPointer<Image2D> image(new Image2D(Image2D::RGBA, 64, 64));
    EXPECT_TRUE(image->IsInvalid());
    struct Step
    {
        // When true, the step calls Validate() and the invalidate field is ignored.
        bool validate;
        Region invalidate;
        Region expected;
        bool invalid;
    };
    // The steps run on one image, so their order matters. Validating leaves {64, 64, -64, -64},
    // whose left edge is 64 and right edge 0: the first union, min(64, 10) and max(0, 15), then
    // yields just the new rectangle. Adding {20, 30, 4, 1} to {0, 10, 15, 5} gives right edge 24
    // and bottom 31, hence {0, 10, 24, 21}. The last step has no area, so the image does not count
    // as invalid.
    const Step steps[] = {
        {true, {}, {64, 64, -64, -64}, false},
        {false, {10, 10, 5, 5}, {10, 10, 5, 5}, true},
        {false, {0, 12, 2, 2}, {0, 10, 15, 5}, true},
        {false, {20, 30, 4, 1}, {0, 10, 24, 21}, true},
        {false, {1, 11, 1, 1}, {0, 10, 24, 21}, true},
        {true, {}, {64, 64, -64, -64}, false},
        {false, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
    };
    for (const Step& s : steps)
    {
        if (s.validate)
            image->Validate();
        else
            image->Invalidate(s.invalidate);
        EXPECT_EQ(image->GetInvalidRegion(), s.expected);
        EXPECT_EQ(image->IsInvalid(), s.invalid);
    }
    // The getter returns a reference to the image's own region, so this assignment bypasses the
    // union made by Invalidate().
    image->GetInvalidRegion() = {1, 2, 3, 4}; // the renderer may set it directly
    EXPECT_EQ(image->GetInvalidRegion(), (Region{1, 2, 3, 4}));
}

TEST(Image2D, DiscardDropsOnlyOwnedPixels)
{
    ReferenceCountedPointer<Image2D> image(new Image2D());
    image->Set(Image2D::PVRTC_RGB_4BPP, 32, 32, false);
    std::vector<unsigned char> source(static_cast<size_t>(image->GetCommitSourceSize(false)), 3);
    image->Commit(source.data(), false);
    image->Discard();
    EXPECT_FALSE(image->HasMipMapData());
    // Discard() drops pixels but keeps the description, so the count still says six levels for 32
    // x 32 while each pointer is null and each size 0. Code that loops over levels has to check
    // HasMipMapData() or the pointer.
    EXPECT_EQ(image->GetNumMipMapLevels(), 6);
    EXPECT_EQ(image->GetFormat(), Image2D::PVRTC_RGB_4BPP);
    EXPECT_EQ(image->GetWidth(), 32);
    EXPECT_EQ(image->GetMipMapData(0), nullptr);
    EXPECT_EQ(image->GetMipMapDataSize(0), 0);
    image->Discard(); // twice is harmless

    // Levels the caller keeps are neither discarded nor freed by the image.
    std::vector<signed char> level(12, 5);
    signed char* levels[1] = {level.data()};
    {
        ReferenceCountedPointer<Image2D> borrowed(new Image2D());
        // Here the level pointers come from the caller, and the vector goes on owning the 2 * 2 *
        // 3 = 12 bytes. It is declared outside the block so that it outlives the image.
        borrowed->Set(Image2D::RGB, 2, 2, levels, false);
        EXPECT_EQ(borrowed->GetFormat(), 0x8063);
        EXPECT_EQ(borrowed->GetNumMipMapLevels(), 1);
        EXPECT_EQ(borrowed->GetInvalidRegion(), (Region{0, 0, 2, 2}));
        borrowed->Discard();
        EXPECT_TRUE(borrowed->HasMipMapData());
        EXPECT_EQ(borrowed->GetMipMapData(0), level.data());
    }
    // Reads the buffer after the borrowing image is gone, which would fail under the sanitizer had
    // the image freed it.
    EXPECT_EQ(level[0], 5);

    // Setting a new size frees the levels the image owned (the sanitizer build checks).
    ReferenceCountedPointer<Image2D> resized(new Image2D(Image2D::RGBA, 64, 64));
    resized->Set(Image2D::ATC_RGB, 16, 16, false);
    // Goes from a five-level compressed chain to one uncompressed level, so the levels beyond the
    // new count must be released too.
    resized->Set(Image2D::RGB, 4, 4, true);
    EXPECT_EQ(resized->GetNumMipMapLevels(), 1);
    EXPECT_TRUE(resized->IsMutable());
}

TEST(Image2D, DuplicateCopiesTheDescriptionOnly)
{
    ReferenceCountedPointer<Image2D> image(new Image2D(Image2D::RGBA, 8, 4));
    std::vector<unsigned char> pixels(128, 9);
    image->Commit(pixels.data(), false);
    image->m_UserID = 3;
    ReferenceCountedPointer<Image2D> copy(static_cast<Image2D*>(image->Duplicate()));
    EXPECT_EQ(copy->m_UserID, 3);
    EXPECT_EQ(copy->GetFormat(), image->GetFormat());
    EXPECT_EQ(copy->GetWidth(), 8);
    EXPECT_EQ(copy->GetHeight(), 4);
    // The committed state comes along although the pixels do not: the copy is immutable, has no
    // levels and has an empty invalid region.
    EXPECT_FALSE(copy->IsMutable());
    EXPECT_EQ(copy->GetBitsPerPixel(), 32);
    EXPECT_FALSE(copy->HasMipMapData());
    EXPECT_EQ(copy->GetNumMipMapLevels(), 0);
    EXPECT_EQ(copy->GetInvalidRegion(), (Region{}));
}

// Records what the images it holds ask of it.
class RecordingOwner : public m3g::Image2DPlatformData::Owner
{
public:
    // Called while an image is being destroyed. The pointer and the texture name are copied out,
    // because the data passed by reference goes away with its image.
    void DeleteImage2DPlatformData(m3g::Image2DPlatformData& data) override
    {
        m_Deleted.push_back({data.m_Image, data.m_TextureName});
    }
    std::vector<std::pair<Image2D*, unsigned int>> m_Deleted;
};

TEST(Image2D, DestroyingAnUploadedImageAsksItsRendererToDeleteTheTexture)
{
    // Declared before the images because they refer to it through a plain pointer and call it when
    // destroyed.
    RecordingOwner renderer;
    auto* uploaded = new Image2D(Image2D::RGB, 4, 4);
    uploaded->_incRef();
    EXPECT_EQ(uploaded->GetPlatformData().m_Image, uploaded);
    EXPECT_EQ(uploaded->GetPlatformData().m_Renderer, nullptr);
    // Setting the renderer is what marks the image as uploaded; while this pointer is null,
    // destruction notifies no one.
    uploaded->GetPlatformData().m_Renderer = &renderer;
    uploaded->GetPlatformData().m_TextureName = 17;
    // _decRef() reports whether the last reference is gone, and the caller then has to delete the
    // object. ReferenceCountedPointer does this for the other tests; doing it by hand puts the
    // moment of destruction in plain sight.
    if (uploaded->_decRef())
        delete uploaded;
    ASSERT_EQ(renderer.m_Deleted.size(), 1u);
    EXPECT_EQ(renderer.m_Deleted[0].first, uploaded);
    EXPECT_EQ(renderer.m_Deleted[0].second, 17u);

    // An image the renderer never held (or has let go) asks nothing.
    ReferenceCountedPointer<Image2D> never(new Image2D(Image2D::RGB, 4, 4));
    never.reset();
    // The count stays at 1, the entry left by the first image.
    EXPECT_EQ(renderer.m_Deleted.size(), 1u);
}

TEST(Texture2D, Defaults)
{
    ReferenceCountedPointer<Texture2D> t(new Texture2D());
    EXPECT_EQ(t->GetImage(), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(t->GetBlendColor()), 0xFFFFFFFFu);
    EXPECT_EQ(t->GetBlending(), 227);
    EXPECT_EQ(t->GetImageFilter(), 210);
    EXPECT_EQ(t->GetLevelFilter(), 208);
    EXPECT_EQ(t->GetWrappingS(), 241);
    EXPECT_EQ(t->GetWrappingT(), 241);
    EXPECT_EQ(t->GetM3GUniqueClassID(), m3g::classid::TEXTURE_2D);
    // The two wrapping directions are independent; giving them different values would expose a
    // swap.
    t->SetWrapping(Texture2D::WRAP_CLAMP, Texture2D::WRAP_REPEAT);
    EXPECT_EQ(t->GetWrappingS(), 240);
    EXPECT_EQ(t->GetWrappingT(), 241);
    t->SetBlending(Texture2D::FUNC_ADD);
    EXPECT_EQ(t->GetBlending(), 224);
    // The level filter comes first and the image filter second, the reverse of the order in which
    // the defaults are read above.
    t->SetFiltering(Texture2D::FILTER_NEAREST, Texture2D::FILTER_LINEAR); // no image: kept
    EXPECT_EQ(t->GetLevelFilter(), 210);
    EXPECT_EQ(t->GetImageFilter(), 209);
}

TEST(Texture2D, ImagesWithoutAChainFilterTheBaseLevelOnly)
{
    ReferenceCountedPointer<Image2D> rgb(new Image2D(Image2D::RGB, 4, 4));
    ReferenceCountedPointer<Image2D> chain(new Image2D(Image2D::ATC_RGB, 16, 16));
    ReferenceCountedPointer<Image2D> single(new Image2D(Image2D::ATC_RGB | Image2D::NO_MIPMAPS, 16, 16));
    struct Case
    {
        const char* name;
        // Plain pointers, kept alive by the three smart pointers above for the whole test.
        Image2D* image;
        int levelFilter;
    };
    const Case cases[] = {
        {"uncompressed", rgb.get(), 208},
        {"compressed chain", chain.get(), 209},
        {"compressed without chain", single.get(), 208},
    };
    for (const Case& c : cases)
    {
        // Set before and after the image is given, and through duplication.
        ReferenceCountedPointer<Texture2D> viaConstructor(new Texture2D(c.image));
        // Linear filtering between levels needs a chain. With a single-level image the level
        // filter falls back to 208, the base-level default, while the image filter stays at 209 as
        // requested.
        viaConstructor->SetFiltering(Texture2D::FILTER_LINEAR, Texture2D::FILTER_LINEAR);
        EXPECT_EQ(viaConstructor->GetLevelFilter(), c.levelFilter) << c.name;
        EXPECT_EQ(viaConstructor->GetImageFilter(), 209) << c.name;

        ReferenceCountedPointer<Texture2D> imageLater(new Texture2D());
        imageLater->SetFiltering(Texture2D::FILTER_LINEAR, Texture2D::FILTER_LINEAR);
        // The filter was accepted while there was no image, so SetImage() has to apply the same
        // limit again; checking in SetFiltering() alone would miss this order of calls.
        imageLater->SetImage(c.image);
        EXPECT_EQ(imageLater->GetLevelFilter(), c.levelFilter) << c.name;

        ReferenceCountedPointer<Texture2D> copy(static_cast<Texture2D*>(viaConstructor->Duplicate()));
        EXPECT_EQ(copy->GetLevelFilter(), c.levelFilter) << c.name;
    }
}

TEST(Texture2D, DuplicateSharesTheImage)
{
    ReferenceCountedPointer<Image2D> image(new Image2D(Image2D::ATC_RGB, 16, 16));
    ReferenceCountedPointer<Texture2D> t(new Texture2D(image.get()));
    t->SetBlending(Texture2D::FUNC_DECAL);
    t->SetFiltering(Texture2D::FILTER_NEAREST, Texture2D::FILTER_LINEAR);
    t->SetWrapping(Texture2D::WRAP_CLAMP, Texture2D::WRAP_CLAMP);
    t->SetBlendColor(0x12345678);
    t->SetTranslation(0.5f, 0.25f, 0.0f); // the texture-coordinate transform
    ReferenceCountedPointer<Texture2D> copy(static_cast<Texture2D*>(t->Duplicate()));
    EXPECT_EQ(copy->GetImage(), image.get());
    // Three holders: the local pointer, the original texture and its duplicate. The image itself
    // is shared, not duplicated.
    EXPECT_EQ(image->GetReferenceCount(), 3);
    EXPECT_EQ(copy->GetBlending(), 226);
    EXPECT_EQ(copy->GetLevelFilter(), 210);
    EXPECT_EQ(copy->GetImageFilter(), 209);
    EXPECT_EQ(copy->GetWrappingS(), 240);
    EXPECT_EQ(copy->GetWrappingT(), 240);
    EXPECT_EQ(static_cast<uint32_t>(copy->GetBlendColor()), 0xFFFFFFFFu); // not copied
    float xyz[3];
    copy->GetTranslation(xyz);
    EXPECT_EQ(xyz[0], 0.5f);
    EXPECT_EQ(xyz[1], 0.25f);
    // Both textures must give back their reference, which leaves the local pointer as the sole
    // holder.
    t.reset();
    copy.reset();
    EXPECT_EQ(image->GetReferenceCount(), 1);
}

} // namespace
