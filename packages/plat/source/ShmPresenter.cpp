#include "ShmPresenter.h"

#include "Log.h"
#include "NameList.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/extensions/XShm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif
#ifndef GL_PACK_INVERT_MESA
#define GL_PACK_INVERT_MESA 0x8758
#endif

namespace plat {

namespace {

// An X error while the segment is attached means the server cannot reach it (another host,
// another IPC namespace). Xlib reports errors through one process-wide handler, set only for
// that request and the round trip after it.
bool gAttachFailed = false;

int noteAttachError(Display*, XErrorEvent*) {
    gAttachFailed = true;
    return 0;
}

bool hasGLExtension(const char* name) {
    return listsName(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

// Mesa's software rasterisers: a GPU's driver swaps faster than any read-back.
bool isSoftwareRenderer() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer)
        return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(renderer, name))
            return true;
    return false;
}

} // namespace

struct ShmPresenter::Impl {
    SDL_Window* sdlWindow = nullptr;
    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment = {};
    bool attached = false;
    // A put the server may still be reading: the image is not written until it is done.
    bool putPending = false;
    // GL rows run bottom-up, the image's top-down: read turned over where GL can do it,
    // otherwise into `rows` and copied over row by row.
    bool packInvert = false;
    std::vector<uint8_t> rows;
    int width = 0;
    int height = 0;
};

ShmPresenter::ShmPresenter() : mImpl(std::make_unique<Impl>()) {}

ShmPresenter::~ShmPresenter() {
    close();
}

bool ShmPresenter::isOpen() const {
    return mImpl->image != nullptr;
}
bool ShmPresenter::readsTurnedOver() const {
    return mImpl->packInvert;
}

bool ShmPresenter::open(SDL_Window* sdlWindow, int width, int height, std::string& why) {
    close();
    Impl& p = *mImpl;
    if (!sdlWindow || width <= 0 || height <= 0) {
        why = "no window";
        return false;
    }
    if (!isSoftwareRenderer()) {
        why = "the GL driver is not a software one";
        return false;
    }
    if (!hasGLExtension("GL_EXT_read_format_bgra")) {
        why = "GL cannot read frames as BGRA";
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
        why = "not an X11 window";
        return false;
    }
    Display* display = info.info.x11.display;
    if (!XShmQueryExtension(display)) {
        why = "the X server has no MIT-SHM";
        return false;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) {
        why = "the window's attributes cannot be read";
        return false;
    }
    p.sdlWindow = sdlWindow;
    p.display = display;
    p.window = info.info.x11.window;
    p.width = width;
    p.height = height;
    p.image = XShmCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr, &p.segment,
                              unsigned(width), unsigned(height));
    // GL's BGRA bytes are the image's pixels only on a 32-bit little-endian xRGB visual.
    if (!p.image || p.image->bits_per_pixel != 32 || p.image->byte_order != LSBFirst ||
        p.image->bytes_per_line != width * 4 || p.image->red_mask != 0xff0000 || p.image->green_mask != 0xff00 ||
        p.image->blue_mask != 0xff) {
        why = "the window's visual is not 32-bit BGRX";
        close();
        return false;
    }
    p.segment.shmid = shmget(IPC_PRIVATE, size_t(p.image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (p.segment.shmid < 0) {
        why = "no shared-memory segment";
        close();
        return false;
    }
    p.segment.shmaddr = static_cast<char*>(shmat(p.segment.shmid, nullptr, 0));
    // Marked for removal at once: the segment goes when both sides have let go of it, a crash
    // included.
    shmctl(p.segment.shmid, IPC_RMID, nullptr);
    if (p.segment.shmaddr == reinterpret_cast<char*>(-1)) {
        p.segment.shmaddr = nullptr;
        why = "the shared-memory segment cannot be mapped";
        close();
        return false;
    }
    p.image->data = p.segment.shmaddr;
    p.segment.readOnly = True;
    XSync(display, False);
    gAttachFailed = false;
    XErrorHandler previous = XSetErrorHandler(noteAttachError);
    const Bool attached = XShmAttach(display, &p.segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!attached || gAttachFailed) {
        why = "the X server cannot attach the shared memory";
        close();
        return false;
    }
    p.attached = true;
    p.gc = XCreateGC(display, p.window, 0, nullptr);
    p.packInvert = hasGLExtension("GL_MESA_pack_invert");
    if (!p.packInvert)
        p.rows.resize(size_t(width) * 4 * size_t(height));
    return true;
}

bool ShmPresenter::present() {
    Impl& p = *mImpl;
    if (!p.image)
        return false;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(p.sdlWindow, &width, &height);
    if (width != p.width || height != p.height) {
        logLine("window: the window is now %dx%d; its frames go by the buffer swap", width, height);
        close();
        return false;
    }
    const size_t row = size_t(p.width) * 4;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (p.packInvert) {
        // The image is read straight into: the server must be done with the last frame first.
        if (p.putPending)
            XSync(p.display, False);
        glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
        glReadPixels(0, 0, p.width, p.height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, p.image->data);
        glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    } else {
        // The read waits for the rasteriser; the server has long finished the last put by then.
        glReadPixels(0, 0, p.width, p.height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, p.rows.data());
        if (p.putPending)
            XSync(p.display, False);
    }
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        logLine("window: reading the frame back failed (GL error 0x%x); its frames go by the buffer swap",
                unsigned(status));
        close();
        return false;
    }
    if (!p.packInvert)
        for (int y = 0; y < p.height; ++y)
            std::memcpy(p.image->data + size_t(y) * row, p.rows.data() + size_t(p.height - 1 - y) * row, row);
    XShmPutImage(p.display, p.window, p.gc, p.image, 0, 0, 0, 0, unsigned(p.width), unsigned(p.height), False);
    XFlush(p.display);
    p.putPending = true;
    return true;
}

void ShmPresenter::close() {
    Impl& p = *mImpl;
    if (p.display && (p.attached || p.putPending))
        XSync(p.display, False);
    if (p.attached)
        XShmDetach(p.display, &p.segment);
    if (p.image) {
        p.image->data = nullptr;
        XDestroyImage(p.image);
    }
    if (p.segment.shmaddr)
        shmdt(p.segment.shmaddr);
    if (p.gc)
        XFreeGC(p.display, p.gc);
    if (p.display)
        XSync(p.display, False);
    p = Impl{};
}

} // namespace plat
