#pragma once
// A drawing surface for fonts: an image (ALPHA or RGBA, rows stored bottom-up as OpenGL ES
// wants them) and a content scale, so that glyphs render at the screen's density while every
// measurement stays in logical pixels. Glyph-cache pages are such contexts.

#include "microedition/m3g/Image2D.h"

#include <boost/intrusive_ptr.hpp>
#include <memory>

#include <cstdint>

namespace zo {

class GraphicsContextHandle
{
public:
    GraphicsContextHandle() = default;
    explicit GraphicsContextHandle(const boost::intrusive_ptr<::m3g::Image2D>& image) : m_Image(image) {}

    // The image format without the no-mip-map flag: 96 ALPHA or 100 RGBA for glyph pages.
    int GetFormat() const { return m_Image ? (m_Image->GetFormat() & ~::m3g::Image2D::NO_MIPMAPS) : 0; }
    // 1 for ALPHA, 4 for RGBA, 0 for any other format.
    int GetBytesPerPixel() const
    {
        switch (GetFormat())
        {
        case ::m3g::Image2D::ALPHA: return 1;
        case ::m3g::Image2D::RGBA: return 4;
        default: return 0;
        }
    }
    // Rows are not padded.
    int GetBytesPerRow() const { return m_Image ? GetBytesPerPixel() * m_Image->GetWidth() : 0; }
    int GetWidth() const { return m_Image ? m_Image->GetWidth() : 0; }
    int GetHeight() const { return m_Image ? m_Image->GetHeight() : 0; }
    // Level-0 pixels; null when the image holds none.
    uint8_t* GetData() const { return m_Image ? reinterpret_cast<uint8_t*>(m_Image->GetMipMapData(0)) : nullptr; }
    const boost::intrusive_ptr<::m3g::Image2D>& GetImage() const { return m_Image; }

private:
    boost::intrusive_ptr<::m3g::Image2D> m_Image;
};

class IGraphicsContext
{
public:
    virtual ~IGraphicsContext() = default;
    virtual GraphicsContextHandle& GetGraphicsContextHandle() = 0;
    virtual int GetContentScale() = 0;
    // Prepares the context for drawing.
    virtual void Reset() = 0;
    // Sets every level-0 byte of the image to 0.
    virtual void Clear() = 0;

    // A context over the image (ALPHA or RGBA, the logical size times the content scale).
    static std::shared_ptr<IGraphicsContext> Create(const boost::intrusive_ptr<::m3g::Image2D>& image,
                                                    int contentScale);
};

} // namespace zo
