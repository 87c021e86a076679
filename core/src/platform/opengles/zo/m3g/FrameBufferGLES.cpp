/*
 * Wraps GL framebuffer objects and render buffers, and records the size of what is attached. A
 * frame buffer's setters bind it for the length of the call, attach the new target and then copy
 * its sizes, so the size getters need no GL call. A render buffer attaches itself to whichever
 * framebuffer is bound, which is why the setters bind first. Targets are held by counted pointers
 * and stay alive while attached.
 */
#include "zo/m3g/FrameBufferGLES.h"

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"
#include "zo/gles/GLES.h"

namespace zo::m3g {

namespace {

// Binds a framebuffer object for the lifetime of the scope and puts the previous binding
// back at its end, on every road out.
class ScopedFramebufferBinding
{
public:
    explicit ScopedFramebufferBinding(GLuint name)
    {
        // The old binding has to be read before the new one replaces it.
        gles::GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &m_Previous);
        gles::BindFramebuffer(GL_FRAMEBUFFER_OES, name);
    }
    ~ScopedFramebufferBinding() { gles::BindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(m_Previous)); }

private:
    GLint m_Previous = 0;
};

} // namespace

RenderBufferGLES::RenderBufferGLES(int name, int viewportWidth, int viewportHeight)
    : m_Name(static_cast<GLuint>(name)), m_ViewportWidth(viewportWidth), m_ViewportHeight(viewportHeight)
{
    // One bad dimension replaces both: a viewport of 320 by 0 becomes the full storage size, not
    // 320 by the storage height.
    if (m_ViewportWidth <= 0 || m_ViewportHeight <= 0)
    {
        m_ViewportWidth = Query(GL_RENDERBUFFER_WIDTH_OES);
        m_ViewportHeight = Query(GL_RENDERBUFFER_HEIGHT_OES);
    }
}

RenderBufferGLES::~RenderBufferGLES()
{
    gles::DeleteRenderbuffers(1, &m_Name);
}

int RenderBufferGLES::Query(GLenum parameter)
{
    GLint value = 0;
    // The parameter query acts on the bound render buffer, so this one is bound first and stays
    // bound afterwards.
    gles::BindRenderbuffer(GL_RENDERBUFFER_OES, m_Name);
    gles::GetRenderbufferParameteriv(GL_RENDERBUFFER_OES, parameter, &value);
    return value;
}

int RenderBufferGLES::GetWidth()
{
    return Query(GL_RENDERBUFFER_WIDTH_OES);
}

int RenderBufferGLES::GetHeight()
{
    return Query(GL_RENDERBUFFER_HEIGHT_OES);
}

void RenderBufferGLES::Attach(GLenum attachment)
{
    // Acts on the currently bound framebuffer, so the caller binds the intended one beforehand.
    gles::FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, attachment, GL_RENDERBUFFER_OES, m_Name);
}

FrameBufferGLES::FrameBufferGLES()
{
    gles::GenFramebuffers(1, &m_Name);
}

FrameBufferGLES::~FrameBufferGLES()
{
    gles::DeleteFramebuffers(1, &m_Name);
}

void FrameBufferGLES::SetColorTexture2D(const boost::intrusive_ptr<::m3g::Texture2D>& texture)
{
    ScopedFramebufferBinding binding(m_Name);
    m_ColorTexture = texture;
    // There is one colour attachment point, so a texture and a colour buffer exclude each other;
    // each setter drops the other's reference.
    m_ColorBuffer.reset();
    ::m3g::Image2D* image = texture ? texture->GetImage() : nullptr;
    // Name 0 detaches the colour texture, which covers a null texture as well as one without an
    // image; the sizes then become 0.
    const GLuint name = image ? image->GetPlatformData().m_TextureName : 0;
    gles::FramebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, name, 0);
    m_Width = m_ViewportWidth = image ? image->GetWidth() : 0;
    m_Height = m_ViewportHeight = image ? image->GetHeight() : 0;
}

void FrameBufferGLES::SetColorBuffer(const std::shared_ptr<IRenderBuffer>& buffer)
{
    ScopedFramebufferBinding binding(m_Name);
    m_ColorBuffer = buffer;
    m_ColorTexture.reset();
    // The cast gives null for an empty pointer and for a buffer of another implementation; both
    // detach the colour attachment.
    auto* gl = dynamic_cast<IRenderBufferGLES*>(buffer.get());
    if (!gl)
    {
        gles::FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, 0);
        m_Width = m_Height = m_ViewportWidth = m_ViewportHeight = 0;
        return;
    }
    gl->Attach(GL_COLOR_ATTACHMENT0_OES);
    m_Width = buffer->GetWidth();
    m_Height = buffer->GetHeight();
    m_ViewportWidth = buffer->GetViewportWidth();
    m_ViewportHeight = buffer->GetViewportHeight();
}

void FrameBufferGLES::SetDepthBuffer(const std::shared_ptr<IRenderBuffer>& buffer)
{
    ScopedFramebufferBinding binding(m_Name);
    m_DepthBuffer = buffer;
    auto* gl = dynamic_cast<IRenderBufferGLES*>(buffer.get());
    if (gl)
        gl->Attach(GL_DEPTH_ATTACHMENT_OES);
    else
        gles::FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
    // Depth decides the size only when there is no colour target. With a 256 by 256 colour texture
    // set, a 512 by 512 depth buffer leaves the size at 256 by 256. A later colour setter
    // overwrites sizes taken from here.
    if (!m_ColorTexture && !m_ColorBuffer && buffer)
    {
        m_Width = buffer->GetWidth();
        m_Height = buffer->GetHeight();
        m_ViewportWidth = buffer->GetViewportWidth();
        m_ViewportHeight = buffer->GetViewportHeight();
    }
}

bool FrameBufferGLES::IsValid()
{
    ScopedFramebufferBinding binding(m_Name);
    // The status is read before the scope's destructor restores the previous binding, so it
    // describes this object.
    return gles::CheckFramebufferStatus(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
}

void FrameBufferGLES::Resolve(const std::shared_ptr<IFrameBuffer>& target)
{
    auto* other = dynamic_cast<FrameBufferGLES*>(target.get());
    if (!other)
        return;
    // This object is the multisampled source and the target receives the resolved pixels.
    gles::BindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, m_Name);
    gles::BindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, other->m_Name);
    gles::ResolveMultisampleFramebufferAPPLE();
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0_OES, GL_DEPTH_ATTACHMENT_OES};
    // Has to follow the resolve, since discarding makes this object's colour and depth contents
    // undefined.
    gles::DiscardFramebufferEXT(GL_READ_FRAMEBUFFER_APPLE, 2, attachments);
}

} // namespace zo::m3g
