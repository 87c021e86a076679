// The value interpolator's curves, its end rules and retargeting.

#include "velmor/ui/Interpolator.h"

#include <gtest/gtest.h>

namespace {

// Fills the fields directly instead of going through SetTargetValue, so a test can place an
// interpolator at any moment of its run, even one with no duration.
Interpolator<float> Make(float from, float to, int elapsed, int duration, InterpolationType type)
{
    Interpolator<float> i;
    i.mStart = from;
    i.mTarget = to;
    i.mElapsed = elapsed;
    i.mDuration = duration;
    i.mType = type;
    return i;
}

TEST(Interpolator, CurvesAtTheirTableValues)
{
    using T = InterpolationType;
    struct Case
    {
        T type;
        int elapsed;
        float expected;
    };
    // From 0 to 1 over 100, the elapsed time is a percentage. SmoothStep at 25 gives 3 * 0.0625 -
    // 2 * 0.015625 = 0.15625; the dips start at 1, reach 0 halfway and climb back.
    const Case cases[] = {
        {T::Linear, 50, 0.5f},        {T::SmoothStep, 25, 0.15625f}, {T::EaseInQuad, 50, 0.25f},
        {T::EaseInCubic, 50, 0.125f}, {T::EaseOutQuad, 50, 0.75f},   {T::EaseOutCubic, 50, 0.875f},
        {T::CosineDip, 50, 0.0f},     {T::CosineDip, 0, 1.0f},       {T::CosineDipRepeat, 25, 0.5f},
        {T(42), 30, 0.3f},            // any other type is linear
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Make(0.0f, 1.0f, c.elapsed, 100, c.type).GetValue(), c.expected, 1e-6f) << int(c.type);
    EXPECT_EQ(Make(2.0f, 4.0f, 50, 100, T::Linear).GetValue(), 3.0f);
}

TEST(Interpolator, EndsAndTheRepeatingDip)
{
    using T = InterpolationType;
    EXPECT_EQ(Make(0.0f, 7.0f, 30, 0, T::Linear).GetValue(), 7.0f); // no duration: the target
    EXPECT_EQ(Make(0.0f, 7.0f, 100, 100, T::CosineDip).GetValue(), 7.0f);

    Interpolator<float> dip = Make(0.0f, 1.0f, 0, 100, T::CosineDipRepeat);
    // 150 of 100 is one and a half rounds, which lands on the bottom of the second dip. A
    // repeating dip counts as finished after its first round although its value still changes.
    dip.AddTime(150);
    EXPECT_EQ(dip.mElapsed, 150); // keeps running past the duration
    EXPECT_NEAR(dip.GetValue(), 0.0f, 1e-6f);
    EXPECT_TRUE(dip.IsFinished());
    Interpolator<float> once = Make(0.0f, 1.0f, 0, 100, T::CosineDip);
    once.AddTime(150);
    // Without repeating, the elapsed time stops at the duration, so the value rests on the target.
    EXPECT_EQ(once.mElapsed, 100);
    EXPECT_EQ(once.GetValue(), 1.0f);
}

TEST(Interpolator, RetargetingContinuesFromTheCurrentValue)
{
    Interpolator<float> i = Make(0.0f, 10.0f, 50, 100, InterpolationType::Linear);
    // The comparison is with the stored target 10, not with the current value 5, so the running
    // curve keeps its duration and type.
    i.SetTargetValue(10.0f, 500, InterpolationType::EaseInQuad); // the same target: nothing
    EXPECT_EQ(i.mDuration, 100);
    EXPECT_EQ(i.mType, InterpolationType::Linear);
    i.SetTargetValue(20.0f, 200, InterpolationType::EaseOutQuad);
    EXPECT_EQ(i.mStart, 5.0f);
    EXPECT_EQ(i.mElapsed, 0);
    EXPECT_EQ(i.GetValue(), 5.0f);

    Interpolator<zo::Color> colour;
    // The call sets the start and the elapsed time itself, so both are overwritten only after it.
    colour.SetTargetValue(zo::Color::WHITE, 100, InterpolationType::Linear);
    colour.mStart = zo::Color::BLACK;
    colour.mElapsed = 50;
    // Each channel is 255 * 0.5 = 127.5, cut down to 0x7F; alpha stays 0xFF between two opaque
    // colours.
    EXPECT_EQ(colour.GetValue().GetARGB(), 0xFF7F7F7Fu);
}

} // namespace
