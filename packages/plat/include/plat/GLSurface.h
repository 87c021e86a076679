#pragma once
// The drawable and its OpenGL ES context: an EGL pbuffer on Mesa's software renderer for the
// headless back end, the SDL window's context for the window back end. One surface owns one
// main context; worker threads get contexts in its share group.

#include <plat/GLApi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Window;
class SharedGLContext;

class GLSurface {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    // The framebuffer object name that draws to the screen: the window or pbuffer itself.
    static constexpr unsigned kDefaultFramebuffer = 0;
    // Largest width or height accepted, in pixels.
    static constexpr int kMaxSize = 16384;

    GLSurface();
    ~GLSurface();
    GLSurface(const GLSurface&) = delete;
    GLSurface& operator=(const GLSurface&) = delete;

    // Headless: a width x height pbuffer with an RGBA8 colour and 16-bit depth buffer and a
    // context of the API, made current on the calling thread. False (with lastError) when the
    // size is out of range, a surface already exists or EGL refuses.
    bool create(GLApi api, int width, int height);
    // Headless with nothing drawn: a surface of that size and API with no drawable and no
    // context (no GL library is started), for runs whose frames nobody sees. Making it current
    // and presenting succeed; it has no pixels to read. False when the size is out of range or
    // a surface already exists.
    bool createUndrawn(GLApi api, int width, int height);
    // Window back end: a context of the window's API on the open window, made current.
    bool createForWindow(Window& window);
    // Releases the context and the drawable; current bindings on the calling thread go first.
    void destroy();
    bool isCreated() const;
    // Whether frames on it are drawn: false for an undrawn surface (and without one).
    bool isDrawn() const;

    GLApi api() const;
    // Pixels of the drawable; 0 x 0 without one.
    Size size() const { return Size{width(), height()}; }
    int width() const;
    int height() const;
    unsigned defaultFramebuffer() const { return kDefaultFramebuffer; }

    // Makes the main context current on the calling thread with this surface.
    bool makeCurrent();
    // Shows the frame (a buffer swap; a pbuffer keeps its single buffer as it is).
    bool present();
    // Presents so far; lets the frame loop present only frames nobody presented.
    uint64_t presentCount() const;

    // A context of the same API in the main context's share group, current on the calling
    // thread, for loading textures and buffers off the main thread. Null on failure.
    std::unique_ptr<SharedGLContext> createSharedContextForCurrentThread();

    // The colour buffer as 8-bit RGBA, rows top-down, width * 4 bytes a row. The main context
    // is made current on the calling thread when it is not.
    bool readPixels(std::vector<uint8_t>& rgba);

    const std::string& lastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// A worker thread's context in a surface's share group. It belongs to the thread that created
// it; destroying it there releases the binding.
class SharedGLContext {
public:
    ~SharedGLContext();
    SharedGLContext(const SharedGLContext&) = delete;
    SharedGLContext& operator=(const SharedGLContext&) = delete;

    // Binds it again on the calling thread (after another context was used there).
    bool makeCurrent();

private:
    friend class GLSurface;
    struct Impl;
    explicit SharedGLContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

} // namespace plat
