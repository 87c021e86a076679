#pragma once
// The accelerometer: a sensor thread of its own delivers one sample an interval to a handler
// that runs on that thread. The sample is the device at rest, or a scripted one, or, while an
// arrow key is held or coming back, the tilt the arrow keys stand for. Units: multiples of
// standard gravity.
//
// The arrow keys tilt the way a hand would: a held key leans the device further with every
// sample until kKeyTilt, a released one brings it back (a little faster), so a tap steers a
// little and a held key steers fully, as keyboard racers steer. A key pressed counts as held
// for the next delivery even when it was let go before it: a tap shorter than the interval
// still steers (by one interval's lean). The lean moves with every
// delivery by its interval, at the sensor's pace, or, for a host on a virtual clock, only by
// that clock's time (advanceKeys).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

namespace plat {

struct Acceleration {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class MotionSource {
public:
    // Called on the sensor thread (the host's, when it paces the source).
    using Handler = std::function<void(const Acceleration&)>;

    // Lying flat, screen up.
    static constexpr Acceleration kRest{0.0f, 0.0f, -1.0f};
    // Gravity an arrow key moves onto its axis when held long enough: about 30 degrees of tilt.
    static constexpr float kKeyTilt = 0.5f;
    // Seconds from level to the full tilt while a key is held, and back once it is released.
    static constexpr double kKeyLeanSeconds = 0.3;
    static constexpr double kKeyReturnSeconds = 0.2;
    // Intervals are kept within these bounds, in seconds; a non-finite one becomes the default.
    static constexpr double kMinInterval = 0.001;
    static constexpr double kMaxInterval = 60.0;
    static constexpr double kDefaultInterval = 0.1;

    MotionSource() = default;
    ~MotionSource();
    MotionSource(const MotionSource&) = delete;
    MotionSource& operator=(const MotionSource&) = delete;

    // Starts the sensor thread (paced by the host: the deliveries); the first sample comes one
    // interval later. False when it is already running or the handler is empty.
    bool start(double intervalSeconds, Handler handler);
    // Stops the updates: no sample is delivered after it returns (from the sensor thread
    // itself, after the running handler returns). Joins the thread unless called on it.
    void stop();
    bool isRunning() const;

    void setUpdateInterval(double seconds);
    double updateInterval() const;

    // A scripted sample, delivered from now on while no arrow key is held.
    void setSample(const Acceleration& sample);
    // Arrow keys "left", "right", "up", "down": true when the name is one of them.
    bool keyChanged(std::string_view key, bool down);
    // What the last delivery carried, or would have: the scripted sample, or the tilt the keys
    // have reached.
    Acceleration currentSample() const;
    // The arrow keys' lean after the seconds: each axis moves towards the keys held on it (-1,
    // 0 or +1) at the lean or return pace. What every delivery does with its interval.
    void advanceKeys(double seconds);
    // One axis's lean (-1..1) after the seconds with the keys asking for the target (-1, 0, 1).
    static float leanToward(float lean, float target, double seconds);
    // The host delivers the samples (tick) instead of a thread of the source's own; set before
    // start.
    void setPacedByHost(bool paced);
    // Paced by the host: a heartbeat of the seconds of its clock; the keys lean by them and,
    // while started, a sample is delivered on the calling thread (the interval does not count).
    void tick(double seconds);
    uint64_t samplesDelivered() const;

private:
    void run(uint64_t generation);
    static double clampInterval(double seconds);

    mutable std::mutex mLock; // guards everything below
    std::condition_variable mWake;
    Handler mHandler;
    double mInterval = kDefaultInterval;
    Acceleration mScripted = kRest;
    // Arrow keys held: left, right, up, down.
    bool mKeys[4] = {false, false, false, false};
    // Arrow keys pressed since the last lean: held for it, whether or not they are still down.
    bool mPressed[4] = {false, false, false, false};
    // How far the keys lean the device on each axis, -1..1 of kKeyTilt: roll (left -, right +)
    // and pitch (up -, down +).
    float mRoll = 0.0f;
    float mPitch = 0.0f;
    bool mPacedByHost = false;
    bool mRunning = false;
    // Which start the thread belongs to; a stopped thread sees a newer number and ends.
    uint64_t mGeneration = 0;
    uint64_t mDelivered = 0;
    std::thread mThread;
};

} // namespace plat
