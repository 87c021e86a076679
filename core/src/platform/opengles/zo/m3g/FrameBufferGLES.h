#pragma once
// A GL framebuffer object (OES extension) and a GL render buffer. Every frame-buffer
// operation that binds its own object puts the previous binding back before it returns.

#include "zo/m3g/IFrameBuffer.h"

namespace zo::m3g {

class RenderBufferGLES : public IRenderBufferGLES
{
public:
    // Takes over the GL name; a viewport size of 0 or less is read back from GL.
    RenderBufferGLES(int name, int viewportWidth, int viewportHeight);
    ~RenderBufferGLES() override;

    int GetWidth() override;
    int GetHeight() override;
    int GetViewportWidth() override { return m_ViewportWidth; }
    int GetViewportHeight() override { return m_ViewportHeight; }
    void Attach(GLenum attachment) override;

    GLuint GetName() const { return m_Name; }

private:
    int Query(GLenum parameter);

    GLuint m_Name;
    int m_ViewportWidth;
    int m_ViewportHeight;
};

class FrameBufferGLES : public IFrameBuffer
{
public:
    // Generates the framebuffer object.
    FrameBufferGLES();
    ~FrameBufferGLES() override;

    int GetWidth() override { return m_Width; }
    int GetHeight() override { return m_Height; }
    int GetViewportWidth() override { return m_ViewportWidth; }
    int GetViewportHeight() override { return m_ViewportHeight; }

    void SetColorTexture2D(const boost::intrusive_ptr<::m3g::Texture2D>& texture) override;
    void SetColorBuffer(const std::shared_ptr<IRenderBuffer>& buffer) override;
    void SetDepthBuffer(const std::shared_ptr<IRenderBuffer>& buffer) override;
    const boost::intrusive_ptr<::m3g::Texture2D>& GetColorTexture2D() override { return m_ColorTexture; }
    const std::shared_ptr<IRenderBuffer>& GetColorBuffer() override { return m_ColorBuffer; }
    const std::shared_ptr<IRenderBuffer>& GetDepthBuffer() override { return m_DepthBuffer; }
    bool IsValid() override;
    void Resolve(const std::shared_ptr<IFrameBuffer>& target) override;

    GLuint GetName() const { return m_Name; }

private:
    boost::intrusive_ptr<::m3g::Texture2D> m_ColorTexture;
    std::shared_ptr<IRenderBuffer> m_DepthBuffer;
    std::shared_ptr<IRenderBuffer> m_ColorBuffer;
    int m_Width = 0;
    int m_Height = 0;
    int m_ViewportWidth = 0;
    int m_ViewportHeight = 0;
    GLuint m_Name = 0;
};

} // namespace zo::m3g
