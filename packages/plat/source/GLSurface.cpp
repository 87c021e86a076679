#include <plat/GLSurface.h>
#include <plat/Window.h>

#include "Log.h"
#include "NameList.h"
#include "ShmPresenter.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace plat {

namespace {

std::string eglErrorText(const char* what) {
    char text[128];
    snprintf(text, sizeof text, "%s failed (EGL error 0x%x)", what, unsigned(eglGetError()));
    return text;
}

// Mesa's software renderer takes a block of tens of kilobytes for every draw and frees it
// when the frame is finished. With glibc's defaults that block lands at the top of the heap
// and the free hands it back to the system (brk), so every draw grows the heap again and
// faults its pages in, and every shrink flushes the TLB of every CPU the renderer's threads
// run on: a frame of a few draws spent most of its time in the kernel. Keeping up to 64 MiB
// of freed heap top (and keeping blocks under 4 MiB on the heap, which setting the first
// would otherwise fix at 128 KiB) removes that churn. Once per process, before any context.
void keepHeapTopForTheRenderer() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
    });
#endif
}

// The process's headless EGL display: Mesa's surfaceless platform, which needs neither an X
// server nor a GPU. Initialised once and kept to the end of the process, because terminating
// it would pull the contexts of every other surface away with it.
struct HeadlessDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string error;
};

HeadlessDisplay& headlessDisplay() {
    static HeadlessDisplay shared;
    static std::once_flag once;
    std::call_once(once, [] {
        // Mesa's software rasteriser gives the same pixels on every machine, GPU or not.
        // A value the user set wins.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // No rasteriser thread: the thread that calls GL draws each frame itself when it
        // flushes. A headless frame is small (a few dozen to a few hundred of the rasteriser's
        // 64-pixel tiles); handed to other threads, the hand-over and the waiting cost more
        // CPU than the drawing they share out, and on a busy machine the frame then also waits
        // for those threads to be scheduled. Measured on races at 480x320 and 1136x640, a
        // single drawing thread takes less CPU a frame than one rasteriser thread beside it,
        // and races at least as fast in real time. A value the user set wins.
        setenv("LP_NUM_THREADS", "0", 0);

        EGLDisplay display = EGL_NO_DISPLAY;
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (clientExtensions && std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") && getPlatformDisplay)
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY)
            display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY) {
            shared.error = "no EGL display";
            return;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display, &major, &minor)) {
            shared.error = eglErrorText("eglInitialize");
            return;
        }
        shared.display = display;
    });
    return shared;
}

bool hasExtension(EGLDisplay display, const char* name) {
    return listsName(eglQueryString(display, EGL_EXTENSIONS), name);
}

EGLint renderableBit(GLApi api) { return api == GLApi::ES1 ? EGL_OPENGL_ES_BIT : EGL_OPENGL_ES2_BIT; }

} // namespace

struct GLSurface::Impl {
    enum class Kind { None, Headless, Window, Undrawn };
    Kind kind = Kind::None;
    GLApi api = GLApi::ES1;
    int width = 0;
    int height = 0;

    // The EGL objects; for the window back end the display, config and context are SDL's,
    // borrowed for the share group.
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;

    Window* window = nullptr;
    SDL_GLContext sdlContext = nullptr;
    // The window's frames through shared memory when the driver is a software one; closed,
    // the buffer swap shows them.
    std::unique_ptr<ShmPresenter> shm;

    uint64_t presents = 0;
    std::string error;

    bool fail(std::string reason) {
        error = std::move(reason);
        logLine("GL surface: %s", error.c_str());
        return false;
    }
    bool isCurrent() const {
        if (kind == Kind::Window)
            return SDL_GL_GetCurrentContext() == sdlContext;
        return eglGetCurrentContext() == context;
    }
};

struct SharedGLContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE; // EGL_NO_SURFACE when surfaceless contexts exist
};

GLSurface::GLSurface() : mImpl(std::make_unique<Impl>()) {}

GLSurface::~GLSurface() { destroy(); }

bool GLSurface::create(GLApi api, int width, int height) {
    keepHeapTopForTheRenderer();
    Impl& s = *mImpl;
    if (s.kind != Impl::Kind::None)
        return s.fail("the surface already exists");
    if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize)
        return s.fail("surface size " + std::to_string(width) + "x" + std::to_string(height) + " out of range");
    HeadlessDisplay& shared = headlessDisplay();
    if (shared.display == EGL_NO_DISPLAY)
        return s.fail(shared.error);
    EGLDisplay display = shared.display;

    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, renderableBit(api),
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 16,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &found) || found < 1)
        return s.fail("no RGBA8 pbuffer configuration for OpenGL ES " + std::to_string(int(api)));

    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, EGLint(api), EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return s.fail(eglErrorText("eglCreateContext"));
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        const std::string reason = eglErrorText("eglCreatePbufferSurface");
        eglDestroyContext(display, context);
        return s.fail(reason);
    }
    if (!eglMakeCurrent(display, surface, surface, context)) {
        const std::string reason = eglErrorText("eglMakeCurrent");
        eglDestroySurface(display, surface);
        eglDestroyContext(display, context);
        return s.fail(reason);
    }
    s.kind = Impl::Kind::Headless;
    s.api = api;
    s.width = width;
    s.height = height;
    s.display = display;
    s.config = config;
    s.context = context;
    s.surface = surface;
    s.error.clear();
    return true;
}

bool GLSurface::createUndrawn(GLApi api, int width, int height) {
    Impl& s = *mImpl;
    if (s.kind != Impl::Kind::None)
        return s.fail("the surface already exists");
    if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize)
        return s.fail("surface size " + std::to_string(width) + "x" + std::to_string(height) + " out of range");
    s.kind = Impl::Kind::Undrawn;
    s.api = api;
    s.width = width;
    s.height = height;
    s.error.clear();
    return true;
}

bool GLSurface::createForWindow(Window& window) {
    keepHeapTopForTheRenderer();
    Impl& s = *mImpl;
    if (s.kind != Impl::Kind::None)
        return s.fail("the surface already exists");
    auto* sdlWindow = static_cast<SDL_Window*>(window.nativeHandle());
    if (!sdlWindow)
        return s.fail("the window is not open");
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context)
        return s.fail(std::string("SDL_GL_CreateContext failed: ") + SDL_GetError());
    if (SDL_GL_MakeCurrent(sdlWindow, context) != 0) {
        const std::string reason = std::string("SDL_GL_MakeCurrent failed: ") + SDL_GetError();
        SDL_GL_DeleteContext(context);
        return s.fail(reason);
    }
    // The frame clock paces the frames; a swap must not wait for the monitor as well.
    SDL_GL_SetSwapInterval(0);

    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(sdlWindow, &width, &height);
    s.shm = std::make_unique<ShmPresenter>();
    std::string why;
    if (s.shm->open(sdlWindow, width, height, why))
        logLine("window: frames go to the X server through shared memory%s",
                s.shm->readsTurnedOver() ? "" : ", turned over by rows");
    else
        logLine("window: frames go by the buffer swap (%s)", why.c_str());
    s.kind = Impl::Kind::Window;
    s.api = window.api();
    s.width = width;
    s.height = height;
    s.window = &window;
    s.sdlContext = context;
    // SDL made the context through EGL (the window forces it); its display, context and
    // config let worker threads join the share group.
    s.display = eglGetCurrentDisplay();
    s.context = eglGetCurrentContext();
    s.config = nullptr;
    if (s.display != EGL_NO_DISPLAY && s.context != EGL_NO_CONTEXT) {
        EGLint configId = 0;
        EGLint found = 0;
        if (eglQueryContext(s.display, s.context, EGL_CONFIG_ID, &configId)) {
            const EGLint byId[] = {EGL_CONFIG_ID, configId, EGL_NONE};
            if (!eglChooseConfig(s.display, byId, &s.config, 1, &found) || found < 1)
                s.config = nullptr;
        }
    }
    s.error.clear();
    return true;
}

void GLSurface::destroy() {
    Impl& s = *mImpl;
    if (s.kind == Impl::Kind::Headless) {
        if (eglGetCurrentContext() == s.context)
            eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(s.display, s.surface);
        eglDestroyContext(s.display, s.context);
    } else if (s.kind == Impl::Kind::Window) {
        s.shm.reset();
        if (SDL_GL_GetCurrentContext() == s.sdlContext)
            SDL_GL_MakeCurrent(static_cast<SDL_Window*>(s.window->nativeHandle()), nullptr);
        SDL_GL_DeleteContext(s.sdlContext);
    }
    const uint64_t presents = s.presents;
    s = Impl{};
    s.presents = presents;
}

bool GLSurface::isCreated() const { return mImpl->kind != Impl::Kind::None; }
bool GLSurface::isDrawn() const { return mImpl->kind == Impl::Kind::Headless || mImpl->kind == Impl::Kind::Window; }
GLApi GLSurface::api() const { return mImpl->api; }
int GLSurface::width() const { return mImpl->width; }
int GLSurface::height() const { return mImpl->height; }
uint64_t GLSurface::presentCount() const { return mImpl->presents; }
const std::string& GLSurface::lastError() const { return mImpl->error; }

bool GLSurface::makeCurrent() {
    Impl& s = *mImpl;
    switch (s.kind) {
    case Impl::Kind::Headless:
        eglBindAPI(EGL_OPENGL_ES_API);
        if (!eglMakeCurrent(s.display, s.surface, s.surface, s.context))
            return s.fail(eglErrorText("eglMakeCurrent"));
        return true;
    case Impl::Kind::Window:
        if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(s.window->nativeHandle()), s.sdlContext) != 0)
            return s.fail(std::string("SDL_GL_MakeCurrent failed: ") + SDL_GetError());
        return true;
    case Impl::Kind::Undrawn:
        return true;
    case Impl::Kind::None:
        break;
    }
    return s.fail("no surface");
}

bool GLSurface::present() {
    Impl& s = *mImpl;
    switch (s.kind) {
    case Impl::Kind::Headless:
        // A pbuffer has one buffer: the swap only marks the end of the frame. It does not hand
        // the frame to the renderer's threads, though: Mesa's software renderer would go on
        // collecting the commands and vertex data of frame after frame until its scene is full
        // (tens of megabytes), with several full scenes queued. The flush makes every frame a
        // scene of its own.
        glFlush();
        eglSwapBuffers(s.display, s.surface);
        ++s.presents;
        return true;
    case Impl::Kind::Window:
        if (!s.shm || !s.shm->isOpen() || !s.shm->present())
            SDL_GL_SwapWindow(static_cast<SDL_Window*>(s.window->nativeHandle()));
        ++s.presents;
        return true;
    case Impl::Kind::Undrawn:
        ++s.presents;
        return true;
    case Impl::Kind::None:
        break;
    }
    return s.fail("no surface");
}

bool GLSurface::readPixels(std::vector<uint8_t>& rgba) {
    Impl& s = *mImpl;
    if (s.kind == Impl::Kind::None)
        return s.fail("no surface");
    if (s.kind == Impl::Kind::Undrawn)
        return s.fail("nothing is drawn on this surface: it has no pixels");
    if (!s.isCurrent() && !makeCurrent())
        return false;
    const size_t row = size_t(s.width) * 4;
    std::vector<uint8_t> bottomUp(row * size_t(s.height));
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR)
        return s.fail("glReadPixels failed (GL error 0x" + std::to_string(status) + ")");
    // GL counts rows from the bottom; images are stored from the top.
    rgba.resize(bottomUp.size());
    for (int y = 0; y < s.height; ++y)
        std::memcpy(rgba.data() + size_t(y) * row, bottomUp.data() + size_t(s.height - 1 - y) * row, row);
    return true;
}

std::unique_ptr<SharedGLContext> GLSurface::createSharedContextForCurrentThread() {
    // Runs on a worker thread: it reads the surface's fixed EGL objects and reports its
    // failures on the log only, leaving the main thread's error text alone.
    const Impl& s = *mImpl;
    auto refuse = [](const std::string& reason) {
        logLine("shared GL context: %s", reason.c_str());
        return nullptr;
    };
    if (s.kind == Impl::Kind::None)
        return refuse("no surface to share with");
    // Workers of an undrawn surface load nothing into GL: their context is as empty as its.
    if (s.kind == Impl::Kind::Undrawn)
        return std::unique_ptr<SharedGLContext>(new SharedGLContext(std::make_unique<SharedGLContext::Impl>()));
    if (s.display == EGL_NO_DISPLAY || s.context == EGL_NO_CONTEXT || !s.config)
        return refuse("the main context has no EGL share group");
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, EGLint(s.api), EGL_NONE};
    auto impl = std::make_unique<SharedGLContext::Impl>();
    impl->display = s.display;
    impl->context = eglCreateContext(s.display, s.config, s.context, contextAttributes);
    if (impl->context == EGL_NO_CONTEXT)
        return refuse(eglErrorText("eglCreateContext"));
    // A worker draws nothing, so it needs no drawable where EGL allows that; otherwise a
    // one-pixel pbuffer stands in.
    if (!hasExtension(s.display, "EGL_KHR_surfaceless_context")) {
        const EGLint pixel[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        impl->surface = eglCreatePbufferSurface(s.display, s.config, pixel);
        if (impl->surface == EGL_NO_SURFACE) {
            const std::string reason = eglErrorText("eglCreatePbufferSurface");
            eglDestroyContext(s.display, impl->context);
            return refuse(reason);
        }
    }
    std::unique_ptr<SharedGLContext> shared(new SharedGLContext(std::move(impl)));
    if (!shared->makeCurrent())
        return refuse(eglErrorText("eglMakeCurrent"));
    return shared;
}

SharedGLContext::SharedGLContext(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

SharedGLContext::~SharedGLContext() {
    Impl& c = *mImpl;
    if (c.context == EGL_NO_CONTEXT)
        return;
    if (eglGetCurrentContext() == c.context)
        eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (c.surface != EGL_NO_SURFACE)
        eglDestroySurface(c.display, c.surface);
    eglDestroyContext(c.display, c.context);
}

bool SharedGLContext::makeCurrent() {
    Impl& c = *mImpl;
    if (c.context == EGL_NO_CONTEXT)
        return true;
    eglBindAPI(EGL_OPENGL_ES_API);
    return eglMakeCurrent(c.display, c.surface, c.surface, c.context) == EGL_TRUE;
}

} // namespace plat
