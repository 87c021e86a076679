// The animator's clock, and what it animates: a group driving the actor's transform, or the
// mesh alone.

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/M3GAnimatorComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Mesh.h"

#include <gtest/gtest.h>
#include <memory>

namespace zo {
namespace componentsold {
namespace {

using m3g::M3GAnimatorComponent;
using transforms::TransformComponent;

// A group whose translation runs linearly from x = 0 at 0 ms to x = 100 at 100 ms, looping.
midp::ReferenceCountedPointer<::m3g::Group> SlidingGroup()
{
    // Two keyframes of three floats each, one float per axis of the translation. With linear
    // interpolation over 100 ms and 100 units, x in units equals the sequence time in
    // milliseconds, so a clock at 33 ms must give x = 33.
    midp::ReferenceCountedPointer<::m3g::KeyframeSequence> sequence(
        new ::m3g::KeyframeSequence(2, 3, ::m3g::interpolation::LINEAR));
    const float start[3] = {0, 0, 0};
    const float end[3] = {100, 0, 0};
    sequence->SetKeyframe(0, 0, start);
    sequence->SetKeyframe(1, 100, end);
    sequence->SetValidRange(0, 1);
    sequence->SetDuration(100);
    // A looping sequence wraps at its duration, so 140 ms samples the same point as 40 ms.
    sequence->SetRepeatMode(::m3g::KeyframeSequence::LOOP);
    midp::ReferenceCountedPointer<::m3g::AnimationTrack> track(
        new ::m3g::AnimationTrack(sequence.get(), ::m3g::property::TRANSLATION));
    midp::ReferenceCountedPointer<::m3g::AnimationController> controller(new ::m3g::AnimationController());
    // In M3G a track takes effect only through a controller, so without this call the group would
    // not move.
    track->SetController(controller.get());
    midp::ReferenceCountedPointer<::m3g::Group> group(new ::m3g::Group());
    group->AddAnimationTrack(track.get());
    // The local pointers let go here, so from now on the group must keep the track alive, and the
    // track its sequence and controller.
    return group;
}

// The raw pointers are for access only: the actor owns a component once it is added. The animator
// has no owner until AddAnimator runs, so each test has to call it.
struct Animated
{
    std::shared_ptr<Actor> actor = std::make_shared<Actor>(u"animated");
    M3GAnimatorComponent* animator = new M3GAnimatorComponent();
    TransformComponent* transform = new TransformComponent();

    Animated()
    {
        actor->AddComponent(component_ptr<Component>(transform));
    }
    // Kept out of the constructor so that a test can first add the group or mesh that the animator
    // is to find.
    void AddAnimator()
    {
        actor->AddComponent(component_ptr<Component>(animator));
        animator->Link();
    }
};

TEST(M3GAnimatorComponent, ClockAdvancesWithoutAnythingToAnimate)
{
    Animated a;
    a.AddAnimator();
    EXPECT_EQ(a.animator->GetAnimatedObject(), nullptr);
    a.animator->Animate(16);
    // Both overloads feed the same clock: 16 + 17 = 33, although there is no object to animate.
    a.animator->Animate(zo::Timestep{17}); // a layer's frame step counts the same
    EXPECT_EQ(a.animator->GetTime(), 33);
    EXPECT_EQ(a.animator->GetDeserializePriority(), 100);
}

TEST(M3GAnimatorComponent, GroupDrivesTheTransformAndChildrenFollow)
{
    Animated a;
    auto* group = new m3g::GroupComponent();
    group->SetGroup(SlidingGroup());
    // The group component has to be on the actor, with its group set, before AddAnimator links the
    // animator.
    a.actor->AddComponent(component_ptr<Component>(group));
    a.AddAnimator();
    EXPECT_TRUE(a.animator->DrivesTransform());

    auto child = std::make_shared<Actor>(u"child");
    auto* childTransform = new TransformComponent();
    child->AddComponent(component_ptr<Component>(childTransform));
    // The offset in y separates the child's own pose from the inherited motion: its world x
    // follows the parent while its world y stays 1.
    childTransform->SetLocalPosition(Vectormath::Aos::Vector3(0, 1, 0));
    a.actor->AddChild(child);

    a.animator->Animate(16);
    a.animator->Animate(17);
    // 16 + 17 = 33 ms into the slide, hence x = 33 for the actor and, through the parent link, for
    // the child.
    EXPECT_NEAR(a.transform->GetLocalPosition().getX(), 33.0f, 1e-3f);
    EXPECT_NEAR(childTransform->GetWorldPosition().getX(), 33.0f, 1e-3f);
    EXPECT_NEAR(childTransform->GetWorldPosition().getY(), 1.0f, 1e-6f);

    // Three frames disabled: the clock stands still; then it resumes where it stopped.
    a.actor->SetEnabled(false);
    // If these 60 ms were counted, the clock would read 93 instead of 33.
    for (int i = 0; i < 3; ++i)
        a.animator->Animate(20);
    EXPECT_EQ(a.animator->GetTime(), 33);
    a.actor->SetEnabled(true);
    a.animator->Animate(7);
    EXPECT_EQ(a.animator->GetTime(), 40);
    // 33 + 7 = 40 ms: the skipped frames are not caught up after enabling.
    EXPECT_NEAR(a.transform->GetLocalPosition().getX(), 40.0f, 1e-3f);

    // The sequence loops.
    a.animator->Animate(100);
    // The clock moves from 40 to 140 ms, which wraps to 40 in the 100 ms loop, so x is the same as
    // before.
    EXPECT_NEAR(a.transform->GetLocalPosition().getX(), 40.0f, 1e-3f);
}

TEST(M3GAnimatorComponent, MeshAloneLeavesTheTransform)
{
    Animated a;
    midp::ReferenceCountedPointer<::m3g::Mesh> mesh(new ::m3g::Mesh());
    a.actor->AddComponent(component_ptr<Component>(new m3g::MeshComponent(mesh)));
    // A position other than the origin, so that an animator writing to the transform would show up
    // as a change.
    a.transform->SetLocalPosition(Vectormath::Aos::Vector3(7, 0, 0));
    a.AddAnimator();
    EXPECT_FALSE(a.animator->DrivesTransform());
    EXPECT_EQ(a.animator->GetAnimatedObject(), mesh.get());
    a.animator->Animate(50);
    EXPECT_FLOAT_EQ(a.transform->GetLocalPosition().getX(), 7.0f);
}

// The presence of a group component is not enough to drive the transform. While it holds no group,
// the animator falls back to the mesh, as if the group component were absent.
TEST(M3GAnimatorComponent, AGroupComponentWithoutGroupLeavesTheMesh)
{
    Animated a;
    a.actor->AddComponent(component_ptr<Component>(new m3g::GroupComponent()));
    midp::ReferenceCountedPointer<::m3g::Mesh> mesh(new ::m3g::Mesh());
    a.actor->AddComponent(component_ptr<Component>(new m3g::MeshComponent(mesh)));
    a.AddAnimator();
    EXPECT_FALSE(a.animator->DrivesTransform());
    EXPECT_EQ(a.animator->GetAnimatedObject(), mesh.get());
}

} // namespace
} // namespace componentsold
} // namespace zo
