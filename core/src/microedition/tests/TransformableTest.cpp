/*
 * Checks how a scene node combines translation, orientation, scale and an optional general matrix
 * into one composite transform, and how it caches the result. Reading the composite fills the
 * cache, and a setter that changes a component clears it, so several tests read the composite
 * first just to make the cache valid. Animation tracks feed the same components as weighted sums,
 * and duplication copies them into a second node. Group serves as the concrete node throughout.
 */
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Group.h"
#include "TestSupport.h"

#include <cmath>

namespace {

using midp::ReferenceCountedPointer;
using namespace m3g;
using m3gtest::ConstantSequence;
using m3gtest::MakeTrack;
using m3gtest::RowsNear;

// Reading the composite also rebuilds the cache, so some tests call this for that effect and drop
// the result.
Transform CompositeOf(const Transformable& t)
{
    Transform out;
    t.GetCompositeTransform(&out);
    return out;
}

TEST(Transformable, NewCompositeIsTheIdentity)
{
    Group g;
    // The cache starts out invalid even though the composite is the identity; the first read
    // builds it and sets the flag.
    EXPECT_FALSE(g.IsCompositeTransformValid());
    EXPECT_EQ(m3gtest::RowsOf(CompositeOf(g)), m3gtest::Identity());
    EXPECT_TRUE(g.IsCompositeTransformValid());
    EXPECT_EQ(m3gtest::RowsOf(g.GetWorldTransform()), m3gtest::Identity());
}

// The composite is translation * rotation * scale * general, so a point meets the general matrix
// first. In the case with all four, (1, 0, 0) becomes (1, 0, 5), then (2, 0, 5) by the scale, (0,
// 2, 5) by the rotation and (1, 2, 5) by the translation.
TEST(Transformable, CompositeIsTranslationRotationScaleGeneral)
{
    struct Case
    {
        const char* name;
        float t[3], q[4], s[3];
        bool general;
        float point[3], expected[3];
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {"translation and scale", {1, 2, 3}, {0, 0, 0, 1}, {2, 2, 2}, false, {1, 0, 0}, {3, 2, 3}},
        {"all four", {1, 0, 0}, {0, 0, h, h}, {2, 1, 1}, true, {1, 0, 0}, {1, 2, 5}},
        {"rotation only", {0, 0, 0}, {0, 0, h, h}, {1, 1, 1}, false, {0, 1, 0}, {-1, 0, 0}},
        // The stored orientation is used as it is, not normalised: (0, 0, 0, 2) is not a
        // rotation by the rules of the rotation matrix, which has no w-only terms.
        {"unnormalised w", {0, 0, 0}, {0, 0, 0, 2}, {1, 1, 1}, false, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        Group g;
        g.SetTranslation(c.t[0], c.t[1], c.t[2]);
        g.SetOrientationQuat(c.q[0], c.q[1], c.q[2], c.q[3]);
        g.SetScale(c.s[0], c.s[1], c.s[2]);
        if (c.general)
        {
            Transform m;
            m.PostTranslate(0, 0, 5);
            g.SetTransform(&m);
        }
        auto v = m3gtest::Apply(CompositeOf(g), c.point[0], c.point[1], c.point[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(v[i], c.expected[i], 1e-5f) << c.name << " component " << i;
    }
}

// The caller's matrix stays on the left: its scale of 2 acts on the node's translation of 5 and
// gives 10. The other order would leave 5.
TEST(Transformable, CumulativeFormPostMultipliesTheCaller)
{
    Group g;
    g.SetTranslation(0, 0, 5);
    Transform t;
    t.PostScale(2, 2, 2);
    g.GetCompositeTransformCumulative(&t);
    EXPECT_EQ(m3gtest::RowsOf(t), (m3gtest::Rows{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 10, 0, 0, 0, 1}));
}

TEST(Transformable, SettersInvalidateOnlyOnChange)
{
    Group g;
    g.SetTranslation(1, 2, 3);
    g.SetScale(2, 2, 2);
    g.SetOrientation(90, 0, 0, 1);
    CompositeOf(g);
    // The checks below show that the flag stays set, which means nothing unless it is set here.
    ASSERT_TRUE(g.IsCompositeTransformValid());

    float q[4];
    // The stored quaternion is read back so that the setter below gets exactly the held values; a
    // recomputed one could differ in its last bits and count as a change.
    g.GetOrientationQuat(q);
    g.SetTranslation(1, 2, 3);
    g.SetScale(2, 2, 2);
    g.SetOrientationQuat(q[0], q[1], q[2], q[3]);
    g.SetOrientation(90, 0, 0, 1);
    EXPECT_TRUE(g.IsCompositeTransformValid());

    g.SetScale(2, 2, 3);
    EXPECT_FALSE(g.IsCompositeTransformValid());
    // The flag must be valid again here, or the next check could not tell whether SetTransform
    // cleared it.
    CompositeOf(g);
    g.SetTransform(nullptr); // always invalidates
    EXPECT_FALSE(g.IsCompositeTransformValid());
}

TEST(Transformable, RemovingTheGeneralTransform)
{
    Group g;
    Vectormath::Aos::Matrix4 m = Vectormath::Aos::Matrix4::translation(Vectormath::Aos::Vector3(0, 7, 0));
    g.SetTransformTo(m);
    EXPECT_EQ(m3gtest::Apply(CompositeOf(g), 0, 0, 0)[1], 7.0f);
    ASSERT_NE(g.GetTransform(), nullptr);
    // Null removes the general matrix altogether, so the getter answers null and the composite
    // falls back to the other components.
    g.SetTransform(nullptr);
    EXPECT_EQ(g.GetTransform(), nullptr);
    EXPECT_EQ(m3gtest::RowsOf(CompositeOf(g)), m3gtest::Identity());
}

// Each component is the sum of sample times weight: x is 4 * 0.25 + 0 * 0.75 = 1, y is 8 * 0.25 +
// 4 * 0.75 = 5 and z is 0 * 0.25 + 12 * 0.75 = 9.
TEST(Transformable, TranslationTracksBlendByWeight)
{
    ReferenceCountedPointer<Group> g(new Group());
    g->SetScale(3, 3, 3);
    g->SetOrientationQuat(0, 1, 0, 0);
    g->AddAnimationTrack(MakeTrack(ConstantSequence({4, 8, 0}), property::TRANSLATION, 0.25f));
    g->AddAnimationTrack(MakeTrack(ConstantSequence({0, 4, 12}), property::TRANSLATION, 0.75f));
    g->Animate(100);
    float t[3], s[3], q[4];
    g->GetTranslation(t);
    g->GetScale(s);
    g->GetOrientationQuat(q);
    EXPECT_FLOAT_EQ(t[0], 1.0f);
    EXPECT_FLOAT_EQ(t[1], 5.0f);
    EXPECT_FLOAT_EQ(t[2], 9.0f);
    // Only the translation was animated.
    EXPECT_EQ(s[0], 3.0f);
    EXPECT_EQ(q[1], 1.0f);

    // The sums start again from zero in every pass.
    g->Animate(200);
    g->GetTranslation(t);
    // A sum carried over from the first pass would show 10 here.
    EXPECT_FLOAT_EQ(t[1], 5.0f);
    EXPECT_FLOAT_EQ(g->GetXTranslation(), 1.0f);
    EXPECT_FLOAT_EQ(g->GetZTranslation(), 9.0f);
}

// q and -q describe the same rotation, but a plain weighted sum of them is zero. A sample that
// points away from the sum is subtracted instead: -h * 0.5 - h * 0.5 = -h.
TEST(Transformable, OppositeQuaternionsBlendInsteadOfCancelling)
{
    ReferenceCountedPointer<Group> g(new Group());
    const float h = std::sqrt(0.5f);
    g->AddAnimationTrack(MakeTrack(ConstantSequence({0, 0, h, h}), property::ORIENTATION, 0.5f));
    g->AddAnimationTrack(MakeTrack(ConstantSequence({0, 0, -h, -h}), property::ORIENTATION, 0.5f));
    g->Animate(0);
    float q[4];
    g->GetOrientationQuat(q);
    // The last added track comes first: its sample starts the sum, the other is subtracted.
    EXPECT_NEAR(q[2], -h, 1e-6f);
    EXPECT_NEAR(q[3], -h, 1e-6f);
}

// A sum of zero gives no direction to normalise, so the earlier orientation stays. The scale track
// is still applied in the same pass, with 2 * 0.5 = 1.
TEST(Transformable, ZeroOrientationSumKeepsTheOrientation)
{
    ReferenceCountedPointer<Group> g(new Group());
    g->SetOrientationQuat(0, 0, 1, 0);
    g->AddAnimationTrack(MakeTrack(ConstantSequence({0, 0, 0, 0}), property::ORIENTATION, 1.0f));
    g->AddAnimationTrack(MakeTrack(ConstantSequence({2, 2, 2}), property::SCALE, 0.5f));
    g->Animate(0);
    float q[4], s[3];
    g->GetOrientationQuat(q);
    g->GetScale(s);
    EXPECT_EQ(q[2], 1.0f);
    EXPECT_EQ(s[0], 1.0f);
    EXPECT_EQ(s[2], 1.0f);
}

TEST(Transformable, UnchangedAnimationKeepsTheCacheValid)
{
    ReferenceCountedPointer<Group> g(new Group());
    g->SetTranslation(1, 2, 3);
    g->AddAnimationTrack(MakeTrack(ConstantSequence({1, 2, 3}), property::TRANSLATION, 1.0f));
    // Makes the cache valid; the track then delivers the translation already held, which must not
    // clear it.
    CompositeOf(*g);
    g->Animate(0);
    EXPECT_TRUE(g->IsCompositeTransformValid());
}

TEST(Transformable, DuplicateRoundsTheOrientationThroughFixedPoint)
{
    ReferenceCountedPointer<Group> g(new Group());
    g->SetTranslation(1, 2, 3);
    g->SetScale(4, 5, 6);
    // This quaternion has length 0.5, so the copy shows both effects: rounding to 16.16 fixed
    // point and scaling to unit length.
    g->SetOrientationQuat(0, 0, 0.3f, 0.4f);
    Transform m;
    m.PostTranslate(0, 9, 0);
    g->SetTransform(&m);
    // The world transform is changed through the returned reference, so that a copy of it would
    // show up as a difference from the identity.
    g->GetWorldTransform().PostTranslate(100, 0, 0);

    ReferenceCountedPointer<Group> copy(static_cast<Group*>(g->Duplicate()));
    float t[3], s[3], q[4];
    copy->GetTranslation(t);
    copy->GetScale(s);
    copy->GetOrientationQuat(q);
    EXPECT_EQ(t[2], 3.0f);
    EXPECT_EQ(s[1], 5.0f);
    // The conversion cuts off the fraction: 0.3 * 65536 = 19660.8 becomes 19660, and 0.4 * 65536 =
    // 26214.4 becomes 26214.
    const float z = 19660.0f / 65536.0f, w = 26214.0f / 65536.0f; // 0.29998779, 0.39999390
    const float length = std::sqrt(z * z + w * w);
    EXPECT_EQ(q[0], 0.0f);
    EXPECT_FLOAT_EQ(q[2], z / length);
    EXPECT_FLOAT_EQ(q[3], w / length);
    EXPECT_NEAR(q[2], 0.59999f, 1e-5f);
    EXPECT_NEAR(q[3], 0.80001f, 1e-5f);
    // The general transform is copied, not shared; the world transform is not copied.
    ASSERT_NE(copy->GetTransform(), nullptr);
    EXPECT_NE(copy->GetTransform(), g->GetTransform());
    EXPECT_EQ(m3gtest::RowsOf(*copy->GetTransform()), m3gtest::RowsOf(m));
    EXPECT_EQ(m3gtest::RowsOf(copy->GetWorldTransform()), m3gtest::Identity());

    // A zero orientation cannot be renormalised and is copied as it is.
    g->SetOrientationQuat(0, 0, 0, 0);
    ReferenceCountedPointer<Group> zero(static_cast<Group*>(g->Duplicate()));
    zero->GetOrientationQuat(q);
    EXPECT_EQ(q[3], 0.0f);
    EXPECT_TRUE(RowsNear(m3gtest::RowsOf(CompositeOf(*zero)), m3gtest::RowsOf(CompositeOf(*g))));
}

} // namespace
