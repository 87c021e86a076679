#pragma once
// Off-screen render targets: a frame buffer with a colour target (a texture, to draw the
// result later, or a render buffer) and an optional depth render buffer. Held through shared
// pointers; the renderer creates and binds them. Main thread only, context current.

#include <boost/intrusive_ptr.hpp>

#include <GLES/gl.h>

#include <memory>

namespace m3g {
class Texture2D;
}

namespace zo::m3g {

class IRenderBuffer
{
public:
    virtual ~IRenderBuffer() = default;
    // The storage size GL reports.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // The size drawn to.
    virtual int GetViewportWidth() = 0;
    virtual int GetViewportHeight() = 0;
};

class IRenderBufferGLES : public IRenderBuffer
{
public:
    // Attaches to the bound framebuffer object at attachment.
    virtual void Attach(GLenum attachment) = 0;
};

class IFrameBuffer
{
public:
    virtual ~IFrameBuffer() = default;

    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetViewportWidth() = 0;
    virtual int GetViewportHeight() = 0;

    // The texture's image must already have a GL texture (Renderer::ValidateTexture).
    virtual void SetColorTexture2D(const boost::intrusive_ptr<::m3g::Texture2D>& texture) = 0;
    virtual void SetColorBuffer(const std::shared_ptr<IRenderBuffer>& buffer) = 0;
    virtual void SetDepthBuffer(const std::shared_ptr<IRenderBuffer>& buffer) = 0;
    virtual const boost::intrusive_ptr<::m3g::Texture2D>& GetColorTexture2D() = 0;
    virtual const std::shared_ptr<IRenderBuffer>& GetColorBuffer() = 0;
    virtual const std::shared_ptr<IRenderBuffer>& GetDepthBuffer() = 0;
    // Complete as GL judges it.
    virtual bool IsValid() = 0;
    // Resolves multisampled contents into target (refused on this platform).
    virtual void Resolve(const std::shared_ptr<IFrameBuffer>& target) = 0;
};

} // namespace zo::m3g
