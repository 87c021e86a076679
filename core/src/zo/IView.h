#pragma once
// The engine's views: what the engine asks of the surface it draws into and takes touches
// from. The main view is an OpenGL ES view (IViewGLES); the platform keeps a stack of views
// and gives the topmost interactive one every raw input record.

#include <cstdint>
#include <memory>

namespace zo {

class IEventListener;
struct Orientation;

namespace m3g {
class IRenderBuffer;
}

class IView
{
public:
    virtual ~IView() = default;

    virtual int GetUntransformedWidth() const = 0;
    virtual int GetUntransformedHeight() const = 0;
    virtual int GetContentScale() const = 0;
    // Cancels every pointer that is down.
    virtual void ClearInput() = 0;
    virtual const std::shared_ptr<Orientation>& GetOrientation() const = 0;
    // True: the view took the orientation and the views below it need not see it.
    virtual bool SetOrientation(const std::shared_ptr<Orientation>& orientation) = 0;
    // Where the view sends input events; not owned.
    virtual IEventListener* GetListener() const = 0;
};

class IViewM3G : public IView
{
};

// The surface asked for. The view reads the channel sizes and the mode; the other fields are
// kept for configurations that ask for depth, stencil and multisampling.
struct GLESConfig
{
    int32_t m_RedSize = 0; // bits per channel
    int32_t m_GreenSize = 0;
    int32_t m_BlueSize = 0;
    int32_t m_AlphaSize = 0;
    int32_t m_DepthSize = 0;
    int32_t m_StencilSize = 0;
    int32_t m_Mode = 1; // 2: the view sizes itself from the configuration
    int32_t m_Samples = 0;
};

class IViewGLES : public IViewM3G
{
public:
    // The platform's OpenGL ES view; input events go to listener (not owned).
    static std::shared_ptr<IViewGLES> CreateViewGLES(IEventListener* listener, const GLESConfig& config);

    // The view's own colour buffer, made on first use and kept.
    virtual const std::shared_ptr<m3g::IRenderBuffer>& GetRenderBuffer() = 0;
    // Shows a frame. The shell's frame driver swaps the buffers, so this has nothing to do.
    virtual void Present(const std::shared_ptr<m3g::IRenderBuffer>& buffer) = 0;
    // A further colour buffer at every call.
    virtual std::shared_ptr<m3g::IRenderBuffer> CreateRenderBuffer() = 0;
};

} // namespace zo
