/*
 * Pins down what scene-graph objects share through their Object3D base: animation, track lists,
 * user data, search, reference listing, duplication and destruction. The animation tests add
 * tracks to a Recorder, call Animate, then read back which samples and PostAnimate calls arrived.
 * Tests of search, listing and tree copying start from a fresh SearchTree, so each may change ids
 * or add tracks freely. New objects start with no holders and are freed by the counted pointer,
 * group or track list that takes them.
 */
#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "TestSupport.h"

#include <vector>

namespace {

using midp::ReferenceCountedPointer;
using namespace m3g;
using m3gtest::ConstantSequence;
using m3gtest::MakeTrack;

// Records every property sample it receives.
class Recorder : public Background
{
public:
    Object3D* NewInstance() const override { return new Recorder(); }
    void UpdateAnimationProperty(int property, const float* values) override
    {
        // Reads four floats whatever the property, so values must point to at least four.
        received.push_back({property, values[0], values[1], values[2], values[3]});
    }
    void PostAnimate(int worldTime) override { postAnimateTimes.push_back(worldTime); }

    struct Sample
    {
        int property;
        float v[4];
    };
    std::vector<Sample> received;
    std::vector<int> postAnimateTimes;
};

TEST(Object3D, NewObjectDefaults)
{
    ReferenceCountedPointer<Group> group(new Group());
    EXPECT_EQ(group->m_UserID, 0);
    EXPECT_TRUE(group->m_Name.empty());
    EXPECT_TRUE(group->m_AnimationEnabled);
    EXPECT_EQ(group->GetAnimationTrackCount(), 0);
    EXPECT_EQ(group->Animate(1234), 2147483647); // an empty group has nothing below it to report
    ReferenceCountedPointer<Recorder> leaf(new Recorder());
    // A leaf without tracks answers with the world time it was given, unlike the empty group, and
    // still gets one PostAnimate call.
    EXPECT_EQ(leaf->Animate(1234), 1234);
    EXPECT_TRUE(leaf->received.empty());
    EXPECT_EQ(leaf->postAnimateTimes, std::vector<int>{1234});
}

TEST(Object3D, DisabledAnimationAppliesNothing)
{
    ReferenceCountedPointer<Recorder> r(new Recorder());
    r->AddAnimationTrack(MakeTrack(ConstantSequence({1, 2, 3, 4}), property::COLOR, 1.0f));
    r->m_AnimationEnabled = false;
    // Disabling shows in the result too: 0 comes back rather than the world time 50, and
    // PostAnimate is skipped along with the track.
    EXPECT_EQ(r->Animate(50), 0);
    EXPECT_TRUE(r->received.empty());
    EXPECT_TRUE(r->postAnimateTimes.empty());
}

TEST(Object3D, WeightsBelowTheNonZeroThresholdAreSkipped)
{
    struct Case
    {
        float weight;
        bool applied;
    };
    // The cut-off is only bracketed: 5.0e-20 is skipped and 1e-10 applied, so it lies somewhere
    // between. Magnitude counts, not sign, as -0.25 is applied.
    const Case cases[] = {{0.0f, false}, {-0.0f, false}, {1e-20f, false}, {5.0e-20f, false},
                          {1e-10f, true}, {-0.25f, true}, {1.0f, true}, {1e30f, true}};
    for (const Case& c : cases)
    {
        ReferenceCountedPointer<Recorder> r(new Recorder());
        r->AddAnimationTrack(MakeTrack(ConstantSequence({2, 4, 6, 8}), property::COLOR, c.weight));
        r->Animate(0);
        ASSERT_EQ(r->received.size(), c.applied ? 1u : 0u) << c.weight;
        if (c.applied)
        {
            EXPECT_EQ(r->received[0].property, property::COLOR);
            // Samples arrive already multiplied by the weight: component 1 is 4, so -0.25 delivers
            // -1.
            EXPECT_FLOAT_EQ(r->received[0].v[1], 4.0f * c.weight);
        }
    }
}

TEST(Object3D, TracksApplyFromTheLastAddedAndSkipEmptyEntries)
{
    ReferenceCountedPointer<Recorder> r(new Recorder());
    r->AddAnimationTrack(MakeTrack(ConstantSequence({1, 0, 0, 0}), property::ALPHA, 1.0f));
    r->AddAnimationTrack(nullptr);
    auto* noController = new AnimationTrack(ConstantSequence({9, 0, 0, 0}), property::ALPHA);
    r->AddAnimationTrack(noController);
    r->AddAnimationTrack(MakeTrack(ConstantSequence({2, 0, 0, 0}), property::COLOR, 1.0f));
    EXPECT_EQ(r->GetAnimationTrackCount(), 4);
    EXPECT_EQ(r->GetAnimationTrack(1), nullptr);
    // Without a controller the track has no sample to give, so its 9 never reaches the recorder,
    // though the entry still counts towards the four.
    EXPECT_TRUE(noController->GetSampleValue(0).IsEmpty());

    r->Animate(10);
    ASSERT_EQ(r->received.size(), 2u);
    // Entries run from index 3 down to 0: COLOR is delivered, the track without a controller and
    // the null are passed over, then ALPHA.
    EXPECT_EQ(r->received[0].property, property::COLOR);
    EXPECT_EQ(r->received[1].property, property::ALPHA);
}

TEST(Object3D, ShortSamplesArePaddedForFourComponentProperties)
{
    ReferenceCountedPointer<Recorder> r(new Recorder());
    r->AddAnimationTrack(MakeTrack(ConstantSequence({0.5f}), property::COLOR, 1.0f));
    r->Animate(0);
    ASSERT_EQ(r->received.size(), 1u);
    // One value becomes {0.5, 0, 0, 0}, so a receiver can read four floats without knowing the
    // sequence's length.
    EXPECT_EQ(r->received[0].v[0], 0.5f);
    EXPECT_EQ(r->received[0].v[1], 0.0f);
    EXPECT_EQ(r->received[0].v[3], 0.0f);
}

TEST(Object3D, RemoveAnimationTrackTakesTheFirstOccurrenceOnly)
{
    ReferenceCountedPointer<Group> g(new Group());
    ReferenceCountedPointer<AnimationTrack> a(new AnimationTrack());
    ReferenceCountedPointer<AnimationTrack> b(new AnimationTrack());
    g->AddAnimationTrack(a.get());
    g->AddAnimationTrack(b.get());
    g->AddAnimationTrack(a.get());
    // One reference for the local pointer and one per list entry, so listing a track twice holds
    // it twice.
    EXPECT_EQ(a->GetReferenceCount(), 3);
    // Turns [a, b, a] into [b, a]: entry 0 goes, the later ones move down, and one of a's two list
    // references is released.
    g->RemoveAnimationTrack(a.get());
    ASSERT_EQ(g->GetAnimationTrackCount(), 2);
    EXPECT_EQ(g->GetAnimationTrack(0), b.get());
    EXPECT_EQ(g->GetAnimationTrack(1), a.get());
    EXPECT_EQ(a->GetReferenceCount(), 2);

    ReferenceCountedPointer<AnimationTrack> absent(new AnimationTrack());
    g->RemoveAnimationTrack(absent.get());
    g->RemoveAnimationTrack(nullptr);
    EXPECT_EQ(g->GetAnimationTrackCount(), 2);
}

TEST(Object3D, UserDataKeepsTheFirstBufferPerKey)
{
    ReferenceCountedPointer<Group> g(new Group());
    EXPECT_EQ(g->GetUserData(5).GetSize(), 0u);
    MemoryBuffer a("abc", 3);
    MemoryBuffer b("wxyz", 4);
    g->SetUserData(5, a);
    // Key 5 is taken, so this call changes nothing and the size stays 3, not 4. The next call
    // stores the same buffer under a free key.
    g->SetUserData(5, b);
    g->SetUserData(6, b);
    // The stored buffer shares its bytes with the one given.
    EXPECT_EQ(g->GetUserData(5).GetData(), a.GetData());
    EXPECT_EQ(g->GetUserData(6).GetData(), b.GetData());
    EXPECT_EQ(g->GetUserData(5).GetSize(), 3u);
    EXPECT_EQ(g->GetUserData(7).GetSize(), 0u);
}

// root(1) -> [a(2, "a") with track(5) -> sequence(6), controller(7)], [b(3, "b") -> c(4, "c")]
struct SearchTree
{
    // Only the root is held by a counted pointer. The raw pointers below stay valid as long as the
    // tree built by the constructor links them.
    ReferenceCountedPointer<Group> root{new Group()};
    Group* a = new Group();
    Group* b = new Group();
    Group* c = new Group();
    AnimationTrack* track = MakeTrack(ConstantSequence({1, 2, 3}), property::TRANSLATION, 1.0f);

    SearchTree()
    {
        root->m_UserID = 1;
        a->m_UserID = 2;
        b->m_UserID = 3;
        c->m_UserID = 4;
        track->m_UserID = 5;
        // The track and its sequence get an id but no name, which the Find(-1) check relies on.
        track->GetKeyframeSequence()->m_UserID = 6;
        track->GetController()->m_UserID = 7;
        a->m_Name = u"a";
        b->m_Name = u"b";
        c->m_Name = u"c";
        track->GetController()->m_Name = u"ctrl";
        root->AddChild(a);
        root->AddChild(b);
        b->AddChild(c);
        a->AddAnimationTrack(track);
    }
};

TEST(Object3D, FindByIdAndNameDepthFirst)
{
    SearchTree t;
    struct Case
    {
        int id;
        Object3D* expected;
    };
    const Case byId[] = {{1, t.root.get()}, {2, t.a}, {3, t.b}, {4, t.c}, {5, t.track},
                         {6, t.track->GetKeyframeSequence()}, {7, t.track->GetController()}, {99, nullptr}};
    for (const Case& c : byId)
        EXPECT_EQ(t.root->Find(c.id), c.expected) << c.id;
    EXPECT_EQ(t.root->Find(u"c"), t.c);
    EXPECT_EQ(t.root->Find(u"ctrl"), t.track->GetController());
    EXPECT_EQ(t.root->Find(u"none"), nullptr);
    // The root's own name is empty, so a search for the empty name stops at the root. -1
    // means a search by name among the references: the first object without a name below
    // the root, searching later children first, is the track.
    EXPECT_EQ(t.root->Find(u""), t.root.get());
    // Traced: b, its child c and then a all have names, so the first nameless object met is a's
    // track. The root, nameless too, is left out.
    EXPECT_EQ(t.root->Find(-1), t.track);
    EXPECT_EQ(t.c->Find(-1), nullptr);
}

TEST(Object3D, FindTestsItselfFirstAndLaterChildrenFirst)
{
    SearchTree t;
    t.b->m_UserID = 2; // a and b now share an id; children are searched from the last
    EXPECT_EQ(t.root->Find(2), t.b);
    t.root->m_UserID = 2;
    EXPECT_EQ(t.root->Find(2), t.root.get());
}

TEST(Object3D, GetReferencesCountsThenFills)
{
    SearchTree t;
    t.root->AddAnimationTrack(nullptr);
    midp::array<Object3D*> none;
    // With a zero-length array the call just counts: the empty track entry plus children a and b.
    // The result is the size needed for the second, filling call, which lists tracks before
    // children.
    ASSERT_EQ(t.root->GetReferences(none), 3);
    midp::array<Object3D*> refs(3);
    t.root->GetReferences(refs);
    EXPECT_EQ(refs[0], nullptr); // the empty track entry is listed
    EXPECT_EQ(refs[1], t.a);
    EXPECT_EQ(refs[2], t.b);

    midp::array<Object3D*> trackRefs(2);
    ASSERT_EQ(t.track->GetReferences(trackRefs), 2);
    EXPECT_EQ(trackRefs[0], t.track->GetKeyframeSequence());
    EXPECT_EQ(trackRefs[1], t.track->GetController());

    // A short array receives what fits.
    midp::array<Object3D*> shortRefs(1);
    // Returns the full count of 3, not the one written, so a caller can tell that its array was
    // too small.
    EXPECT_EQ(t.root->GetReferences(shortRefs), 3);
    EXPECT_EQ(shortRefs[0], nullptr);
}

TEST(Object3D, DuplicateCopiesTheTreeAndSharesTracks)
{
    SearchTree t;
    t.root->m_Name = u"root";
    t.root->SetUserData(1, MemoryBuffer("x", 1));
    // Set to the non-default value so that the check on the copy can tell a copied flag from a new
    // object's true.
    t.a->m_AnimationEnabled = false;
    ReferenceCountedPointer<Group> copy(static_cast<Group*>(t.root->Duplicate()));

    ASSERT_NE(copy.get(), t.root.get());
    EXPECT_EQ(copy->m_UserID, 1);
    EXPECT_EQ(copy->m_Name, u"root");
    EXPECT_EQ(copy->GetUserData(1).GetData(), t.root->GetUserData(1).GetData());
    ASSERT_EQ(copy->GetChildCount(), 2);
    auto* copyA = static_cast<Group*>(copy->GetChild(0));
    auto* copyB = static_cast<Group*>(copy->GetChild(1));
    EXPECT_NE(copyA, t.a);
    EXPECT_EQ(copyA->GetParent(), copy.get());
    EXPECT_EQ(copyA->m_Name, u"a");
    EXPECT_TRUE(copyA->m_AnimationEnabled); // not copied
    EXPECT_EQ(copyA->GetAnimationTrack(0), t.track);
    ASSERT_EQ(copyB->GetChildCount(), 1);
    EXPECT_NE(copyB->GetChild(0), t.c);
    EXPECT_EQ(copyB->GetChild(0)->GetParent(), copyB);
    // The source is unchanged.
    EXPECT_EQ(t.a->GetParent(), t.root.get());
    EXPECT_EQ(t.b->GetChild(0), t.c);
    EXPECT_EQ(t.c->GetParent(), t.b);
    EXPECT_EQ(t.root->GetChildCount(), 2);
}

TEST(Object3D, DuplicateWithOneContextCopiesOnce)
{
    ReferenceCountedPointer<Group> g(new Group());
    // The context remembers which copy belongs to which source, so passing it again returns the
    // earlier copy.
    Object3D::DuplicateContext context;
    Object3D* first = g->Duplicate(&context);
    Object3D* second = g->Duplicate(&context);
    EXPECT_EQ(first, second);
    ReferenceCountedPointer<Object3D> hold(first);

    // A node listed twice in a group is copied once.
    ReferenceCountedPointer<Group> parent(new Group());
    Group* child = new Group();
    parent->AddChild(child);
    parent->AddChild(child);
    ReferenceCountedPointer<Group> copy(static_cast<Group*>(parent->Duplicate()));
    ASSERT_EQ(copy->GetChildCount(), 2);
    EXPECT_EQ(copy->GetChild(0), copy->GetChild(1));
    EXPECT_NE(copy->GetChild(0), child);
}

TEST(Object3D, DestroyingATreeDestroysEveryObjectOnce)
{
    int destroyed = 0;
    {
        ReferenceCountedPointer<Group> root(new m3gtest::CountedGroup(&destroyed));
        auto* shared = new m3gtest::CountedGroup(&destroyed);
        auto* left = new m3gtest::CountedGroup(&destroyed);
        root->AddChild(left);
        root->AddChild(shared);
        // shared now hangs under both root and left, so duplicating reaches it twice but must copy
        // it once.
        left->AddChild(shared);
        ReferenceCountedPointer<Group> copy(static_cast<Group*>(root->Duplicate()));
        EXPECT_EQ(destroyed, 0);
        root->RemoveChild(left); // left's last holder; shared stays with root
        EXPECT_EQ(destroyed, 1);
    }
    // One for left earlier, then root and shared, then three copies, which report to the same
    // counter through NewInstance. A second copy of shared would make it 7.
    EXPECT_EQ(destroyed, 6);
}

} // namespace
