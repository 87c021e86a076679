#include <plat/AppHost.h>
#include <plat/AppHostDelegate.h>
#include <plat/FrameClock.h>
#include <plat/GLSurface.h>
#include <plat/Window.h>

#include "XServerPixels.h"
#include "XvfbServer.h"

#include <GLES/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace plat;

namespace {

class WindowBackend : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!mServer.start(why))
            GTEST_SKIP() << "no virtual X server: " << why;
    }
    // A small window on the test's own X server; the frame limit is a safety net, the tests
    // end their runs long before it.
    HostConfig windowConfig() const {
        HostConfig config;
        config.backend = Backend::Window;
        config.width = 64;
        config.height = 48;
        config.x11Display = mServer.display();
        config.frameLimit = 600;
        return config;
    }
    // A 160x96 window on the test's own X server with a GL ES 1.1 surface on it.
    void openWithSurface(Window& window, GLSurface& surface) const {
        WindowConfig config;
        config.width = 160;
        config.height = 96;
        config.x11Display = mServer.display();
        ASSERT_TRUE(window.open(config)) << window.lastError();
        ASSERT_TRUE(surface.createForWindow(window)) << surface.lastError();
    }
    test::XvfbServer mServer;
};

void pushWindowEvent(Uint32 windowId, Uint8 which) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = which;
    SDL_PushEvent(&event);
}

} // namespace

// A window with an OpenGL ES 1.1 context: one cleared frame reads back with its colour, and
// the window's events arrive as touches, keys, focus, iconify and close.
TEST_F(WindowBackend, RendersAFrameAndTranslatesEvents) {
    Window window;
    GLSurface surface;
    openWithSurface(window, surface);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(surface.width(), 160);
    EXPECT_EQ(surface.height(), 96);
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(version.rfind("OpenGL ES-CM 1.1", 0), 0u) << version;

    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(surface.readPixels(pixels)) << surface.lastError();
    ASSERT_EQ(pixels.size(), size_t(160 * 96 * 4));
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 255);
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[pixels.size() - 3], 255);
    EXPECT_TRUE(surface.present());

    // Worker contexts join SDL's share group through EGL.
    EXPECT_NE(surface.createSharedContextForCurrentThread(), nullptr);
    ASSERT_TRUE(surface.makeCurrent());

    std::vector<std::string> seen;
    WindowHandlers handlers;
    handlers.mouseDown = [&](float x, float y) { seen.push_back("down " + std::to_string(int(x)) + "," + std::to_string(int(y))); };
    handlers.mouseMove = [&](float x, float y) { seen.push_back("move " + std::to_string(int(x)) + "," + std::to_string(int(y))); };
    handlers.mouseUp = [&](float x, float y) { seen.push_back("up " + std::to_string(int(x)) + "," + std::to_string(int(y))); };
    handlers.key = [&](const std::string& key, bool down) { seen.push_back("key " + key + (down ? " down" : " up")); };
    handlers.focus = [&](bool gained) { seen.push_back(gained ? "focus gained" : "focus lost"); };
    handlers.iconify = [&](bool iconified) { seen.push_back(iconified ? "iconified" : "restored"); };
    handlers.close = [&] { seen.push_back("close"); };
    window.pollEvents(handlers); // whatever the server sent at start-up
    seen.clear();

    const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window.nativeHandle()));
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = id;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 10;
    event.button.y = 20;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = id;
    event.motion.state = 0; // hover: no touch
    event.motion.x = 12;
    SDL_PushEvent(&event);
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = 30;
    event.motion.y = 40;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.windowID = id;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 31;
    event.button.y = 41;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_KEYDOWN;
    event.key.windowID = id;
    event.key.keysym.sym = SDLK_LEFT;
    SDL_PushEvent(&event);
    event.key.repeat = 1; // held: no second report
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.repeat = 0;
    SDL_PushEvent(&event);
    pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(id, SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(id, SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(id, SDL_WINDOWEVENT_CLOSE);
    window.pollEvents(handlers);

    const std::vector<std::string> expected = {
        "down 10,20", "move 30,40", "up 31,41", "key left down", "key left up", "focus lost",
        "iconified",  "restored",   "focus gained", "close",
    };
    EXPECT_EQ(seen, expected);

    surface.destroy();
    window.close();
    EXPECT_FALSE(window.isOpen());
}

// What the window shows is the frame as drawn: upright, not mirrored, in its own colours, and
// each new frame replaces the last (the software driver's frames reach the server through
// shared memory, read back and turned over; a GPU's by the buffer swap).
TEST_F(WindowBackend, ShowsEachPresentedFrameUprightInItsColours) {
    Window window;
    GLSurface surface;
    openWithSurface(window, surface);
    if (HasFatalFailure())
        return;

    // Four corners of different colours on a background, the top left one of its own size, so
    // that a frame turned over or mirrored reads differently.
    struct Frame {
        float background[3];
        float corners[4][3];
    };
    const Frame frames[] = {
        {{0.0f, 0.0f, 0.0f}, {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}},
        {{0.2f, 0.4f, 0.6f}, {{1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}},
    };
    for (const Frame& frame : frames) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(frame.background[0], frame.background[1], frame.background[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // GL's corners from the bottom left: top left (larger), top right, bottom left, bottom right.
        const int boxes[4][4] = {{0, 56, 50, 40}, {130, 66, 30, 30}, {0, 0, 30, 30}, {130, 0, 30, 30}};
        for (int i = 0; i < 4; ++i) {
            glScissor(boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3]);
            glClearColor(frame.corners[i][0], frame.corners[i][1], frame.corners[i][2], 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        std::vector<uint8_t> drawn;
        ASSERT_TRUE(surface.readPixels(drawn)) << surface.lastError();
        for (size_t alpha = 3; alpha < drawn.size(); alpha += 4)
            drawn[alpha] = 255;
        ASSERT_TRUE(surface.present());
        // The server takes the frame in its own time: up to 30 s for the shown pixels to be the
        // frame's.
        std::vector<uint8_t> shown;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            shown = test::serverPixels(mServer.display(), window.nativeHandle(), 160, 96);
        } while (shown != drawn && std::chrono::steady_clock::now() < deadline);
        ASSERT_EQ(shown.size(), drawn.size());
        size_t differing = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            differing += shown[i] != drawn[i];
        EXPECT_EQ(differing, 0u) << "bytes of the window that are not the presented frame's, after 30 s";
        // The top left corner is the frame's first colour, on the window's top row.
        EXPECT_EQ(shown[0], uint8_t(frame.corners[0][0] * 255.0f));
        EXPECT_EQ(shown[1], uint8_t(frame.corners[0][1] * 255.0f));
        EXPECT_EQ(shown[2], uint8_t(frame.corners[0][2] * 255.0f));
    }
    surface.destroy();
    window.close();
}

namespace {

// Draws a clear colour each frame and reads the first frame back before it is presented;
// closes the window after three frames.
class WindowDelegate : public AppHostDelegate {
public:
    bool didFinishLaunching(AppHost& host) override {
        mHost = &host;
        host.frameClock().setFrameCallback([this] { frame(); });
        host.frameClock().startAnimation();
        return true;
    }
    void willTerminate() override { terminated = true; }

    void frame() {
        ++frames;
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (frames == 1)
            mHost->glSurface().readPixels(firstFrame);
        if (frames == 3) {
            SDL_Event event = {};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
        }
    }

    AppHost* mHost = nullptr;
    int frames = 0;
    bool terminated = false;
    std::vector<uint8_t> firstFrame;
};

} // namespace

// The host's window back end: real-time frames, presented by the host, and the window's
// close request on the terminate path.
TEST_F(WindowBackend, HostRunsFramesUntilTheWindowCloses) {
    WindowDelegate delegate;
    AppHost host(delegate);
    const int code = host.run(windowConfig());
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(delegate.terminated);
    EXPECT_EQ(delegate.frames, 3);
    ASSERT_EQ(delegate.firstFrame.size(), size_t(64 * 48 * 4));
    EXPECT_EQ(delegate.firstFrame[0], 255);
    EXPECT_EQ(delegate.firstFrame[1], 0);
    EXPECT_EQ(delegate.firstFrame[2], 255);
    EXPECT_EQ(host.glSurface().presentCount(), 3u);
}

namespace {

// Pushes the window's focus and minimise events on given frames and records the life cycle.
class FocusDelegate : public AppHostDelegate {
public:
    bool didFinishLaunching(AppHost& host) override {
        host.frameClock().setFrameCallback([this] { frame(); });
        host.frameClock().startAnimation();
        return true;
    }
    void willResignActive() override { calls.push_back(std::to_string(frames) + " resign"); }
    void didBecomeActive() override { calls.push_back(std::to_string(frames) + " active"); }
    void didEnterBackground() override { calls.push_back(std::to_string(frames) + " background"); }
    void willEnterForeground() override { calls.push_back(std::to_string(frames) + " foreground"); }

    void frame() {
        ++frames;
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        const Uint32 id = window ? SDL_GetWindowID(window) : 0;
        if (frames == 2)
            pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST);
        if (frames == 4)
            pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED);
        if (frames == 6)
            pushWindowEvent(id, SDL_WINDOWEVENT_MINIMIZED);
        if (frames == 8)
            pushWindowEvent(id, SDL_WINDOWEVENT_RESTORED);
        if (frames == 10) {
            SDL_Event event = {};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
        }
    }

    int frames = 0;
    std::vector<std::string> calls;
};

} // namespace

// Two windows of one session side by side: with focusLossDeactivates off the focus moving to
// the other window changes nothing, while minimising still resigns and goes to the background
// (and restoring comes back).
TEST_F(WindowBackend, FocusLossNeedNotDeactivate) {
    for (const bool deactivates : {true, false}) {
        FocusDelegate delegate;
        AppHost host(delegate);
        HostConfig config = windowConfig();
        config.focusLossDeactivates = deactivates;
        EXPECT_EQ(host.run(config), 0);
        // The window manager's own focus events (none under a bare server) may add to the
        // list, so look for the scripted ones alone.
        const auto has = [&](const std::string& call) {
            return std::find(delegate.calls.begin(), delegate.calls.end(), call) != delegate.calls.end();
        };
        EXPECT_EQ(has("2 resign"), deactivates) << deactivates;
        EXPECT_TRUE(has("6 background")) << deactivates;
        EXPECT_TRUE(has("8 active")) << deactivates << ": " << ::testing::PrintToString(delegate.calls);
    }
}

// With no display to show it on, the window is refused with a reason a person can act on,
// instead of SDL's fallback that draws into nowhere (a game running that nobody sees).
TEST(WindowWithoutADisplay, IsRefusedWithTheReason) {
    struct Saved {
        const char* name;
        std::string value;
        bool was = false;
    } saved[] = {{"DISPLAY", {}, false}, {"WAYLAND_DISPLAY", {}, false}, {"SDL_VIDEODRIVER", {}, false}};
    for (Saved& s : saved) {
        if (const char* v = std::getenv(s.name)) {
            s.value = v;
            s.was = true;
        }
        unsetenv(s.name);
    }
    Window window;
    WindowConfig config;
    config.width = 64;
    config.height = 48;
    const bool opened = window.open(config);
    const std::string why = window.lastError();
    window.close();
    for (const Saved& s : saved)
        if (s.was)
            setenv(s.name, s.value.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_NE(why.find("no display"), std::string::npos) << why;
}
