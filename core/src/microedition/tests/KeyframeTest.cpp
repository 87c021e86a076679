/*
 * Checks the path from world time to an animated value. A controller turns world time into a
 * sequence position, a keyframe sequence finds the segment around that position and works out a
 * value from its ends, and a track joins the two and applies a weight to the sample. A sequence
 * remembers the segment it used last, so the order of Sample calls on one object can matter. The
 * closing cases cover how the slots of Animation and AnimationGroup grow and which of them hold
 * references.
 */
#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationGroup.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "TestSupport.h"

#include <cmath>
#include <vector>

namespace {

using midp::ReferenceCountedPointer;
using namespace m3g;
using m3gtest::MakeSequence;

constexpr int LINEAR = KeyframeSequence::LINEAR;
constexpr int SLERP = KeyframeSequence::SLERP;
constexpr int STEP = KeyframeSequence::STEP;
constexpr int CONSTANT = KeyframeSequence::CONSTANT;
constexpr int LOOP = KeyframeSequence::LOOP;

struct TimeValue
{
    float time;
    float value;
};

// The samples run in the listed order on one sequence, so the segment left by one time is the
// starting state for the next. The value compared is the first component.
void ExpectSamples(KeyframeSequence& sequence, std::initializer_list<TimeValue> expected, const char* name)
{
    for (const TimeValue& e : expected)
        EXPECT_NEAR(sequence.Sample(e.time, 0), e.value, 1e-5f) << name << " at " << e.time;
}

TEST(KeyframeSequence, LinearConstantClampsAtBothEnds)
{
    // Outside the keyframes the nearest end value holds; inside, 25 of 100 gives 2.5. The duration
    // of 0 does not stop this mode from working.
    ReferenceCountedPointer<KeyframeSequence> s(MakeSequence(LINEAR, CONSTANT, 0, {{0, {0}}, {100, {10}}}));
    ExpectSamples(*s, {{-5, 0}, {0, 0}, {25, 2.5f}, {50, 5}, {99.5f, 9.95f}, {100, 10}, {1000, 10}}, "linear constant");
}

TEST(KeyframeSequence, LinearLoopWrapsAroundTheDuration)
{
    // Time wraps at 200, so 250 reads as 50. Past 100 the value falls back towards 0: 190 is 90 of
    // 100 along and gives 10 * (1 - 0.9) = 1. For -50 the local time in the last segment is -50 -
    // 100 + 200 = 50, which is halfway, hence 5.
    ReferenceCountedPointer<KeyframeSequence> s(MakeSequence(LINEAR, LOOP, 200, {{0, {0}}, {100, {10}}}));
    // From 100 the segment runs from the last keyframe back to the first, 100 long.
    ExpectSamples(*s,
                  {{0, 0}, {50, 5}, {150, 5}, {190, 1}, {250, 5}, {400, 0}, {450.5f, 5.05f},
                   // Times below 0 are not wrapped: the last segment is used, its local time
                   // taken round the loop.
                   {-50, 5}},
                  "linear loop");
}

TEST(KeyframeSequence, StepHoldsTheSegmentStart)
{
    // A step keeps the value of the segment's first keyframe until the next keyframe is reached,
    // so 99.9 still gives 1 and 100 gives 2.
    ReferenceCountedPointer<KeyframeSequence> c(MakeSequence(STEP, CONSTANT, 0, {{0, {1}}, {100, {2}}, {200, {3}}}));
    ExpectSamples(*c, {{-1, 1}, {0, 1}, {50, 1}, {99.9f, 1}, {100, 2}, {199, 2}, {200, 3}, {250, 3}}, "step constant");
    ReferenceCountedPointer<KeyframeSequence> l(MakeSequence(STEP, LOOP, 300, {{0, {1}}, {100, {2}}, {200, {3}}}));
    // The segment from 200 to the end of the loop holds 3; 420 wraps to 120, which lies in the
    // second segment.
    ExpectSamples(*l, {{250, 3}, {299, 3}, {300, 1}, {420, 2}}, "step loop");
}

TEST(KeyframeSequence, SlerpBlendsQuaternionsTheShortWay)
{
    struct Case
    {
        std::vector<float> a, b;
        float time;
        std::vector<float> expected;
    };
    // The blend is linear in each component, after the second quaternion is negated if the dot
    // product is negative. In the third row the dot product is -0.5, so the end becomes 0, 0, 1,
    // 0.5, and a quarter of the way along z is 0.25 and w is 0.75 + 0.125 = 0.875.
    const Case cases[] = {
        // Opposite signs: the second is negated, so the blend is not zero.
        {{0, 0, 0, 1}, {0, 0, 0, -1}, 50, {0, 0, 0, 1}},
        // Orthogonal (a zero dot product is not negative): a plain blend, not normalised.
        {{0, 0, 0, 1}, {0, 0, 1, 0}, 50, {0, 0, 0.5f, 0.5f}},
        {{0, 0, 0, 1}, {0, 0, -1, -0.5f}, 25, {0, 0, 0.25f, 0.875f}},
        {{1, 0, 0, 0}, {0, 1, 0, 0}, 100, {0, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ReferenceCountedPointer<KeyframeSequence> s(MakeSequence(SLERP, CONSTANT, 0, {{0, c.a}, {100, c.b}}));
        float out[4] = {-9, -9, -9, -9};
        s->Sample(c.time, 0, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << "at " << c.time << " component " << i;
    }
}

TEST(KeyframeSequence, SixteenBitValuesDecodeWithScaleAndBias)
{
    ReferenceCountedPointer<KeyframeSequence> s(new KeyframeSequence());
    // The flag has to be set before SetKeyframeSize makes the storage; if the two do not match,
    // Sample writes nothing.
    s->m_Use16BitValues = true;
    s->SetKeyframeSize(2, 2);
    s->SetInterpolation(LINEAR);
    s->SetRepeatMode(CONSTANT);
    s->SetValidRange(0, 1);
    const float scale[2] = {0.5f, 2.0f};
    const float bias[2] = {-1.0f, 10.0f};
    // Stored values decode as bias + scale * stored, so in the first component 4 becomes -1 + 0.5
    // * 4 = 1 and 8 becomes 3.
    s->SetScaleAndBias(scale, bias);
    midp::array<unsigned short> k0(2), k1(2);
    k0[0] = 4;
    k0[1] = 0;
    k1[0] = 8;
    k1[1] = 65535;
    s->SetScaleBiasedKeyframe(0, 0, k0);
    s->SetScaleBiasedKeyframe(1, 100, k1);
    EXPECT_EQ(s->GetKeyframeValue(0, 0), 1.0f);
    EXPECT_EQ(s->GetKeyframeValue(1, 1), 10.0f + 2.0f * 65535.0f);
    float out[2];
    // The result matches a blend of the decoded values: halfway between 1 and 3 is 2, and halfway
    // between 10 and 131080 is 65545.
    s->Sample(50, 0, out);
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[1], 10.0f + 65535.0f);
    s->Sample(-10, 0, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 10.0f);
}

TEST(KeyframeSequence, ManyKeyframesFindTheirSegment)
{
    ReferenceCountedPointer<KeyframeSequence> s(new KeyframeSequence(40, 1, LINEAR));
    for (int i = 0; i < 40; ++i)
    {
        // Squares give each segment a slope of its own, so using the wrong segment shows in the
        // value away from the keyframes.
        float v = static_cast<float>(i * i);
        s->SetKeyframe(i, i * 10, &v);
    }
    // Forwards, backwards and jumping about, so the remembered segment is never a shortcut.
    std::vector<float> times;
    for (int t = 0; t < 390; t += 7)
        times.push_back(static_cast<float>(t));
    for (int t = 389; t >= 0; t -= 13)
        times.push_back(static_cast<float>(t));
    for (float t : times)
    {
        // Times stay below 390, so keyframe i + 1 exists. For 35, i is 3, f is 0.5 and the
        // expected value is 0.5 * 9 + 0.5 * 16 = 12.5.
        int i = static_cast<int>(t) / 10;
        float f = (t - static_cast<float>(i * 10)) / 10.0f;
        float expected = (1 - f) * static_cast<float>(i * i) + f * static_cast<float>((i + 1) * (i + 1));
        EXPECT_NEAR(s->Sample(t, 0), expected, 1e-3f) << t;
    }
}

TEST(KeyframeSequence, WrappedValidRangeReusesTheLastSegment)
{
    ReferenceCountedPointer<KeyframeSequence> s(
        MakeSequence(LINEAR, LOOP, 40, {{0, {0}}, {10, {1}}, {20, {2}}, {30, {3}}}));
    // The sample at 15 has to come before the range changes: it leaves 1 to 2 as the remembered
    // segment, which the sample at 25 then uses.
    s->SetValidRange(0, 3);
    EXPECT_FLOAT_EQ(s->Sample(15, 0), 1.5f); // segment 1 to 2
    // With first 2 and last 0 the valid range runs over the end of the list: 2, 3, 0.
    s->SetValidRange(2, 0);
    // Segment 1 to 2 again: local time 15 is past its length 10, so the end value.
    EXPECT_FLOAT_EQ(s->Sample(25, 0), 2.0f);
}

TEST(KeyframeSequence, MoreThanFourComponentsInterpolate)
{
    ReferenceCountedPointer<KeyframeSequence> s(
        MakeSequence(LINEAR, CONSTANT, 0, {{0, {0, 0, 0, 0, 0, 0}}, {10, {1, 2, 3, 4, 5, 6}}}));
    float out[6];
    s->Sample(5, 0, out);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(out[i], 0.5f * static_cast<float>(i + 1)) << i;
}

TEST(KeyframeSequence, UnsupportedOrInvalidSequencesWriteNothing)
{
    struct Case
    {
        const char* name;
        KeyframeSequence* sequence;
    };
    auto* spline = MakeSequence(KeyframeSequence::SPLINE, CONSTANT, 0, {{0, {1}}, {10, {2}}});
    auto* squad = MakeSequence(KeyframeSequence::SQUAD, LOOP, 20, {{0, {1}}, {10, {2}}});
    auto* outOfRange = MakeSequence(LINEAR, CONSTANT, 0, {{0, {1}}, {10, {2}}});
    // The two keyframes are 0 and 1, so a last valid keyframe of 2 lies outside.
    outOfRange->SetValidRange(0, 2);
    auto* unmatched = MakeSequence(LINEAR, CONSTANT, 0, {{0, {1}}, {10, {2}}});
    unmatched->m_Use16BitValues = true; // set after the storage was made
    // The table holds bare pointers; a sequence gets its owner only when held takes it in the
    // loop.
    const Case cases[] = {{"spline", spline},
                          {"squad", squad},
                          {"no keyframes", new KeyframeSequence()},
                          {"valid range outside", outOfRange},
                          {"16-bit flag without storage", unmatched}};
    for (const Case& c : cases)
    {
        ReferenceCountedPointer<KeyframeSequence> held(c.sequence);
        // None of these keyframes could give -7, so finding it afterwards means that Sample left
        // the output alone.
        float out[2] = {-7, -7};
        held->Sample(5, 0, out);
        EXPECT_EQ(out[0], -7.0f) << c.name;
        EXPECT_EQ(out[1], -7.0f) << c.name;
    }
}

TEST(KeyframeSequence, SampleIntoArrays)
{
    ReferenceCountedPointer<KeyframeSequence> s(MakeSequence(LINEAR, CONSTANT, 0, {{0, {0, 10, 20}}, {10, {10, 20, 30}}}));
    // The length of the array limits the write: partial gets the first two of the three components
    // and empty gets none.
    midp::array<float> full(3), partial(2), empty;
    s->Sample(5, 0, full);
    s->Sample(5, 0, partial);
    s->Sample(5, 0, empty);
    EXPECT_EQ(full[2], 25.0f);
    EXPECT_EQ(partial[0], 5.0f);
    EXPECT_EQ(partial[1], 15.0f);
    EXPECT_EQ(s->Sample(5, 0), 5.0f);
}

TEST(KeyframeSequence, ConstructorDefaults)
{
    // With a keyframe count given, the valid range covers all of them, 0 to 2, and the repeat mode
    // is CONSTANT; without arguments both modes stay 0 until they are set.
    KeyframeSequence s(3, 2, STEP);
    EXPECT_EQ(s.GetKeyframeCount(), 3);
    EXPECT_EQ(s.GetComponentCount(), 2);
    EXPECT_EQ(s.GetInterpolationType(), STEP);
    EXPECT_EQ(s.GetRepeatMode(), CONSTANT);
    EXPECT_EQ(s.GetValidRangeFirst(), 0);
    EXPECT_EQ(s.GetValidRangeLast(), 2);
    EXPECT_EQ(s.GetDuration(), 0);
    KeyframeSequence empty;
    EXPECT_EQ(empty.GetInterpolationType(), 0);
    EXPECT_EQ(empty.GetRepeatMode(), 0);
    EXPECT_EQ(empty.GetM3GUniqueClassID(), 19);
}

TEST(AnimationController, PositionFollowsSpeedAndReference)
{
    AnimationController c;
    EXPECT_EQ(c.GetPosition(1234), 1234.0f);
    // Position is the reference position plus speed times the world time since the reference: at
    // 1500 that is 0 + 2 * 500 = 1000.
    c.SetPosition(0.0f, 1000);
    c.SetSpeed(2.0f, 1000);
    EXPECT_EQ(c.GetPosition(1500), 1000.0f);
    // A new speed moves the reference to the given world time, at the position reached there, so
    // the position does not jump: it stays 1000 at 1500 and is 1000 + 100 at 1600.
    c.SetSpeed(1.0f, 1500);
    EXPECT_EQ(c.GetPosition(1500), 1000.0f);
    EXPECT_EQ(c.GetPosition(1600), 1100.0f);
    EXPECT_EQ(c.GetReferenceWorldTime(), 1500);
    // The world-time difference wraps instead of overflowing.
    c.SetPosition(0.0f, -2147483647 - 1);
    // 2147483647 - (-2147483648) is 4294967295, which is -1 in 32 bits, and the speed is 1.
    EXPECT_EQ(c.GetPosition(2147483647), -1.0f);
}

TEST(AnimationController, ExplicitDuplicateCopiesEveryField)
{
    ReferenceCountedPointer<AnimationController> c(new AnimationController());
    c->m_Name = u"run";
    c->m_Weight = 0.25f;
    c->SetActiveInterval(5, 50);
    c->SetSpeed(3.0f, 0);
    c->SetPosition(7.0f, 100);
    // Called on the AnimationController type, Duplicate takes speed and reference along, so both
    // objects give 7 + 3 * 10 = 37 at 110.
    ReferenceCountedPointer<AnimationController> full(c->Duplicate());
    EXPECT_EQ(full->m_Name, u"run");
    EXPECT_EQ(full->m_Weight, 0.25f);
    EXPECT_EQ(full->GetActiveIntervalEnd(), 50);
    EXPECT_EQ(full->GetPosition(110), c->GetPosition(110));

    // Through the virtual duplication only the Object3D part is copied.
    ReferenceCountedPointer<Object3D> base(static_cast<const Object3D*>(c.get())->Duplicate());
    // The copy is still an AnimationController, so the cast holds, but its weight and speed are
    // the defaults of 1.
    auto* plain = static_cast<AnimationController*>(base.get());
    EXPECT_EQ(plain->m_Name, u"run");
    EXPECT_EQ(plain->m_Weight, 1.0f);
    EXPECT_EQ(plain->GetSpeed(), 1.0f);
}

TEST(AnimationTrack, SamplesAreWeighted)
{
    ReferenceCountedPointer<AnimationTrack> track(
        m3gtest::MakeTrack(MakeSequence(LINEAR, CONSTANT, 0, {{0, {0, 2}}, {100, {10, 4}}}), property::SCALE, 0.5f));
    // At 50 the components are 5 and 3, halved by the weight. The reference leads to the track's
    // own buffer, so read it before sampling the same track again.
    const midp::array<float>& sample = track->GetSampleValue(50);
    ASSERT_EQ(sample.Length(), 2);
    EXPECT_EQ(sample[0], 2.5f);
    EXPECT_EQ(sample[1], 1.5f);
    // At double speed world time 25 is position 50, which gives the same sample as above.
    track->GetController()->SetSpeed(2.0f, 0);
    EXPECT_EQ(track->GetSampleValue(25)[0], 2.5f);

    // A missing controller or a missing sequence gives an empty array, so callers must check the
    // length before they read an element.
    track->SetController(nullptr);
    EXPECT_TRUE(track->GetSampleValue(50).IsEmpty());
    track->SetKeyframeSequence(nullptr);
    track->SetController(new AnimationController());
    EXPECT_TRUE(track->GetSampleValue(50).IsEmpty());
}

TEST(AnimationTrack, DuplicateSharesSequenceAndController)
{
    ReferenceCountedPointer<AnimationTrack> track(
        m3gtest::MakeTrack(MakeSequence(LINEAR, CONSTANT, 0, {{0, {1}}, {100, {3}}}), property::ALPHA, 1.0f));
    ReferenceCountedPointer<AnimationTrack> copy(static_cast<AnimationTrack*>(track->Duplicate()));
    EXPECT_EQ(copy->GetProperty(), property::ALPHA);
    // Only the pointers are copied, so a change to the controller or the sequence affects both
    // tracks.
    EXPECT_EQ(copy->GetKeyframeSequence(), track->GetKeyframeSequence());
    EXPECT_EQ(copy->GetController(), track->GetController());
    // Both references are in use at once; with a common buffer the second call would overwrite
    // a[0] with 3.
    const midp::array<float>& a = track->GetSampleValue(0);
    const midp::array<float>& b = copy->GetSampleValue(100);
    EXPECT_NE(a.Data(), b.Data()); // each track samples into its own buffer
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(b[0], 3.0f);
    EXPECT_EQ(copy->GetM3GUniqueClassID(), 2);
}

TEST(Animation, SlotsGrowWithNulls)
{
    Animation animation;
    ReferenceCountedPointer<KeyframeSequence> s(new KeyframeSequence(1, 1, LINEAR));
    // Setting slot 3 grows the list to 4 and leaves null in slots 0 to 2, so a slot must be
    // checked before it is used.
    animation.SetKeyframeSequence(3, s);
    ASSERT_EQ(animation.GetKeyframeSequenceCount(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(animation.GetKeyframeSequence(i), nullptr);
    EXPECT_EQ(animation.GetKeyframeSequence(3), s.get());
    animation.SetKeyframeSequence(3, s);
    // Storing the same sequence again does not add a reference: one belongs to s and one to the
    // slot.
    EXPECT_EQ(s->GetReferenceCount(), 2);
    animation.SetKeyframeSequence(1, s);
    EXPECT_EQ(animation.GetKeyframeSequenceCount(), 4);
}

TEST(AnimationGroup, TargetsGrowWithUnsetEntries)
{
    AnimationGroup group;
    ReferenceCountedPointer<KeyframeSequence> target(new KeyframeSequence());
    group.SetTarget(2, AnimationGroup::Target{target.get(), property::COLOR});
    ASSERT_EQ(group.GetTargetCount(), 3);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(group.GetTarget(i).m_Object, nullptr);
        EXPECT_EQ(group.GetTarget(i).m_Property, -1);
    }
    // The group keeps a bare pointer, so something else must keep the target alive for as long as
    // the group uses it.
    EXPECT_EQ(group.GetTarget(2).m_Object, target.get());
    EXPECT_EQ(target->GetReferenceCount(), 1); // targets are not counted
}

} // namespace
