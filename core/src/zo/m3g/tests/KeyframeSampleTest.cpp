#include "microedition/m3g/KeyframeSequence.h"

#include <climits>

#include <gtest/gtest.h>

// A model file's keyframes may lie the whole int range apart: a time between them is still
// a blend of the two, short of the later keyframe's value.
TEST(KeyframeSample, KeyframesTheWholeTimeRangeApartStillBlend)
{
    m3g::KeyframeSequence sequence;
    sequence.SetKeyframeSize(2, 1);
    sequence.SetInterpolation(m3g::KeyframeSequence::LINEAR);
    midp::array<float> value(1);
    value[0] = 0.0f;
    sequence.SetKeyframe(0, INT_MIN, value);
    value[0] = 1.0f;
    sequence.SetKeyframe(1, 10000, value);
    sequence.SetValidRange(0, 1);
    const float sampled = sequence.Sample(0.0f, 0);
    EXPECT_GT(sampled, 0.99f);
    EXPECT_LT(sampled, 1.0f) << "the time between the keyframes sampled as the later keyframe";
}
