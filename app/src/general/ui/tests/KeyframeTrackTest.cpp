// Keyframe tracks: durations, segments, waits, the end, reversal and the empty track.

#include "general/ui/KeyframeTrack.h"

#include "zo/Timer.h"

#include <gtest/gtest.h>

namespace {

using T = InterpolationType;

TEST(KeyframeTrack, KeyframesPlayAsSegments)
{
    KeyframeTrack track(1.0f);
    track.AddKeyframe(0, 1.0f, T::Linear);   // the initial value: a wait of 0
    track.AddKeyframe(80, 3.0f, T::Linear);
    track.AddKeyframe(400, 3.0f, T::Linear); // the same value: a wait of 320
    track.AddKeyframe(480, 0.0f, T::EaseInQuad);
    std::vector<int> durations;
    for (const auto& k : track.GetKeyframes())
        durations.push_back(k.duration);
    EXPECT_EQ(durations, (std::vector<int>{0, 80, 320, 80}));

    track.Play();
    EXPECT_EQ(track.GetValue(), 1.0f);
    track.Update(10); // passes the first keyframe: the segment to 3 starts
    EXPECT_EQ(track.GetCurrentKey(), 1);
    EXPECT_FLOAT_EQ(track.GetValue(), 1.0f + 2.0f * 10.0f / 80.0f);
    track.Update(70);
    EXPECT_FLOAT_EQ(track.GetValue(), 3.0f);
    track.Update(100); // beyond 80: the wait
    EXPECT_EQ(track.GetCurrentKey(), 2);
    EXPECT_EQ(track.GetValue(), 3.0f);
    track.Update(320); // the whole wait, not yet beyond it
    EXPECT_EQ(track.GetCurrentKey(), 2);
    track.Update(1); // beyond: the last segment starts, and this step already counts in it
    EXPECT_EQ(track.GetCurrentKey(), 3);
    track.Update(39);
    EXPECT_FLOAT_EQ(track.GetValue(), 3.0f - 3.0f * 0.25f); // ease-in at half of the segment
    track.Update(41);
    EXPECT_FALSE(track.IsFinished()); // exactly at the end is not past it
    track.Update(1);
    EXPECT_TRUE(track.IsFinished());
    EXPECT_FALSE(track.IsPlaying());
    EXPECT_EQ(track.GetValue(), 0.0f);
}

TEST(KeyframeTrack, AStepThatStartsASegmentCountsInIt)
{
    KeyframeTrack track(0.0f);
    track.AddKeyframe(0, 0.0f, InterpolationType::Linear);
    track.AddKeyframe(100, 10.0f, InterpolationType::Linear);
    track.Play();
    track.Update(30); // past the first (empty) wait: the segment to 10 starts with 30 ms in it
    EXPECT_FLOAT_EQ(track.GetValue(), 3.0f);
}

TEST(KeyframeTrack, AFirstKeyframeAtTimeZeroJumps)
{
    KeyframeTrack track(0.0f);
    track.AddKeyframe(0, 5.0f, T::Linear);
    track.Reset();
    EXPECT_EQ(track.GetValue(), 5.0f);
    EXPECT_FALSE(track.IsPlaying()); // Reset does not play
    zo::Timestep step;
    step.m_Milliseconds = 16;
    track.OnUpdate(step);
    EXPECT_EQ(track.GetCurrentKey(), 0);
}

TEST(KeyframeTrack, ReverseRunsBackFromTheLastValue)
{
    KeyframeTrack track;
    track.AddKeyframe(0, 1.8f, T::EaseOutQuad);
    track.AddKeyframe(200, 0.0f, T::EaseOutQuad);
    const KeyframeTrack reversed = track.Reverse(480.0f);
    EXPECT_EQ(reversed.GetInitialValue(), 0.0f);
    ASSERT_EQ(reversed.GetKeyframes().size(), 3u);
    const auto& k = reversed.GetKeyframes();
    EXPECT_EQ(k[0].duration, 280);
    EXPECT_EQ(k[0].value, 0.0f);
    EXPECT_EQ(k[0].interpolation, T::Linear);
    EXPECT_EQ(k[1].duration, 200);
    EXPECT_EQ(k[1].interpolation, T::EaseInQuad);
    EXPECT_EQ(k[2].duration, 0);
    EXPECT_EQ(k[2].value, 1.8f);
    EXPECT_EQ(k[2].interpolation, T::EaseInQuad);
    EXPECT_EQ(reversed.GetCurrentKey(), 0);
}

TEST(KeyframeTrack, CosineRepeatRunsOnWhileItsSegmentLasts)
{
    KeyframeTrack track(0.0f);
    track.AddKeyframe(100, 1.0f, T::CosineDipRepeat);
    track.AddKeyframe(400, 2.0f, T::Linear);
    track.Play();
    track.Update(1);  // into the first segment (duration 100)
    track.Update(90);
    track.Update(9);
    EXPECT_EQ(track.interpolator.mElapsed, 100);
    track.Update(0);
    EXPECT_EQ(track.GetCurrentKey(), 0);
}

TEST(KeyframeTrack, AnEmptyTrackDoesNothing)
{
    KeyframeTrack track(4.0f);
    track.Play();
    track.Reset();
    track.Update(100);
    EXPECT_FALSE(track.IsPlaying());
    EXPECT_FALSE(track.IsFinished());
    EXPECT_EQ(track.GetValue(), 4.0f);
    EXPECT_EQ(track.Reverse(100.0f).GetValue(), 4.0f);
}

} // namespace
