/*
 * Draws into a texture through a framebuffer object and can copy the result back to memory. The
 * constructor and BeginRender share CreateGPUObjects, so a target marked for restore is rebuilt by
 * the same steps that first made it. One pass runs BeginRender, the caller's drawing, then
 * EndRender, and m_Rendering carries the success of the first to the last. The static list of
 * targets lets one call set the restore marks without any graphics work.
 */
#include "general/rendering/RenderToImage.h"

#include "general/Log.h"
#include "zo/gles/GLES.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/IFrameBuffer.h"
#include "zo/math/MathFunctions.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/render/Renderer.h"

#include <algorithm>

namespace general {
namespace rendering {

std::vector<RenderToImage*> RenderToImage::m_lRenderToImages;

RenderToImage::RenderToImage(int width, int height, bool depth, const boost::intrusive_ptr<m3g::Renderer>& renderer,
                             bool readBack)
    : m_Width(width),
      m_Height(height),
      m_TextureWidth(static_cast<int>(zo::NextPowerOfTwo(static_cast<uint32_t>(width)))),
      m_TextureHeight(static_cast<int>(zo::NextPowerOfTwo(static_cast<uint32_t>(height)))),
      m_Background(new m3g::Background()),
      m_Renderer(renderer),
      m_ReadBack(readBack)
{
    // Needs the power-of-two sizes and m_Renderer from the initialisers. A request of 100 x 60
    // allocates a 128 x 64 texture, while the read-back array holds just 100 * 4 * 60 = 24000
    // bytes.
    CreateGPUObjects(depth);
    // A size of no pixels (or less) gets no array; its framebuffer is refused at BeginRender.
    if (readBack && width > 0 && height > 0)
        m_Pixels.resize(static_cast<size_t>(width) * 4 * static_cast<size_t>(height));
    m_lRenderToImages.push_back(this);
}

RenderToImage::~RenderToImage()
{
    // A pointer left behind would be written through by the next SetAllNeedsRestoreContent.
    m_lRenderToImages.erase(std::remove(m_lRenderToImages.begin(), m_lRenderToImages.end(), this),
                            m_lRenderToImages.end());
}

void RenderToImage::CreateGPUObjects(bool depth)
{
    // M3G's RGBA; base level only with linear filtering, since the image has no levels below.
    m_Texture = new m3g::Texture2D(new m3g::Image2D(m3g::Image2D::RGBA, m_TextureWidth, m_TextureHeight));
    m_Texture->SetFiltering(m3g::Texture2D::FILTER_BASE_LEVEL, m3g::Texture2D::FILTER_LINEAR);
    m_Renderer->ValidateTexture(m_Texture);
    m_FrameBuffer = m_Renderer->CreateFrameBuffer();
    m_FrameBuffer->SetColorTexture2D(m_Texture);
    m_DepthBuffer.reset();
    if (depth)
    {
        m_DepthBuffer = m_Renderer->CreateDepthRenderBuffer(m_TextureWidth, m_TextureHeight, 16, 1);
        m_FrameBuffer->SetDepthBuffer(m_DepthBuffer);
    }
}

bool RenderToImage::BeginRender()
{
    if (m_NeedsRestore)
    {
        // The argument is evaluated before the call resets m_DepthBuffer, so the old pointer still
        // tells whether this target was made with depth.
        CreateGPUObjects(m_DepthBuffer != nullptr);
        m_NeedsRestore = false;
    }
    m_Renderer->SetOrientation(nullptr);
    m_Renderer->Bind(m_FrameBuffer);
    const GLenum status = zo::gles::CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    if (status != GL_FRAMEBUFFER_COMPLETE_OES)
    {
        // A blank texture must not pass for a rendered one.
        if (error.enabled)
            error.stream << "render target " << m_Width << "x" << m_Height << ": framebuffer incomplete (status 0x"
                         << std::hex << status << std::dec << ")\n";
        // Ends the pass here, because EndRender returns early when m_Rendering was not set.
        m_Renderer->Release();
        return false;
    }
    m_Rendering = true;
    m_Background->SetColorClearEnable(true);
    m_Background->SetColor(kClearColor);
    m_Renderer->Clear(m_Background.get());
    m_Renderer->SetViewport(0, 0, m_Width, m_Height);
    return true;
}

void RenderToImage::EndRender()
{
    if (!m_Rendering)
        return;
    m_Rendering = false;
    if (m_ReadBack)
    {
        // Rows must come without padding to fit the width * 4 bytes each has in m_Pixels; an
        // alignment of 8 would pad rows of odd width.
        zo::gles::PixelStorei(GL_PACK_ALIGNMENT, 1);
        zo::gles::ReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
    }
    m_Renderer->Release();
}

void RenderToImage::SetAllNeedsRestoreContent()
{
    for (RenderToImage* target : m_lRenderToImages)
        target->m_NeedsRestore = true;
}

} // namespace rendering
} // namespace general
