/*
 * Checks how scene graph nodes find transforms between each other, store alpha and visibility,
 * keep parent and child links, animate, duplicate and report references. Many of the tests share
 * the small tree below, whose raw pointers stay valid because the root is held and each group
 * holds a counted reference to its children. The link back to a parent is not counted, so a list
 * entry and a parent pointer can disagree, and several tests depend on that difference. The world
 * test adds the camera and background, which a world holds but does not pass on to its duplicate.
 */
#include "microedition/m3g/AnimationGroup.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/World.h"
#include "TestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using midp::ReferenceCountedPointer;
using namespace m3g;
using m3gtest::ConstantSequence;
using m3gtest::MakeTrack;
using m3gtest::Rows;
using m3gtest::RowsNear;

using m3gtest::Translation;

// root (10, 0, 0) -> child (0, 0, 5) -> grandchild rotated 90 about z, scaled 2
//                 -> sibling (0, 3, 0)
struct Tree
{
    // The one counted pointer in the tree. The other groups are owned through the child lists once
    // the constructor has run, so they go when the root does, unless something else holds them.
    ReferenceCountedPointer<Group> root{new Group()};
    Group* child = new Group();
    Group* grandchild = new Group();
    Group* sibling = new Group();

    Tree()
    {
        root->SetTranslation(10, 0, 0);
        child->SetTranslation(0, 0, 5);
        grandchild->SetOrientation(90, 0, 0, 1);
        grandchild->SetScale(2, 2, 2);
        sibling->SetTranslation(0, 3, 0);
        root->AddChild(child);
        root->AddChild(sibling);
        child->AddChild(grandchild);
    }
};

TEST(Node, GetTransformToAlongTheTree)
{
    Tree t;
    struct Case
    {
        const char* name;
        const Node* from;
        const Node* to;
        bool found;
        Rows expected;
    };
    // A path is found straight up or down the tree; siblings are not joined through their common
    // parent. The root's own translation of 10 takes no part, since the result is in the root's
    // coordinates. The grandchild's point (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0)
    // and moved to (0, 2, 5); the opposite case is the inverse matrix.
    const Case cases[] = {
        {"self", t.child, t.child, true, m3gtest::Identity()},
        {"child to parent", t.child, t.root.get(), true, Translation(0, 0, 5)},
        {"parent to child", t.root.get(), t.child, true, Translation(0, 0, -5)},
        {"grandchild to root", t.grandchild, t.root.get(), true, {0, -2, 0, 0, 2, 0, 0, 0, 0, 0, 2, 5, 0, 0, 0, 1}},
        {"root to grandchild", t.root.get(), t.grandchild, true,
         {0, 0.5f, 0, 0, -0.5f, 0, 0, 0, 0, 0, 0.5f, -2.5f, 0, 0, 0, 1}},
        {"child to sibling", t.child, t.sibling, false, {}},
        {"grandchild to sibling", t.grandchild, t.sibling, false, {}},
        {"to null", t.child, nullptr, false, {}},
    };
    for (const Case& c : cases)
    {
        // Filling the output with sevens shows that a failed search does not write to the caller's
        // transform.
        const Rows untouched{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
        Transform out;
        out.Set(untouched.data());
        EXPECT_EQ(c.from->GetTransformTo(c.to, &out), c.found) << c.name;
        EXPECT_TRUE(RowsNear(m3gtest::RowsOf(out), c.found ? c.expected : untouched)) << c.name;
    }
}

TEST(Node, GetTransformToLeavesUnheldNodesAlive)
{
    int destroyed = 0;
    // Nothing holds this parent, so its count is 0. If the walk took a temporary counted
    // reference, releasing it would bring the count back to 0 and destroy the node.
    auto* parent = new m3gtest::CountedGroup(&destroyed);
    m3gtest::CountedGroup child(&destroyed);
    child.SetParent(parent);
    Transform out;
    EXPECT_TRUE(child.GetTransformTo(parent, &out));
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(parent->GetReferenceCount(), 0);
    // The child outlives the parent, so its uncounted link is cleared before the parent is deleted
    // by hand.
    child.SetParent(nullptr);
    delete parent;
}

TEST(Node, GetTransformToFromManyThreads)
{
    Tree t;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
    {
        // The threads share the tree by reference and only read it; each has its own output
        // transform. Element (3, 2) is column 3, row 2, the z translation, which is 5 from
        // grandchild to root.
        threads.emplace_back([&] {
            for (int k = 0; k < 2000; ++k)
            {
                Transform out;
                if (!t.grandchild->GetTransformTo(t.root.get(), &out) || out.GetMatrix().getElem(3, 2) != 5.0f)
                    ++wrong;
                if (t.child->GetTransformTo(t.sibling, &out))
                    ++wrong;
            }
        });
    }
    // Joining comes before the final check and before the tree goes out of scope, as the threads
    // still use both the tree and the counter.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(Node, AlphaFactorIsSixteenSixteenWithoutClamping)
{
    struct Case
    {
        float alpha;
        int stored;
    };
    // One is 0x10000, so 1.5 gives 0x18000 and is not cut to one. The negative case is one unit
    // off -0x8000: adding 0.5 to -32768 and truncating toward zero gives -32767.
    const Case cases[] = {{1.0f, 0x10000}, {0.5f, 0x8000}, {1.5f, 0x18000}, {0.0f, 0}, {-0.5f, -0x7FFF}};
    for (const Case& c : cases)
    {
        Group g;
        g.SetAlphaFactor(c.alpha);
        EXPECT_EQ(g.GetAlphaFactorFixed(), c.stored) << c.alpha;
    }
    Group g;
    EXPECT_EQ(g.GetAlphaFactor(), 1.0f);
    g.SetAlphaFactor(0.25f);
    EXPECT_EQ(g.GetAlphaFactor(), 0.25f);
}

TEST(Node, VisibilityAndAlphaSamples)
{
    struct Case
    {
        float visibility;
        bool enabled;
    };
    // A float sample has to be greater than 0.5 to enable rendering; exactly 0.5 disables it.
    const Case cases[] = {{0.5f, false}, {0.50001f, true}, {1.0f, true}, {0.0f, false}};
    for (const Case& c : cases)
    {
        ReferenceCountedPointer<Group> g(new Group());
        // Starts from the opposite state, so the check passes only if the animation changed it.
        g->SetRenderingEnable(!c.enabled);
        g->AddAnimationTrack(MakeTrack(ConstantSequence({c.visibility}), property::VISIBILITY, 1.0f));
        g->Animate(0);
        EXPECT_EQ(g->IsRenderingEnabled(), c.enabled) << c.visibility;
    }

    ReferenceCountedPointer<Group> g(new Group());
    g->AddAnimationTrack(MakeTrack(ConstantSequence({0.75f}), property::ALPHA, 1.0f));
    g->Animate(0);
    EXPECT_EQ(g->GetAlphaFactorFixed(), 0xC000);

    // Integer samples are 16.16 values.
    midp::array<int> values(1);
    // The integer threshold includes the half: 0x8000 enables rendering, although the float sample
    // 0.5 does not.
    values[0] = 0x8000;
    g->UpdateAnimationProperty(property::VISIBILITY, values);
    EXPECT_TRUE(g->IsRenderingEnabled());
    values[0] = 0x7FFF;
    g->UpdateAnimationProperty(property::VISIBILITY, values);
    EXPECT_FALSE(g->IsRenderingEnabled());
    // An integer alpha sample is stored as it is, even above 0x10000.
    values[0] = 0x12345;
    g->UpdateAnimationProperty(property::ALPHA, values);
    EXPECT_EQ(g->GetAlphaFactorFixed(), 0x12345);
    // An empty sample leaves the alpha at its last value.
    g->UpdateAnimationProperty(property::ALPHA, midp::array<int>());
    EXPECT_EQ(g->GetAlphaFactorFixed(), 0x12345);
}

TEST(Group, AddChildKeepsFormerParentsLists)
{
    ReferenceCountedPointer<Group> first(new Group());
    ReferenceCountedPointer<Group> second(new Group());
    ReferenceCountedPointer<Group> node(new Group());
    EXPECT_TRUE(first->AddChild(node.get()));
    // The second add moves the parent pointer but does not take the node out of the first group's
    // list.
    EXPECT_TRUE(second->AddChild(node.get()));
    EXPECT_EQ(node->GetParent(), second.get());
    EXPECT_EQ(first->GetChild(0), node.get());
    EXPECT_EQ(second->GetChild(0), node.get());
    EXPECT_TRUE(second->AddChild(node.get()));
    EXPECT_EQ(second->GetChildCount(), 2);
    // One reference is the test's own, one comes from the first group and two from the second,
    // which lists the node twice.
    EXPECT_EQ(node->GetReferenceCount(), 4);
    EXPECT_FALSE(first->AddChild(nullptr));
    EXPECT_EQ(first->GetChildCount(), 1);
}

TEST(Group, RefusesToContainItself)
{
    Tree t;
    struct Case
    {
        const char* name;
        Group* parent;
        Group* child;
    };
    const Case refused[] = {
        {"itself", t.child, t.child},
        {"its parent", t.child, t.root.get()},
        {"its grandparent", t.grandchild, t.root.get()},
        {"its parent from below", t.grandchild, t.child},
    };
    for (const Case& c : refused)
    {
        // A refused add must leave both the list and the child's parent as they were, so both are
        // recorded first.
        int before = c.parent->GetChildCount();
        Node* parentBefore = c.child->GetParent();
        EXPECT_FALSE(c.parent->AddChild(c.child)) << c.name;
        EXPECT_EQ(c.parent->GetChildCount(), before) << c.name;
        EXPECT_EQ(c.child->GetParent(), parentBefore) << c.name;
    }
    // A group listed below another one through an older parent is found by the lists, not
    // by the parent pointers.
    ReferenceCountedPointer<Group> other(new Group());
    other->AddChild(t.child); // child's parent is now other, but root still lists it
    // Going up from the grandchild by parent pointers leads to child and then other, never to
    // root. Going down the lists from root still reaches the grandchild, so accepting root here
    // would close a loop.
    EXPECT_FALSE(t.grandchild->AddChild(t.root.get()));
    EXPECT_FALSE(t.grandchild->AddChild(other.get()));
    // Siblings and cousins may be added.
    EXPECT_TRUE(t.grandchild->AddChild(t.sibling));
    t.root->Animate(0); // the walk still ends
}

TEST(Group, RemoveChild)
{
    Tree t;
    ReferenceCountedPointer<Group> stranger(new Group());
    ReferenceCountedPointer<Group> strangerParent(new Group());
    strangerParent->AddChild(stranger.get());
    t.root->RemoveChild(stranger.get()); // not a child: only its parent is cleared
    EXPECT_EQ(stranger->GetParent(), nullptr);
    EXPECT_EQ(strangerParent->GetChildCount(), 1);
    EXPECT_EQ(t.root->GetChildCount(), 2);

    t.root->AddChild(t.child); // root: child, sibling, child
    // Removes the first matching entry only, leaving sibling and child. The parent pointer is
    // cleared even though the group still lists the node once.
    t.root->RemoveChild(t.child);
    ASSERT_EQ(t.root->GetChildCount(), 2);
    EXPECT_EQ(t.root->GetChild(0), t.sibling);
    EXPECT_EQ(t.root->GetChild(1), t.child);
    EXPECT_EQ(t.child->GetParent(), nullptr);
    t.root->RemoveChild(nullptr);
}

TEST(Group, ChildrenOutlivingTheGroupForgetIt)
{
    ReferenceCountedPointer<Group> kept(new Group());
    {
        ReferenceCountedPointer<Group> group(new Group());
        group->AddChild(kept.get());
    }
    // The destroyed group cleared the link in its surviving child. Otherwise the search below
    // would follow a pointer to a freed group.
    EXPECT_EQ(kept->GetParent(), nullptr);
    ReferenceCountedPointer<Group> unrelated(new Group());
    Transform out;
    EXPECT_FALSE(kept->GetTransformTo(unrelated.get(), &out));
}

TEST(Group, AnimationRunsChildrenFirstAndStopsAtDisabledGroups)
{
    Tree t;
    t.child->AddAnimationTrack(MakeTrack(ConstantSequence({0, 0, 1}), property::TRANSLATION, 1.0f));
    t.grandchild->AddAnimationTrack(MakeTrack(ConstantSequence({0, 0, 2}), property::TRANSLATION, 1.0f));
    EXPECT_EQ(t.root->Animate(300), 300);
    EXPECT_EQ(t.child->GetZTranslation(), 1.0f);
    EXPECT_EQ(t.grandchild->GetZTranslation(), 2.0f);

    // Both translations go back to zero, so that values left by the first run cannot pass for the
    // tracks having run again.
    t.child->SetTranslation(0, 0, 0);
    t.grandchild->SetTranslation(0, 0, 0);
    // Only the child is disabled, but its whole subtree is skipped: the grandchild's own track
    // does not run either.
    t.child->m_AnimationEnabled = false;
    EXPECT_EQ(t.child->Animate(300), 0);
    EXPECT_EQ(t.root->Animate(300), 0); // the disabled child reports 0
    EXPECT_EQ(t.child->GetZTranslation(), 0.0f);
    EXPECT_EQ(t.grandchild->GetZTranslation(), 0.0f);
}

TEST(Group, DuplicateCopiesNodeFieldsButNotScopeOrParent)
{
    Tree t;
    t.child->SetScope(0x2);
    t.child->SetAlphaFactor(0.5f);
    t.child->SetRenderingEnable(false);
    // The whole subtree is copied, and the copy's child has the copy as its parent. The copy
    // itself has no parent, and its scope is -1 rather than 2.
    ReferenceCountedPointer<Group> copy(static_cast<Group*>(t.child->Duplicate()));
    EXPECT_EQ(copy->GetScope(), -1);
    EXPECT_EQ(copy->GetAlphaFactorFixed(), 0x8000);
    EXPECT_FALSE(copy->IsRenderingEnabled());
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetZTranslation(), 5.0f);
    EXPECT_EQ(copy->GetChild(0)->GetParent(), copy.get());
}

TEST(Group, DuplicateRedirectsAnimationTargetsInsideTheCopy)
{
    Tree t;
    ReferenceCountedPointer<Group> outside(new Group());
    // Slots 0, 2 and 3 are set and slot 1 is left out, so the count is 4 and the gap reads as a
    // null object with property -1.
    t.child->SetAnimationTarget(0, t.grandchild, property::TRANSLATION);
    t.child->SetAnimationTarget(2, outside.get(), property::SCALE);
    t.child->SetAnimationTarget(3, t.child, property::ALPHA);
    auto map = std::shared_ptr<AnimationMap>(new AnimationMap());
    (*map)["walk"].SetKeyframeSequence(1, ConstantSequence({1}));
    t.child->SetAnimationMap(map);

    ReferenceCountedPointer<Group> copy(static_cast<Group*>(t.child->Duplicate()));
    AnimationGroup* group = copy->GetAnimationGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetTargetCount(), 4);
    EXPECT_EQ(group->GetTarget(0).m_Object, copy->GetChild(0));
    EXPECT_EQ(group->GetTarget(0).m_Property, property::TRANSLATION);
    EXPECT_EQ(group->GetTarget(1).m_Object, nullptr);
    EXPECT_EQ(group->GetTarget(1).m_Property, -1);
    EXPECT_EQ(group->GetTarget(2).m_Object, outside.get()); // outside the copied tree
    EXPECT_EQ(group->GetTarget(3).m_Object, copy.get());    // the copy's own root
    // The animation map is shared by source and copy, not duplicated, so a change made through one
    // is seen by the other.
    EXPECT_EQ(group->GetAnimationMap().get(), map.get());
    // The source keeps its own targets.
    EXPECT_EQ(t.child->GetAnimationGroup()->GetTarget(0).m_Object, t.grandchild);
}

TEST(Group, DuplicateRedirectsTargetsCopiedEarlier)
{
    Tree t;
    // The sibling is copied after the child's subtree, whose grandchild it targets.
    t.sibling->SetAnimationTarget(0, t.grandchild, property::SCALE);
    ReferenceCountedPointer<Group> copy(static_cast<Group*>(t.root->Duplicate()));
    auto* copiedSibling = static_cast<Group*>(copy->GetChild(1));
    auto* copiedGrandchild = static_cast<Group*>(copy->GetChild(0))->GetChild(0);
    // The target lies in another branch of the copied tree. Redirecting within each subtree alone
    // would leave the copied sibling driving the source's grandchild.
    EXPECT_EQ(copiedSibling->GetAnimationGroup()->GetTarget(0).m_Object, copiedGrandchild);
}

TEST(Group, ReferenceQueriesListTracksThenChildren)
{
    Tree t;
    auto* track = MakeTrack(ConstantSequence({1}), property::ALPHA, 1.0f);
    t.root->AddAnimationTrack(track);
    midp::array<Object3D*> refs(3);
    // The array has room for exactly the one track and two children that are reported.
    ASSERT_EQ(t.root->GetReferences(refs), 3);
    EXPECT_EQ(refs[0], track);
    EXPECT_EQ(refs[1], t.child);
    EXPECT_EQ(refs[2], t.sibling);
    EXPECT_EQ(t.root->GetM3GUniqueClassID(), 9);
}

TEST(World, CameraAndBackgroundAreCountedButNotDuplicated)
{
    int destroyed = 0;
    ReferenceCountedPointer<World> world(new World());
    ReferenceCountedPointer<Camera> camera(new Camera());
    ReferenceCountedPointer<Background> background(new Background());
    world->SetActiveCamera(camera.get());
    // Setting the same camera again must not add a reference: the count stays at 2, the test's own
    // and the world's.
    world->SetActiveCamera(camera.get());
    world->SetBackground(background.get());
    EXPECT_EQ(camera->GetReferenceCount(), 2);
    EXPECT_EQ(world->GetActiveCamera(), camera.get());
    EXPECT_EQ(world->GetBackground(), background.get());
    world->AddChild(new m3gtest::CountedGroup(&destroyed));

    ReferenceCountedPointer<World> copy(static_cast<World*>(world->Duplicate()));
    EXPECT_EQ(copy->GetM3GUniqueClassID(), 22);
    EXPECT_EQ(copy->GetActiveCamera(), nullptr);
    EXPECT_EQ(copy->GetBackground(), nullptr);
    EXPECT_EQ(copy->GetChildCount(), 1);
    midp::array<Object3D*> none;
    // With an empty array the call just returns the number of references. The one counted is the
    // child; the camera and background are not included.
    EXPECT_EQ(world->GetReferences(none), 1);

    // Dropping the world releases the camera and destroys the original child. The copy's child is
    // a separate node that adds to the same counter when the copy goes.
    world.reset();
    EXPECT_EQ(camera->GetReferenceCount(), 1);
    EXPECT_EQ(destroyed, 1);
    copy.reset();
    EXPECT_EQ(destroyed, 2);
}

} // namespace
