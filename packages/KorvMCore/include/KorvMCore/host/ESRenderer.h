#pragma once
// The OpenGL ES renderers of the OpenGL ES view: the context the engine draws with and the
// drawable it presents. On this platform the host's GL surface holds both, made at start-up
// with the API the host was configured for; a renderer binds to it when that API is its own.
// The surface's main context is the one process-wide shared context of its API; renderers
// count their use of it. Worker threads get contexts in its share group.
//
// Threads: main thread, except initSecondaryThread (on the worker that wants a context).

#include <plat/GLApi.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {
class GLSurface;
class SharedGLContext;
}

namespace Korv {
namespace Plarn {

class EAGLView;

class ESRenderer
{
public:
    virtual ~ESRenderer();
    ESRenderer(const ESRenderer&) = delete;
    ESRenderer& operator=(const ESRenderer&) = delete;

    // The context of this API over the view's surface; false (and the renderer unusable) when
    // the surface has no context of this API or it cannot be made current.
    bool initUsingSharedContext(bool shared);
    // A context in the main context's share group, current on the calling thread.
    bool initSecondaryThread();
    // Makes the working context current with the default framebuffer bound.
    void beginRender();
    // Shows the frame.
    void endRender();
    // Reads the drawable's size; false (logged) when the drawable is incomplete.
    bool resizeFromLayer(EAGLView& view);

    plat::GLApi GetApi() const { return mApi; }
    int GetBackingWidth() const { return backingWidth; }
    int GetBackingHeight() const { return backingHeight; }
    unsigned GetDefaultFramebuffer() const { return defaultFramebuffer; }
    bool IsUsingSharedContext() const { return mUsingSharedContext; }
    // Renderers of this API on the shared context.
    static int GetSharedContextUsers(plat::GLApi api);

protected:
    ESRenderer(plat::GLApi api, plat::GLSurface& surface);

private:
    plat::GLApi mApi;
    plat::GLSurface& mSurface;
    bool mHasContext = false;
    bool mUsingSharedContext = false;
    int backingWidth = 0;   // pixels
    int backingHeight = 0;
    unsigned defaultFramebuffer = 0;

    std::mutex mWorkerLock;  // guards mWorkerContexts
    std::vector<std::unique_ptr<plat::SharedGLContext>> mWorkerContexts;
};

// OpenGL ES 1.1, the fixed-function renderer's API.
class ES1Renderer : public ESRenderer
{
public:
    explicit ES1Renderer(plat::GLSurface& surface) : ESRenderer(plat::GLApi::ES1, surface) {}
};

// OpenGL ES 2.0.
class ES2Renderer : public ESRenderer
{
public:
    explicit ES2Renderer(plat::GLSurface& surface) : ESRenderer(plat::GLApi::ES2, surface) {}
};

} // namespace Plarn
} // namespace Korv
