/*
 * Drives the frame-level OpenGL ES 1.1 state of the renderer. A frame runs from Bind, which resets
 * the culling and depth state, through SetViewport and Clear to Release, which flushes the queued
 * commands. Target and orientation are only stored here; no GL call depends on them.
 */
#include "m3g/OpenGLESRenderer.h"

#include "microedition/m3g/Background.h"
#include "zo/Orientation.h"
#include "zo/m3g/IFrameBuffer.h"

#include <GLES/gl.h>

#include <cstdint>

namespace m3g {

void OpenGLESRenderer::Bind(const std::shared_ptr<zo::m3g::IFrameBuffer>& target)
{
    // The shared pointer keeps the target alive until Release or the next Bind.
    m_Target = target;
    m_Bound = true;
    ++m_Frames;
    // The cached state every frame starts from.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void OpenGLESRenderer::Release()
{
    m_Target.reset();
    m_Bound = false;
    glFlush();
}

void OpenGLESRenderer::SetOrientation(const std::shared_ptr<zo::Orientation>& orientation)
{
    m_Orientation = orientation;
}

void OpenGLESRenderer::SetViewport(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
}

void OpenGLESRenderer::Clear(const Background* background)
{
    GLbitfield mask = 0;
    if (background == nullptr || background->IsColorClearEnabled())
    {
        // Packed as ARGB: 0xFF336699 gives red 0.2, green 0.4, blue 0.6 and alpha 1.0. Without a
        // background the clear is to transparent black.
        const uint32_t argb = background ? static_cast<uint32_t>(background->GetColor()) : 0u;
        glClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (background == nullptr || background->IsDepthClearEnabled())
        mask |= GL_DEPTH_BUFFER_BIT;
    if (mask != 0)
    {
        glDepthMask(GL_TRUE); // a clear honours the depth write mask
        glClear(mask);
    }
}

} // namespace m3g
