/*
 * Gives the engine its OpenGL ES view: the factory wraps a new view in a bridge, which passes
 * calls on to it and keeps one render buffer. Buffers are sized from the platform's current
 * orientation and made through the gles layer, which needs an interface set by then.
 */
#include "zo/ViewGLES.h"

#include "zo/Orientation.h"
#include "zo/Platform.h"
#include "zo/PlatformHost.h"
#include "zo/gles/GLES.h"
#include "zo/m3g/FrameBufferGLES.h"

namespace zo {

namespace {

// Any channel deeper than 5-6-5, or any alpha, needs the 8-bit format.
unsigned ColorFormatFor(const GLESConfig& config)
{
    // 5-6-5 without alpha stays at 16 bits; 8-8-8 goes to GL_RGBA8_OES on its red size alone.
    if (config.m_RedSize > 5 || config.m_GreenSize > 6 || config.m_BlueSize > 5 || config.m_AlphaSize != 0)
        return GL_RGBA8_OES;
    return GL_RGB565_OES;
}

} // namespace

ViewGLES::ViewGLES(const GLESConfig& config, IEventListener* listener)
    : ViewInteractive(listener), m_ColorFormat(ColorFormatFor(config))
{
    if (config.m_Mode != 2)
    {
        m_SizingX = 1;
        m_SizingY = 1;
    }
}

std::shared_ptr<m3g::IRenderBuffer> ViewGLES::createRenderBuffer()
{
    std::shared_ptr<Orientation> orientation = Platform::GetPlatform()->GetViewOrientation();
    m_Width = orientation->GetWidth();
    m_Height = orientation->GetHeight();
    GLuint name = 0;
    gles::GenRenderbuffers(1, &name);
    gles::BindRenderbuffer(GL_RENDERBUFFER_OES, name);
    // Allocates for whichever renderbuffer is bound, hence the bind before it.
    gles::RenderbufferStorage(GL_RENDERBUFFER_OES, m_ColorFormat, m_Width, m_Height);
    auto buffer = std::make_shared<m3g::RenderBufferGLES>(static_cast<int>(name), -1, -1);
    gles::BindRenderbuffer(GL_RENDERBUFFER_OES, name);
    return buffer;
}

ViewGLESBridge::~ViewGLESBridge()
{
    m_RenderBuffer.reset(); // before the view it came from
    delete m_View;
}

int ViewGLESBridge::GetUntransformedWidth() const
{
    return getScreenWidth_impl();
}

int ViewGLESBridge::GetUntransformedHeight() const
{
    return getScreenHeight_impl();
}

bool ViewGLESBridge::SetOrientation(const std::shared_ptr<Orientation>& orientation)
{
    // The view gets its new raw pointer before the old shared one is dropped, so it is not left
    // pointing at a freed object.
    m_View->setIMOrientation(orientation.get());
    m_Orientation = orientation; // keeps the object the view points at alive
    return false;
}

const std::shared_ptr<m3g::IRenderBuffer>& ViewGLESBridge::GetRenderBuffer()
{
    // Made on first use and then kept; a later change of view size does not remake it.
    if (!m_RenderBuffer)
        m_RenderBuffer = m_View->createRenderBuffer();
    return m_RenderBuffer;
}

std::shared_ptr<IViewGLES> IViewGLES::CreateViewGLES(IEventListener* listener, const GLESConfig& config)
{
    return std::make_shared<ViewGLESBridge>(new ViewGLES(config, listener));
}

} // namespace zo
