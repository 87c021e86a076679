#include <plat/MotionSource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

using namespace plat;

namespace {

template <typename Condition>
bool waitFor(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Samples {
    std::mutex lock;
    std::vector<Acceleration> values;
    std::vector<std::thread::id> threads;
    std::atomic<int> count{0};

    MotionSource::Handler handler() {
        return [this](const Acceleration& a) {
            std::lock_guard<std::mutex> guard(lock);
            values.push_back(a);
            threads.push_back(std::this_thread::get_id());
            ++count;
        };
    }
};

} // namespace

// Samples come on the sensor thread, carry the scripted value, and stop with stop(): none
// arrives after it returns.
TEST(MotionSource, DeliversScriptedSamplesOnItsThreadAndStopsCleanly) {
    MotionSource motion;
    Samples samples;
    motion.setSample(Acceleration{0.1f, 0.2f, -0.97f});
    ASSERT_TRUE(motion.start(0.002, samples.handler()));
    EXPECT_TRUE(motion.isRunning());
    EXPECT_FALSE(motion.start(0.002, samples.handler())); // already running
    ASSERT_TRUE(waitFor([&] { return samples.count >= 5; }));
    motion.stop();
    EXPECT_FALSE(motion.isRunning());

    const int atStop = samples.count;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(samples.count, atStop);
    EXPECT_EQ(motion.samplesDelivered(), uint64_t(atStop));

    std::lock_guard<std::mutex> guard(samples.lock);
    for (size_t i = 0; i < samples.values.size(); ++i) {
        EXPECT_NE(samples.threads[i], std::this_thread::get_id());
        EXPECT_FLOAT_EQ(samples.values[i].x, 0.1f);
        EXPECT_FLOAT_EQ(samples.values[i].y, 0.2f);
        EXPECT_FLOAT_EQ(samples.values[i].z, -0.97f);
    }
}

// A source can start again after a stop, and a handler may stop its own source.
TEST(MotionSource, RestartsAndStopsFromItsOwnHandler) {
    // What the handlers touch outlives the source, whose destructor stops the last start.
    Samples first, third;
    std::atomic<int> calls{0};
    MotionSource motion;
    ASSERT_TRUE(motion.start(0.001, first.handler()));
    ASSERT_TRUE(waitFor([&] { return first.count >= 1; }));
    motion.stop();

    ASSERT_TRUE(motion.start(0.001, [&](const Acceleration&) {
        ++calls;
        motion.stop();
    }));
    ASSERT_TRUE(waitFor([&] { return !motion.isRunning(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls, 1);

    ASSERT_TRUE(motion.start(0.001, third.handler()));
    ASSERT_TRUE(waitFor([&] { return third.count >= 1; }));
    // The destructor stops it as well.
}

// Held arrow keys lean the device as far as their tilt and win over the scripted sample; the
// sample keeps the length of gravity, and once the keys are let go and the device is level
// again the scripted sample is back.
TEST(MotionSource, ArrowKeysTilt) {
    MotionSource motion;
    const Acceleration rest = motion.currentSample();
    EXPECT_FLOAT_EQ(rest.z, -1.0f);

    const struct {
        const char* keys[2];
        float x, y;
    } cases[] = {
        {{"left", nullptr}, 0.0f, MotionSource::kKeyTilt},
        {{"right", nullptr}, 0.0f, -MotionSource::kKeyTilt},
        {{"up", nullptr}, -MotionSource::kKeyTilt, 0.0f},
        {{"down", nullptr}, MotionSource::kKeyTilt, 0.0f},
        {{"left", "up"}, -MotionSource::kKeyTilt, MotionSource::kKeyTilt},
        {{"left", "right"}, 0.3f, 0.3f}, // they cancel: level, the scripted sample
    };
    for (const auto& c : cases) {
        MotionSource keys;
        keys.setSample(Acceleration{0.3f, 0.3f, 0.3f});
        for (const char* key : c.keys) {
            if (key) {
                EXPECT_TRUE(keys.keyChanged(key, true));
            }
        }
        keys.advanceKeys(MotionSource::kKeyLeanSeconds);
        const Acceleration a = keys.currentSample();
        EXPECT_FLOAT_EQ(a.x, c.x) << c.keys[0];
        EXPECT_FLOAT_EQ(a.y, c.y) << c.keys[0];
        if (c.x != 0.3f) {
            EXPECT_NEAR(a.x * a.x + a.y * a.y + a.z * a.z, 1.0f, 1e-5f) << c.keys[0];
        }
        for (const char* key : c.keys)
            if (key)
                keys.keyChanged(key, false);
        keys.advanceKeys(MotionSource::kKeyReturnSeconds);
        EXPECT_FLOAT_EQ(keys.currentSample().x, 0.3f); // released: the scripted sample again
    }
    EXPECT_FALSE(motion.keyChanged("space", true));
}

// A key leans the device over a few tenths of a second and lets it come back a little faster:
// a short tap steers a little, a held key fully, and the other key first brings the device
// back to level at the return pace.
TEST(MotionSource, ArrowKeysLeanInAndOutOverTenthsOfASecond) {
    const double lean = MotionSource::kKeyLeanSeconds, back = MotionSource::kKeyReturnSeconds;
    EXPECT_GE(lean, 0.15);
    EXPECT_LE(lean, 0.5);
    EXPECT_LE(back, lean);
    const struct {
        float from, target;
        double seconds;
        float to;
    } cases[] = {
        {0.0f, 1.0f, lean / 4, 0.25f},         // a tap: a quarter of the tilt
        {0.0f, 1.0f, lean, 1.0f},              // held: all of it
        {0.0f, 1.0f, 2 * lean, 1.0f},          // and no further
        {0.0f, -1.0f, lean / 2, -0.5f},        // the other way alike
        {1.0f, 0.0f, back / 2, 0.5f},          // let go: back at the return pace
        {1.0f, 0.0f, 2 * back, 0.0f},          // to level, not past it
        {1.0f, -1.0f, back + lean / 2, -0.5f}, // reversed: back to level, then leaning the other way
        {-0.5f, 1.0f, back / 4, -0.25f},       // still coming back
        {0.4f, 0.4f, 1.0, 0.4f},               // where it should be
        {0.5f, 1.0f, 0.0, 0.5f},               // no time, no change
        {0.5f, 1.0f, -1.0, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MotionSource::leanToward(c.from, c.target, c.seconds), c.to, 1e-5f)
            << c.from << " towards " << c.target << " for " << c.seconds << " s";

    // The deliveries lean the device: the samples of a held key grow, step by step, to the
    // full tilt.
    MotionSource motion;
    Samples samples;
    ASSERT_TRUE(motion.keyChanged("left", true));
    ASSERT_TRUE(motion.start(0.002, samples.handler()));
    const int wanted = static_cast<int>(lean / 0.002) + 5;
    ASSERT_TRUE(waitFor([&] { return samples.count >= wanted; })) << "waited for " << wanted << " samples";
    motion.stop();
    std::lock_guard<std::mutex> guard(samples.lock);
    EXPECT_GT(samples.values.front().y, 0.0f);
    EXPECT_LT(samples.values.front().y, 0.1f * MotionSource::kKeyTilt) << "the first sample is already leaning far";
    for (size_t i = 1; i < samples.values.size(); ++i)
        EXPECT_GE(samples.values[i].y, samples.values[i - 1].y) << "sample " << i;
    EXPECT_FLOAT_EQ(samples.values.back().y, MotionSource::kKeyTilt);
}

// A tap let go before the next delivery still leans the device for that delivery, as a
// person tapping an arrow expects it to count; it counts once, and a key held through the
// delivery leans no further for having been pressed.
TEST(MotionSource, AnArrowTapShorterThanAnIntervalStillSteers) {
    const double interval = 1.0 / 30.0;
    const float step = static_cast<float>(interval / MotionSource::kKeyLeanSeconds);
    const struct {
        const char* name;
        bool release; // let go before the delivery
        int deliveries;
        float lean; // of the full tilt, to the right
    } cases[] = {
        {"tapped between two deliveries", true, 1, step},
        {"and level again at the next (the way back is quicker)", true, 2, 0.0f},
        {"held through the delivery", false, 1, step},
        {"held through two", false, 2, 2 * step},
    };
    for (const auto& c : cases) {
        MotionSource keys;
        ASSERT_TRUE(keys.keyChanged("right", true));
        if (c.release)
            keys.keyChanged("right", false);
        for (int i = 0; i < c.deliveries; ++i)
            keys.advanceKeys(interval);
        EXPECT_NEAR(-keys.currentSample().y, c.lean * MotionSource::kKeyTilt, 1e-5f) << c.name;
    }

    // On the sensor thread: a press and its release between two deliveries show in a sample.
    MotionSource motion;
    Samples samples;
    ASSERT_TRUE(motion.start(0.05, samples.handler()));
    ASSERT_TRUE(waitFor([&] { return samples.count >= 1; })) << "waited for the first sample";
    ASSERT_TRUE(motion.keyChanged("left", true));
    ASSERT_TRUE(motion.keyChanged("left", false));
    const int before = samples.count;
    ASSERT_TRUE(waitFor([&] { return samples.count >= before + 2; })) << "waited for two samples after the tap";
    motion.stop();
    std::lock_guard<std::mutex> guard(samples.lock);
    float most = 0.0f;
    for (const Acceleration& a : samples.values)
        most = std::max(most, a.y);
    EXPECT_GT(most, 0.0f) << "the tap leaned no sample";
}

TEST(MotionSource, KeepsIntervalsWithinBounds) {
    MotionSource motion;
    const struct {
        double given, kept;
    } cases[] = {
        {0.05, 0.05},
        {0.0, MotionSource::kMinInterval},
        {-1.0, MotionSource::kMinInterval},
        {1e9, MotionSource::kMaxInterval},
        {INFINITY, MotionSource::kDefaultInterval},
        {NAN, MotionSource::kDefaultInterval},
    };
    for (const auto& c : cases) {
        motion.setUpdateInterval(c.given);
        EXPECT_DOUBLE_EQ(motion.updateInterval(), c.kept) << c.given;
    }
    EXPECT_FALSE(motion.start(0.01, nullptr));
}
