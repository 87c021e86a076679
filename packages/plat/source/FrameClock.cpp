#include <plat/FrameClock.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace plat {

namespace {

double clockSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A non-positive or non-finite step would stop virtual time; it becomes one display refresh.
double validStep(double step) {
    return std::isfinite(step) && step > 0.0 ? step : 1.0 / FrameClock::kDisplayRate;
}

} // namespace

FrameClock::FrameClock(Mode mode, double stepSeconds) { configure(mode, stepSeconds); }

void FrameClock::configure(Mode mode, double stepSeconds) {
    mMode = mode;
    mStep = validStep(stepSeconds);
    mHeartbeats = 0;
    mFrames = 0;
    mVirtualNow.store(0.0, std::memory_order_relaxed);
    mOrigin = clockSeconds();
    mNextDue = 0.0;
}

void FrameClock::setFrameInterval(unsigned interval) { mInterval = interval == 0 ? 1 : interval; }

unsigned FrameClock::intervalForFpsLimit(unsigned fpsLimit) {
    if (fpsLimit == 0)
        return 1;
    const unsigned interval = (kDisplayRate + fpsLimit - 1) / fpsLimit;
    return interval == 0 ? 1 : interval;
}

double FrameClock::now() const {
    if (mMode == Mode::Virtual)
        return mVirtualNow.load(std::memory_order_acquire);
    return clockSeconds() - mOrigin;
}

double FrameClock::period() const {
    if (mMode == Mode::Virtual)
        return mStep * mInterval;
    return double(mInterval) / kDisplayRate;
}

void FrameClock::jump(double seconds) {
    if (mMode == Mode::Virtual && std::isfinite(seconds) && seconds > 0.0)
        advanceVirtual(seconds);
}

// Only the main thread moves virtual time; other threads (the services' tracking worker reads
// the host's clock) only load it, so a plain load and store suffice.
void FrameClock::advanceVirtual(double seconds) {
    mVirtualNow.store(mVirtualNow.load(std::memory_order_relaxed) + seconds, std::memory_order_release);
}

void FrameClock::waitForHeartbeat() {
    if (mMode == Mode::Virtual) {
        // The first heartbeat happens at time 0, each later one a period after the previous.
        if (mHeartbeats > 0)
            advanceVirtual(period());
        return;
    }
    const double now = clockSeconds() - mOrigin;
    if (mHeartbeats == 0 || now >= mNextDue + period()) {
        // First heartbeat, or more than a whole period late (a stall, a debugger): start a
        // fresh rhythm instead of racing through the missed heartbeats.
        mNextDue = now;
    } else if (now < mNextDue && !mIdle) {
        std::this_thread::sleep_for(std::chrono::duration<double>(mNextDue - now));
    } else {
        for (double at = now; at < mNextDue; at = clockSeconds() - mOrigin) {
            mIdle();
            const double left = mNextDue - (clockSeconds() - mOrigin);
            if (left > 0.0)
                std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, mIdleEvery)));
        }
    }
    mNextDue += period();
}

bool FrameClock::tick() {
    if (limitReached())
        return false;
    waitForHeartbeat();
    ++mHeartbeats;
    if (mPump)
        mPump();
    if (mAnimating) {
        ++mFrames;
        if (mFrame)
            mFrame();
        if (mPresent)
            mPresent();
    }
    return true;
}

} // namespace plat
