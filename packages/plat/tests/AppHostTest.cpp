#include <plat/AppHost.h>
#include <plat/AppHostDelegate.h>
#include <plat/ApplicationNotifications.h>
#include <plat/AudioSession.h>
#include <plat/DeviceOrientation.h>
#include <plat/FrameClock.h>
#include <plat/GLSurface.h>
#include <plat/MainQueue.h>
#include <plat/MotionSource.h>
#include <plat/NotificationCenter.h>
#include <plat/PointerSource.h>
#include <plat/Screen.h>

#include "PngTestSupport.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace plat;

namespace {

// Records every callback as "<heartbeat> <name>" and starts the frames at launch.
class RecordingDelegate : public AppHostDelegate {
public:
    std::vector<std::string> calls;
    std::function<bool(AppHost&)> onLaunch;
    std::function<void()> onFrame;
    std::function<void()> onBackground;
    AppHost* host = nullptr;

    bool didFinishLaunching(AppHost& h) override {
        host = &h;
        h.frameClock().setFrameCallback([this] {
            if (onFrame)
                onFrame();
        });
        h.frameClock().startAnimation();
        record("launch");
        return onLaunch ? onLaunch(h) : true;
    }
    void willResignActive() override { record("resign"); }
    void didBecomeActive() override { record("active"); }
    void didEnterBackground() override {
        record("background");
        if (onBackground)
            onBackground();
    }
    void willEnterForeground() override { record("foreground"); }
    void didReceiveMemoryWarning() override { record("memory"); }
    void willTerminate() override { record("terminate"); }

    void record(const std::string& what) {
        calls.push_back(std::to_string(host->frameClock().currentHeartbeat()) + " " + what);
    }
};

// Each touch as "<heartbeat> touch <id> <phase> <x>,<y>".
void recordTouches(AppHost& host, std::vector<std::string>& input) {
    host.pointerSource().setHandler([&host, &input](const TouchEvent& e) {
        input.push_back(std::to_string(host.frameClock().currentHeartbeat()) + " touch " + std::to_string(e.id) + " " +
                        std::to_string(int(e.phase)) + " " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)));
    });
}

HostConfig headless(int width = 32, int height = 16) {
    HostConfig config;
    config.width = width;
    config.height = height;
    config.browserMode = BrowserOpener::Mode::Record;
    return config;
}

std::string tempFolder(const char* name) {
    return "/tmp/plat-host-" + std::to_string(getpid()) + "-" + name;
}

} // namespace

// The system's order of life-cycle calls, whatever order the script asks for: a trip to the
// background resigns first, and focus from the background comes back through the foreground.
// Repeated requests change nothing.
TEST(AppHost, LifeCycleFollowsTheScript) {
    RecordingDelegate delegate;
    AppHost host(delegate);
    HostConfig config = headless();
    config.timeline.event(2, TimelineEventKind::FocusLost)
        .event(2, TimelineEventKind::FocusLost)
        .event(3, TimelineEventKind::FocusGained)
        .event(5, TimelineEventKind::Background)
        .event(6, TimelineEventKind::Background)
        .event(8, TimelineEventKind::FocusGained)
        .event(9, TimelineEventKind::Foreground)
        .event(10, TimelineEventKind::MemoryWarning)
        .quit(12, 4);
    EXPECT_EQ(host.run(config), 4);
    const std::vector<std::string> expected = {
        "0 launch", "0 active",     "2 resign", "3 active", "5 resign",    "5 background",
        "8 foreground", "8 active", "10 memory", "12 resign", "12 background", "12 terminate",
    };
    EXPECT_EQ(delegate.calls, expected);
    // The quitting heartbeat draws no frame.
    EXPECT_EQ(host.frameClock().framesDriven(), 12u);
    EXPECT_EQ(host.state(), AppHost::State::Terminated);
}

// Every step of the life cycle is also posted on the default notification centre, with the
// host as sender, after the delegate heard it; quitting goes through the background. The
// shell's own exit (quit()) tells the delegate nothing more, but the centre still sees the
// program leave.
TEST(AppHost, LifeCycleIsPostedOnTheNotificationCentre) {
    const struct {
        const char* name;
        bool ownExit;
        std::vector<std::string> expected;
    } cases[] = {
        {"scripted quit", false,
         {"launch", "active", "resign", "background", "foreground", "active", "resign", "background", "terminate"}},
        {"the shell's own exit", true, {"launch", "active", "resign", "background", "terminate"}},
    };
    const std::pair<const char*, const char*> names[] = {
        {ApplicationNotifications::kDidFinishLaunching, "launch"},
        {ApplicationNotifications::kWillResignActive, "resign"},
        {ApplicationNotifications::kDidBecomeActive, "active"},
        {ApplicationNotifications::kDidEnterBackground, "background"},
        {ApplicationNotifications::kWillEnterForeground, "foreground"},
        {ApplicationNotifications::kWillTerminate, "terminate"},
    };
    for (const auto& c : cases) {
        RecordingDelegate delegate;
        AppHost host(delegate);
        std::vector<std::string> posted;
        NotificationCenter::Subscription all = NotificationCenter::defaultCenter().addObserver(
            "", &host, [&](const Notification& n) {
                for (const auto& [name, shortName] : names) {
                    if (n.name == name)
                        posted.push_back(shortName);
                }
            });
        HostConfig config = headless();
        if (c.ownExit) {
            delegate.onFrame = [&] {
                if (delegate.host->frameClock().currentHeartbeat() == 2)
                    delegate.host->quit(5);
            };
        } else {
            config.timeline.event(2, TimelineEventKind::Background).event(3, TimelineEventKind::FocusGained).quit(5);
        }
        host.run(config);
        EXPECT_EQ(posted, c.expected) << c.name;
    }
}

// Frames drawn by the program are presented by the host and captured as PNG: every Nth and
// the last one, opaque as a display shows them, whatever alpha the draws left in the surface
// (here the clears leave 0.5, as blended smoke or a shadow does).
TEST(AppHost, HeadlessFramesAreCapturedAsPng) {
    const std::string out = tempFolder("png");
    RecordingDelegate delegate;
    int frame = 0;
    delegate.onFrame = [&] {
        ++frame;
        glClearColor(frame * 40 / 255.0f, 0.0f, 1.0f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    AppHost host(delegate);
    HostConfig config = headless(32, 16);
    config.frameLimit = 5;
    config.outputDir = out + "/frames";
    config.pngEveryNth = 2;
    config.pngLastFrame = true;
    EXPECT_EQ(host.run(config), 0);
    EXPECT_EQ(frame, 5);
    EXPECT_EQ(delegate.calls.back(), "4 terminate"); // the frame limit ends the program
    EXPECT_EQ(host.glSurface().presentCount(), 5u);

    const struct {
        const char* file;
        uint8_t red;
    } captures[] = {{"frame-000002.png", 80}, {"frame-000004.png", 160}, {"last-frame.png", 200}};
    for (const auto& c : captures) {
        test::PngImage image;
        ASSERT_TRUE(test::readPng(config.outputDir + "/" + c.file, image)) << c.file;
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.height, 16);
        EXPECT_EQ(image.pixel(0, 0)[0], c.red) << c.file;
        EXPECT_EQ(image.pixel(31, 15)[2], 255) << c.file;
        EXPECT_EQ(image.pixel(0, 0)[3], 255) << c.file << " is not opaque";
        EXPECT_EQ(image.pixel(31, 15)[3], 255) << c.file << " is not opaque";
    }
    EXPECT_FALSE(std::filesystem::exists(config.outputDir + "/frame-000003.png"));
    std::filesystem::remove_all(out);
}

// Scripted touches, keys and tilt reach the program at their heartbeats; touches are
// clamped to the screen.
TEST(AppHost, ScriptedInputReachesTheProgram) {
    RecordingDelegate delegate;
    std::vector<std::string> input;
    Acceleration tiltAtFrame4;
    delegate.onLaunch = [&](AppHost& host) {
        recordTouches(host, input);
        host.setKeyHandler([&](const std::string& key, bool down) {
            input.push_back(std::to_string(host.frameClock().currentHeartbeat()) + " key " + key +
                            (down ? " down" : " up"));
        });
        return true;
    };
    delegate.onFrame = [&] {
        if (delegate.host->frameClock().currentHeartbeat() == 4)
            tiltAtFrame4 = delegate.host->motionSource().currentSample();
    };
    AppHost host(delegate);
    HostConfig config = headless(100, 50);
    std::string error;
    ASSERT_TRUE(config.timeline.parse("1 touch-down 5 10 20\n"
                                      "2 touch-move 5 500 -7\n"
                                      "2 touch-up 9 0 0\n" // not down: ignored
                                      "3 touch-up 5 40 30\n"
                                      "3 tilt 0.1 0.2 -0.97\n"
                                      "3 key space\n"
                                      "5 quit\n",
                                      error))
        << error;
    EXPECT_EQ(host.run(config), 0);
    const std::vector<std::string> expected = {
        "1 touch 5 0 10,20", "2 touch 5 1 99,0", "3 touch 5 2 40,30", "3 key space down", "3 key space up",
    };
    EXPECT_EQ(input, expected);
    EXPECT_FLOAT_EQ(tiltAtFrame4.x, 0.1f);
    EXPECT_FLOAT_EQ(tiltAtFrame4.z, -0.97f);
    EXPECT_EQ(host.screen().width(), 100);
    EXPECT_EQ(host.screen().height(), 50);
}

// On the virtual clock an arrow key leans the device by that clock's time, however fast the
// heartbeats run: a quarter of the lean's time after the key went down, a quarter of the tilt.
TEST(AppHost, ArrowKeysLeanByTheVirtualClock) {
    RecordingDelegate delegate;
    std::vector<float> roll;
    delegate.onFrame = [&] { roll.push_back(delegate.host->motionSource().currentSample().y); };
    AppHost host(delegate);
    HostConfig config = headless();
    config.frameStep = MotionSource::kKeyLeanSeconds / 4;
    std::string error;
    ASSERT_TRUE(config.timeline.parse("1 key-down left\n9 quit\n", error)) << error;
    host.run(config);
    ASSERT_GE(roll.size(), 8u);
    EXPECT_FLOAT_EQ(roll[0], 0.0f);
    EXPECT_NEAR(roll[1], MotionSource::kKeyTilt / 4, 1e-5f) << "the heartbeat the key went down";
    EXPECT_NEAR(roll[2], MotionSource::kKeyTilt / 2, 1e-5f);
    EXPECT_FLOAT_EQ(roll[7], MotionSource::kKeyTilt);
}

// Delayed work runs on the virtual clock; a scripted clock jump brings it forward.
TEST(AppHost, DelayedWorkRunsInVirtualTime) {
    RecordingDelegate delegate;
    delegate.onLaunch = [&](AppHost& host) {
        host.mainQueue().after(1.0, [&] { delegate.record("after 1 s"); });
        host.mainQueue().after(30.0, [&] { delegate.record("after 30 s"); });
        return true;
    };
    AppHost host(delegate);
    HostConfig config = headless();
    config.frameStep = 0.25;
    config.timeline.clockJump(6, 28.5).quit(8); // heartbeat 6 is at 1.5 s; the jump makes it 30 s
    host.run(config);
    const std::vector<std::string> expected = {
        "0 launch", "0 active", "4 after 1 s", "6 after 30 s", "8 resign", "8 background", "8 terminate",
    };
    EXPECT_EQ(delegate.calls, expected);
}

// A real-time headless run follows the monotonic clock, not its virtual step: 30 heartbeats
// at 60 Hz take about half a second whatever step is configured, and the clock says so.
TEST(AppHost, RealTimeHeadlessRunsAtTheDisplayRate) {
    RecordingDelegate delegate;
    double lastNow = 0.0;
    delegate.onFrame = [&] { lastNow = delegate.host->frameClock().now(); };
    AppHost host(delegate);
    HostConfig config = headless();
    config.realTime = true;
    config.frameStep = 10.0; // ignored
    config.frameLimit = 30;
    const auto start = std::chrono::steady_clock::now();
    host.run(config);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(wall, 29.0 / 60.0);
    EXPECT_GE(lastNow, 28.0 / 60.0);
    EXPECT_LT(lastNow, 5.0); // not 29 steps of 10 s
}

// A background task expires after the host's delay only while the program stays in the
// background and nobody ended the task.
TEST(AppHost, BackgroundTasksExpireOnlyInTheBackground) {
    const struct {
        const char* name;
        bool endAtOnce;
        int foregroundAt; // -1: stays in the background
        int expiredAt;    // -1: never
    } cases[] = {
        {"stays in the background", false, -1, 6},
        {"ended from another thread", true, -1, -1},
        {"back in the foreground first", false, 4, -1},
    };
    for (const auto& c : cases) {
        RecordingDelegate delegate;
        int expiredAt = -1;
        AppHost host(delegate);
        delegate.onBackground = [&] {
            const AppHost::BackgroundTaskId task = host.beginBackgroundTask([&] {
                expiredAt = int(host.frameClock().currentHeartbeat());
                host.frameClock().stopAnimation();
            });
            EXPECT_NE(task, AppHost::kInvalidBackgroundTask);
            if (c.endAtOnce)
                std::thread([&host, task] { host.endBackgroundTask(task); }).join();
        };
        HostConfig config = headless();
        config.frameStep = 0.25;
        config.backgroundTaskSeconds = 1.0;
        config.timeline.event(2, TimelineEventKind::Background);
        if (c.foregroundAt >= 0)
            config.timeline.event(uint64_t(c.foregroundAt), TimelineEventKind::Foreground);
        config.frameLimit = 20;
        host.run(config);
        EXPECT_EQ(expiredAt, c.expiredAt) << c.name;
        if (c.expiredAt >= 0) {
            EXPECT_EQ(host.frameClock().framesDriven(), uint64_t(c.expiredAt)) << c.name;
        }
    }
}

TEST(AppHost, FailedStartsEndWithCodeOne) {
    {
        RecordingDelegate delegate;
        delegate.onLaunch = [](AppHost&) { return false; };
        AppHost host(delegate);
        EXPECT_EQ(host.run(headless()), 1);
        EXPECT_EQ(delegate.calls, std::vector<std::string>{"0 launch"});
        EXPECT_EQ(host.frameClock().heartbeats(), 0u);
    }
    {
        RecordingDelegate delegate;
        delegate.onLaunch = [](AppHost& host) {
            host.quit(5);
            return false;
        };
        AppHost host(delegate);
        EXPECT_EQ(host.run(headless()), 5);
    }
    const struct {
        const char* name;
        std::function<void(HostConfig&)> spoil;
    } bad[] = {
        {"missing timeline", [](HostConfig& c) { c.timelinePath = "/nonexistent/plat/timeline.txt"; }},
        {"capture without folder", [](HostConfig& c) { c.pngLastFrame = true; }},
        {"zero-sized screen", [](HostConfig& c) { c.width = 0; }},
        {"capture with nothing drawn", [](HostConfig& c) {
             c.draw = false;
             c.pngLastFrame = true;
             c.outputDir = tempFolder("undrawn-capture");
         }},
        {"undrawn zero-sized screen", [](HostConfig& c) {
             c.draw = false;
             c.height = 0;
         }},
    };
    for (const auto& b : bad) {
        RecordingDelegate delegate;
        AppHost host(delegate);
        HostConfig config = headless();
        b.spoil(config);
        EXPECT_EQ(host.run(config), 1) << b.name;
        EXPECT_TRUE(delegate.calls.empty()) << b.name;
    }
}

// A run with nothing drawn goes through its frames and presents them like a drawn one, but
// the process never starts a GL driver: no driver library (Mesa's, with its compiler) is mapped
// and no context is current. In a child process, which no other test has given a driver.
TEST(AppHost, UndrawnRunStartsNoGLDriver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RecordingDelegate delegate;
            AppHost host(delegate);
            HostConfig config = headless(64, 48);
            config.draw = false;
            config.frameLimit = 5;
            std::string failure;
            delegate.onFrame = [&] {
                GLSurface& surface = host.glSurface();
                if (!surface.isCreated() || surface.isDrawn() || surface.width() != 64 || surface.height() != 48)
                    failure += "the surface is not an undrawn 64x48 one; ";
                if (!surface.makeCurrent())
                    failure += "making it current failed; ";
                std::vector<uint8_t> pixels;
                if (surface.readPixels(pixels))
                    failure += "it read pixels back; ";
                if (!surface.createSharedContextForCurrentThread())
                    failure += "a worker got no context; ";
            };
            const int code = host.run(config);
            std::string maps;
            if (FILE* file = std::fopen("/proc/self/maps", "r")) {
                char line[4096];
                while (std::fgets(line, sizeof line, file))
                    maps += line;
                std::fclose(file);
            }
            for (const char* driver : {"_dri.so", "libLLVM", "libgallium", "swrast"})
                if (maps.find(driver) != std::string::npos)
                    failure += std::string("a driver library is mapped: ") + driver + "; ";
            if (host.glSurface().presentCount() < 5)
                failure += "fewer than 5 frames were presented; ";
            std::fprintf(stderr, "[%s]\n", failure.c_str());
            std::_Exit(code == 0 && failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "\\[\\]");
}

TEST(AppHost, RunsOnceAndOneAtATime) {
    RecordingDelegate inner;
    AppHost second(inner);
    RecordingDelegate delegate;
    int nestedResult = -1;
    delegate.onLaunch = [&](AppHost& host) {
        EXPECT_EQ(AppHost::running(), &host);
        nestedResult = second.run(headless());
        host.quit(0);
        return true;
    };
    AppHost host(delegate);
    EXPECT_EQ(host.run(headless()), 0);
    EXPECT_EQ(nestedResult, 1);
    EXPECT_TRUE(inner.calls.empty());
    EXPECT_EQ(AppHost::running(), nullptr);
    EXPECT_EQ(host.run(headless()), 1);
}

// Injection from another thread reaches the main thread through the queue.
TEST(AppHost, InjectionFromAnotherThread) {
    RecordingDelegate delegate;
    std::thread injector;
    delegate.onLaunch = [&](AppHost& host) {
        injector = std::thread([&host] {
            host.injectMemoryWarning();
            host.quit(3);
        });
        return true;
    };
    AppHost host(delegate);
    HostConfig config = headless();
    config.frameLimit = 100000000; // the quit ends it
    EXPECT_EQ(host.run(config), 3);
    injector.join();
    // quit() is the program's own exit: no terminate callback follows it.
    ASSERT_EQ(delegate.calls.size(), 3u);
    EXPECT_NE(delegate.calls[2].find(" memory"), std::string::npos);
}

// SIGTERM, SIGINT and SIGHUP (the terminal closed) each take the terminate path, which saves,
// at the next heartbeat, and the previous handler is back after the run.
TEST(AppHost, TerminateSignalEndsTheRun) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        struct sigaction before = {};
        sigaction(signal, nullptr, &before);
        RecordingDelegate delegate;
        delegate.onFrame = [&] {
            if (delegate.host->frameClock().currentHeartbeat() == 3)
                raise(signal);
        };
        AppHost host(delegate);
        HostConfig config = headless();
        config.frameLimit = 1000;
        EXPECT_EQ(host.run(config), 0);
        EXPECT_EQ(delegate.calls.back(), "4 terminate");
        struct sigaction after = {};
        sigaction(signal, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}

// Audio hints and device turns from the script reach the stand-ins' observers.
TEST(AppHost, ScriptedAudioHintsAndDeviceTurns) {
    RecordingDelegate delegate;
    delegate.onLaunch = [&](AppHost& host) {
        EXPECT_FALSE(host.audioSession().isOtherAudioPlaying());
        host.audioSession().setInterruptionHandler([&](AudioInterruption type) {
            delegate.record(type == AudioInterruption::Begin ? "audio begin" : "audio end");
        });
        host.deviceOrientation().beginGeneratingNotifications(
            [&](int orientation) { delegate.record("orientation " + std::to_string(orientation)); });
        return true;
    };
    AppHost host(delegate);
    HostConfig config = headless();
    std::string error;
    ASSERT_TRUE(config.timeline.parse("1 audio-begin\n2 audio-end\n3 orientation 1\n3 orientation 9\n4 quit", error));
    host.run(config);
    const std::vector<std::string> expected = {
        "0 launch", "0 active", "1 audio begin", "2 audio end", "3 orientation 1", "4 resign", "4 background",
        "4 terminate",
    };
    EXPECT_EQ(delegate.calls, expected);
}

// Named steps hold the script until the program answers: the events after a step keep their
// distance from it. A tap is pointer 1 down where the program locates the name, and up a
// heartbeat later.
TEST(AppHost, NamedStepsWaitForTheProgram) {
    RecordingDelegate delegate;
    std::vector<std::string> input;
    std::vector<std::string> asked;
    delegate.onLaunch = [&](AppHost& host) {
        recordTouches(host, input);
        host.setKeyHandler([&](const std::string& key, bool down) {
            if (down)
                input.push_back(std::to_string(host.frameClock().currentHeartbeat()) + " key " + key);
        });
        TimelineNames names;
        // Screen 3 comes up at heartbeat 5; "OK" exists once it is up.
        names.screenShown = [&](int id) { return id == 3 && host.frameClock().currentHeartbeat() >= 5; };
        names.locate = [&](const std::string& name, float& x, float& y) {
            asked.push_back(std::to_string(host.frameClock().currentHeartbeat()) + " " + name);
            if (name != "OK")
                return false;
            x = 10, y = 20;
            return true;
        };
        host.setTimelineNames(std::move(names));
        return true;
    };
    AppHost host(delegate);
    HostConfig config = headless(100, 50);
    std::string error;
    ASSERT_TRUE(config.timeline.parse("0 wait screen 3\n"
                                      "1 tap OK\n"
                                      "1 key space\n"
                                      "3 quit 4\n",
                                      error))
        << error;
    EXPECT_EQ(host.run(config), 4);
    const std::vector<std::string> expected = {"6 touch 1 0 10,20", "7 touch 1 2 10,20", "7 key space"};
    EXPECT_EQ(input, expected);
    EXPECT_EQ(asked, std::vector<std::string>{"6 OK"});
    EXPECT_EQ(delegate.calls.back(), "9 terminate");
}

// A step not met in time ends the run with code 1, naming the step; nothing after it runs.
TEST(AppHost, NamedStepsThatTimeOutFailTheRun) {
    const struct {
        const char* script;
        bool answers;
        const char* line;
    } cases[] = {
        {"2 wait screen 4 0.1\n", true, "timeline frame 2: wait screen 4 timed out after 0.1 s\n"},
        {"2 tap NOPE 0.1\n", true, "timeline frame 2: tap NOPE timed out after 0.1 s\n"},
        {"2 tap OK 0.1\n", false, "timeline frame 2: tap OK timed out after 0.1 s (the program answers no named steps)\n"},
    };
    for (const auto& c : cases) {
        RecordingDelegate delegate;
        bool keyed = false;
        delegate.onLaunch = [&](AppHost& host) {
            host.setKeyHandler([&](const std::string&, bool) { keyed = true; });
            if (c.answers) {
                TimelineNames names;
                names.screenShown = [](int id) { return id == 3; };
                names.locate = [](const std::string& name, float&, float&) { return name == "OK"; };
                host.setTimelineNames(std::move(names));
            }
            return true;
        };
        AppHost host(delegate);
        HostConfig config = headless();
        config.frameLimit = 100;
        std::string error;
        ASSERT_TRUE(config.timeline.parse(std::string(c.script) + "3 key space\n", error)) << error;
        testing::internal::CaptureStderr();
        const int code = host.run(config);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1) << c.script;
        EXPECT_NE(log.find(c.line), std::string::npos) << c.script << log;
        EXPECT_FALSE(keyed) << c.script;
        EXPECT_LT(host.frameClock().currentHeartbeat(), 20u) << c.script;
    }
}

// The frame limit ending the run while a step still waits fails the run as well: the step was
// never met.
TEST(AppHost, NamedStepStillWaitingAtTheFrameLimitFailsTheRun) {
    RecordingDelegate delegate;
    delegate.onLaunch = [&](AppHost& host) {
        TimelineNames names;
        names.screenShown = [](int) { return false; };
        host.setTimelineNames(std::move(names));
        return true;
    };
    AppHost host(delegate);
    HostConfig config = headless();
    config.frameLimit = 6;
    std::string error;
    ASSERT_TRUE(config.timeline.parse("2 wait screen 4\n", error)) << error;
    testing::internal::CaptureStderr();
    const int code = host.run(config);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(log.find("timeline frame 2: wait screen 4 was still waiting when the frame limit ended the run"),
              std::string::npos)
        << log;
}
