#include <plat/FrameClock.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using namespace plat;

// Each heartbeat pumps input, then draws and presents; the limit stops it after exactly N,
// at virtual times 0, step, 2 * step, ...
TEST(FrameClock, VirtualTimeRunsExactlyTheFrameLimit) {
    constexpr double kStep = 0.02;
    FrameClock clock(FrameClock::Mode::Virtual, kStep);
    std::vector<std::string> calls;
    std::vector<double> frameTimes;
    clock.setInputPump([&] { calls.push_back("pump"); });
    clock.setFrameCallback([&] {
        calls.push_back("frame");
        frameTimes.push_back(clock.now());
    });
    clock.setPresent([&] { calls.push_back("present"); });
    clock.setFrameLimit(5);
    clock.startAnimation();

    int ticks = 0;
    while (clock.tick())
        ++ticks;
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(clock.heartbeats(), 5u);
    EXPECT_EQ(clock.framesDriven(), 5u);
    EXPECT_TRUE(clock.limitReached());
    EXPECT_FALSE(clock.tick());
    ASSERT_EQ(calls.size(), 15u);
    for (size_t i = 0; i < calls.size(); i += 3) {
        EXPECT_EQ(calls[i], "pump");
        EXPECT_EQ(calls[i + 1], "frame");
        EXPECT_EQ(calls[i + 2], "present");
    }
    ASSERT_EQ(frameTimes.size(), 5u);
    for (size_t i = 0; i < frameTimes.size(); ++i)
        EXPECT_DOUBLE_EQ(frameTimes[i], kStep * double(i));
}

// Without animation the heartbeat still pumps input and time still passes; no frame runs.
TEST(FrameClock, StoppedAnimationKeepsTheHeartbeatWithoutFrames) {
    FrameClock clock(FrameClock::Mode::Virtual, 0.5);
    int pumps = 0, frames = 0;
    clock.setInputPump([&] { ++pumps; });
    clock.setFrameCallback([&] { ++frames; });
    clock.setFrameLimit(4);
    clock.tick();
    clock.tick();
    clock.startAnimation();
    clock.tick();
    clock.stopAnimation();
    clock.tick();
    EXPECT_EQ(pumps, 4);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(clock.framesDriven(), 1u);
    EXPECT_DOUBLE_EQ(clock.now(), 1.5);
}

TEST(FrameClock, IntervalForFpsLimit) {
    const struct {
        unsigned limit, interval;
    } cases[] = {{60, 1}, {30, 2}, {40, 2}, {25, 3}, {1, 60}, {120, 1}, {0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(FrameClock::intervalForFpsLimit(c.limit), c.interval) << "limit " << c.limit;
}

TEST(FrameClock, IntervalStretchesTheVirtualPeriodAndJumpsMoveTime) {
    FrameClock clock(FrameClock::Mode::Virtual, 0.25);
    clock.setFrameInterval(2);
    EXPECT_DOUBLE_EQ(clock.period(), 0.5);
    clock.setFrameInterval(0); // no such interval: the display rate
    EXPECT_EQ(clock.frameInterval(), 1u);
    clock.setFrameInterval(2);
    clock.tick();
    clock.tick();
    EXPECT_DOUBLE_EQ(clock.now(), 0.5);
    clock.jump(10.0);
    clock.jump(-4.0); // time never goes back
    EXPECT_DOUBLE_EQ(clock.now(), 10.5);
    clock.tick();
    EXPECT_DOUBLE_EQ(clock.now(), 11.0);

    // configure starts over.
    clock.configure(FrameClock::Mode::Virtual, 0.0); // no step: one display refresh
    EXPECT_EQ(clock.heartbeats(), 0u);
    EXPECT_DOUBLE_EQ(clock.now(), 0.0);
    EXPECT_DOUBLE_EQ(clock.period(), 2.0 / FrameClock::kDisplayRate);
}

// Real time: heartbeats are paced by the display rate (a lower bound only; machines stall).
TEST(FrameClock, RealTimeHeartbeatsFollowTheDisplayRate) {
    FrameClock clock(FrameClock::Mode::RealTime);
    clock.setFrameInterval(3); // 20 Hz
    clock.setFrameLimit(4);
    const auto start = std::chrono::steady_clock::now();
    while (clock.tick()) {
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(elapsed, 3 * 0.05 * 0.9);
    EXPECT_EQ(clock.heartbeats(), 4u);
    clock.jump(100.0); // ignored in real time
    EXPECT_LT(clock.now(), 100.0);
}

// Idle work runs in slices of the wait between real-time heartbeats and never in virtual
// time: each slice sleeps at most 5 ms, so 3 waits of 50 ms give at most some tens of calls,
// each at least a slice after the one before it in the same wait, and the rhythm holds. How
// many calls come depends on how late a loaded machine wakes the sleeper: at least one.
TEST(FrameClock, IdleWorkFillsTheRealTimeWaits) {
    constexpr double kSlice = 0.005;
    for (const auto mode : {FrameClock::Mode::RealTime, FrameClock::Mode::Virtual}) {
        FrameClock clock(mode);
        struct Call {
            uint64_t heartbeats; // the wait is for the heartbeat after these
            std::chrono::steady_clock::time_point at;
        };
        std::vector<Call> calls;
        clock.setIdleWork([&] { calls.push_back({clock.heartbeats(), std::chrono::steady_clock::now()}); }, kSlice);
        clock.setFrameInterval(3); // 20 Hz
        clock.setFrameLimit(4);
        const auto start = std::chrono::steady_clock::now();
        while (clock.tick()) {
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (mode == FrameClock::Mode::RealTime) {
            EXPECT_GE(elapsed, 3 * 0.05 * 0.9);
            EXPECT_GE(calls.size(), 1u);
            EXPECT_LE(calls.size(), 40u);
            for (size_t i = 1; i < calls.size(); ++i) {
                if (calls[i].heartbeats != calls[i - 1].heartbeats)
                    continue;
                EXPECT_GE(std::chrono::duration<double>(calls[i].at - calls[i - 1].at).count(), kSlice * 0.9)
                    << "idle calls " << i - 1 << " and " << i << " of one wait came less than a slice apart";
            }
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
}
