#pragma once

#include <plat/BrowserOpener.h>
#include <plat/GLApi.h>
#include <plat/Timeline.h>

#include <cstdint>
#include <string>

namespace plat {

enum class Backend {
    Headless, // EGL pbuffer, virtual time, scripted input (tests and CI)
    Window,   // SDL2 window, real time, mouse and keyboard
};

struct HostConfig {
    Backend backend = Backend::Headless;
    GLApi api = GLApi::ES1;
    int width = 1136; // screen pixels, landscape
    int height = 640;

    // Headless: virtual seconds per display refresh; heartbeats after which the host
    // terminates (0 = until something quits).
    double frameStep = 1.0 / 60;
    uint64_t frameLimit = 0;
    // Display refreshes per heartbeat (1 = 60 Hz).
    unsigned frameInterval = 1;
    // Headless at the pace of the monotonic clock instead of a virtual one (frameStep unused):
    // for programs that talk to other processes, whose clocks do not wait for this one.
    bool realTime = false;

    // Headless: false for a run whose frames nobody sees, on a surface with no drawable and no
    // context (no GL library is started; see GLSurface::createUndrawn). It captures no frames.
    bool draw = true;

    // Scripted input: the events given here plus those of the file, if named.
    Timeline timeline;
    std::string timelinePath;

    // Headless frame capture as PNG into outputDir (created when missing): every Nth frame
    // as frame-<number>.png (0 = none), and the last frame as last-frame.png.
    std::string outputDir;
    unsigned pngEveryNth = 0;
    bool pngLastFrame = false;

    // Window back end.
    std::string title = "Velmor";
    std::string x11Display; // empty: the environment's DISPLAY
    // Whether the window's keyboard focus moving elsewhere resigns active (as an interruption
    // does on a phone). Off for programs that must keep running beside another window, such
    // as two players of one session on one desktop; minimising still goes to the background.
    bool focusLossDeactivates = true;

    // Device facts and folders.
    std::string model;       // empty: the machine type
    std::string resourceDir; // empty: $KORV_RESOURCE_DIR or the sample data

    // Seconds a background task may run before it expires (host clock).
    double backgroundTaskSeconds = 180.0;
    // SIGINT and SIGTERM take the terminate path while the host runs.
    bool handleSignals = true;
    BrowserOpener::Mode browserMode = BrowserOpener::Mode::Spawn;
};

} // namespace plat
