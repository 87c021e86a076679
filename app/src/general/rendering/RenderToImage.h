#pragma once
// An off-screen render target: a texture of power-of-two size (at least the requested size)
// attached to a framebuffer object, optionally with a 16-bit depth buffer and a copy of the
// pixels read back after each render. Between BeginRender and EndRender everything drawn
// through the renderer lands in the lower-left width x height of the texture, which the owner
// then draws like any other texture. The minimap renders into one.
//
// Every target is on the restore list while it lives: after the graphics context may have
// lost its objects, SetAllNeedsRestoreContent marks them all, and each makes its GPU objects
// again (a new texture) at its next BeginRender.
//
// Main thread only: every operation issues graphics calls. Needs framebuffer objects, which
// the game checks for at start-up.

#include "zo/KorvSTL.h"

#include "microedition/midp/ReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace m3g {
class Background;
class Renderer;
class Texture2D;
} // namespace m3g
namespace zo {
namespace m3g {
class IFrameBuffer;
class IRenderBuffer;
} // namespace m3g
} // namespace zo

namespace general {
namespace rendering {

class RenderToImage
{
public:
    // The clear colour: opaque, red 0, green and blue full (0xAARRGGBB).
    static constexpr int kClearColor = static_cast<int>(0xFF00FFFFu);

    RenderToImage(int width, int height, bool depth, const boost::intrusive_ptr<m3g::Renderer>& renderer,
                  bool readBack);
    ~RenderToImage();

    RenderToImage(const RenderToImage&) = delete;
    RenderToImage& operator=(const RenderToImage&) = delete;

    // Restores the GPU objects when marked, binds the target without device rotation, clears
    // it and sets the viewport to width x height. False (logged, nothing bound) when the
    // framebuffer is not complete: the caller draws nothing, and EndRender does nothing.
    bool BeginRender();
    // Reads the pixels back when asked for, then ends the renderer's pass. The previous
    // framebuffer, viewport and orientation are the caller's to restore.
    void EndRender();

    static void SetAllNeedsRestoreContent();

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    // A restore makes a new texture: owners take it again after BeginRender.
    const boost::intrusive_ptr<m3g::Texture2D>& GetTexture() const { return m_Texture; }
    const std::shared_ptr<zo::m3g::IRenderBuffer>& GetDepthBuffer() const { return m_DepthBuffer; }
    // width x height RGBA pixels, bottom row first; null without read-back.
    const uint8_t* GetPixels() const { return m_ReadBack ? m_Pixels.data() : nullptr; }
    bool GetNeedsRestore() const { return m_NeedsRestore; }

private:
    void CreateGPUObjects(bool depth);

    int m_Width;
    int m_Height;
    int m_TextureWidth;
    int m_TextureHeight;
    midp::ReferenceCountedPointer<m3g::Background> m_Background;
    boost::intrusive_ptr<m3g::Texture2D> m_Texture;
    std::shared_ptr<zo::m3g::IFrameBuffer> m_FrameBuffer;
    std::shared_ptr<zo::m3g::IRenderBuffer> m_DepthBuffer;
    boost::intrusive_ptr<m3g::Renderer> m_Renderer;
    korvstl::vector<uint8_t> m_Pixels;
    bool m_ReadBack;
    bool m_NeedsRestore = false;
    bool m_Rendering = false; // between a successful BeginRender and its EndRender

    // Every live target, for SetAllNeedsRestoreContent. Main thread.
    static std::vector<RenderToImage*> m_lRenderToImages;
};

} // namespace rendering
} // namespace general
