// Signal filters: window sizes and coefficients, the exponential step, partial steps.

#include "general/filters/SignalFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SignalFilter, SmoothstepWindows)
{
    struct Case
    {
        float time;
        size_t taps;
    };
    for (const Case& c : {Case{50, 4}, Case{100, 4}, Case{200, 6}, Case{500, 16}, Case{2000, 66}})
        EXPECT_EQ(SignalFilter(SignalFilter::kSmoothstepFIR, c.time, 0.0f).GetInputCoefficients().size(), c.taps) << c.time;
    const auto four = SignalFilter(0, 100, 0).GetInputCoefficients();
    EXPECT_EQ(four, (std::vector<float>{0.0f, 0.5f, 0.5f, 0.0f}));
    const auto six = SignalFilter(0, 200, 0).GetInputCoefficients();
    const float expected[6] = {0.0f, 0.1296f, 0.3704f, 0.3704f, 0.1296f, 0.0f};
    float sum = 0.0f;
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(six[i], expected[i], 1e-4f);
        sum += six[i];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f);

    // A step in the target reaches the output in an S over the window.
    SignalFilter filter(0, 200, 0.0f);
    filter.SetTargetValue(1.0f);
    std::vector<float> outputs;
    for (int i = 0; i < 6; ++i)
    {
        filter.Update(30);
        outputs.push_back(filter.GetFilteredValue());
    }
    // Read right after a step, the value is the step before's output (no time is pending).
    EXPECT_NEAR(outputs[1], 0.0f, 1e-6f); // the window's first coefficient is 0
    EXPECT_NEAR(outputs[2], 0.1296f, 1e-4f);
    EXPECT_NEAR(outputs[3], 0.5f, 1e-4f);
    EXPECT_NEAR(outputs[5], 1.0f, 1e-5f);
}

TEST(SignalFilter, ExponentialAndHighPass)
{
    SignalFilter fast(SignalFilter::kExponential, 30.0f, 0.0f); // a = 0.1
    fast.SetTargetValue(1.0f);
    fast.Update(60); // the value shown lags one step: the first step's output
    EXPECT_NEAR(fast.GetFilteredValue(), 0.9f, 1e-5f);
    EXPECT_NEAR(-SignalFilter(1, 50.0f, 0.0f).GetFeedbackCoefficients()[0], 0.2512f, 1e-4f);
    SignalFilter instant(SignalFilter::kExponential, 0.0f, 0.0f);
    instant.SetTargetValue(3.0f);
    instant.Update(60);
    EXPECT_EQ(instant.GetFilteredValue(), 3.0f);

    SignalFilter high(SignalFilter::kHighPass, 30.0f, 0.0f);
    high.SetTargetValue(1.0f);
    high.Update(60);
    EXPECT_NEAR(high.GetFilteredValue(), 0.1f, 1e-6f); // a x (1 - 0) + a x 0
    high.Update(30);
    EXPECT_NEAR(high.GetFilteredValue(), 0.01f, 1e-6f); // the target holds: it decays
}

TEST(SignalFilter, PartialStepsBlendTheLastTwoOutputs)
{
    SignalFilter filter(SignalFilter::kExponential, 30.0f, 0.0f);
    filter.SetTargetValue(1.0f);
    filter.Update(29);
    EXPECT_EQ(filter.GetPendingTime(), 29);
    EXPECT_EQ(filter.GetFilteredValue(), 0.0f);
    EXPECT_EQ(filter.GetFilteredValue(), 0.0f);
    filter.Update(1);
    filter.Update(15); // one step and half of the next: halfway from 0 to its 0.9
    EXPECT_NEAR(filter.GetFilteredValue(), 0.9f * 0.5f, 1e-6f);
    SignalFilter twice(SignalFilter::kExponential, 30.0f, 0.0f);
    twice.SetTargetValue(1.0f);
    twice.Update(75); // two steps, 15 ms left
    EXPECT_EQ(twice.GetPendingTime(), 15);
    EXPECT_NEAR(twice.GetFilteredValue(), 0.99f * 0.5f + 0.9f * 0.5f, 1e-5f);
    twice.SetSteadyState(0.25f);
    EXPECT_EQ(twice.GetFilteredValue(), 0.25f);
}

} // namespace
