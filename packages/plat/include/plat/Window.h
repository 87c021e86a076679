#pragma once
// The window back end: one SDL2 window with an OpenGL ES context (through EGL, so it also runs
// under a virtual X server) and the translation of its events. Main thread only: SDL's video
// and event calls belong to the thread that opened the window.

#include <plat/GLApi.h>

#include <functional>
#include <memory>
#include <string>

namespace plat {

struct WindowConfig {
    std::string title = "Velmor";
    int width = 1136; // pixels; the landscape screen
    int height = 640;
    GLApi api = GLApi::ES1;
    // X display to open (":7"); empty keeps the environment's DISPLAY.
    std::string x11Display;
};

// What the host does with the window's events; unset handlers drop the event.
struct WindowHandlers {
    // The left mouse button is the one finger; positions in window pixels.
    std::function<void(float x, float y)> mouseDown;
    std::function<void(float x, float y)> mouseMove; // only while the button is held
    std::function<void(float x, float y)> mouseUp;
    // Lower-case key names ("left", "escape", "a"); repeats are not reported.
    std::function<void(const std::string& key, bool down)> key;
    std::function<void(bool gained)> focus;
    std::function<void(bool iconified)> iconify;
    // The close button or the window system's quit request.
    std::function<void()> close;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts SDL's video and opens a shown window ready for an OpenGL ES context of
    // config.api. False (with lastError) when SDL or the X server refuses.
    bool open(const WindowConfig& config);
    void close();
    bool isOpen() const;

    GLApi api() const;
    int width() const;
    int height() const;

    // Delivers every pending event to the handlers.
    void pollEvents(const WindowHandlers& handlers);
    // Queues a left-button press or release at the point, as a person's click arrives; the
    // next pollEvents delivers it.
    void pushMouseButton(float x, float y, bool down);

    // The SDL window, for the GL surface of this library.
    void* nativeHandle() const;
    const std::string& lastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace plat
