#pragma once
// The OpenGL ES 1.1 back end of the renderer. So far it binds the screen, keeps the viewport
// and orientation, and clears; mesh drawing comes with the scene renderer.

#include "microedition/m3g/Renderer.h"

namespace m3g {

class OpenGLESRenderer : public Renderer
{
public:
    OpenGLESRenderer() = default;

    void Bind(const std::shared_ptr<zo::m3g::IFrameBuffer>& target) override;
    void Release() override;
    void SetOrientation(const std::shared_ptr<zo::Orientation>& orientation) override;
    void SetViewport(int x, int y, int width, int height) override;
    void Clear(const Background* background) override;

    const std::shared_ptr<zo::Orientation>& GetOrientation() const { return m_Orientation; }
    bool IsBound() const { return m_Bound; }
    // Frames begun with Bind.
    int GetFrameCount() const { return m_Frames; }

private:
    std::shared_ptr<zo::m3g::IFrameBuffer> m_Target;
    std::shared_ptr<zo::Orientation> m_Orientation;
    bool m_Bound = false;
    int m_Frames = 0;
};

} // namespace m3g
