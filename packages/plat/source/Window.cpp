/*
 * Opens one SDL window prepared for OpenGL ES and turns SDL's events into calls on the caller's
 * handlers. open() starts SDL and creates the window, pollEvents() must then be called regularly
 * to deliver input, and close() undoes both steps and may be followed by another open(). Failures
 * are kept as text for lastError(). No GL context is made here; nativeHandle() gives out the SDL
 * window for code that needs it.
 */
#include <plat/Window.h>

#include "Log.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

namespace plat {

struct Window::Impl {
    SDL_Window* window = nullptr;
    // Tracks SDL's start apart from the window, because open() can fail between the two and
    // close() must then still shut SDL down.
    bool sdlStarted = false;
    GLApi api = GLApi::ES1;
    std::string error;

    // Call it straight after the failing SDL call, since a later one may replace the message
    // SDL_GetError() returns. It returns false so that open() can return its result directly.
    bool fail(const std::string& reason) {
        error = reason + ": " + SDL_GetError();
        logLine("window: %s", error.c_str());
        return false;
    }
};

namespace {

// SDL's key names in the form the host and the timeline use: lower case, '-' for spaces.
std::string keyName(SDL_Keycode key) {
    // Copied at once, since SDL may reuse its buffer. "Left Shift" becomes "left-shift"; only
    // ASCII letters and spaces change, so multi-byte UTF-8 names stay intact.
    std::string name = SDL_GetKeyName(key);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (c == ' ')
            c = '-';
    }
    return name;
}

} // namespace

Window::Window() : mImpl(std::make_unique<Impl>()) {}

Window::~Window() { close(); }

bool Window::open(const WindowConfig& config) {
    Impl& w = *mImpl;
    // Both early checks come before any SDL call, so they leave an open window as it was and have
    // nothing to undo.
    if (w.window) {
        w.error = "the window is already open";
        return false;
    }
    if (config.width <= 0 || config.height <= 0) {
        w.error = "window size out of range";
        return false;
    }
    // SDL's X11 driver reads DISPLAY when video starts, so this must precede SDL_InitSubSystem().
    // The change applies to the whole process and outlasts the window.
    if (!config.x11Display.empty())
        setenv("DISPLAY", config.x11Display.c_str(), 1);
    // EGL gives OpenGL ES on any X server, the virtual one of the tests included.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // SIGINT and SIGTERM belong to the host, which maps them to the terminate path.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return w.fail("SDL video start failed");
    // From here on each failure goes through close(), which acts on this flag.
    w.sdlStarted = true;
    // Without a display SDL falls back to drawing nowhere (its offscreen and dummy drivers): a
    // window nobody can see, which a person would take for a hang. Only a driver asked for by
    // name (SDL_VIDEODRIVER) may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // An SDL_VIDEODRIVER that is set but empty counts as not asked for.
    if (driver && (!asked || !*asked) && std::string(driver) != "x11" && std::string(driver) != "wayland") {
        w.error = std::string("no display to open the window on (SDL found only its ") + driver +
                  " driver): set DISPLAY to a running X server, or run under xvfb-run";
        logLine("window: %s", w.error.c_str());
        close();
        return false;
    }

    // The context attributes choose the window's EGL configuration, so they come first.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    // ES1 asks for a 1.1 context and any other api value for 2.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, config.api == GLApi::ES1 ? 1 : 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, config.api == GLApi::ES1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    w.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                config.width, config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w.window) {
        // The message is taken before close(), whose SDL calls could overwrite the cause.
        const bool result = w.fail("SDL_CreateWindow failed");
        close();
        return result;
    }
    // Set only on success, so a failed open() leaves api() at its earlier value. It also keeps its
    // value after close().
    w.api = config.api;
    w.error.clear();
    return true;
}

// Safe to repeat, as each step runs only if its state is set, and the destructor relies on that.
// The window goes first because it belongs to the video subsystem.
void Window::close() {
    Impl& w = *mImpl;
    if (w.window) {
        SDL_DestroyWindow(w.window);
        w.window = nullptr;
    }
    if (w.sdlStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Quit();
        w.sdlStarted = false;
    }
}

bool Window::isOpen() const { return mImpl->window != nullptr; }
GLApi Window::api() const { return mImpl->api; }
void* Window::nativeHandle() const { return mImpl->window; }
const std::string& Window::lastError() const { return mImpl->error; }

// Asks SDL each time, so a resize shows at once; a closed window gives 0.
int Window::width() const {
    int width = 0, height = 0;
    if (mImpl->window)
        SDL_GetWindowSize(mImpl->window, &width, &height);
    return width;
}

int Window::height() const {
    int width = 0, height = 0;
    if (mImpl->window)
        SDL_GetWindowSize(mImpl->window, &width, &height);
    return height;
}

// Puts a left-button event on SDL's queue, so the handler runs in a later pollEvents() through the
// same path as a real click. Coordinates lose their fraction: 10.9 arrives as 10.
void Window::pushMouseButton(float x, float y, bool down) {
    if (!mImpl->window)
        return;
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(mImpl->window);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = int(x);
    event.button.y = int(y);
    SDL_PushEvent(&event);
}

// Empties the queue and runs the handlers on the calling thread before returning. A handler left
// empty means its event is dropped.
void Window::pollEvents(const WindowHandlers& handlers) {
    if (!mImpl->window)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && handlers.mouseDown)
                handlers.mouseDown(float(event.button.x), float(event.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only while the left button is held, so mouseMove reports drags and not
            // hovering.
            if ((event.motion.state & SDL_BUTTON_LMASK) && handlers.mouseMove)
                handlers.mouseMove(float(event.motion.x), float(event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && handlers.mouseUp)
                handlers.mouseUp(float(event.button.x), float(event.button.y));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped, so holding a key gives one down and, on release, one up.
            if (!event.key.repeat && handlers.key)
                handlers.key(keyName(event.key.keysym.sym), event.type == SDL_KEYDOWN);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (handlers.focus)
                    handlers.focus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (handlers.focus)
                    handlers.focus(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                if (handlers.iconify)
                    handlers.iconify(true);
                break;
            // SDL also sends this when a maximized window returns to normal size, so
            // iconify(false) can come without an earlier iconify(true).
            case SDL_WINDOWEVENT_RESTORED:
                if (handlers.iconify)
                    handlers.iconify(false);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                if (handlers.close)
                    handlers.close();
                break;
            default:
                break;
            }
            break;
        // SDL normally adds a quit event when its last window is asked to close, so one click can
        // call the close handler twice. The window itself stays open until close() is called.
        case SDL_QUIT:
            if (handlers.close)
                handlers.close();
            break;
        default:
            break;
        }
    }
}

} // namespace plat
