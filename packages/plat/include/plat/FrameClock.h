#pragma once
// The display-link stand-in, the heartbeat of the program. Each heartbeat waits for its time
// (the headless back end advances a virtual clock instead of waiting), pumps input, and, while
// animation runs, calls the frame callback and presents. Main thread only.

#include <atomic>
#include <cstdint>
#include <functional>

namespace plat {

class FrameClock {
public:
    enum class Mode {
        Virtual,  // time moves by a fixed step a heartbeat; no waiting
        RealTime, // heartbeats follow the monotonic clock at the display rate
    };
    using Callback = std::function<void()>;

    // The display's refresh rate, heartbeats per second at interval 1.
    static constexpr unsigned kDisplayRate = 60;

    // stepSeconds: virtual seconds per display refresh (Virtual mode only).
    explicit FrameClock(Mode mode = Mode::Virtual, double stepSeconds = 1.0 / kDisplayRate);

    Mode mode() const { return mMode; }
    // Starts over in the mode: time 0, no heartbeats, no frames (callbacks and settings stay).
    void configure(Mode mode, double stepSeconds);

    // Input first (touches, keys, window events, queued main-thread work).
    void setInputPump(Callback pump) { mPump = std::move(pump); }
    // The frame itself.
    void setFrameCallback(Callback frame) { mFrame = std::move(frame); }
    // After the frame: shows it.
    void setPresent(Callback present) { mPresent = std::move(present); }
    // RealTime: work done while a heartbeat is waited for, about every `everySeconds` (the
    // wait is cut into slices of that length), such as reading a socket as soon as a datagram
    // has come instead of once a frame. Empty: one plain sleep.
    void setIdleWork(Callback work, double everySeconds = 0.001) {
        mIdle = std::move(work);
        mIdleEvery = everySeconds > 0.0 ? everySeconds : 0.001;
    }

    // Display refreshes per heartbeat, at least 1: 1 is 60 Hz, 2 is 30 Hz.
    void setFrameInterval(unsigned interval);
    unsigned frameInterval() const { return mInterval; }
    // The interval for a frame-rate limit: the smallest whole number not below 60 / limit
    // (60 gives 1, 40 gives 2, 25 gives 3); a limit of 0 gives 1.
    static unsigned intervalForFpsLimit(unsigned fpsLimit);

    // Heartbeats after which tick() refuses; 0 = no limit.
    void setFrameLimit(uint64_t heartbeats) { mLimit = heartbeats; }
    uint64_t frameLimit() const { return mLimit; }
    bool limitReached() const { return mLimit != 0 && mHeartbeats >= mLimit; }

    // With animation stopped the heartbeats go on (input, queued work, timers) without frames.
    void startAnimation() { mAnimating = true; }
    void stopAnimation() { mAnimating = false; }
    bool isAnimating() const { return mAnimating; }

    // Seconds since the clock was made: virtual time, or the monotonic clock.
    double now() const;
    // Seconds between two heartbeats.
    double period() const;
    // Virtual mode: moves time forward at once (a clock jump); ignored in RealTime mode and
    // for negative or non-finite values.
    void jump(double seconds);

    // Heartbeats begun, and frames driven (heartbeats with animation on).
    uint64_t heartbeats() const { return mHeartbeats; }
    uint64_t framesDriven() const { return mFrames; }
    // The number of the heartbeat now running (0 for the first); valid inside the callbacks.
    uint64_t currentHeartbeat() const { return mHeartbeats == 0 ? 0 : mHeartbeats - 1; }

    // One heartbeat. False, doing nothing, once the frame limit is reached.
    bool tick();

private:
    void waitForHeartbeat();
    void advanceVirtual(double seconds);

    Mode mMode;
    double mStep;
    unsigned mInterval = 1;
    uint64_t mLimit = 0;
    bool mAnimating = false;

    uint64_t mHeartbeats = 0;
    uint64_t mFrames = 0;
    // Read from any thread through now(); written on the main thread.
    std::atomic<double> mVirtualNow{0.0};
    // RealTime: monotonic seconds at construction and the due time of the next heartbeat.
    double mOrigin = 0.0;
    double mNextDue = 0.0;

    Callback mPump;
    Callback mFrame;
    Callback mPresent;
    Callback mIdle;
    double mIdleEvery = 0.001;
};

} // namespace plat
