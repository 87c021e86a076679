// The texture side of the GL renderer: texture units per draw, uploads (whole, partial and
// compressed), sampler parameters, and the deletion of textures whose image is gone.

#include "microedition/render/OpenGLESRenderer.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/render/OpenGLESManager.h"
#include "microedition/render/RendererAPI.h"
#include "zo/gles/GLES.h"
#include "microedition/render/RendererLog.h"

#include <cmath>
#include <cstdio>

namespace m3g {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;

namespace {

// Levels larger than this are left out of an upload.
constexpr int kMaxTextureSize = 2048;
// A re-upload of at most this many rows sends only those rows.
constexpr int kMaxPartialRows = 63;

// A default-constructed value has format 0, which BindImage tests before it looks at type, since
// type is 0 there as well.
struct UploadFormat
{
    int alignment = 1;
    GLenum format = 0;       // 0: no GL mapping
    GLenum type = 0;         // 0: compressed
    int sizeEstimate = 0;    // bytes of the base level
};

// Maps the low byte of the image format to GL; the higher bits carry flags such as NO_MIPMAPS. The
// size feeds the memory statistic and is not used for the upload itself. A 64 x 64 RGB565 image
// has an area of 4096 and so counts as 8192 bytes.
UploadFormat FormatOf(int imageFormat, int w, int h)
{
    const int area = w * h;
    switch (imageFormat & 0xFF)
    {
    case Image2D::ALPHA: return {1, GL_ALPHA, GL_UNSIGNED_BYTE, area};
    case Image2D::LUMINANCE: return {1, GL_LUMINANCE, GL_UNSIGNED_BYTE, area};
    case Image2D::LUMINANCE_ALPHA: return {1, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2 * area};
    // Rows are three bytes a pixel, so their length need not be a multiple of 4; alignment 1 stops
    // GL from expecting padding.
    case Image2D::RGB: return {1, GL_RGB, GL_UNSIGNED_BYTE, 4 * area};
    case Image2D::RGBA: return {4, GL_RGBA, GL_UNSIGNED_BYTE, 4 * area};
    case Image2D::RGB565: return {2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2 * area};
    case Image2D::RGBA5551: return {2, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2 * area};
    case Image2D::RGBA4444: return {2, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2 * area};
    case Image2D::ATC_RGB: return {1, GL_ATC_RGB_AMD, 0, area / 4};
    case Image2D::ATC_RGBA_EXPLICIT_ALPHA: return {1, GL_ATC_RGBA_EXPLICIT_ALPHA_AMD, 0, area / 4};
    case Image2D::PVRTC_RGB_2BPP: return {1, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, area / 4};
    case Image2D::PVRTC_RGBA_2BPP: return {1, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, area / 4};
    case Image2D::PVRTC_RGB_4BPP: return {1, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, area / 2};
    case Image2D::PVRTC_RGBA_4BPP: return {1, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, area / 2};
    default: return {};
    }
}

} // namespace

// Brings each texture unit in line with the appearance and does as little GL work as the
// remembered state allows. An appearance of another class counts as having no textures, so its
// units are switched off.
void OpenGLESRenderer::ActivateTextures(const AppearanceBase* appearanceBase, const VertexBuffer* vb)
{
    const Appearance* appearance =
        appearanceBase && appearanceBase->GetM3GUniqueClassID() == classid::APPEARANCE
            ? static_cast<const Appearance*>(appearanceBase)
            : nullptr;
    // Units run downwards, so the last ActiveTexture call made through BindTexture is for the
    // lowest unit that was rebound.
    for (int unit = m_TextureUnits - 1; unit >= 0; --unit)
    {
        Texture2D* texture = appearance ? appearance->GetTexture(unit) : nullptr;
        if (texture)
        {
            Image2D* image = texture->GetImage();
            // An invalid image forces the bind even for the same texture, because BindImage is
            // where changed pixels are uploaded.
            const bool rebind = texture != m_BoundTextures[unit] || (image && image->IsInvalid());
            if (rebind)
            {
                if (vb)
                    ActivateTexture(texture, unit, appearance, vb);
                BindTexture(texture, unit);
            }
            else if (vb && (m_VertexBufferChanged || appearance != m_UnitAppearances[unit]))
            {
                // The texture stays bound, but its coordinates come from the vertex buffer and its
                // transform partly from the appearance, so a change in either has to be sent
                // again.
                ActivateTexture(texture, unit, appearance, vb);
            }
            m_BoundTextures[unit] = texture;
            m_UnitAppearances[unit] = appearance;
            m_API->SetTextureUnit(unit, texture);
            m_UnitEnabled[unit] = true;
            continue;
        }
        // The flags keep a unit that is already off from being disabled again at each draw.
        if (m_UnitEnabled[unit])
            m_API->DisableTextureUnit(unit);
        if (m_TexCoordEnabled[unit])
            m_API->DisableTexCoordArray(unit);
        m_UnitEnabled[unit] = false;
        m_TexCoordEnabled[unit] = false;
    }
}

// Sets the coordinate array of one unit, then the transform that turns stored coordinates into
// texture space.
void OpenGLESRenderer::ActivateTexture(Texture2D* texture, int unit, const Appearance* appearance,
                                       const VertexBuffer* vb)
{
    float scaleBias[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    const VertexArray* texCoords = vb->GetTexCoords(unit, scaleBias);
    if (!texCoords)
    {
        // Without coordinates the array is switched off, or GL would go on reading the one set for
        // an earlier vertex buffer.
        if (m_TexCoordEnabled[unit])
        {
            m_API->DisableTexCoordArray(unit);
            m_TexCoordEnabled[unit] = false;
        }
        return;
    }
    m_TexCoordEnabled[unit] = true;
    const int components = texCoords->GetComponentCount();
    if (m_Skinning && texCoords->m_SkinningKind != VertexArray::SKIN_NONE)
    {
        const float* data = SkinAdditionalVertexArray(vb, texCoords, scaleBias);
        // The skinned copy is packed floats, so its stride is the component count times 4 bytes,
        // whatever the source array's stride was.
        m_API->SetTexCoordArray(unit, components, GL_FLOAT, components * 4, data);
    }
    else
    {
        // Types not named in the switch are passed on as GL_FLOAT.
        GLenum type = GL_FLOAT;
        switch (texCoords->GetComponentType())
        {
        case VertexArray::BYTE: type = GL_BYTE; break;
        case VertexArray::SHORT: type = GL_SHORT; break;
        case VertexArray::FIXED: type = GL_FIXED; break;
        default: break;
        }
        const void* source = ArraySource(texCoords);
        m_API->SetTexCoordArray(unit, components, type, texCoords->GetByteStride(), source);
    }

    Matrix4 m = Matrix4::identity();
    bool changed = false;
    // Rotation and offset are multiplied in only when they are not zero, so that changed stays
    // false for a plain appearance and the short path below remains open.
    if (appearance)
    {
        const float angle = appearance->GetUVAngle();
        if (angle != 0.0f)
        {
            m = m * Matrix4::rotationZ(angle);
            changed = true;
        }
        float u = 0.0f, v = 0.0f;
        appearance->GetUVOffsets(u, v);
        if (u != 0.0f || v != 0.0f)
        {
            m = m * Matrix4::translation(Vector3(u, v, 0.0f));
            changed = true;
        }
    }
    Transform textureTransform;
    texture->GetCompositeTransform(&textureTransform);
    const Matrix4& own = textureTransform.GetMatrix();
    bool ownIdentity = true;
    const Matrix4 identity = Matrix4::identity();
    // An exact comparison: one differing element is enough to need the full matrix. The outer loop
    // tests ownIdentity because the break leaves only the inner loop.
    for (int c = 0; c < 4 && ownIdentity; ++c)
        for (int r = 0; r < 4; ++r)
            if (own.getElem(c, r) != identity.getElem(c, r))
            {
                ownIdentity = false;
                break;
            }
    // Nothing but scale and bias is left to apply for two-component coordinates, so the matrix is
    // not built.
    if (!changed && ownIdentity && components == 2)
    {
        m_API->SetTextureScaleBias(unit, scaleBias);
        return;
    }
    // The rightmost factor acts first: scale, bias, the texture's own transform, the appearance
    // offset, then its rotation. With scale 0.001 and bias 0.25, a coordinate of 500 reaches the
    // texture's own transform as 0.75.
    m = m * own * Matrix4::translation(Vector3(scaleBias[1], scaleBias[2], 0.0f)) *
        Matrix4::scale(Vector3(scaleBias[0], scaleBias[0], scaleBias[0]));
    m_API->SetTextureTransform(unit, m);
}

// Selects the unit before anything else, because the bind inside BindImage acts on whichever unit
// is active.
void OpenGLESRenderer::BindTexture(Texture2D* texture, int unit)
{
    zo::gles::ActiveTexture(GL_TEXTURE0 + unit);
    Image2D* image = texture->GetImage();
    if (!image)
        return;
    GLenum mode = GL_REPLACE;
    switch (texture->GetBlending())
    {
    case Texture2D::FUNC_ADD: mode = GL_ADD; break;
    case Texture2D::FUNC_BLEND: mode = GL_BLEND; break;
    case Texture2D::FUNC_DECAL: mode = GL_DECAL; break;
    case Texture2D::FUNC_MODULATE: mode = GL_MODULATE; break;
    default: break;
    }
    // The image filter decides sampling within a level and the level filter how mipmap levels are
    // chosen. Linear with a nearest level filter gives GL_LINEAR_MIPMAP_NEAREST; any other level
    // filter value leaves mipmaps out. Magnification has no mipmap variants in GL, so it depends
    // on the image filter alone.
    GLint mag = GL_NEAREST, min = GL_NEAREST;
    const int levelFilter = texture->GetLevelFilter();
    switch (texture->GetImageFilter())
    {
    case Texture2D::FILTER_LINEAR:
        mag = GL_LINEAR;
        min = levelFilter == Texture2D::FILTER_LINEAR    ? GL_LINEAR_MIPMAP_LINEAR
              : levelFilter == Texture2D::FILTER_NEAREST ? GL_LINEAR_MIPMAP_NEAREST
                                                         : GL_LINEAR;
        break;
    case Texture2D::FILTER_NEAREST:
        min = levelFilter == Texture2D::FILTER_LINEAR    ? GL_NEAREST_MIPMAP_LINEAR
              : levelFilter == Texture2D::FILTER_NEAREST ? GL_NEAREST_MIPMAP_NEAREST
                                                         : GL_NEAREST;
        break;
    default: break;
    }
    const GLint wrapS = texture->GetWrappingS() == Texture2D::WRAP_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    const GLint wrapT = texture->GetWrappingT() == Texture2D::WRAP_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    BindImage(image, GL_TEXTURE_2D, mag, min, wrapS, wrapT);
    m_API->SetTextureUnitBlendMode(unit, mode);
}

// Puts the data at the head of the list of uploaded textures. It takes m_ResidentLock itself, and
// std::mutex is not recursive, so a caller must not hold it already.
void OpenGLESRenderer::LinkResident(Image2DPlatformData& data)
{
    std::lock_guard<std::mutex> lock(m_ResidentLock);
    data.m_Previous = nullptr;
    data.m_Next = m_ResidentTextures;
    if (m_ResidentTextures)
        m_ResidentTextures->m_Previous = &data;
    m_ResidentTextures = &data;
    data.m_Renderer = this;
}

// A lone entry has neither neighbour and is recognised by being the head. Unlinking an entry that
// is not in the list does nothing, so this may be repeated.
void OpenGLESRenderer::UnlinkResident(Image2DPlatformData& data)
{
    // The caller holds m_ResidentLock.
    const bool linked = data.m_Previous || data.m_Next || m_ResidentTextures == &data;
    if (!linked)
        return;
    if (data.m_Previous)
        data.m_Previous->m_Next = data.m_Next;
    else
        m_ResidentTextures = data.m_Next;
    if (data.m_Next)
        data.m_Next->m_Previous = data.m_Previous;
    data.m_Previous = data.m_Next = nullptr;
}

// Binds the image's GL texture, creating or refilling it first if needed. No name yet means a new
// texture; a name on an invalid image means new pixels for existing storage; otherwise a bind is
// enough. The sampler parameters are then brought up to date in each case.
void OpenGLESRenderer::BindImage(Image2D* image, GLenum target, GLint mag, GLint min, GLint wrapS, GLint wrapT)
{
    Image2DPlatformData& data = image->GetPlatformData();
    if (data.m_TextureName != 0 && !image->IsInvalid())
    {
        zo::gles::BindTexture(target, data.m_TextureName);
    }
    else
    {
        const bool reupload = data.m_TextureName != 0;
        GLuint name = data.m_TextureName;
        if (reupload)
        {
            // The old estimate comes off here and the new one is added after the upload, so a
            // refill is not counted twice.
            m_Statistics.textureMemory -= data.m_SizeEstimate;
            zo::gles::BindTexture(target, name);
        }
        else
        {
            zo::gles::GenTextures(1, &name);
            zo::gles::BindTexture(target, name);
            // Sampler parameters belong to the GL texture object, not the unit, so the values sent
            // are recorded with the image. The comparisons at the end then find nothing to do for
            // a new texture.
            zo::gles::TexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
            zo::gles::TexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
            zo::gles::TexParameteri(target, GL_TEXTURE_WRAP_S, wrapS);
            zo::gles::TexParameteri(target, GL_TEXTURE_WRAP_T, wrapT);
            data.m_MagFilter = mag;
            data.m_MinFilter = min;
            data.m_WrapS = wrapS;
            data.m_WrapT = wrapT;
            ++m_Statistics.textureCount;
            data.m_Image = image;
            LinkResident(data);
        }

        const int imageFormat = image->GetFormat();
        const UploadFormat format = FormatOf(imageFormat, image->GetWidth(), image->GetHeight());
        int size = format.sizeEstimate;
        // The texture still gets its name and is validated with a size of 0, so the warning is not
        // repeated at each bind.
        if (format.format == 0)
        {
            if (g_RendererWarn.enabled)
                g_RendererWarn.stream << "image format " << (imageFormat & 0xFF) << " has no GL upload; texture left empty\n";
        }
        else if (format.type == 0 && (imageFormat & Image2D::NO_MIPMAPS))
        {
            // Only the base level is stored; every level of the chain is sent from it.
            zo::gles::PixelStorei(GL_UNPACK_ALIGNMENT, format.alignment);
            const signed char* base = image->GetMipMapData(0);
            int w = image->GetWidth(), h = image->GetHeight();
            int bytes = image->GetMipMapDataSize(0);
            // Each level halves both sides and quarters the byte count, with floors of 1 and 32. A
            // 64 x 32 base of 1024 bytes gives 32 x 16 with 256, 16 x 8 with 64, then 8 x 4 with
            // 32, as 64 / 4 falls under the floor.
            for (int level = 0; base; ++level)
            {
                if (reupload)
                    zo::gles::CompressedTexSubImage2D(target, level, 0, 0, w, h, format.format, bytes, base);
                else
                    zo::gles::CompressedTexImage2D(target, level, format.format, w, h, 0, bytes, base);
                if (w <= 1)
                    break;
                w = std::max(1, w / 2);
                h = std::max(1, h / 2);
                bytes = bytes / 4 > 32 ? bytes / 4 : 32;
            }
        }
        else
        {
            // The levels below the base add 1/4 + 1/16 + ... of its size, close to a third: 8192
            // becomes 10922.
            if ((imageFormat & Image2D::NO_MIPMAPS) == 0)
                size += size / 3;
            zo::gles::PixelStorei(GL_UNPACK_ALIGNMENT, format.alignment);
            BaseRectangle<int> region = image->GetInvalidRegion();
            // A partial upload needs existing storage and uncompressed rows. An empty invalid
            // region leads to a full upload.
            const bool partial = reupload && format.type != 0 && region.height > 0 && region.height <= kMaxPartialRows;
            const int levels = std::max(1, image->GetNumMipMapLevels());
            // GL levels are counted apart from image levels, since GL needs its chain to start at
            // 0. For a 4096 x 4096 image the first level is skipped and the 2048 x 2048 one
            // becomes GL level 0.
            int glLevel = 0;
            for (int level = 0; level < levels; ++level)
            {
                const int w = image->GetMipMapWidth(level);
                const int h = image->GetMipMapHeight(level);
                if (w > kMaxTextureSize || h > kMaxTextureSize)
                    continue;
                const signed char* pixels = image->GetMipMapData(level);
                if (format.type == 0)
                {
                    if (reupload)
                        zo::gles::CompressedTexSubImage2D(target, glLevel, 0, 0, w, h, format.format,
                                                          image->GetMipMapDataSize(level), pixels);
                    else
                        zo::gles::CompressedTexImage2D(target, glLevel, format.format, w, h, 0,
                                                       image->GetMipMapDataSize(level), pixels);
                }
                else if (partial)
                {
                    // Region rows count from the top of the image; GL rows from the bottom.
                    const int rows = std::min(region.height, h);
                    // For h = 256, y = 10 and 20 rows the offset is 226, so GL rows 226 to 245 are
                    // sent. The same offset finds the source pixels, as they are stored in GL's
                    // row order. The halved region on the next level gives 128 - 5 - 10 = 113.
                    const int rowOffset = std::max(0, h - region.y - rows);
                    const int rowBytes = h > 0 ? image->GetMipMapDataSize(level) / h : 0;
                    if (pixels && rows > 0)
                        zo::gles::TexSubImage2D(target, glLevel, 0, rowOffset, w, rows, format.format, format.type,
                                                pixels + static_cast<size_t>(rowOffset) * rowBytes);
                    region.y /= 2;
                    region.height /= 2;
                }
                else if (reupload)
                {
                    // Null pixels are skipped here because GL would read from the pointer.
                    // TexImage2D below accepts null and merely allocates the level.
                    if (pixels)
                        zo::gles::TexSubImage2D(target, glLevel, 0, 0, w, h, format.format, format.type, pixels);
                }
                else
                {
                    zo::gles::TexImage2D(target, glLevel, static_cast<GLint>(format.format), w, h, 0, format.format,
                                         format.type, pixels);
                }
                ++glLevel;
            }
        }
        // Has to follow the upload, which reads the pixels through GetMipMapData.
        if (!image->IsMutable())
            image->Discard();
        // Name and valid state together open the short path at the next bind. Validate comes after
        // the upload because the invalid region is read there.
        data.m_TextureName = name;
        data.m_SizeEstimate = size;
        image->Validate();
        m_Statistics.textureMemory += size;
    }

    // Textures that share an image share its GL object, so filters and wrapping may differ from
    // the last use; just the changed ones are sent.
    if (data.m_MagFilter != mag)
    {
        zo::gles::TexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
        data.m_MagFilter = mag;
    }
    if (data.m_MinFilter != min)
    {
        zo::gles::TexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
        data.m_MinFilter = min;
    }
    if (data.m_WrapS != wrapS)
    {
        zo::gles::TexParameteri(target, GL_TEXTURE_WRAP_S, wrapS);
        data.m_WrapS = wrapS;
    }
    if (data.m_WrapT != wrapT)
    {
        zo::gles::TexParameteri(target, GL_TEXTURE_WRAP_T, wrapT);
        data.m_WrapT = wrapT;
    }
}

// Uploads a changed image ahead of its draw. The bind lands on whichever unit is active, so the
// appearance cache is cleared first. The filter and wrap values passed are provisional:
// BindTexture later sends the texture's own where they differ from those recorded.
void OpenGLESRenderer::ValidateTexture(const boost::intrusive_ptr<Texture2D>& texture)
{
    Image2D* image = texture ? texture->GetImage() : nullptr;
    if (!image || !image->IsInvalid())
        return;
    ClearAppearanceCache();
    BindImage(image, GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT);
}

// Takes the image out of the statistics and the list under the lock, then passes the name on after
// releasing it. The name is zeroed inside the lock, so a second call subtracts nothing and passes
// 0.
void OpenGLESRenderer::DeleteImage2DPlatformData(Image2DPlatformData& data)
{
    unsigned int name = 0;
    {
        std::lock_guard<std::mutex> lock(m_ResidentLock);
        if (data.m_TextureName != 0)
        {
            m_Statistics.textureMemory -= data.m_SizeEstimate;
            --m_Statistics.textureCount;
            name = data.m_TextureName;
            data.m_TextureName = 0;
        }
        UnlinkResident(data);
        data.m_Renderer = nullptr;
    }
    midp::OpenGLESManager::removeTexture(name);
}

// Counts by walking the list, so the cost grows with the number of textures; the lock keeps links
// from changing underneath.
int OpenGLESRenderer::GetResidentTextureCount() const
{
    std::lock_guard<std::mutex> lock(m_ResidentLock);
    int count = 0;
    for (const Image2DPlatformData* data = m_ResidentTextures; data; data = data->m_Next)
        ++count;
    return count;
}

// The lock is held while the lines are written, so nothing logged from here may link or delete a
// texture.
void OpenGLESRenderer::DumpTextureNames() const
{
    std::lock_guard<std::mutex> lock(m_ResidentLock);
    for (const Image2DPlatformData* data = m_ResidentTextures; data; data = data->m_Next)
        if (data->m_Image && g_RendererInfo.enabled)
            g_RendererInfo.stream << "texture " << data->m_TextureName << ": " << data->m_Image->GetWidth() << " x "
                          << data->m_Image->GetHeight() << ", " << data->m_SizeEstimate << " bytes\n";
}

} // namespace m3g
