#pragma once
// The platform's OpenGL ES view: the interactive half that turns raw touches into pointer
// events, plus the colour render buffer it owns. ViewGLESBridge puts it behind the engine's
// IViewGLES. Main thread only.

#include "zo/IView.h"
#include "zo/ViewInteractive.h"

namespace zo {

class ViewGLES : public ViewInteractive
{
public:
    ViewGLES(const GLESConfig& config, IEventListener* listener);

    // A new colour render buffer of the platform's view size, in the view's colour format.
    std::shared_ptr<m3g::IRenderBuffer> createRenderBuffer();
    // The shell's frame driver swaps the buffers; nothing to do here.
    void present(const std::shared_ptr<m3g::IRenderBuffer>&) {}

    unsigned GetColorFormat() const { return m_ColorFormat; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

private:
    int32_t m_Width = 0; // size of the last render buffer
    int32_t m_Height = 0;
    int32_t m_SizingX = 0; // 1 unless the configuration's mode is 2; kept for that mode
    int32_t m_SizingY = 0;
    unsigned m_ColorFormat;
};

// The engine's side of the view; owns the platform view.
class ViewGLESBridge : public IViewGLES, public ViewUIViewBridgeBase
{
public:
    explicit ViewGLESBridge(ViewGLES* view) : m_View(view) {}
    ~ViewGLESBridge() override;

    ViewGLESBridge(const ViewGLESBridge&) = delete;
    ViewGLESBridge& operator=(const ViewGLESBridge&) = delete;

    int GetUntransformedWidth() const override;
    int GetUntransformedHeight() const override;
    int GetContentScale() const override { return 1; }
    void ClearInput() override { m_View->clearInput(); }
    const std::shared_ptr<Orientation>& GetOrientation() const override { return m_Orientation; }
    // Always lets the views below see the orientation too.
    bool SetOrientation(const std::shared_ptr<Orientation>& orientation) override;
    IEventListener* GetListener() const override { return m_View->listener(); }
    const std::shared_ptr<m3g::IRenderBuffer>& GetRenderBuffer() override;
    void Present(const std::shared_ptr<m3g::IRenderBuffer>& buffer) override { m_View->present(buffer); }
    std::shared_ptr<m3g::IRenderBuffer> CreateRenderBuffer() override { return m_View->createRenderBuffer(); }
    ViewInteractive* GetBridgedView() const override { return m_View; }

    ViewGLES* GetView() const { return m_View; }

private:
    ViewGLES* m_View; // owned
    std::shared_ptr<Orientation> m_Orientation;
    std::shared_ptr<m3g::IRenderBuffer> m_RenderBuffer;
};

} // namespace zo
