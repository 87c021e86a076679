#include <plat/MotionSource.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace plat {

namespace {

enum ArrowKey { kLeft, kRight, kUp, kDown };

} // namespace

MotionSource::~MotionSource() { stop(); }

double MotionSource::clampInterval(double seconds) {
    if (!std::isfinite(seconds))
        return kDefaultInterval;
    if (seconds < kMinInterval)
        return kMinInterval;
    if (seconds > kMaxInterval)
        return kMaxInterval;
    return seconds;
}

bool MotionSource::start(double intervalSeconds, Handler handler) {
    if (!handler)
        return false;
    std::thread previous;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (mRunning)
            return false;
        previous.swap(mThread);
    }
    // A thread stopped from its own handler ends by itself; wait for it unless this is it.
    if (previous.joinable()) {
        if (previous.get_id() == std::this_thread::get_id())
            previous.detach();
        else
            previous.join();
    }
    std::lock_guard<std::mutex> guard(mLock);
    if (mRunning)
        return false;
    mHandler = std::move(handler);
    mInterval = clampInterval(intervalSeconds);
    mRunning = true;
    const uint64_t generation = ++mGeneration;
    if (!mPacedByHost)
        mThread = std::thread([this, generation] { run(generation); });
    return true;
}

void MotionSource::stop() {
    std::thread sensor;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (!mRunning && !mThread.joinable())
            return;
        mRunning = false;
        ++mGeneration;
        mWake.notify_all();
        if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id())
            sensor.swap(mThread);
    }
    if (sensor.joinable())
        sensor.join();
}

bool MotionSource::isRunning() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mRunning;
}

void MotionSource::setUpdateInterval(double seconds) {
    std::lock_guard<std::mutex> guard(mLock);
    mInterval = clampInterval(seconds);
    mWake.notify_all();
}

double MotionSource::updateInterval() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mInterval;
}

void MotionSource::setSample(const Acceleration& sample) {
    std::lock_guard<std::mutex> guard(mLock);
    mScripted = sample;
}

bool MotionSource::keyChanged(std::string_view key, bool down) {
    int index;
    if (key == "left")
        index = kLeft;
    else if (key == "right")
        index = kRight;
    else if (key == "up")
        index = kUp;
    else if (key == "down")
        index = kDown;
    else
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    mKeys[index] = down;
    if (down)
        mPressed[index] = true;
    return true;
}

Acceleration MotionSource::currentSample() const {
    std::lock_guard<std::mutex> guard(mLock);
    if (mRoll == 0.0f && mPitch == 0.0f)
        return mScripted;
    // Left and right roll the device about its long axis (gravity onto y), up and down pitch
    // it (gravity onto x); what is left of gravity stays on z, so the sample keeps length 1.
    // The game holds the device in landscape with its top to the left: turned to the right
    // like a wheel, its right-hand side goes down and gravity moves onto its -y.
    Acceleration tilt;
    tilt.y = -mRoll * kKeyTilt;
    tilt.x = mPitch * kKeyTilt;
    tilt.z = -std::sqrt(std::max(0.0f, 1.0f - tilt.x * tilt.x - tilt.y * tilt.y));
    return tilt;
}

float MotionSource::leanToward(float lean, float target, double seconds) {
    if (!(seconds > 0.0) || lean == target)
        return lean;
    const float step = target > lean ? 1.0f : -1.0f;
    // The part of the way back towards level goes at the return pace; the rest of the step,
    // once level, leans on at the lean pace.
    if (lean * step < 0.0f) {
        const double toLevel = std::fabs(lean) * kKeyReturnSeconds;
        if (seconds < toLevel)
            return lean + step * static_cast<float>(seconds / kKeyReturnSeconds);
        seconds -= toLevel;
        lean = 0.0f;
        if (target == 0.0f)
            return 0.0f;
    }
    const float next = lean + step * static_cast<float>(seconds / kKeyLeanSeconds);
    return step > 0.0f ? std::min(next, target) : std::max(next, target);
}

void MotionSource::advanceKeys(double seconds) {
    std::lock_guard<std::mutex> guard(mLock);
    // A key let go since the last lean still counts as held for this one: a tap shorter than
    // the sensor's interval would otherwise come and go between two deliveries unseen.
    bool held[4];
    for (int i = 0; i < 4; ++i) {
        held[i] = mKeys[i] || mPressed[i];
        mPressed[i] = false;
    }
    const float roll = (held[kRight] ? 1.0f : 0.0f) - (held[kLeft] ? 1.0f : 0.0f);
    const float pitch = (held[kDown] ? 1.0f : 0.0f) - (held[kUp] ? 1.0f : 0.0f);
    mRoll = leanToward(mRoll, roll, seconds);
    mPitch = leanToward(mPitch, pitch, seconds);
}

void MotionSource::setPacedByHost(bool paced) {
    std::lock_guard<std::mutex> guard(mLock);
    mPacedByHost = paced;
}

void MotionSource::tick(double seconds) {
    advanceKeys(seconds);
    Handler handler;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (!mPacedByHost || !mRunning)
            return;
        handler = mHandler;
    }
    handler(currentSample());
    std::lock_guard<std::mutex> guard(mLock);
    ++mDelivered;
}

uint64_t MotionSource::samplesDelivered() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mDelivered;
}

void MotionSource::run(uint64_t generation) {
    std::unique_lock<std::mutex> lock(mLock);
    auto next = std::chrono::steady_clock::now();
    while (mGeneration == generation) {
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(mInterval));
        const auto now = std::chrono::steady_clock::now();
        if (next < now)
            next = now; // late (a stalled machine): deliver at once, no burst of catch-up samples
        mWake.wait_until(lock, next, [&] { return mGeneration != generation; });
        if (mGeneration != generation)
            break;
        Handler handler = mHandler;
        const double interval = mInterval;
        lock.unlock();
        advanceKeys(interval);
        const Acceleration sample = currentSample();
        handler(sample);
        lock.lock();
        ++mDelivered;
    }
}

} // namespace plat
