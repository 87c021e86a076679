#pragma once
// The process's host: owns the main loop and every stand-in of the operating system's
// facilities, starts the application through its delegate and turns window, signal and
// scripted events into the delegate's life-cycle callbacks.
//
// States: active (focus), inactive (no focus), background. The injection calls move between
// them the way the system does, so a background from active resigns first and an activation
// from the background comes back to the foreground first; a call that changes nothing is
// ignored. Every step is also posted on the default notification centre
// (ApplicationNotifications.h) after the delegate heard it.

#include <plat/HostConfig.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {

class AppHostDelegate;
class AudioOutput;
class AudioSession;
class BrowserOpener;
class DeviceOrientation;
class FrameClock;
class GLSurface;
class IdleTimer;
class MainQueue;
class MotionSource;
class PointerSource;
class Screen;
class Vibration;
struct DeviceInfo;

class AppHost {
public:
    enum class State { NotRunning, Active, Inactive, Background, Terminated };
    using KeyHandler = std::function<void(const std::string& key, bool down)>;
    using BackgroundTaskId = uint64_t;
    static constexpr BackgroundTaskId kInvalidBackgroundTask = 0;

    explicit AppHost(AppHostDelegate& delegate);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    // Runs the program on the calling thread, which becomes the main thread, until it quits,
    // terminates or reaches the frame limit; answers the exit code. A host runs once, and one
    // host runs at a time: any other run answers 1 at once. Start-up failures (no GL surface, no window,
    // a bad timeline) print a line on standard error and answer 1.
    int run(const HostConfig& config);
    // The running host, or null.
    static AppHost* running();
    // From the program's first step on, SIGINT, SIGTERM and SIGHUP are held for the run
    // instead of ending the process where it stands: one that comes before the run starts
    // takes the terminate path at its first heartbeat, and one after the run is ignored (the
    // program is already on its way out). For the rest of the process; main thread.
    static void holdTerminateSignals();

    // Ends the run after the current heartbeat with the code (the shell's own exit path, once
    // it has shut itself down; no delegate callback follows, but the notification centre
    // still sees the program go to the background and terminate).
    void quit(int exitCode);
    int exitCode() const;
    // Where the headless run wrote its last frame; empty when it wrote none (not headless, no
    // frame drawn, or the write failed, which also makes the exit code 1 unless it was set).
    const std::string& lastFramePath() const;
    State state() const;

    // Injection of the system's events; from another thread they are posted to the main
    // thread.
    void injectResignActive();
    void injectBecomeActive();
    void injectEnterBackground();
    void injectEnterForeground();
    void injectMemoryWarning();
    // The terminate path: to the background (resigning first), willTerminate, then the run
    // ends. Quitting by script, window, signal or frame limit takes it too.
    void injectTerminate();
    // A key pressed or released: arrow keys tilt the motion source, then the key handler.
    void injectKey(const std::string& key, bool down);

    // Background tasks: work that may go on in the background until the host's expiry delay
    // has passed; then, if the task is still open and the program still in the background,
    // the handler runs on the main thread and the task ends.
    BackgroundTaskId beginBackgroundTask(std::function<void()> expirationHandler);
    void endBackgroundTask(BackgroundTaskId task);

    void setKeyHandler(KeyHandler handler);
    // What the program answers to the timeline's named steps (wait screen, tap). Main thread.
    void setTimelineNames(TimelineNames names);

    // The stand-ins. Valid from the host's construction; the GL surface exists during run.
    const HostConfig& config() const;
    Screen& screen();
    MainQueue& mainQueue();
    FrameClock& frameClock();
    GLSurface& glSurface();
    PointerSource& pointerSource();
    MotionSource& motionSource();
    DeviceOrientation& deviceOrientation();
    AudioSession& audioSession();
    AudioOutput& audioOutput();
    Vibration& vibration();
    IdleTimer& idleTimer();
    BrowserOpener& browserOpener();
    const DeviceInfo& deviceInfo() const;
    const std::string& resourceDirectory() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace plat
