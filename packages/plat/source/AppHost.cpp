#include <plat/AppHost.h>
#include <plat/AppHostDelegate.h>
#include <plat/ApplicationNotifications.h>
#include <plat/AudioOutput.h>
#include <plat/AudioSession.h>
#include <plat/BrowserOpener.h>
#include <plat/DeviceInfo.h>
#include <plat/DeviceOrientation.h>
#include <plat/FrameClock.h>
#include <plat/GLSurface.h>
#include <plat/IdleTimer.h>
#include <plat/MainQueue.h>
#include <plat/MotionSource.h>
#include <plat/NotificationCenter.h>
#include <plat/Paths.h>
#include <plat/PngWriter.h>
#include <plat/PointerSource.h>
#include <plat/Screen.h>
#include <plat/Vibration.h>
#include <plat/Window.h>

#include "Log.h"

#include <signal.h>

#include <atomic>
#include <cinttypes>
#include <map>
#include <mutex>

namespace plat {

namespace {

std::atomic<AppHost*> gRunningHost{nullptr};
// The last SIGINT, SIGTERM or SIGHUP received, 0 for none; the handler only stores it.
std::atomic<int> gPendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

void onTerminateSignal(int signal) { gPendingSignal.store(signal); }

// Set once the program has held the terminate signals from its start (holdTerminateSignals):
// one that came before the run is the run's to answer.
std::atomic<bool> gSignalsHeld{false};

bool catchTerminateSignals(struct sigaction* previousInt, struct sigaction* previousTerm,
                           struct sigaction* previousHup) {
    struct sigaction action = {};
    action.sa_handler = onTerminateSignal;
    sigemptyset(&action.sa_mask);
    bool caught = sigaction(SIGINT, &action, previousInt) == 0;
    caught = (sigaction(SIGTERM, &action, previousTerm) == 0) && caught;
    caught = (sigaction(SIGHUP, &action, previousHup) == 0) && caught;
    return caught;
}

// SIGINT, SIGTERM and SIGHUP (the terminal closed) while the host runs, each taking the
// terminate path, which saves; the previous handlers come back afterwards.
class TerminateSignals {
public:
    void install() {
        if (!gSignalsHeld.load())
            gPendingSignal.store(0);
        mInstalled = catchTerminateSignals(&mPreviousInt, &mPreviousTerm, &mPreviousHup);
    }
    void restore() {
        if (!mInstalled)
            return;
        sigaction(SIGINT, &mPreviousInt, nullptr);
        sigaction(SIGTERM, &mPreviousTerm, nullptr);
        sigaction(SIGHUP, &mPreviousHup, nullptr);
        mInstalled = false;
    }

private:
    bool mInstalled = false;
    struct sigaction mPreviousInt = {};
    struct sigaction mPreviousTerm = {};
    struct sigaction mPreviousHup = {};
};

} // namespace

struct AppHost::Impl {
    Impl(AppHost& h, AppHostDelegate& d) : host(&h), delegate(d), queue([this] { return clock.now(); }) {}

    AppHost* host; // the sender of the application's notifications
    AppHostDelegate& delegate;
    HostConfig config;

    // The stand-ins; the clock comes before the queue, which reads its time.
    FrameClock clock;
    MainQueue queue;
    Screen screen;
    GLSurface surface;
    std::unique_ptr<Window> window;
    PointerSource pointers;
    MotionSource motion;
    DeviceOrientation orientation;
    AudioSession audio;
    AudioOutput audioOut;
    Vibration vibration;
    IdleTimer idleTimer;
    std::unique_ptr<BrowserOpener> browser = std::make_unique<BrowserOpener>();
    DeviceInfo device;
    std::string resourceDir;

    // Written on the main thread; any thread may read it.
    std::atomic<State> state{State::NotRunning};
    bool ran = false;
    bool quitRequested = false;
    int exitCode = 0;
    std::string lastFramePath; // written at the end of a headless run; empty until then
    KeyHandler keyHandler;

    Timeline timeline;
    size_t timelineNext = 0; // first event not yet applied
    // Heartbeats the named steps held the script: added to the frames of the events after them.
    uint64_t timelineDelay = 0;
    bool timelineFailed = false; // a named step timed out: nothing more is applied
    TimelineNames timelineNames;
    // The named step under way: when it began (host clock) and, for a tap, where the pointer
    // went down.
    struct NamedStep {
        bool started = false;
        double start = 0.0;
        bool tapDown = false;
        float x = 0.0f, y = 0.0f;
    } step;
    // Presents counted when the frame began: the loop presents only frames nobody presented.
    uint64_t presentsAtFrameStart = 0;
    TerminateSignals signals;
    WindowHandlers handlers; // the window's events, routed as above

    // Open background tasks, by id: the expiration handler and the generation of the expiry
    // check that may end it (a newer trip to the background starts a newer check).
    struct BackgroundTask {
        std::function<void()> expirationHandler;
        uint64_t generation = 0;
    };
    std::mutex tasksLock; // guards tasks, nextTask and taskGeneration
    std::map<BackgroundTaskId, BackgroundTask> tasks;
    BackgroundTaskId nextTask = 1;
    uint64_t taskGeneration = 0;

    bool isLive() const { return state == State::Active || state == State::Inactive || state == State::Background; }

    // Life cycle, main thread. Each step happens only from the state it belongs to; the
    // delegate hears it first, then the default notification centre.
    void notify(const char* name) { NotificationCenter::defaultCenter().post(name, host); }
    void resignActive() {
        if (state != State::Active)
            return;
        state = State::Inactive;
        delegate.willResignActive();
        notify(ApplicationNotifications::kWillResignActive);
    }
    void becomeActive() {
        if (state == State::Background)
            enterForeground();
        if (state != State::Inactive)
            return;
        state = State::Active;
        delegate.didBecomeActive();
        notify(ApplicationNotifications::kDidBecomeActive);
    }
    void enterBackground() {
        if (state == State::Active)
            resignActive();
        if (state != State::Inactive)
            return;
        state = State::Background;
        delegate.didEnterBackground();
        notify(ApplicationNotifications::kDidEnterBackground);
        armBackgroundExpiry();
    }
    void enterForeground() {
        if (state != State::Background)
            return;
        state = State::Inactive;
        delegate.willEnterForeground();
        notify(ApplicationNotifications::kWillEnterForeground);
    }
    void memoryWarning() {
        if (!isLive())
            return;
        delegate.didReceiveMemoryWarning();
        notify(ApplicationNotifications::kDidReceiveMemoryWarning);
    }
    // Quitting (the script, the window's close, a signal, the frame limit) is what the system
    // does to a program that leaves: it goes to the background first, then terminates, so
    // everything that saves its state on the way to the background does so before the end.
    void terminate() {
        if (!isLive())
            return;
        quitRequested = true;
        // No frame runs against a program that is shutting down.
        clock.stopAnimation();
        enterBackground();
        state = State::Terminated;
        delegate.willTerminate();
        notify(ApplicationNotifications::kWillTerminate);
    }
    // The shell has shut itself down and hears nothing more; the services that follow the
    // application still see it leave the same way.
    void quit(int code) {
        exitCode = code;
        quitRequested = true;
        clock.stopAnimation();
        if (!isLive())
            return;
        if (state == State::Active)
            notify(ApplicationNotifications::kWillResignActive);
        if (state != State::Background)
            notify(ApplicationNotifications::kDidEnterBackground);
        state = State::Terminated;
        notify(ApplicationNotifications::kWillTerminate);
    }
    void key(const std::string& name, bool down) {
        motion.keyChanged(name, down);
        if (keyHandler)
            keyHandler(name, down);
    }

    // Background tasks.
    BackgroundTaskId beginTask(std::function<void()> handler) {
        BackgroundTaskId id;
        uint64_t generation;
        {
            std::lock_guard<std::mutex> guard(tasksLock);
            id = nextTask++;
            generation = ++taskGeneration;
            tasks[id] = BackgroundTask{std::move(handler), generation};
        }
        scheduleExpiry(id, generation);
        return id;
    }
    void endTask(BackgroundTaskId id) {
        std::function<void()> finished;
        {
            std::lock_guard<std::mutex> guard(tasksLock);
            auto task = tasks.find(id);
            if (task == tasks.end())
                return;
            finished = std::move(task->second.expirationHandler);
            tasks.erase(task);
        }
        // The handler (and what it holds) goes outside the lock.
    }
    void armBackgroundExpiry() {
        std::vector<std::pair<BackgroundTaskId, uint64_t>> armed;
        {
            std::lock_guard<std::mutex> guard(tasksLock);
            for (auto& [id, task] : tasks) {
                task.generation = ++taskGeneration;
                armed.emplace_back(id, task.generation);
            }
        }
        for (const auto& [id, generation] : armed)
            scheduleExpiry(id, generation);
    }
    void scheduleExpiry(BackgroundTaskId id, uint64_t generation) {
        queue.after(config.backgroundTaskSeconds, [this, id, generation] { expire(id, generation); });
    }
    void expire(BackgroundTaskId id, uint64_t generation) {
        // Time runs out only in the background; a task open in the foreground waits for the
        // next trip there, which starts its time again.
        if (state != State::Background)
            return;
        std::function<void()> handler;
        {
            std::lock_guard<std::mutex> guard(tasksLock);
            auto task = tasks.find(id);
            if (task == tasks.end() || task->second.generation != generation)
                return;
            handler = std::move(task->second.expirationHandler);
            tasks.erase(task);
        }
        if (handler)
            handler();
    }

    // Main thread, or posted there.
    void onMain(std::function<void()> work) {
        if (queue.isMainThread())
            work();
        else
            queue.post(std::move(work));
    }

    // One heartbeat's input: signals, window events, the script's events, queued work.
    void pump() {
        if (const int signal = gPendingSignal.exchange(0)) {
            logLine("signal %d: terminating", signal);
            terminate();
        }
        if (window)
            window->pollEvents(handlers);
        applyTimeline(clock.currentHeartbeat());
        if (clock.mode() == FrameClock::Mode::Virtual)
            motion.tick(clock.period());
        queue.drain();
        presentsAtFrameStart = surface.presentCount();
    }

    WindowHandlers makeWindowHandlers() {
        WindowHandlers routed;
        routed.mouseDown = [this](float x, float y) { pointers.mouseDown(x, y); };
        routed.mouseMove = [this](float x, float y) { pointers.mouseMove(x, y); };
        routed.mouseUp = [this](float x, float y) { pointers.mouseUp(x, y); };
        routed.key = [this](const std::string& name, bool down) { key(name, down); };
        routed.focus = [this](bool gained) {
            if (config.focusLossDeactivates)
                gained ? becomeActive() : resignActive();
        };
        routed.iconify = [this](bool iconified) {
            if (iconified) {
                enterBackground();
            } else {
                enterForeground();
                becomeActive();
            }
        };
        routed.close = [this] { terminate(); };
        return routed;
    }

    void applyTimeline(uint64_t heartbeat) {
        const std::vector<TimelineEvent>& events = timeline.events();
        while (!timelineFailed && timelineNext < events.size() &&
               events[timelineNext].frame + timelineDelay <= heartbeat) {
            const TimelineEvent& e = events[timelineNext];
            if (!Timeline::isNamedStep(e.kind)) {
                apply(e);
                ++timelineNext;
                continue;
            }
            if (!advanceStep(e))
                return;
            timelineDelay = heartbeat - e.frame;
            ++timelineNext;
        }
    }

    // One heartbeat of a named step; true once it is met.
    bool advanceStep(const TimelineEvent& e) {
        if (!step.started) {
            step = NamedStep();
            step.started = true;
            step.start = clock.now();
        }
        if (step.tapDown) {
            if (window)
                window->pushMouseButton(step.x, step.y, false);
            else
                pointers.touchUp(PointerSource::kMouseTouchId, step.x, step.y);
            step = NamedStep();
            return true;
        }
        if (e.kind == TimelineEventKind::WaitScreen) {
            if (timelineNames.screenShown && timelineNames.screenShown(e.value)) {
                step = NamedStep();
                return true;
            }
        } else {
            float x = 0.0f, y = 0.0f;
            // A finger 1 the script still holds down makes the tap wait for it. The window
            // gets the click through its event queue, as a person's click comes.
            if (timelineNames.locate && timelineNames.locate(e.name, x, y) &&
                (window ? (window->pushMouseButton(x, y, true), true)
                        : pointers.touchDown(PointerSource::kMouseTouchId, x, y))) {
                step.tapDown = true;
                step.x = x, step.y = y;
                return false;
            }
        }
        if (clock.now() - step.start >= e.seconds) {
            const bool unanswered = e.kind == TimelineEventKind::WaitScreen ? !timelineNames.screenShown
                                                                            : !timelineNames.locate;
            logLine("timeline frame %" PRIu64 ": %s timed out after %g s%s", e.frame, Timeline::describe(e).c_str(),
                    e.seconds, unanswered ? " (the program answers no named steps)" : "");
            timelineFailed = true;
            exitCode = 1;
            terminate();
        }
        return false;
    }

    void apply(const TimelineEvent& e) {
        bool accepted = true;
        switch (e.kind) {
        case TimelineEventKind::TouchDown: accepted = pointers.touchDown(e.id, e.x, e.y); break;
        case TimelineEventKind::TouchMove: accepted = pointers.touchMove(e.id, e.x, e.y); break;
        case TimelineEventKind::TouchUp: accepted = pointers.touchUp(e.id, e.x, e.y); break;
        case TimelineEventKind::TouchCancel: accepted = pointers.touchCancel(e.id); break;
        case TimelineEventKind::Tilt: motion.setSample(Acceleration{e.x, e.y, e.z}); break;
        case TimelineEventKind::KeyDown: key(e.key, true); break;
        case TimelineEventKind::KeyUp: key(e.key, false); break;
        case TimelineEventKind::Key:
            key(e.key, true);
            key(e.key, false);
            break;
        case TimelineEventKind::FocusLost: resignActive(); break;
        case TimelineEventKind::FocusGained: becomeActive(); break;
        case TimelineEventKind::Background: enterBackground(); break;
        case TimelineEventKind::Foreground: enterForeground(); break;
        case TimelineEventKind::MemoryWarning: memoryWarning(); break;
        case TimelineEventKind::AudioInterruptionBegin: audio.injectInterruption(AudioInterruption::Begin); break;
        case TimelineEventKind::AudioInterruptionEnd: audio.injectInterruption(AudioInterruption::End); break;
        case TimelineEventKind::Orientation: accepted = orientation.inject(e.value); break;
        case TimelineEventKind::ClockJump: clock.jump(e.seconds); break;
        case TimelineEventKind::Quit:
            exitCode = e.value;
            terminate();
            break;
        case TimelineEventKind::WaitScreen:
        case TimelineEventKind::Tap: break; // named steps wait in advanceStep, never come here
        }
        if (!accepted)
            logLine("timeline frame %" PRIu64 ": %s does not fit the current state, ignored", e.frame,
                    Timeline::name(e.kind));
    }

    // After the frame: the headless capture, then the present nobody did.
    void endFrame() {
        if (config.backend == Backend::Headless && config.pngEveryNth != 0 &&
            clock.framesDriven() % config.pngEveryNth == 0) {
            char name[64];
            snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", clock.framesDriven());
            capture(name);
        }
        if (surface.presentCount() == presentsAtFrameStart)
            surface.present();
    }

    // The path written, or empty when the frame could not be read or written.
    std::string capture(const char* name) {
        std::vector<uint8_t> pixels;
        if (!surface.readPixels(pixels)) {
            logLine("cannot read the frame back for %s", name);
            return std::string();
        }
        // A display shows the frame opaque. The surface's alpha is only what the blended draws
        // (smoke, shadows, the HUD's panels) happened to write, no part of the picture: kept in
        // the file, every viewer would show those places washed out over its own background.
        for (size_t alpha = 3; alpha < pixels.size(); alpha += 4)
            pixels[alpha] = 255;
        std::string path = config.outputDir;
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += name;
        std::string error;
        // A run may write a frame every few frames: packing them small would take several
        // times as long as drawing them.
        if (!PngWriter::write(path, surface.width(), surface.height(), pixels.data(), &error,
                              PngWriter::Packing::Fast)) {
            logLine("%s", error.c_str());
            return std::string();
        }
        return path;
    }

    bool start();
    int loop(AppHost& host);
    void teardown();
};

bool AppHost::Impl::start() {
    queue.bindToCurrentThread();
    const bool headless = config.backend == Backend::Headless;
    clock.configure(headless && !config.realTime ? FrameClock::Mode::Virtual : FrameClock::Mode::RealTime,
                    config.frameStep);
    clock.setFrameInterval(config.frameInterval);
    clock.setFrameLimit(config.frameLimit);
    // On the virtual clock the sensor goes by its time, as everything else does: the arrow keys
    // lean and the samples come by the heartbeats, not by a thread's real pace.
    motion.setPacedByHost(clock.mode() == FrameClock::Mode::Virtual);
    clock.setInputPump([this] { pump(); });
    clock.setPresent([this] { endFrame(); });

    browser = std::make_unique<BrowserOpener>(config.browserMode);
    device = DeviceInfo::fromSystem(config.model);
    resourceDir = Paths::resourceDirectory(config.resourceDir);
    audioOut.configure(headless, config.outputDir);

    timeline = config.timeline;
    timelineNext = 0;
    timelineDelay = 0;
    step = NamedStep();
    if (!config.timelinePath.empty()) {
        std::string error;
        if (!timeline.load(config.timelinePath, error)) {
            logLine("%s", error.c_str());
            return false;
        }
    }

    const bool capturing = headless && (config.pngEveryNth != 0 || config.pngLastFrame);
    if (capturing && !config.draw) {
        logLine("a run with nothing drawn has no frames to capture");
        return false;
    }
    if (capturing) {
        if (config.outputDir.empty()) {
            logLine("frame capture needs an output folder");
            return false;
        }
        if (!Paths::makeDirectories(config.outputDir, 0755)) {
            logLine("cannot create the output folder %s", config.outputDir.c_str());
            return false;
        }
    }

    if (headless) {
        const bool made = config.draw ? surface.create(config.api, config.width, config.height)
                                      : surface.createUndrawn(config.api, config.width, config.height);
        if (!made)
            return false;
    } else {
        window = std::make_unique<Window>();
        WindowConfig windowConfig;
        windowConfig.title = config.title;
        windowConfig.width = config.width;
        windowConfig.height = config.height;
        windowConfig.api = config.api;
        windowConfig.x11Display = config.x11Display;
        if (!window->open(windowConfig) || !surface.createForWindow(*window))
            return false;
    }
    handlers = makeWindowHandlers();
    screen.setSize(surface.width(), surface.height());
    pointers.setViewSize(float(surface.width()), float(surface.height()));
    return true;
}

int AppHost::Impl::loop(AppHost& host) {
    if (config.handleSignals)
        signals.install();
    state = State::Inactive;
    if (!delegate.didFinishLaunching(host)) {
        state = State::Terminated;
        return exitCode != 0 ? exitCode : 1;
    }
    if (isLive())
        notify(ApplicationNotifications::kDidFinishLaunching);
    if (!quitRequested)
        becomeActive();
    while (!quitRequested && clock.tick()) {
    }
    // A named step still waiting when the frame limit ends the run was never met: the run has
    // failed, as if the step had timed out.
    if (!quitRequested && step.started && !timelineFailed && timelineNext < timeline.events().size()) {
        const TimelineEvent& e = timeline.events()[timelineNext];
        logLine("timeline frame %" PRIu64 ": %s was still waiting when the frame limit ended the run", e.frame,
                Timeline::describe(e).c_str());
        timelineFailed = true;
        exitCode = 1;
    }
    if (config.backend == Backend::Headless && config.pngLastFrame && clock.framesDriven() > 0) {
        // The last frame is the run's result: a run that cannot write it has failed.
        lastFramePath = capture("last-frame.png");
        if (lastFramePath.empty() && exitCode == 0)
            exitCode = 1;
    }
    // The frame limit ends the program the way the system would; after quit() the program
    // has shut itself down and hears nothing more.
    if (!quitRequested)
        terminate();
    state = State::Terminated;
    return exitCode;
}

void AppHost::Impl::teardown() {
    motion.stop();
    orientation.endGeneratingNotifications();
    queue.close();
    signals.restore();
    // Before the window: its end stops every part of SDL, the audio device's too.
    audioOut.close();
    surface.destroy();
    if (window)
        window->close();
    state = State::Terminated;
}

AppHost::AppHost(AppHostDelegate& delegate) : mImpl(std::make_unique<Impl>(*this, delegate)) {}

void AppHost::holdTerminateSignals() {
    if (catchTerminateSignals(nullptr, nullptr, nullptr))
        gSignalsHeld.store(true);
}

AppHost::~AppHost() = default;

int AppHost::run(const HostConfig& config) {
    Impl& h = *mImpl;
    AppHost* none = nullptr;
    if (h.ran || !gRunningHost.compare_exchange_strong(none, this)) {
        logLine("a host runs once, and one host at a time");
        return 1;
    }
    h.ran = true;
    h.config = config;
    const int code = h.start() ? h.loop(*this) : 1;
    h.teardown();
    gRunningHost.store(nullptr);
    return code;
}

AppHost* AppHost::running() { return gRunningHost.load(); }

void AppHost::quit(int exitCode) {
    mImpl->onMain([impl = mImpl.get(), exitCode] { impl->quit(exitCode); });
}

int AppHost::exitCode() const { return mImpl->exitCode; }

const std::string& AppHost::lastFramePath() const { return mImpl->lastFramePath; }
AppHost::State AppHost::state() const { return mImpl->state; }

void AppHost::injectResignActive() { mImpl->onMain([impl = mImpl.get()] { impl->resignActive(); }); }
void AppHost::injectBecomeActive() { mImpl->onMain([impl = mImpl.get()] { impl->becomeActive(); }); }
void AppHost::injectEnterBackground() { mImpl->onMain([impl = mImpl.get()] { impl->enterBackground(); }); }
void AppHost::injectEnterForeground() { mImpl->onMain([impl = mImpl.get()] { impl->enterForeground(); }); }
void AppHost::injectMemoryWarning() { mImpl->onMain([impl = mImpl.get()] { impl->memoryWarning(); }); }
void AppHost::injectTerminate() { mImpl->onMain([impl = mImpl.get()] { impl->terminate(); }); }

void AppHost::injectKey(const std::string& key, bool down) {
    mImpl->onMain([impl = mImpl.get(), key, down] { impl->key(key, down); });
}

AppHost::BackgroundTaskId AppHost::beginBackgroundTask(std::function<void()> expirationHandler) {
    return mImpl->beginTask(std::move(expirationHandler));
}

void AppHost::endBackgroundTask(BackgroundTaskId task) { mImpl->endTask(task); }

void AppHost::setKeyHandler(KeyHandler handler) { mImpl->keyHandler = std::move(handler); }
void AppHost::setTimelineNames(TimelineNames names) { mImpl->timelineNames = std::move(names); }

const HostConfig& AppHost::config() const { return mImpl->config; }
Screen& AppHost::screen() { return mImpl->screen; }
MainQueue& AppHost::mainQueue() { return mImpl->queue; }
FrameClock& AppHost::frameClock() { return mImpl->clock; }
GLSurface& AppHost::glSurface() { return mImpl->surface; }
PointerSource& AppHost::pointerSource() { return mImpl->pointers; }
MotionSource& AppHost::motionSource() { return mImpl->motion; }
DeviceOrientation& AppHost::deviceOrientation() { return mImpl->orientation; }
AudioSession& AppHost::audioSession() { return mImpl->audio; }
AudioOutput& AppHost::audioOutput() { return mImpl->audioOut; }
Vibration& AppHost::vibration() { return mImpl->vibration; }
IdleTimer& AppHost::idleTimer() { return mImpl->idleTimer; }
BrowserOpener& AppHost::browserOpener() { return *mImpl->browser; }
const DeviceInfo& AppHost::deviceInfo() const { return mImpl->device; }
const std::string& AppHost::resourceDirectory() const { return mImpl->resourceDir; }

} // namespace plat
